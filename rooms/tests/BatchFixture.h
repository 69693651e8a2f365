/*
 * Gives the tests of the room register's batch operations their data, failures and dialog answers.
 * SetUp points the program at a temporary data folder; small builders then insert rows and files
 * for a room, and count, rowsOf and column read back what an operation left behind. The refuse
 * helpers plant database triggers that make a chosen kind of change fail. Dialog answers are
 * queued with chooseBatch and pickNode before the key press that opens the dialog.
 */
#pragma once

#include "core/Globals.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "framework/inputs/TZQTreeView.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/TRoomForm.h"
#include "rooms/tests/RegisterFixture.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/TestRows.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace roomtest {

// The register with its program folder as the attachments' home, the renamable module
// titles set, and the batch menu and the tables at hand.
class BatchFixture : public RegisterFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the lines below use the program folder it works with.
        RegisterFixture::SetUp();
        DataRootFolder = t.programFolder();
        FamilyTitle = QStringLiteral("住户家庭成员");
        RepairTitle = QStringLiteral("住户报修");
        ComplaintTitle = QStringLiteral("住户投诉");
        // Creates missing parent folders as well and succeeds when the folder is already there, so
        // attach can write files straight away.
        QDir().mkpath(dataFile());
    }

    QString dataFile() const { return QDir(t.programFolder()).filePath(QStringLiteral("DataFile")); }
    QString dataFile(const QString& name) const { return QDir(dataFile()).filePath(name); }
    bool fileThere(const QString& name) const { return QFile::exists(dataFile(name)); }

    // An attachment row of a room or a family member, with its file in DataFile.
    void attach(const char* table, const char* owner, const char* ownerColumn, const char* id, const char* idColumn,
                const char* titleColumn, const char* title)
    {
        // The identifier serves twice, as the row's key and as the file's name. For example
        // roomFile("E1", "F1") adds a row for E1 with FILE_RECORD_ID F1 and creates DataFile/F1;
        // the title is stored in the row and plays no part in the file name. The title is read as
        // UTF-8 because it may hold Chinese text, the other arguments as Latin-1.
        zqtest::InsertRow(t.db(), QString::fromLatin1(table),
                          {{QString::fromLatin1(ownerColumn), QString::fromLatin1(owner)},
                           {QString::fromLatin1(idColumn), QString::fromLatin1(id)},
                           {QString::fromLatin1(titleColumn), QString::fromUtf8(title)}});
        QFile f(dataFile(QString::fromLatin1(id)));
        // A failed assertion leaves only this helper. The calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("attachment");
    }
    void roomFile(const char* room, const char* id, const char* title = "合同.doc")
    {
        attach("ZQ_ROOM_MASTER_FILE_TABLE", room, "ROOM_RECORD_ID", id, "FILE_RECORD_ID", "FILE_TITLE_NAME", title);
    }
    void roomPicture(const char* room, const char* id, const char* title = "外观.jpg")
    {
        attach("ZQ_ROOM_MASTER_PICTURE_TABLE", room, "ROOM_RECORD_ID", id, "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME", title);
    }
    void familyMember(const char* room, const char* member)
    {
        zqtest::InsertRow(t.db(), QStringLiteral("ZQ_CLIENT_FAMILY_TABLE"),
                          {{QStringLiteral("ROOM_RECORD_ID"), QString::fromLatin1(room)},
                           {QStringLiteral("FAMILY_RECORD_ID"), QString::fromLatin1(member)}});
    }
    // The rows of the room's description and its fixed charge item.
    void noteAndItem(const char* room)
    {
        zqtest::InsertRow(t.db(), QStringLiteral("ZQ_ROOM_NOTE_TABLE"),
                          {{QStringLiteral("ROOM_RECORD_ID"), QString::fromLatin1(room)}, {QStringLiteral("ROOM_NOTE"), QStringLiteral("朝南")}});
        zqtest::InsertRow(t.db(), QStringLiteral("ZQ_ROOM_CHARGE_ITEM_TABLE"),
                          {{QStringLiteral("ROOM_RECORD_ID"), QString::fromLatin1(room)},
                           {QStringLiteral("CHARGE_ITEM_NAME"), QStringLiteral("物业管理费")}});
    }

    // An empty condition counts the whole table.
    int count(const QString& table, const QString& where = QString())
    {
        return t.db()
            .SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toInt();
    }
    // The rows of every table a room's deletion touches that still refer to the room.
    int rowsOf(const char* room)
    {
        // The identifier is put into the statement as plain text, so it must not contain a quote.
        const QString where = QStringLiteral("ROOM_RECORD_ID = '%1'").arg(QString::fromLatin1(room));
        int n = 0;
        // The sum runs over six tables. A room with its own row, one file, one note and one charge
        // item gives 4, and 0 means that none of the six still refers to it. A table newly touched
        // by deletion has to be added here to be counted.
        for (const char* table : {"ZQ_ROOM_TABLE", "ZQ_ROOM_MASTER_FILE_TABLE", "ZQ_ROOM_MASTER_PICTURE_TABLE", "ZQ_ROOM_NOTE_TABLE",
                                  "ZQ_ROOM_CHARGE_ITEM_TABLE", "ZQ_CLIENT_FAMILY_TABLE"})
            n += count(QString::fromLatin1(table), where);
        return n;
    }

    // Makes every deletion (or insertion) of the table's rows fail, as a broken table would.
    void refuseDeletes(const char* table) { refuse(table, "delete"); }
    void refuseInserts(const char* table) { refuse(table, "insert"); }
    // The trigger's name is made from the operation and the table, as in
    // zq_refuse_delete_ZQ_ROOM_NOTE_TABLE, and dropTrigger builds the same name. The trigger fires
    // per row, so a statement that touches no rows still succeeds.
    void refuse(const char* table, const char* what)
    {
        const QString name = QString::fromLatin1(table);
        const QString op = QString::fromLatin1(what);
        if (t.db().dialect() == zq::Dialect::Postgres) {
            // Postgres keeps the trigger's body in a function of its own. OR REPLACE lets several
            // tables be refused in one test, and the quotes are doubled because the body is itself
            // a quoted string.
            t.db().ExecRaw(QStringLiteral("CREATE OR REPLACE FUNCTION zq_refuse() RETURNS trigger AS 'BEGIN RAISE EXCEPTION ''refused''; "
                                          "END' LANGUAGE plpgsql"));
            t.db().ExecRaw(QStringLiteral("CREATE TRIGGER zq_refuse_%2_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION zq_refuse()")
                               .arg(name, op));
        } else {
            // Here the body stands in the trigger itself, and ABORT fails the statement and undoes
            // what that statement had changed.
            t.db().ExecRaw(QStringLiteral("CREATE TRIGGER zq_refuse_%2_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               .arg(name, op));
        }
    }
    void dropTrigger(const char* table, const char* what)
    {
        const QString name = QString::fromLatin1(table);
        // Postgres wants the table named after ON when a trigger is dropped, so the third
        // placeholder is filled there and left empty for the other dialect. The trigger must
        // exist, as there is no IF EXISTS.
        t.db().ExecRaw(QStringLiteral("DROP TRIGGER zq_refuse_%2_%1%3")
                           .arg(name, QString::fromLatin1(what),
                                t.db().dialect() == zq::Dialect::Postgres ? QStringLiteral(" ON ") + name : QString()));
    }

    // Answers the batch menu with its entry (1 verify … 5 delete).
    void chooseBatch(int entry)
    {
        answers.onDialog([entry](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("操作选择"));
            // A cast to a reference throws when the dialog is of another type, so a wrong dialog
            // is noticed instead of being misread.
            auto& pick = dynamic_cast<TSelectItemQueryForm&>(d);
            // The entries count from 1 and the radio group from 0, so 5 selects index 4.
            pick.RadioGroup->SetItemIndex(entry - 1);
            QTest::mouseClick(pick.Button_ok, Qt::LeftButton);
        });
    }
    void press(int key) { formtest::Press(form, key); }
    // Answers a tree picker: opens the path to the node, selects it and confirms.
    static std::function<void(QDialog&)> pickNode(const QString& code)
    {
        // The code is captured by value because the answer runs later, when the caller's string
        // may be gone.
        return [code](QDialog& d) {
            auto& picker = dynamic_cast<TRegionPickerForm&>(d);
            TZQTreeView* tree = picker.ZQTreeView1;
            auto find = [tree](const QString& c) -> QTreeWidgetItem* {
                for (QTreeWidgetItemIterator it(tree); *it; ++it)
                    if (tree->NodeId(*it) == c) return *it;
                return nullptr;
            };
            // Each tree level adds three characters to the code. For "001002003" the loop expands
            // "001" and "001002" and stops before the node itself. Each step searches the tree
            // afresh, so nodes added by the previous expansion are found too.
            for (int len = 3; len < code.size(); len += 3)
                if (QTreeWidgetItem* p = find(code.left(len))) p->setExpanded(true);
            QTreeWidgetItem* n = find(code);
            // Selecting a missing node would pass a null item on, so the answer stops here and
            // names the code it looked for.
            ASSERT_TRUE(n) << code.toStdString();
            tree->setCurrentItem(n);
            QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
        };
    }
    // Makes the room of that record identifier the current row of the grid.
    void current(const char* room)
    {
        ASSERT_TRUE(form->Query.Locate(QStringLiteral("ROOM_RECORD_ID"), {zq::Value(QString::fromLatin1(room))})) << room;
    }
    QString column(const char* room, const char* field)
    {
        // A column name cannot be bound as a parameter, so it goes into the text, while the room
        // identifier is bound.
        return t.db()
            .SelectValue(QStringLiteral("SELECT %1 FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :ID").arg(QString::fromLatin1(field)),
                         {{QStringLiteral("ID"), QString::fromLatin1(room)}})
            .toString();
    }

private:
    // As a member this is built before SetUp assigns the four globals and destroyed after the test
    // has ended. A further global changed in SetUp belongs in this list as well.
    zqtest::SavedGlobals savedFolderAndTitles_{DataRootFolder, FamilyTitle, RepairTitle, ComplaintTitle};
};

} // namespace roomtest

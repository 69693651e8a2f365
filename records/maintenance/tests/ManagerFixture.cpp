/*
 * Prepares the database and the global user state for tests of the maintenance manager, and gives
 * them helpers to add rows, drive the window and read results back. The manager is created by the
 * first call that needs it and then shared by all helpers until it is closed. Rows that its first
 * read should find must therefore be added before that call. Tables are written and read directly,
 * past the window, so a test can compare what is stored with what is shown. The free functions at
 * the end answer dialogs and type into inputs on behalf of the user.
 */
#include "records/maintenance/tests/ManagerFixture.h"

#include "core/Globals.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/RecordCardLists.h"
#include "records/buildings/EdificeDescriptor.h"
#include "records/buildings/tests/CardSupport.h"
#include "records/maintenance/ProjectDescriptor.h"
#include "records/maintenance/TEditEdificeProjectForm.h"
#include "records/maintenance/TRoomProjectForm.h"
#include "tests/support/TestRows.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTest>

namespace mwtest {

// saved_ is built from the globals in the initialiser list, before the body overwrites them;
// moving it into the body after the assignments would keep the test's values instead.
ManagerFixture::ManagerFixture()
    : saved_(CurrentUserId, CurrentUserName, CurrentUserIsAdmin, DataRootFolder, EdificeTitle, MaintenanceTitle)
{
    CurrentUserId = QStringLiteral("T01");
    CurrentUserName = QStringLiteral("测试员");
    CurrentUserIsAdmin = true;
    DataRootFolder = t.programFolder();
    ServerToday();
    zq::Database& db = t.db();
    // Removes a row the database may already hold for this user and program, so that the one
    // inserted next is the sole answer to a question about rights.
    db.Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = :U AND COMPOSE_ID = 3 AND PROGRAM_ID = 7"),
            {{QStringLiteral("U"), CurrentUserId}});
    // Grants all seven rights, so that a button that refuses in a test does so for another reason
    // than a missing right.
    db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
                           "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                           "VALUES (:U, 3, 7, '是', '是', '是', '是', '是', '是', '是')"),
            {{QStringLiteral("U"), CurrentUserId}});
    AddEstate(QStringLiteral("001"), QStringLiteral("东区"), 2);
    AddEstate(QStringLiteral("002"), QStringLiteral("西区"), 3);
}

ManagerFixture::~ManagerFixture()
{
    // Destroyed here and not left to the members' own destruction, which comes after this body:
    // the window has to be gone before the captions and flags below are reset.
    manager_.reset();
    // Captions and reset flags are kept per descriptor outside the fixture, so one test's changes
    // would otherwise be met by the next.
    for (const TRecordCardDescriptor* d : {&EdificeDescriptor(), &ProjectDescriptor()}) {
        RecordCardCaptions(*d).clear();
        LayoutResetFlags(*d) = {};
    }
}

// Returns the open window or creates and shows one. With answerSort false, the caller must have
// its own responder ready for the sort question asked on opening.
TRoomProjectForm& ManagerFixture::manager(bool answerSort)
{
    if (!manager_) {
        // Lives until the end of the block, so it covers both creation and showing, and is gone
        // before the caller goes on with its own responder.
        std::unique_ptr<zqtest::ScopedResponder> sort;
        if (answerSort) {
            sort = std::make_unique<zqtest::ScopedResponder>();
            sort->onDialog(ChooseFirstSort);
        }
        manager_.reset(CreateForm<TRoomProjectForm>(&main));
        EXPECT_TRUE(formtest::ShowActive(manager_.get()));
    }
    return *manager_;
}

void ManagerFixture::closeManager()
{
    // Closed first so that the window's closing code runs, then destroyed; the next manager() call
    // builds a new one. Without an open window both lines do nothing.
    if (manager_) manager_->close();
    manager_.reset();
}

// Hangs the estate directly under the root G001, the one level that selectNode searches.
void ManagerFixture::AddEstate(const QString& code, const QString& name, int order)
{
    zqtest::InsertRow(t.db(), QStringLiteral("ZQ_ROOM_TYPE_TABLE"),
                      {{QStringLiteral("ROOM_TYPE_ID"), code},
                       {QStringLiteral("ROOM_TYPE_NAME"), name},
                       {QStringLiteral("PRIOR_ID"), QStringLiteral("G001")},
                       {QStringLiteral("ORDER_ID"), qint64(order)}});
}

void ManagerFixture::AddBuilding(const QString& id, const QString& estate, const QString& name, const QString& order)
{
    // An empty order is stored as null and not as an empty string.
    zqtest::InsertRow(t.db(), QStringLiteral("ZQ_EDIFICE_TABLE"),
                      {{QStringLiteral("EDIFICE_RECORD_ID"), id},
                       {QStringLiteral("ROOM_TYPE_ID"), estate},
                       {QStringLiteral("EDIFICE_NAME"), name},
                       {QStringLiteral("EDIFICE_ORDER"), order.isEmpty() ? zq::Value() : zq::Value(order)},
                       {QStringLiteral("STATUS"), QStringLiteral("未审核")}});
}

void ManagerFixture::AddProject(const QString& id, const QString& building, const QString& name, const QString& start,
                                const QString& cost, const QString& status)
{
    // An empty start or cost becomes null, so a project without a cost differs from one that costs
    // 0. A cost is given as text, for example 12.5, and text that is no number would be stored as
    // 0.
    zqtest::InsertRow(t.db(), QStringLiteral("ZQ_EDIFICE_PROJECT_TABLE"),
                      {{QStringLiteral("PROJECT_RECORD_ID"), id},
                       {QStringLiteral("EDIFICE_RECORD_ID"), building},
                       {QStringLiteral("PROJECT_NAME"), name},
                       {QStringLiteral("PROJECT_START_DATE"), start.isEmpty() ? zq::Value() : zq::Value(start)},
                       {QStringLiteral("PROJECT_NUMBER_FIELD1"), cost.isEmpty() ? zq::Value() : zq::Value(cost.toDouble())},
                       {QStringLiteral("STATUS"), status}});
}

// Creates both halves of an attachment, the row and its file, as a test of deletion needs to see
// each of them go. Row id J1 gets the title J1.txt, while the file's place is worked out from the
// id alone.
void ManagerFixture::AddAttachment(const char* table, const char* ownerColumn, const QString& owner, const QString& rowId,
                                   bool pictures)
{
    // The tables for pictures and documents differ in the prefix of their columns:
    // PICTURE_RECORD_ID against FILE_RECORD_ID.
    const QString prefix = pictures ? QStringLiteral("PICTURE_") : QStringLiteral("FILE_");
    zqtest::InsertRow(t.db(), QString::fromLatin1(table),
                      {{QString::fromLatin1(ownerColumn), owner},
                       {prefix + QStringLiteral("RECORD_ID"), rowId},
                       {prefix + QStringLiteral("TITLE_NAME"), rowId + QStringLiteral(".txt")},
                       {prefix + QStringLiteral("ORDER"), qint64(1)}});
    // Opening a file for writing does not create its folder, so the folder has to be there first.
    QDir().mkpath(attachments::Folder());
    QFile f(attachments::PathOf(rowId));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

bool ManagerFixture::StoredFileExists(const QString& rowId) const { return QFile::exists(attachments::PathOf(rowId)); }

QString ManagerFixture::stored(const char* table, const char* keyColumn, const QString& id, const char* column)
{
    // Table and column names cannot be bound as parameters and are put into the text; they come
    // from literals in the tests. The id is bound.
    return t.db()
        .SelectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :ID")
                         .arg(QLatin1String(column), QLatin1String(table), QLatin1String(keyColumn)),
                     {{QStringLiteral("ID"), id}})
        .toString();
}

int ManagerFixture::count(const QString& sql) { return int(t.db().SelectValue(sql).toInt()); }

QStringList ManagerFixture::column(TZQQuery& query, const char* name)
{
    QStringList out;
    // A closed query gives an empty list, so a comparison in a test fails with a readable
    // difference.
    if (!query.Active()) return out;
    const zq::Field& f = query.FieldByName(QString::fromLatin1(name));
    for (int row = 0; row < query.RecordCount(); ++row) out << query.CellText(row, f);
    return out;
}

QString ManagerFixture::footer(TZQNDBGrid& grid, const char* field)
{
    const int c = grid.ColumnOfField(QString::fromLatin1(field));
    // A missing column gets a text of its own, so it cannot be mistaken for a column whose footer
    // is empty.
    return c < 0 ? QStringLiteral("<no column>") : grid.FooterText(c);
}

// Makes the node current in the tree, opening the manager if need be.
void ManagerFixture::selectNode(const QString& code)
{
    TZQTreeView* tree = manager().ZQTreeView;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    if (code == QLatin1String("G001")) {
        tree->setCurrentItem(root);
        return;
    }
    for (int i = 0; i < root->childCount(); ++i)
        if (tree->NodeId(root->child(i)) == code) {
            tree->setCurrentItem(root->child(i));
            return;
        }
    // Not fatal: the test goes on with the node selected before, so later failures may stem from
    // this one.
    ADD_FAILURE() << "no estate " << code.toStdString();
}

void ManagerFixture::showProjects() { QTest::mouseClick(manager().RadioButton2, Qt::LeftButton); }

void ChooseFirstSort(QDialog& d)
{
    // A cast to a reference throws when some other dialog turns up, so a wrong window is not
    // answered by mistake.
    auto& sort = dynamic_cast<TSelectItemQueryForm&>(d);
    sort.RadioGroup->SetItemIndex(0);
    QTest::mouseClick(sort.Button_ok, Qt::LeftButton);
}

void Type(QWidget* input, const QString& text)
{
    // Key input goes to the focused widget of the active window, so the window is activated before
    // the input takes the focus.
    EXPECT_TRUE(bdtest::Activate(input->window()));
    input->setFocus();
    formtest::TypeText(input, text);

}

std::function<void(QDialog&)> OnProjectCard(std::function<void(TEditEdificeProjectForm&)> body)
{
    // body is copied into the handler, which runs after this function has returned.
    return [body](QDialog& d) {
        auto& card = dynamic_cast<TEditEdificeProjectForm&>(d);
        EXPECT_TRUE(bdtest::Activate(&card));
        body(card);
        // Leaves no insert or edit open when body is done, even if a failed assertion made it
        // return early. A card whose record was saved is no longer editing and is left alone.
        if (card.CardQuery && card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
    };
}

} // namespace mwtest

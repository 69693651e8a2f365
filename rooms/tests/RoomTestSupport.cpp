/*
 * Writes room, region, status and rights rows straight into the tables by SQL, and builds the
 * answers that work the modal dialogs of the room windows. The row helpers act at once, while the
 * dialog helpers return a closure that does nothing until it is called with an open dialog, so a
 * test hands it over before the step that opens that dialog. Each closure casts the dialog to the
 * class it expects, and a different dialog makes the cast throw std::bad_cast.
 */
#include "rooms/tests/RoomTestSupport.h"

#include "core/Globals.h"
#include "core/TreeCodes.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "rooms/TRegionPickerForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace roomtest {

void AddNode(zq::Database& db, const QString& code, const QString& name, int order)
{
    // Codes grow by three characters a level: "001001" gets the parent "001", while "001" has no
    // shorter code above it and goes under "G001".
    const QString prior = code.size() <= 3 ? QStringLiteral("G001") : code.left(code.size() - 3);
    db.Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                           "VALUES (:ID, :PRIOR, :NAME, :ORDER)"),
            {{QStringLiteral("ID"), code}, {QStringLiteral("PRIOR"), prior}, {QStringLiteral("NAME"), name},
             {QStringLiteral("ORDER"), order}});
}

void AddRoom(zq::Database& db, const Room& r)
{
    // The serial runs on through the whole process and moves only when the order is derived, so
    // the first such room ends in "001" and the thousandth in "000". A test that compares exact
    // order values should pass its own.
    static int serial = 0;
    const QString order = r.order.isEmpty() ? RoomTypeOrderPath(r.typeId) + QStringLiteral("%1").arg(++serial % 1000, 3, 10, QLatin1Char('0'))
                                            : r.order;
    db.Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, "
                           "ROOM_ADD, STATUS, CLIENT_PAY_SURPLUS) VALUES (:REC, :TYPE, :ROOM, :CLIENT, :ORD, :ADDR, "
                           ":STATUS, 0)"),
            {{QStringLiteral("REC"), r.recordId},
             {QStringLiteral("TYPE"), r.typeId},
             {QStringLiteral("ROOM"), r.roomId},
             {QStringLiteral("CLIENT"), r.client},
             {QStringLiteral("ORD"), order},
             {QStringLiteral("ADDR"), r.add.isEmpty() ? RoomTypeNamePath(r.typeId) : r.add},
             {QStringLiteral("STATUS"), r.status}});
}

void AddRooms(zq::Database& db, const QString& typeId, int count, const QString& status)
{
    // For the node "001" the second room becomes record "E001002", number "102" and an order path
    // ending in "002". The order is always passed, so the serial of AddRoom is not used, and a
    // second call for the same node repeats the same record ids.
    for (int i = 1; i <= count; ++i)
        AddRoom(db, {QStringLiteral("E%1%2").arg(typeId).arg(i, 3, 10, QLatin1Char('0')), typeId,
                     QString::number(100 + i), QStringLiteral("住户%1").arg(i), status,
                     RoomTypeOrderPath(typeId) + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), {}});
}

void AddStatus(zq::Database& db, const QString& id, const QString& name, const QString& type, const QString& colour)
{
    // The order follows the type: 1 for the initial, 2 for the middle and 3 for any other text.
    const int order = type == QStringLiteral("初始状态") ? 1 : type == QStringLiteral("中间状态") ? 2 : 3;
    // An empty colour goes in as a default zq::Value, not as empty text, which gives tests a
    // status without a colour of its own.
    db.Exec(QStringLiteral("INSERT INTO ZQ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_COLOR, "
                           "STATUS_ORDER) VALUES (:ID, :NAME, :TYPE, :COLOUR, :ORDER)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("NAME"), name},
             {QStringLiteral("TYPE"), type},
             {QStringLiteral("COLOUR"), colour.isEmpty() ? zq::Value() : zq::Value(colour)},
             {QStringLiteral("ORDER"), order}});
}

void GrantRights(zq::Database& db, int group, int program, const char* rights)
{
    // The string must hold at least seven characters, as positions 0 to 6 are read. Anything but a
    // capital 'Y' counts as no: "NNNYNNN" grants browsing alone.
    auto yes = [rights](int i) { return QString(rights[i] == 'Y' ? QStringLiteral("是") : QStringLiteral("否")); };
    // Deleting first lets a second grant replace the earlier one. Both statements use
    // CurrentUserId as it is now, so the user must be set before the call.
    db.Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = :U AND COMPOSE_ID = :G AND PROGRAM_ID = :P"),
            {{QStringLiteral("U"), CurrentUserId}, {QStringLiteral("G"), group}, {QStringLiteral("P"), program}});
    db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT,"
                           " DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT)"
                           " VALUES (:U, :G, :P, :A, :E, :D, :B, :PR, :V, :C)"),
            {{QStringLiteral("U"), CurrentUserId},
             {QStringLiteral("G"), group},
             {QStringLiteral("P"), program},
             {QStringLiteral("A"), yes(0)},
             {QStringLiteral("E"), yes(1)},
             {QStringLiteral("D"), yes(2)},
             {QStringLiteral("B"), yes(3)},
             {QStringLiteral("PR"), yes(4)},
             {QStringLiteral("V"), yes(5)},
             {QStringLiteral("C"), yes(6)}});
}

std::function<void(QDialog&)> FindCancelled()
{
    return [](QDialog& d) {
        auto& form = dynamic_cast<TZQFindForm&>(d);
        QTest::mouseClick(form.CloseButton, Qt::LeftButton);
    };
}

std::function<void(QDialog&)> FindAllData()
{
    return [](QDialog& d) {
        auto& form = dynamic_cast<TZQFindForm&>(d);
        EXPECT_TRUE(form.AllDataButton->isVisible());
        QTest::mouseClick(form.AllDataButton, Qt::LeftButton);
    };
}

std::function<void(QDialog&)> FindWhere(const QString& caption, const QString& relation, const QString& value)
{
    // Captured by value, because the closure runs after the caller's strings may be gone.
    return [caption, relation, value](QDialog& d) {
        auto& form = dynamic_cast<TZQFindForm&>(d);
        const int field = form.ComboBox1->findText(caption);
        // Stops the closure before an unknown caption's index of -1 is used.
        ASSERT_GE(field, 0) << caption.toStdString();
        form.ComboBox1->setCurrentIndex(field);
        form.ComboBox2->setCurrentIndex(form.ComboBox2->findText(relation));
        // The column chosen above decides which value editor is shown, so it must be set first.
        // The date editor is the fallback when neither of the others is visible.
        if (form.TextEdit->isVisibleTo(&form)) form.TextEdit->setText(value);
        else if (form.ComboBox3->isVisibleTo(&form)) form.ComboBox3->setCurrentText(value);
        else form.DateEdit->setText(value);
        QTest::mouseClick(form.DownButton, Qt::LeftButton);
        QTest::mouseClick(form.SureButton, Qt::LeftButton);
    };
}

std::function<void(QDialog&)> PickEstate(const QString& code)
{
    return [code](QDialog& d) {
        auto& picker = dynamic_cast<TSelectRegionRootForm&>(d);
        QTreeWidgetItem* root = picker.ZQTreeView1->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        // Looks only at the direct children of the first root, so a code such as "001001" further
        // down is not found.
        for (int i = 0; i < root->childCount(); ++i)
            if (picker.ZQTreeView1->NodeId(root->child(i)) == code) picker.ZQTreeView1->setCurrentItem(root->child(i));
        // The loop reports nothing when no child matches; this check on the picker's own choice
        // does, before OK is clicked.
        ASSERT_EQ(picker.RoomTypeId, code);
        QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
    };
}

QStringList Column(const zq::Dataset& ds, const QString& field)
{
    QStringList out;
    // An unknown field and a closed dataset both give an empty list, the same as a dataset without
    // rows.
    const zq::Field* f = ds.FindField(field);
    if (!f || !ds.Active()) return out;
    // Rows are read by number, so nothing here steps the dataset's current row.
    for (int r = 0; r < ds.RecordCount(); ++r) out << ds.CellText(r, *f);
    return out;
}

void Shot(QWidget* widget, const QString& name)
{
    EXPECT_TRUE(widget->grab().save(formtest::ShotPath(QStringLiteral("rooms-%1.png").arg(name))));
}

} // namespace roomtest

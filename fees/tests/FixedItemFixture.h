#pragma once

#include "fees/TSelectChargeItemEditForm.h"
#include "fees/tests/FeeWindowFixture.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Dataset.h"
#include "tests/support/TestRows.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

// Rows and helpers of the tests of the rooms' fixed charge items, their meter readings and
// the total meters.
namespace fixedtest {

inline void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// A room with its address, number, resident and order.
inline void AddRoom(zq::Database& db, const QString& id, const QString& node, const QString& address,
                    const QString& number, const QString& order = {}, const QString& area = {})
{
    zqtest::InsertRow(db, QStringLiteral("ZQ_ROOM_TABLE"),
                      {{"ROOM_RECORD_ID", id},
                       {"ROOM_TYPE_ID", node},
                       {"ROOM_ADD", address},
                       {"ROOM_ID", number},
                       {"CLIENT_NAME", QStringLiteral("住户") + number},
                       {"ROOM_ORDER", order.isEmpty() ? number : order},
                       {"ROOM_BUILD_AREA", area.isEmpty() ? zq::Value() : zq::Value(area)}});
}

// A region node under its parent (the first level under "G001").
inline void AddNode(zq::Database& db, const QString& code, const QString& name, int order = 1)
{
    db.Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                           "VALUES (:ID, :PRIOR, :NAME, :ORDER)"),
            {{"ID", code}, {"PRIOR", code.size() <= 3 ? QStringLiteral("G001") : code.left(code.size() - 3)},
             {"NAME", name}, {"ORDER", order}});
}

// A fixed item of a room: the columns given, the others left empty.
inline void AddFixed(zq::Database& db, const QString& room, const QString& item,
                     const QList<QPair<QString, zq::Value>>& values = {})
{
    QList<QPair<QString, zq::Value>> all{{"ROOM_RECORD_ID", room}, {"CHARGE_ITEM_NAME", item}};
    all += values;
    zqtest::InsertRow(db, QStringLiteral("ZQ_ROOM_CHARGE_ITEM_TABLE"), all);
}

// The current user's rights in "物业收费管理" / "物业固定收费抄录修改" (group 1, program 2):
// "Y" or "N" for add, browse, print and verify.
inline void GrantMeterRights(zq::Database& db, const char* rights = "YYYY")
{
    auto yes = [rights](int i) { return QString(rights[i] == 'Y' ? QStringLiteral("是") : QStringLiteral("否")); };
    db.Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = :U AND COMPOSE_ID = 1 AND PROGRAM_ID = 2"),
            {{"U", CurrentUserId}});
    db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                           "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                           "VALUES (:U, 1, 2, :A, '否', '否', :B, :P, :V, '否')"),
            {{"U", CurrentUserId}, {"A", yes(0)}, {"B", yes(1)}, {"P", yes(2)}, {"V", yes(3)}});
}

// Answers the charge-item picker with the item of that name.
inline std::function<void(QDialog&)> PickItem(const QString& name)
{
    return [name](QDialog& d) {
        auto& picker = dynamic_cast<TSelectChargeItemEditForm&>(d);
        EXPECT_TRUE(picker.Query.Locate(QStringLiteral("CHARGE_ITEM_NAME"), {name})) << name.toStdString();
        Click(picker.button_Ok);
    };
}

// The find dialog answered with one condition, with its all-data choice, or closed.
inline std::function<void(QDialog&)> FindWhere(const QString& caption, const QString& relation, const QString& value)
{
    return [=](QDialog& d) {
        auto& form = dynamic_cast<TZQFindForm&>(d);
        const int field = form.ComboBox1->findText(caption);
        ASSERT_GE(field, 0) << caption.toStdString();
        form.ComboBox1->setCurrentIndex(field);
        form.ComboBox2->setCurrentIndex(form.ComboBox2->findText(relation));
        if (form.TextEdit->isVisibleTo(&form))
            form.TextEdit->setText(value);
        else
            form.DateEdit->setText(value);
        Click(form.DownButton);
        Click(form.SureButton);
    };
}
inline void AllData(QDialog& d) { Click(dynamic_cast<TZQFindForm&>(d).AllDataButton); }
inline void CloseFind(QDialog& d) { Click(dynamic_cast<TZQFindForm&>(d).CloseButton); }

} // namespace fixedtest

// A fresh database with a clerk holding the rights of the meter register, the category
// "水电类" and the opener's list of rooms.
class FixedItemTest : public FeeWindowTest {
protected:
    void SetUp() override
    {
        FeeWindowTest::SetUp();
        fixedtest::GrantMeterRights(t.db());
        feetest::AddCategory(t.db(), "001", "水电类");
    }
    void openRooms()
    {
        rooms.SetSQL(QStringLiteral("SELECT * FROM ZQ_ROOM_TABLE ORDER BY ROOM_ID"));
        rooms.Open();
    }
    // A column of a stored fixed item.
    QString fixed(const char* column, const QString& room, const QString& item)
    {
        return text(QStringLiteral("SELECT %1 FROM ZQ_ROOM_CHARGE_ITEM_TABLE WHERE ROOM_RECORD_ID = :R AND "
                                   "CHARGE_ITEM_NAME = :I")
                        .arg(QLatin1String(column)),
                    {{"R", room}, {"I", item}});
    }
    // Types over what the input holds, as a clerk selecting its text first.
    void retype(QLineEdit* input, const QString& value)
    {
        input->setFocus();
        input->selectAll();
        if (!input->text().isEmpty()) QTest::keyClick(input, Qt::Key_Backspace);
        formtest::TypeText(input, value);
    }
    void shot(QWidget* w, const QString& name)
    {
        EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("fees-fixed-%1.png").arg(name))));
    }

    zq::Dataset rooms;
};

#pragma once

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "fees/tests/FeeRows.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/windows/tests/FormSupport.h"
#include "charges/tests/ChargeRows.h"
#include "core/Settings.h"
#include "payments/tests/RegisterRows.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <map>

namespace registertest {

inline const QString kRoom1 = QStringLiteral("R00000000001");
inline const QString kRoom2 = QStringLiteral("R00000000002");
inline const QString kRoom3 = QStringLiteral("R00000000003");

class StandInRowPicker : public TRowPicker {
public:
    explicit StandInRowPicker(std::map<QString, QString> values) : values_(std::move(values)) {}
    QDialog& Window() override { return dialog_; }
    QString ChosenText(const QString& column) const override
    {
        const auto it = values_.find(column);
        return it == values_.end() ? QString() : it->second;
    }

private:
    std::map<QString, QString> values_;
    QDialog dialog_;
};

class StandInTreePicker : public TTreePicker {
public:
    StandInTreePicker(QString code, QString name) : code_(std::move(code)), name_(std::move(name)) {}
    QDialog& Window() override { return dialog_; }
    QString SelectedCode() const override { return code_; }
    QString SelectedName() const override { return name_; }
    int SelectedLevel() const override { return int(code_.size() / 3); }

private:
    QString code_;
    QString name_;
    QDialog dialog_;
};

// A fresh database with an estate "东区" (building "1栋" with rooms 101 and 102) and an
// estate "西区" (room 201), a clerk who holds every right of the bills, the main window's
// stand-in and the message responder.
class RegisterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentUserName = QStringLiteral("收费员");
        ServerToday();
        GrantBillRights(t.db());
        roomtest::AddNode(t.db(), "001", "东区", 1);
        roomtest::AddNode(t.db(), "001001", "1栋", 1);
        roomtest::AddNode(t.db(), "002", "西区", 2);
        roomtest::AddRoom(t.db(), {kRoom1, "001001", "101", "张三", {}, {}, {}});
        roomtest::AddRoom(t.db(), {kRoom2, "001001", "102", "李四", {}, {}, {}});
        roomtest::AddRoom(t.db(), {kRoom3, "002", "201", "王五", {}, {}, {}});
    }
    void show(QWidget* window)
    {
        ASSERT_TRUE(formtest::ShowActive(window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window->window(); }));
    }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Replaces the input's text as the clerk types it.
    void type(QLineEdit* input, const QString& text)
    {
        input->setFocus();
        input->selectAll();
        formtest::TypeText(input, text);
    }
    void press(QWidget* window, int key) { formtest::Press(window, key); }
    static std::function<void(QDialog&)> choose(int n)
    {
        return [n](QDialog& d) {
            auto& list = dynamic_cast<TSelectItemQueryForm&>(d);
            list.RadioGroup->SetItemIndex(n - 1);
            QTest::mouseClick(list.Button_ok, Qt::LeftButton);
        };
    }
    static std::function<void(QDialog&)> status(const QString& chosen)
    {
        return [chosen](QDialog& d) {
            auto& picker = dynamic_cast<TSetStatusForm&>(d);
            picker.ComboBox1->setCurrentText(chosen);
            QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
        };
    }
    static std::function<void(QDialog&)> accept()
    {
        return [](QDialog& d) { d.accept(); };
    }
    static std::function<void(QDialog&)> reject()
    {
        return [](QDialog& d) { d.reject(); };
    }
    // Closes a window without its own answer (the order list takes Escape as OK).
    static std::function<void(QDialog&)> cancel()
    {
        return [](QDialog& d) { d.done(QDialog::Rejected); };
    }
    // The find dialog with its earlier conditions cleared and one condition.
    static std::function<void(QDialog&)> findOnly(const QString& caption, const QString& relation, const QString& value)
    {
        return [=](QDialog& d) {
            auto& f = dynamic_cast<TZQFindForm&>(d);
            while (f.ListBox1->count() > 0) {
                f.ListBox1->setCurrentRow(0);
                QTest::mouseClick(f.ClearButton, Qt::LeftButton);
            }
            roomtest::FindWhere(caption, relation, value)(d);
        };
    }
    // An opener's list: the rows of the statement, positioned on the first.
    std::unique_ptr<TZQQuery> list(const QString& sql)
    {
        auto q = std::make_unique<TZQQuery>();
        q->SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
        q->SetSQL(sql);
        q->Open();
        return q;
    }
    QString text(const QString& sql, const zq::Params& params = {}) { return feetest::Text(t.db(), sql, params); }
    qint64 count(const QString& table, const QString& where = QStringLiteral("1 = 1"), const zq::Params& params = {})
    {
        return feetest::Count(t.db(), table, where, params);
    }
    void shot(QWidget* w, const QString& name)
    {
        EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("payments-%1.png").arg(name))));
    }
    // Room 101 with its fixed item 水费 and that month's verified charge due of `money`, cash
    // as a payment method, bills numbered by the system and the room picker's stand-in on
    // room 101: what a first bill is drawn up from.
    void billableRoom(const QString& money)
    {
        feetest::AddCategory(t.db(), "001", "水电类");
        feetest::AddItem(t.db(), "水费", "", "2");
        feetest::AddFixedItem(t.db(), kRoom1, "水费");
        chargetest::AddChargeDue(t.db(), {.id = "D1", .room = kRoom1, .status = "已审核", .client = "张三", .money = money});
        t.db().Exec("INSERT INTO ZQ_CLIENT_PAY_MODEL_TABLE (CLIENT_PAY_MODEL) VALUES ('现金')");
        SetParameter("物业收费单据", "是");
        windows.picker("SelectRegionRoomForm", [](const TWindowContext&) {
            return std::unique_ptr<TModulePicker>(new StandInRowPicker(std::map<QString, QString>{
                {"ROOM_RECORD_ID", kRoom1}, {"ROOM_ADD", "东区1栋"}, {"ROOM_ID", "101"}, {"CLIENT_NAME", "张三"}}));
        });
    }
    // 物业收费单据录入编辑 from the menu, every bill by place, on the first estate.
    QWidget* openBillRegister()
    {
        answers.onDialog(roomtest::FindAllData());
        answers.onDialog(choose(1));
        QWidget* form = CreateModuleWindow("ClientPayMoneyForm", {});
        if (!form) return nullptr;
        form->resize(1100, 640);
        show(form);
        auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("ZQTreeView"));
        QTreeWidgetItem* root = tree ? tree->topLevelItem(0) : nullptr;
        if (!root) return form;
        root->setExpanded(true);
        if (root->childCount() > 0) tree->setCurrentItem(root->child(0));
        return form;
    }

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    zqtest::ScopedResponder answers;
    zqtest::ScopedWindows windows;
};

} // namespace registertest

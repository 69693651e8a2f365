#pragma once

#include "charges/LedgerSwitches.h"
#include "charges/TEditChargeBatchForm.h"
#include "charges/tests/ChargeRows.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/windows/tests/FormSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

// A row picker standing in for another module's: a dialog that hands back fixed values.
class StandInRowPicker : public TRowPicker {
public:
    explicit StandInRowPicker(std::map<QString, QString> values) : values_(std::move(values)) {}
    QDialog& Window() override { return dialog_; }
    QString ChosenText(const QString& column) const override
    {
        const auto it = values_.find(column);
        return it == values_.end() ? QString() : it->second;
    }
    std::map<QString, QString> values_;

private:
    QDialog dialog_;
};

class StandInTreePicker : public TTreePicker {
public:
    QDialog& Window() override { return dialog_; }
    QString SelectedCode() const override { return QStringLiteral("001"); }
    QString SelectedName() const override { return QStringLiteral("水电类"); }
    int SelectedLevel() const override { return 1; }

private:
    QDialog dialog_;
};

// A fresh database with a logged-on clerk who holds every right of the charges, the main
// window's stand-in and the message responder.
class ChargeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentUserName = QStringLiteral("收费员");
        ServerToday();
        chargetest::GrantChargeRights(t.db());
    }
    // The clerk's rights in the statistics and in the ledger, the ledger's five switches off.
    void grantStatisticsAndLedger()
    {
        chargetest::GrantChargeRights(t.db(), "YYYY", "物业应收费用统计查询");
        chargetest::GrantChargeRights(t.db(), "YYYY", "物业应收费用台帐管理");
        for (int i = 0; i < LedgerSwitchCount; ++i) SetParameter(LedgerSwitchName(LedgerSwitch(i)), QStringLiteral("否"));
    }
    void show(QWidget* window)
    {
        ASSERT_TRUE(formtest::ShowActive(window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window->window(); }));
    }
    void press(QWidget* window, int key) { formtest::Press(window, key); }
    // Replaces the input's text as the clerk types it.
    void type(QLineEdit* input, const QString& text)
    {
        input->setFocus();
        input->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(input, Qt::Key_Delete);
            return;
        }
        formtest::TypeText(input, text);
    }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // The batch window shown with its four parameters for January 2024, the item taken from
    // its picker.
    void fillJanuary(TEditChargeBatchForm& b)
    {
        show(&b);
        type(b.ZQDBComboEdit3, "2024年01月");
        answers.onDialog(accept());
        b.ZQDBComboEdit13->ButtonClick();
        type(b.ZQDBComboEdit6, "2024-01-01");
        type(b.ZQDBComboEdit14, "2024-01-31");
    }
    // Answers an option list ("操作选择", the sort order) with its n-th entry.
    static std::function<void(QDialog&)> choose(int n)
    {
        return [n](QDialog& d) {
            auto& list = dynamic_cast<TSelectItemQueryForm&>(d);
            list.RadioGroup->SetItemIndex(n - 1);
            QTest::mouseClick(list.Button_ok, Qt::LeftButton);
        };
    }
    // Answers the status picker with that status.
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
    void shot(QWidget* w, const QString& name)
    {
        EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("charges-%1.png").arg(name))));
    }
    QString text(const QString& sql, const zq::Params& params = {}) { return feetest::Text(t.db(), sql, params); }
    qint64 count(const QString& table, const QString& where = QStringLiteral("1 = 1"), const zq::Params& params = {})
    {
        return feetest::Count(t.db(), table, where, params);
    }

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    zqtest::ScopedResponder answers;
    zqtest::ScopedWindows windows;
};

#pragma once

#include "core/Globals.h"
#include "fees/tests/FeeRows.h"
#include "framework/windows/tests/FormSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QWidget>
#include <gtest/gtest.h>

// A fresh database with a logged-on clerk who holds every right of the fee windows, the
// main window's stand-in and the message responder.
class FeeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentUserName = QStringLiteral("测试员");
        ServerToday();
        for (int program : {1, 2, 4}) feetest::GrantRights(t.db(), program);
    }
    // Shows the window as the shell does and waits until it is active.
    void show(QWidget* window) { ASSERT_TRUE(formtest::ShowActive(window)); }
    void press(QWidget* window, int key) { formtest::Press(window, key); }
    void type(QWidget* input, const QString& text)
    {
        input->setFocus();
        formtest::TypeText(input, text);
    }
    QString text(const QString& sql, const zq::Params& params = {}) { return feetest::Text(t.db(), sql, params); }
    qint64 count(const QString& table, const QString& where = QStringLiteral("1 = 1"), const zq::Params& params = {})
    {
        return feetest::Count(t.db(), table, where, params);
    }

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    zqtest::ScopedResponder answers;
};

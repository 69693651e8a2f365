#pragma once

#include "core/Globals.h"
#include "fees/tests/FeeRows.h"
#include "framework/windows/tests/FormSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include "framework/inputs/TZQTreeView.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWidget>
#include <gtest/gtest.h>

// The node of that code in a charge-category tree, expanding the way to it; null when
// there is none.
inline QTreeWidgetItem* FindCategory(TZQTreeView& tree, const QString& code)
{
    QTreeWidgetItem* at = tree.topLevelItem(0);
    for (int level = 1; at && level * 3 <= code.size(); ++level) {
        at->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < at->childCount(); ++i)
            if (tree.NodeId(at->child(i)) == code.left(level * 3)) next = at->child(i);
        at = next;
    }
    return at;
}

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
    // Shows the window as the shell does and waits until it is active and takes the focus
    // (a window owned by another becomes the application's active window a turn later).
    void show(QWidget* window)
    {
        ASSERT_TRUE(formtest::ShowActive(window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window->window(); }));
    }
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

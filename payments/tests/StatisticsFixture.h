#pragma once

#include "core/Globals.h"
#include "core/MoneyText.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/windows/tests/FormSupport.h"
#include "payments/tests/StatisticsRows.h"
#include "platform/db/Dataset.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

// A fresh database with two estates: 东区 (building 1栋 with rooms 101 and 102, the latter
// without an order number) and 西区 (room 201); a clerk logged on with the rights of the
// three statistics programs; the main window's stand-in and the responders.
class StatisticsTest : public ::testing::Test {
protected:
    static inline const QString kRoom1 = QStringLiteral("R00000000001");
    static inline const QString kRoom2 = QStringLiteral("R00000000002");
    static inline const QString kRoom3 = QStringLiteral("R00000000003");

    void SetUp() override
    {
        CurrentUserName = QStringLiteral("收费员");
        ServerToday();
        for (const char* program : {"物业收费单据统计查询", "物业收费明细统计查询", "物业收费单据台账管理", "物业收费单据录入编辑"})
            stattest::Grant(t.db(), QStringLiteral("物业收费管理"), QString::fromUtf8(program));
        roomtest::AddNode(t.db(), "001", "东区", 1);
        roomtest::AddNode(t.db(), "001001", "1栋", 1);
        roomtest::AddNode(t.db(), "002", "西区", 2);
        roomtest::AddRoom(t.db(), {kRoom1, "001001", "101", "张三", {}, {}, {}});
        roomtest::AddRoom(t.db(), {kRoom2, "001001", "102", "李四", {}, {}, {}});
        roomtest::AddRoom(t.db(), {kRoom3, "002", "201", "王五", {}, {}, {}});
        t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET ROOM_ORDER = NULL WHERE ROOM_RECORD_ID = :R"), {{"R", kRoom2}});
    }
    // The bills of the fixture: room 101 billed to 张三 (paid and unverified) and, after a
    // change of resident, to 赵六; room 102 to 李四 and once to nobody; room 201 to 王五.
    void addBills()
    {
        using stattest::Bill;
        for (const Bill& b : {Bill{"B1", kRoom1, "张三", "已付款", "2024-01-10", "100"},
                              Bill{"B2", kRoom1, "张三", "未审核", "2024-02-10", "50"},
                              Bill{"B3", kRoom1, "赵六", "已付款", "2024-03-10", "30"},
                              Bill{"B4", kRoom2, "李四", "待收款", "2024-01-11", "20"},
                              Bill{"B5", kRoom2, "", "已付款", "2024-01-12", "7"},
                              Bill{"B6", kRoom3, "王五", "已付款", "2024-01-13", "40"}})
            stattest::AddBill(t.db(), b);
    }
    void show(QWidget* window)
    {
        ASSERT_TRUE(formtest::ShowActive(window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window->window(); }));
    }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Answers an option list (the sort order) with its n-th entry.
    static std::function<void(QDialog&)> choose(int n)
    {
        return [n](QDialog& d) {
            auto& list = dynamic_cast<TSelectItemQueryForm&>(d);
            list.RadioGroup->SetItemIndex(n - 1);
            QTest::mouseClick(list.Button_ok, Qt::LeftButton);
        };
    }
    static std::function<void(QDialog&)> reject()
    {
        return [](QDialog& d) { d.reject(); };
    }
    static QTreeWidgetItem* node(TZQTreeView& tree, const QString& code);
    // The sum of a column over the rows of a dataset, exactly.
    static QString total(const zq::Dataset& ds, const char* field)
    {
        Decimal sum;
        for (const QString& v : roomtest::Column(ds, QString::fromLatin1(field))) sum = sum + MoneyTextToNumber(v);
        return sum.normalized().toString();
    }
    static QString number(const QString& text) { return MoneyTextToNumber(text).normalized().toString(); }
    void shot(QWidget* w, const QString& name)
    {
        EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("payments-%1.png").arg(name))));
    }

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    zqtest::ScopedResponder answers;
    zqtest::ScopedWindows windows;
};

#include "framework/inputs/TZQTreeView.h"

inline QTreeWidgetItem* StatisticsTest::node(TZQTreeView& tree, const QString& code)
{
    for (int pass = 0; pass < 4; ++pass)
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            if (tree.NodeId(*it) == code) return *it;
            (*it)->setExpanded(true);
        }
    return nullptr;
}

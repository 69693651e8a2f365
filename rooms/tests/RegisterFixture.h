#pragma once

#include "core/Globals.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "rooms/TRoomForm.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QPointer>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace roomtest {

// The room register opened on a fresh database by a user of its own, with the room card
// standing in where a test needs it.

// Two estates: 001 "阳光小区" with the building 001003 "A栋" and its unit 001003002 "一单元",
// and 002 "月亮小区"; a room under each.
inline void AddTree(zq::Database& db)
{
    AddNode(db, QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
    AddNode(db, QStringLiteral("001003"), QStringLiteral("A栋"), 1);
    AddNode(db, QStringLiteral("001003002"), QStringLiteral("一单元"), 1);
    AddNode(db, QStringLiteral("002"), QStringLiteral("月亮小区"), 2);
    AddRoom(db, {"E1", "001", "101", "张三", "空置", "001001", {}});
    AddRoom(db, {"E2", "001003", "201", "李四", "入住", "001001001", {}});
    AddRoom(db, {"E3", "001003002", "301", "王五", "入住", "001001001001", {}});
    AddRoom(db, {"E4", "002", "401", "赵六", "空置", "002001", {}});
}

class RegisterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentUserId = QStringLiteral("T01");
        CurrentUserName = QStringLiteral("测试员");
        CurrentUserIsAdmin = false;
    }
    void TearDown() override
    {
        delete form.data();
    }

    // Opens the register, answering the search dialog at its showing.
    TRoomForm& open(std::function<void(QDialog&)> find = FindAllData(), const char* rights = "YYYYYYY")
    {
        GrantRoomRights(t.db(), rights);
        answers.onDialog(std::move(find));
        form = CreateForm<TRoomForm>(&main);
        EXPECT_TRUE(form->ZQChild->ShowCentred(0));
        EXPECT_TRUE(formtest::ShowActive(form));
        EXPECT_EQ(answers.pendingAnswers(), 0);
        return *form;
    }

    // The card's stand-in: records its context and closes.
    void standInCard()
    {
        windows.modal(RoomCardWindow, TModalWindow{[](const TWindowContext&) -> QDialog* { return new QDialog; }, {}});
    }

    QTreeWidgetItem* node(const QString& code)
    {
        for (QTreeWidgetItemIterator it(form->ZQTreeView); *it; ++it)
            if (form->ZQTreeView->NodeId(*it) == code) return *it;
        return nullptr;
    }
    // Selects a node as a click does, opening its parents first.
    void select(const QString& code)
    {
        for (int len = 3; len < code.size(); len += 3)
            if (QTreeWidgetItem* p = node(code.left(len))) p->setExpanded(true);
        QTreeWidgetItem* n = code == QLatin1String("G001") ? form->ZQTreeView->topLevelItem(0) : node(code);
        ASSERT_TRUE(n) << code.toStdString();
        form->ZQTreeView->setCurrentItem(n);
    }
    QStringList rooms() { return Column(form->Query, QStringLiteral("ROOM_ID")); }
    const TFieldsData* ruleOf(const QString& field)
    {
        for (const TFieldsData& r : *form->FieldsData)
            if (r.FieldName == field) return &r;
        return nullptr;
    }

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    zqtest::ScopedResponder answers;
    zqtest::ScopedWindows windows;
    QPointer<TRoomForm> form;

private:
    zqtest::SavedGlobals saved_{CurrentUserId, CurrentUserName, CurrentUserIsAdmin};
};

} // namespace roomtest

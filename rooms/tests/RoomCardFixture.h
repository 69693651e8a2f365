#pragma once

#include "core/Globals.h"
#include "rooms/TEditRoomForm.h"
#include "rooms/tests/RegisterFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace roomtest {

// The room register over the tree of AddTree, with the estate's second building 001004
// "B栋" (order path 001002, no rooms yet), three statuses ("空置" initial and coloured,
// "入住" intermediate without a colour, "售出" final) and the program folder of the test
// database as the folder of DataFile. The real room card opens from the register.
class RoomCardFixture : public RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        savedRoot_ = DataRootFolder;
        DataRootFolder = t.programFolder();
        ServerToday();
        AddStatus(t.db(), QStringLiteral("01"), QStringLiteral("空置"), QStringLiteral("初始状态"), QStringLiteral("clAqua"));
        AddStatus(t.db(), QStringLiteral("02"), QStringLiteral("入住"), QStringLiteral("中间状态"));
        AddStatus(t.db(), QStringLiteral("03"), QStringLiteral("售出"), QStringLiteral("完成状态"), QStringLiteral("clRed"));
        AddTree(t.db());
        AddNode(t.db(), QStringLiteral("001004"), QStringLiteral("B栋"), 2);
    }
    void TearDown() override
    {
        RegisterFixture::TearDown();
        DataRootFolder = savedRoot_;
    }

    // Opens the register and selects the node.
    TRoomForm& openOn(const QString& node, const char* rights = "YYYYYYY")
    {
        open(FindAllData(), rights);
        select(node);
        return *form;
    }

    // Queues the room card: shown and active, then `steps` run in it; a change still
    // pending afterwards is cancelled, so that the card can close.
    void onCard(std::function<void(TEditRoomForm&)> steps)
    {
        answers.onDialog([steps](QDialog& d) {
            auto* card = dynamic_cast<TEditRoomForm*>(&d);
            ASSERT_TRUE(card) << d.objectName().toStdString();
            ASSERT_TRUE(formtest::ShowActive(card));
            steps(*card);
            if (card->CardQuery->Editing()) QTest::mouseClick(card->button_cancel, Qt::LeftButton);
        });
    }

    // Shows the window and makes it the active one, also when its owner took the
    // activation back after the showing.
    static bool activate(QWidget* window)
    {
        if (!formtest::ShowActive(window)) return false;
        for (int i = 0; i < 20 && !window->isActiveWindow(); ++i) {
            QApplication::processEvents();
            window->activateWindow();
            QTest::qWait(10);
        }
        return window->isActiveWindow();
    }

    // Types into a card's editor as the user does: a click into it, the text, then Tab.
    static void type(QWidget* editor, const QString& text, bool clear = true)
    {
        ASSERT_TRUE(editor);
        editor->setFocus(Qt::MouseFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && clear && !line->text().isEmpty()) {
            line->selectAll();
            QTest::keyClick(editor, Qt::Key_Backspace);
        }
        formtest::TypeText(editor, text);
    }

    // A room's column as stored.
    QString stored(const QString& recordId, const char* column)
    {
        return t.db()
            .SelectValue(QStringLiteral("SELECT %1 FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :ID").arg(QLatin1String(column)),
                         {{QStringLiteral("ID"), recordId}})
            .toString();
    }
    int count(const QString& sql) { return t.db().SelectValue(sql).toInt(); }

private:
    QString savedRoot_;
};

} // namespace roomtest

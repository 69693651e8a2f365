#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQCustomEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "records/repairs/TClientDemandForm.h"
#include "records/repairs/TSelectClientDemandForm.h"
#include "records/repairs/tests/RepairFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zqtest::ScopedResponder;

class RepairCard : public repairtest::RepairFixture {
protected:
    RepairCard()
    {
        Seed();
        AddRequest(QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("BX001"));
    }

    // The card the register opens on its first request, handed to `check` while shown.
    void onRegistersCard(const std::function<void(TEditRecordCardForm&)>& check)
    {
        ScopedResponder answers;
        answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(1));
        auto form = Open<TClientDemandForm>(QStringLiteral("ClientDemandForm"));
        ASSERT_TRUE(form);
        form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0)->child(0));
        answers.onDialog([&](QDialog& d) {
            auto& card = dynamic_cast<TEditRecordCardForm&>(d);
            ASSERT_TRUE(rctest::Activate(&card));
            check(card);
        });
        QTest::mouseClick(form->button_edit, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
};

// The default field table as the card lays it out: the report and the completion time
// as pairs in row 1, the two long texts over whole rows, three fees in row 4, the note
// pulled up to row 5.
TEST_F(RepairCard, TheDefaultRowsGiveTheWorkedExamplesLayoutAndTabOrder)
{
    const std::vector<moduletest::CardPlace> places = {
        {"ZQDBEdit_DEMAND_ID", 63, 10, 135},
        {"ZQDBComboEdit_DEMAND_DATE", 264, 10, 96},
        {"ZQDBEdit_DEMAND_TIME", 360, 10, 39},
        {"ZQDBComboEdit_TRANSACT_DATE", 465, 10, 96},
        {"ZQDBEdit_TRANSACT_TIME", 561, 10, 39},
        {"ZQDBComboEdit_TEXT_FIELD1", 666, 10, 135},
        {"ZQDBComboEdit_TEXT_FIELD11", 63, 30, 738},
        {"ZQDBComboEdit_TEXT_FIELD12", 63, 50, 738},
        {"ZQDBEdit_NUMBER_FIELD1", 63, 70, 135},
        {"ZQDBEdit_NUMBER_FIELD2", 264, 70, 135},
        {"ZQDBEdit_NUMBER_FIELD3", 465, 70, 135},
        {"ZQDBEdit_TEXT_NOTE", 63, 90, 738},
        {"Label33", -1, 94, -1},
        {"Label16", -1, -1, -1, false},
        {"Label17", -1, -1, -1, false},
        {"Label32", -1, -1, -1, false},
    };
    onRegistersCard([&](TEditRecordCardForm& card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("物业报修资料录入编辑窗口"));
        EXPECT_EQ(card.KeyLabel->text(), QStringLiteral("报修编号"));
        moduletest::ExpectCardPlaces(card, places);
        // Tab walks the placed editors in slot order, each time after its date.
        card.KeyEditor->setFocus();
        EXPECT_EQ(moduletest::TabWalk(12), (QStringList{"ZQDBEdit_DEMAND_ID", "ZQDBComboEdit_DEMAND_DATE", "ZQDBEdit_DEMAND_TIME",
                                                        "ZQDBComboEdit_TRANSACT_DATE", "ZQDBEdit_TRANSACT_TIME", "ZQDBComboEdit_TEXT_FIELD1",
                                                        "ZQDBComboEdit_TEXT_FIELD11", "ZQDBComboEdit_TEXT_FIELD12", "ZQDBEdit_NUMBER_FIELD1",
                                                        "ZQDBEdit_NUMBER_FIELD2", "ZQDBEdit_NUMBER_FIELD3", "ZQDBEdit_TEXT_NOTE"}));
    });
}

// What a clerk types in the fee and time slots, as stored: a fee takes the decimals of the
// fee name 物业收费管理 (two here), never more; a time takes a time of day. A slot that does
// not take what was typed says so by its caption, and F8 writes nothing.
TEST_F(RepairCard, AFeeTakesTheFeeNamesDecimalsAndATimeATimeOfDay)
{
    t.db().Exec(QStringLiteral("UPDATE ZQ_DECIMAL_TABLE SET DECIMAL_NUMBER = 2 WHERE FORM_NAME = '物业收费管理'"));
    struct Case {
        const char* name;
        const char* editor;
        const char* typed;
        bool pasted;         // pasted whole, not typed key by key
        const char* refusal; // nullptr: none
        bool saved;          // F8 wrote the record
        const char* stored;  // the slot's column afterwards ("" for null)
    };
    const Case cases[] = {
        {"a fee to the fen", "ZQDBEdit_NUMBER_FIELD3", "80.55", false, nullptr, true, "80.55"},
        {"a third decimal typed stops at the fen", "ZQDBEdit_NUMBER_FIELD3", "80.555", false, "应收费用最多只能有2位小数",
         true, "80.55"},
        {"a pasted fee finer than a fen", "ZQDBEdit_NUMBER_FIELD3", "80.555", true, "应收费用最多只能有2位小数", false, ""},
        {"a time of day", "ZQDBEdit_DEMAND_TIME", "09:30", false, nullptr, true, "09:30"},
        {"a one-digit hour", "ZQDBEdit_DEMAND_TIME", "9:30", false, nullptr, true, "09:30"},
        {"four digits are no time", "ZQDBEdit_DEMAND_TIME", "0930", false, "报修时间只能是时间，如09:30", false, ""},
        {"the completion time by its caption", "ZQDBEdit_TRANSACT_TIME", "25:00", false, "完工时间只能是时间，如09:30",
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("UPDATE ZQ_CLIENT_DEMAND_TABLE SET DEMAND_NUMBER_FIELD3 = NULL, DEMAND_TIME = NULL,"
                                   " TRANSACT_TIME = NULL"));
        QStringList told;
        onRegistersCard([&](TEditRecordCardForm& card) {
            ScopedResponder answers;
            QTest::mouseClick(card.button_edit, Qt::LeftButton);
            ASSERT_TRUE(card.CardQuery->Editing());
            auto* editor = qobject_cast<TZQDBEdit*>(card.Editor(QString::fromLatin1(c.editor)));
            ASSERT_TRUE(editor);
            ASSERT_TRUE(editor->isVisible());
            editor->setFocus(Qt::TabFocusReason);
            if (c.pasted) {
                QApplication::clipboard()->setText(QString::fromUtf8(c.typed));
                editor->paste();
            } else {
                formtest::TypeText(editor, QString::fromUtf8(c.typed));
            }
            formtest::Press(&card, Qt::Key_F8);
            told = answers.texts();
            EXPECT_EQ(card.CardQuery->Editing(), !c.saved);
            if (card.CardQuery->Editing()) {
                EXPECT_TRUE(editor->hasFocus()) << "the slot keeps the focus to be mended";
                QTest::mouseClick(card.button_cancel, Qt::LeftButton);
            }
        });
        EXPECT_EQ(told, c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList());
        const QString column = QString::fromLatin1(c.editor).mid(QStringLiteral("ZQDBEdit_").size());
        const zq::Value stored = t.db().SelectValue(
            QStringLiteral("SELECT %1 FROM ZQ_CLIENT_DEMAND_TABLE WHERE DEMAND_ID = 'BX001'")
                .arg(column.startsWith(QLatin1String("NUMBER")) ? QStringLiteral("DEMAND_") + column : column));
        const QString shown = stored.isNull() ? QString()
                              : column.startsWith(QLatin1String("NUMBER")) ? QString::number(stored.toDouble())
                                                                            : stored.toString();
        EXPECT_EQ(shown, QString::fromUtf8(c.stored));
    }
}

// A value its slot refuses when the save moves the focus out of it (a date that is none)
// keeps the record from being written without it: the card stays in editing over the slot.
TEST_F(RepairCard, ASlotRefusingItsValueAtTheSaveKeepsTheRecordUnwritten)
{
    t.db().Exec(QStringLiteral("UPDATE ZQ_CLIENT_DEMAND_TABLE SET DEMAND_DATE = '2024-03-05', DEMAND_TEXT_NOTE = NULL"));
    QStringList told;
    onRegistersCard([&](TEditRecordCardForm& card) {
        ScopedResponder answers;
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        ASSERT_TRUE(card.CardQuery->Editing());
        card.NoteEditor->setFocus(Qt::TabFocusReason);
        formtest::TypeText(card.NoteEditor, QStringLiteral("住户不在家"));
        auto* date = qobject_cast<TZQCustomEdit*>(card.Editor(QStringLiteral("ZQDBComboEdit_DEMAND_DATE")));
        ASSERT_TRUE(date);
        date->setFocus(Qt::TabFocusReason);
        date->selectAll();
        formtest::TypeText(date, QStringLiteral("2024-13-45"));
        formtest::Press(&card, Qt::Key_F8);
        told = answers.texts();
        EXPECT_TRUE(card.CardQuery->Editing());
        EXPECT_TRUE(date->hasFocus()) << "the slot keeps the focus to be mended";
        QTest::mouseClick(card.button_cancel, Qt::LeftButton);
    });
    EXPECT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT DEMAND_DATE FROM ZQ_CLIENT_DEMAND_TABLE WHERE DEMAND_ID = 'BX001'"))
                  .toString().left(10),
              QStringLiteral("2024-03-05"));
    EXPECT_TRUE(t.db().SelectValue(QStringLiteral("SELECT DEMAND_TEXT_NOTE FROM ZQ_CLIENT_DEMAND_TABLE WHERE DEMAND_ID = 'BX001'"))
                    .isNull())
        << "nothing of the edit is written";
}

// One room's requests, as the room register opens them: the room is the list's, so the
// card has no room button and its verify button moves into the gap.
TEST_F(RepairCard, FromOneRoomsListTheCardHasNoRoomButton)
{
    ScopedResponder answers;
    ShowRoomList(repairtest::Repairs(), answers, [&](QDialog& d) {
        auto& list = dynamic_cast<TSelectClientDemandForm&>(d);
        answers.onDialog([](QDialog& c) {
            auto& card = dynamic_cast<TEditRecordCardForm&>(c);
            ASSERT_TRUE(rctest::Activate(&card));
            EXPECT_FALSE(card.Button_Room->isVisible());
            EXPECT_EQ(card.Button_Verify->x(), 359);
            EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("东区一号楼101 张三"));
            QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        });
        QTest::mouseClick(list.button_add, Qt::LeftButton);
    });
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

} // namespace

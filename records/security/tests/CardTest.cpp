/*
 * Tests the event card: where its editors stand for a given field table, how a new event gets its
 * estate, and how the employee picker fills in the handling person. The layout test builds the
 * card directly on queries that the fixture owns, while the other two open it through the
 * register's buttons. There the handlers for the dialogs are queued before the click that opens
 * them, and the database is read back once the card has closed.
 */
#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "records/security/TClientSecurityForm.h"
#include "records/security/TEditClientSecurityForm.h"
#include "records/security/tests/SecurityFixture.h"
#include "rooms/tests/RoomTestSupport.h"
#include "staff/TSelectEmployeeForm.h"

#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

// Where an editor or a slot label ("label<n>") stands; -1: not looked at; a hidden one is
// not in view.
struct Place {
    const char* name;
    int x = -1;
    int y = -1;
    int width = -1;
    bool hidden = false;
};

class SecurityCard : public sectest::SecurityFixture {
protected:
    // The card on a field table of these rows (the key and the note rows added unless
    // given; the key left out where `keyless`), shown browsing the first event.
    std::unique_ptr<TEditClientSecurityForm> show(const std::vector<rctest::FieldSlot>& rows, bool keyless = false)
    {
        std::vector<rctest::FieldSlot> all = rows;
        // The key goes into slot 1, so a case that wants another field there has to ask for a
        // keyless table.
        all.push_back({"SECURITY_ID", "T", 1, "事件编号"});
        WriteFieldTable(sectest::Security(), all);
        // Deleted after the write and before the field table is opened, so the card's field query
        // never sees a key row.
        if (keyless) t.db().Exec(QStringLiteral("DELETE FROM SYS_CLIENT_SECURITY_FIELD_TABLE WHERE FIELD_NAME = 'SECURITY_ID'"));
        records_ = OpenRecords(sectest::Security());
        fields_ = OpenFieldTable(sectest::Security());
        auto card = std::make_unique<TEditClientSecurityForm>(sectest::Security());
        card->Create();
        // The queries and the right to add are set between Create() and showing the card, so the
        // card already has them when it appears.
        card->CardQuery = records_.get();
        card->FieldQuery = fields_.get();
        card->Rights.Add = true;
        // EXPECT and not ASSERT: the gtest ASSERT macros return without a value, which a function
        // that returns the card does not allow.
        EXPECT_TRUE(formtest::ShowActive(card.get()));
        return card;
    }

    // Finds each widget by its name: after "label" comes the slot number, so "label33" asks
    // SlotLabel for 33, and other names go to Editor. A missing widget ends the check, leaving the
    // places after it unchecked.
    static void expectPlaces(TEditClientSecurityForm& card, const std::vector<Place>& places)
    {
        for (const Place& p : places) {
            const QString name = QString::fromLatin1(p.name);
            QWidget* w = name.startsWith(QLatin1String("label")) ? card.SlotLabel(name.mid(5).toInt()) : card.Editor(name);
            ASSERT_NE(w, nullptr) << p.name;
            // In view: shown and above the panel's bottom edge.
            const bool inView = w->isVisibleTo(&card) && w->y() < 229;
            // Compared in both directions: a widget expected to be hidden fails when it is in
            // view, and the reverse.
            EXPECT_EQ(inView, !p.hidden) << p.name;
            if (p.hidden) continue;
            const int got[] = {w->x(), w->y(), w->width()};
            // A measure of -1 is skipped, so label33 with -1 and 74 is checked for its y alone.
            const int want[] = {p.x, p.y, p.width};
            for (int i = 0; i < 3; ++i)
                if (want[i] >= 0) {
                    // The index picks the letter of the measure for the failure text: 0 is x, 1 is
                    // y, 2 is w.
                    EXPECT_EQ(got[i], want[i]) << p.name << " " << "xyw"[i];
                }
        }
    }

    // The card holds bare pointers to these two, so they must outlive it. A new show() replaces
    // both; in the layout test the card of one pass is gone before the next pass calls it.
    std::unique_ptr<TZQQuery> records_;
    std::unique_ptr<zq::Dataset> fields_;
};

TEST_F(SecurityCard, TheSlotsStandWhereTheFieldTableSays)
{
    AddEvent(QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("BA001"));
    struct Case {
        const char* name;
        std::vector<rctest::FieldSlot> rows;
        bool keyless;
        std::vector<Place> places;
    };
    // Slots run four to a row, 201 apart from x = 63 and 20 apart from y = 10, so slot 5 opens the
    // second row at y = 30. A date-time pair divides the usual width of 135 into 96 and 39: the
    // time starts at 264 + 96 = 360. A text alone in its row stretches to 63 + 738 = 801, the
    // right edge of slot 4 (666 + 135). Empty rows close up, so the note of slot 33 stands at y =
    // 70, just below slot 9 at 50.
    const Case cases[] = {
        {"the default rows",
         {{"SECURITY_START_DATE_TIME", "D", 2, "事件时间"},
          {"SECURITY_END_DATE_TIME", "D", 3, "结束时间"},
          {"SECURITY_EMPLOYEE_NAME", "DT", 4, "处理人员"},
          {"SECURITY_TEXT_FIELD9", "DT", 5, "事件说明"},
          {"SECURITY_TEXT_FIELD10", "DT", 9, "处理结果"}},
         false,
         {{"ZQDBEdit_SECURITY_ID", 63, 10, 135},
          {"ZQDBComboEdit_SECURITY_START_DATE", 264, 10, 96},
          {"ZQDBEdit_SECURITY_START_TIME", 360, 10, 39},
          {"ZQDBComboEdit_SECURITY_END_DATE", 465, 10, 96},
          {"ZQDBEdit_SECURITY_END_TIME", 561, 10, 39},
          {"ZQDBComboEdit_SECURITY_EMPLOYEE_NAME", 666, 10, 135},
          {"ZQDBComboEdit_SECURITY_TEXT_FIELD9", 63, 30, 738},
          {"ZQDBComboEdit_SECURITY_TEXT_FIELD10", 63, 50, 738},
          {"ZQDBEdit_SECURITY_TEXT_FIELD9", -1, -1, -1, true},
          {"ZQDBEdit_SECURITY_TEXT_NOTE", 63, 70, 738},
          {"label33", -1, 74},
          {"label6", -1, -1, -1, true},
          {"label10", -1, -1, -1, true},
          {"label32", -1, -1, -1, true}}},
        {"the person before three free slots keeps its width",
         {{"SECURITY_TEXT_FIELD1", "T", 5, "地点"}, {"SECURITY_EMPLOYEE_NAME", "DT", 9, "处理人员"}},
         false,
         {{"ZQDBEdit_SECURITY_TEXT_FIELD1", 63, 30, 738}, {"ZQDBComboEdit_SECURITY_EMPLOYEE_NAME", 63, 50, 135}}},
        {"the person typed binds nothing", {{"SECURITY_EMPLOYEE_NAME", "T", 5, "处理人员"}}, false,
         {{"ZQDBComboEdit_SECURITY_EMPLOYEE_NAME", -1, -1, -1, true}, {"label5", -1, -1, -1, true}}},
        {"a number in slot 1 takes the key's place", {{"SECURITY_NUMBER_FIELD1", "T", 1, "金额"}}, true,
         {{"ZQDBEdit_SECURITY_NUMBER_FIELD1", 63, 10, 135}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto card = show(c.rows, c.keyless);
        expectPlaces(*card, c.places);
        EXPECT_EQ(card->Editor(QStringLiteral("ZQDBEdit_SECURITY_EMPLOYEE_NAME")), nullptr) << "the person is only picked";
        // Without a key row the key's label shows the caption of the field in slot 1. The key
        // editor still exists, but it takes the focus by a click only, and the number comes first
        // in the tab order.
        if (c.keyless) {
            EXPECT_EQ(card->KeyLabel->text(), QStringLiteral("金额"));
            EXPECT_EQ(card->Editor(QStringLiteral("ZQDBEdit_SECURITY_NUMBER_FIELD1"))->property("TabOrder").toInt(), 1);
            EXPECT_EQ(card->KeyEditor->focusPolicy(), Qt::ClickFocus) << "Tab passes the key by";
        }
    }
}

// Adding at the root of an empty register: no estate until one is picked; with an estate
// selected, every add of the card takes it.
TEST_F(SecurityCard, ANewEventNeedsAnEstateAndTakesTheSelectedOne)
{
    Seed();
    // With numbering off the event keeps the number typed, so the query below can find it as
    // BA100.
    SetNumbering(false);
    ScopedResponder answers;
    auto form = OpenRegister(answers, 1);
    ASSERT_TRUE(form);
    answers.onDialog(sectest::OnCard([&](TEditClientSecurityForm& card) {
        EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString(), QString());
        EXPECT_EQ(card.Button_Room->text(), QStringLiteral("物业选择"));
        formtest::TypeText(card.KeyEditor, QStringLiteral("BA100"));
        // The refusal opens over the card, whichever window the desktop holds active.
        QApplication::setActiveWindow(form.get());
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        // The refused save leaves the record in edit, so an estate can be picked and the same
        // entry saved again.
        EXPECT_TRUE(card.CardQuery->Editing());
        ASSERT_FALSE(answers.messages().empty());
        EXPECT_EQ(answers.messages().back().owner.data(), &card);
        QApplication::setActiveWindow(&card);
        QTest::mouseClick(card.Button_Room, Qt::LeftButton);
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("西区"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_FALSE(card.CardQuery->Editing());
    }));
    // Queued after the card's handler because the estate picker opens from within the card; the
    // queue follows the order in which the dialogs appear.
    answers.onDialog(roomtest::PickEstate(QStringLiteral("002")));
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    // Nothing left over proves that both handlers ran. The checks inside a handler whose dialog
    // never opened would otherwise be skipped without a failure.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须选择一个物业项目")});
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT ROOM_TYPE_ID FROM ZQ_CLIENT_SECURITY_TABLE WHERE SECURITY_ID = 'BA100'")).toString(),
              QStringLiteral("002"));

    // Drops the refusal recorded above, so the empty list expected below speaks for the second
    // half alone.
    answers.clear();
    sectest::SelectNode(*form, QStringLiteral("001"));
    answers.onDialog(sectest::OnCard([&](TEditClientSecurityForm& card) {
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("东区"));
        for (const char* key : {"BA101", "BA102"}) {
            // The card opens in a new entry, so BA101 needs no click; after its save the card is
            // browsing, and BA102 starts with the add button.
            if (!card.CardQuery->Editing()) QTest::mouseClick(card.Button_add, Qt::LeftButton);
            EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("东区"));
            formtest::TypeText(card.KeyEditor, QString::fromLatin1(key));
            QTest::mouseClick(card.button_save, Qt::LeftButton);
        }
    }));
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // BA101 and BA102; the earlier BA100 went to estate 002.
    EXPECT_EQ(Count(QStringLiteral("ZQ_CLIENT_SECURITY_TABLE"), QStringLiteral("ROOM_TYPE_ID = '001'")), 2);
}

// The person comes from the departments' employees: the register keeps one picker for its
// cards, which finds the department and the row it was left on.
TEST_F(SecurityCard, TheEmployeePickerWritesTheNameAndKeepsItsPlace)
{
    Seed();
    AddEvent(QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("BA001"));
    ScopedResponder answers;
    auto form = OpenRegister(answers, 1);
    ASSERT_TRUE(form);
    // Filled in by the first card's pick and compared by address when the second card opens its
    // picker.
    TSelectEmployeeForm* picker = nullptr;
    answers.onDialog(sectest::OnCard([&](TEditClientSecurityForm& card) {
        auto* combo = qobject_cast<TZQCustomComboEdit*>(card.Editor(QStringLiteral("ZQDBComboEdit_SECURITY_EMPLOYEE_NAME")));
        ASSERT_NE(combo, nullptr);
        const auto shownBefore = answers.dialogs().size();
        combo->ButtonClick();
        EXPECT_EQ(answers.dialogs().size(), shownBefore) << "no pick while browsing";
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        // Queued only after the browsing check, so a picker opened too early there could not use
        // up this answer.
        answers.onDialog([&](QDialog& d) {
            picker = dynamic_cast<TSelectEmployeeForm*>(&d);
            // PickEmployee returns a dialog handler, which is called here by hand once the pointer
            // has been kept.
            sectest::PickEmployee(QStringLiteral("001"), QStringLiteral("李明"))(d);
        });
        combo->ButtonClick();
        EXPECT_EQ(combo->text(), QStringLiteral("李明"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
    }));
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // The second half reads through this pointer, so the test has to stop here if no picker was
    // seen.
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(Stored(QStringLiteral("A1"), QStringLiteral("SECURITY_EMPLOYEE_NAME")), QStringLiteral("李明"));

    // A later card of the register shows the same picker where it was left.
    answers.onDialog(sectest::OnCard([&](TEditClientSecurityForm& card) {
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        answers.onDialog([&](QDialog& d) {
            // It has to be the same object, not just an equal window: the department and the row
            // are still set because the picker outlived the first card.
            EXPECT_EQ(&d, picker);
            EXPECT_EQ(picker->SelectedCode(), QStringLiteral("001"));
            EXPECT_EQ(picker->EmployeeList.FieldByName(QStringLiteral("EMPLOYEE_NAME")).AsString(), QStringLiteral("李明"));
            d.reject();
        });
        qobject_cast<TZQCustomComboEdit*>(card.Editor(QStringLiteral("ZQDBComboEdit_SECURITY_EMPLOYEE_NAME")))->ButtonClick();
    }));
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(Stored(QStringLiteral("A1"), QStringLiteral("SECURITY_EMPLOYEE_NAME")), QStringLiteral("李明")) << "a cancel changes nothing";
}

} // namespace

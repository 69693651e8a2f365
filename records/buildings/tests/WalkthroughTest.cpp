// A clerk's first afternoon with the buildings, through the host: two estates, three
// buildings, a document and a picture, a verify, a changed card layout and the picker.
// Screenshots of the card, the set-up window and the picker go to the test's folder.
#include "records/buildings/TEditEdificeForm.h"
#include "records/buildings/TSelectEdiFiceFileForm.h"
#include "records/buildings/TSelectEdifictForm.h"
#include "records/buildings/TSetEdificeFieldForm.h"

#include "core/TZQQuery.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "recordcard/TEditAttachmentForm.h"
#include "records/buildings/tests/BuildingFixture.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using bdtest::OnCard;
using zqtest::ScopedResponder;

// Drives the host the way a clerk would, with each dialog answered by a handler queued before the
// call that opens it. The steps build on one another: the buildings added first are the ones later
// given attachments, verified and picked, so a step cannot be moved without changing what the
// later ones expect.
class Walkthrough : public bdtest::BuildingFixture {
protected:
    static void shot(QWidget* w, const char* name)
    {
        // A failed save is reported through EXPECT, so a missing screenshot fails the test without
        // stopping the walk.
        EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("buildings-%1.png").arg(QLatin1String(name)))));
    }
    static void type(QWidget* editor, const QString& text)
    {
        // Focus moves first, so that the editor typed into before is left as it would be by a
        // clerk going from field to field.
        editor->setFocus();
        formtest::TypeText(editor, text);
    }
    // Adds one building on an open card: its name, floors and area, saved.
    static void addBuilding(TEditEdificeForm& card, const QString& name, const QString& floors, const QString& area)
    {
        // A card opened by Add is already inserting, so the first building needs no click. After
        // its save the card is no longer editing, and the second building on the same card has to
        // press the add button.
        if (!card.CardQuery->Editing()) QTest::mouseClick(card.Button_add, Qt::LeftButton);
        type(card.KeyEditor, name);
        // Slot editors are reached by object name, built from the column name. The name must exist
        // on the card, because type() uses the returned pointer directly.
        type(card.findChild<QWidget*>(QStringLiteral("ZQDBEdit_EDIFICE_NUMBER_FIELD1")), floors);
        type(card.findChild<QWidget*>(QStringLiteral("ZQDBEdit_EDIFICE_NUMBER_FIELD3")), area);
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        // A refused save leaves the card editing, so this check also tells which building was not
        // accepted.
        EXPECT_FALSE(card.CardQuery->Editing()) << name.toStdString();
    }
    // Queues the answer for an attachment list that the caller opens next. The handler runs after
    // this method has returned, hence the path is captured by copy, while the responder is
    // captured by reference and must outlive the call.
    void attach(ScopedResponder& answers, const QString& path)
    {
        answers.onDialog([&answers, path](QDialog& d) {
            // The cast to a reference throws when another kind of dialog turns up, so a wrong
            // window cannot pass unnoticed.
            auto& list = dynamic_cast<TSelectEdificeAttachmentForm&>(d);
            StoreThroughCard(answers, list, path);
            EXPECT_EQ(list.Query.RecordCount(), 1);
        });
    }
};

TEST_F(Walkthrough, TwoEstatesThreeBuildingsAttachmentsAVerifyALayoutAndThePicker)
{
    // 东区 chosen in the tree: two buildings on one card.
    host().SelectEstate(QStringLiteral("001"), QStringLiteral("东区"));
    // One responder serves the whole walk; its queue must be empty at each pendingAnswers() check,
    // which shows that each expected dialog did open.
    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditEdificeForm& card) {
        addBuilding(card, QStringLiteral("1号楼"), QStringLiteral("18"), QStringLiteral("12600.5"));
        addBuilding(card, QStringLiteral("2号楼"), QStringLiteral("11"), QStringLiteral("8800"));
        shot(&card, "1-card");
    }));
    host().Add();
    // The root chosen: the card asks for the estate first.
    host().SelectEstate(QStringLiteral("G001"));
    // Two dialogs follow from one Add, and the answers are queued in the order they appear: the
    // estate picker, then the card.
    answers.onDialog(roomtest::PickEstate(QStringLiteral("002")));
    answers.onDialog(OnCard([&](TEditEdificeForm& card) { addBuilding(card, QStringLiteral("A座"), QStringLiteral("24"), QStringLiteral("20000")); }));
    host().Add();
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    QStringList listed;
    // Sorting on the joined text puts the order number first. Estate 001 yields 002001 and 002002,
    // and estate 002 yields 003001: a prefix per estate, then a counter that starts again at 001.
    for (const auto& r : t.db().Select(QStringLiteral("SELECT EDIFICE_ORDER || ' ' || EDIFICE_NAME FROM ZQ_EDIFICE_TABLE ORDER BY 1")).rows)
        listed << r[0].toString();
    EXPECT_EQ(listed, (QStringList{"002001 1号楼", "002002 2号楼", "003001 A座"}));

    // A document and a picture of 1号楼 (the first building of the whole list).
    host().Query.First();
    // The root is still selected, so the list spans both estates. The attachments go to the
    // current row, and going on from a wrong one would make the later checks meaningless.
    ASSERT_EQ(host().Current("EDIFICE_NAME"), QStringLiteral("1号楼"));
    attach(answers, SourceFile(QStringLiteral("竣工图.pdf"), "plan"));
    host().Documents();
    attach(answers, SourceFile(QStringLiteral("外观.jpg"), Jpeg()));
    host().Pictures();
    EXPECT_EQ(answers.pendingAnswers(), 0);

    // 2号楼 verified.
    host().Query.Next();
    // Next() moved from 1号楼 to 2号楼, and the card has to open on that same row.
    answers.onDialog(OnCard([&](TEditEdificeForm& card) {
        EXPECT_EQ(card.KeyEditor->text(), QStringLiteral("2号楼"));
        // The status dialog opens from the verify click while the card is still up, so its answer
        // is queued from inside the card's handler.
        answers.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TSetStatusForm&>(d).Button_ok, Qt::LeftButton); });
        QTest::mouseClick(card.Button_Verify, Qt::LeftButton);
        EXPECT_EQ(card.Panel_Status->text(), QStringLiteral("已审核"));
    }));
    host().Edit();

    // The layout: a completion date in slot 8.
    answers.onDialog([&](QDialog& d) {
        auto& setup = dynamic_cast<TSetEdificeFieldForm&>(d);
        // Nested in the same way: the slot dialog appears during the click on slot 8, before the
        // set-up window closes.
        answers.onDialog([](QDialog& s) {
            auto& slot = dynamic_cast<TSelectEdiFiceFieldForm&>(s);
            formtest::TypeText(slot.ZQEdit1, QStringLiteral("竣工日期"));
            // The type is chosen by its text, not by a fixed index; findText gives -1 for an
            // unknown text, which would leave the box without a choice.
            slot.ZQComboBox1->setCurrentIndex(slot.ZQComboBox1->findText(QStringLiteral("2日期字段")));
            slot.Button_ok->click();
        });
        QTest::mouseClick(setup.SpeedButton(8), Qt::LeftButton);
        EXPECT_EQ(setup.SpeedButton(8)->text(), QStringLiteral("竣工日期"));
        shot(&setup, "2-setup");
        setup.Button_Close->click();
    });
    EXPECT_TRUE(host().Setup());
    answers.onDialog(OnCard([&](TEditEdificeForm& card) {
        // This card is opened after the set-up, so it shows that the stored layout is picked up.
        // isVisibleTo asks whether the label itself is hidden within the card, whatever the state
        // of the card's own window.
        EXPECT_EQ(card.SlotLabel(8)->text(), QStringLiteral("竣工日期"));
        EXPECT_TRUE(card.SlotLabel(8)->isVisibleTo(&card));
    }));
    host().Edit();

    // The picker a project card would show: every building, A座 chosen.
    std::unique_ptr<TSelectEdifictForm> picker(CreateForm<TSelectEdifictForm>(nullptr));
    // The handler works on the picker itself and ignores its argument, because the picker's own
    // query and button are needed.
    answers.onDialog([&](QDialog&) {
        EXPECT_EQ(picker->Query.RecordCount(), 3);
        picker->Query.Last();
        shot(picker.get(), "3-picker");
        QTest::mouseClick(picker->button_Ok, Qt::LeftButton);
    });
    ASSERT_EQ(ExecModal(*picker), QDialog::Accepted);
    // Accepting closes the picker but does not destroy it, so the chosen row can still be read
    // here, with the estate's name beside the building's.
    EXPECT_EQ(picker->ChosenText(QStringLiteral("ROOM_TYPE_NAME")) + QLatin1Char(' ') + picker->ChosenText(QStringLiteral("EDIFICE_NAME")),
              QStringLiteral("西区 A座"));
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // The document and the picture are stored in separate tables, one row in each.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_MASTER_FILE_TABLE")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_MASTER_PICTURE_TABLE")), 1);
}

} // namespace

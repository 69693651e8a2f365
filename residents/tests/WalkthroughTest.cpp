// A household kept as a new user would: from a room of the room register, three members
// with a pick-list value and a date, a picture and a document, a print to preview; then the
// family query finds a member and shows its room. Screenshots go to the build folder.

#include "residents/TEditClientDetailForm.h"
#include "residents/TQueryClientFamilyForm.h"
#include "residents/TSelectClientDetailFileForm.h"
#include "residents/TSelectClientDetailForm.h"
#include "residents/TSetClientDetailFieldForm.h"

#include "core/Globals.h"
#include "framework/dialogs/TDateForm.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/TZQChild.h"
#include "platform/db/Database.h"
#include "platform/os/ShellOpen.h"
#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TSelectEditForm.h"
#include "reports/TPreviewForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "reports/TemplateStore.h"
#include "reports/tests/EngineTestSupport.h"
#include "recordcard/tests/RecordFixture.h"
#include "residents/tests/FamilyFixture.h"
#include "rooms/TRoomForm.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/PreviewLines.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using zqtest::ScopedResponder;

// Saves a picture of the widget as residents-<name>.png. A failed write is reported as a test
// failure but does not stop the walk.
void shot(QWidget* w, const char* name)
{
    EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("residents-%1.png").arg(QLatin1String(name)))));
}

// Holds what has to last for the whole walk: one responder for all dialogs and guarded pointers to
// the two windows, which the destructor deletes.
class Walkthrough : public familytest::FamilyFixture {
protected:
    Walkthrough()
    {
        // Replaces the handler for opening files with one that reports success and starts nothing.
        // The previous handler is kept so that the destructor can put it back.
        previousShell_ = zq::SetShellOpenHandler([](const zq::ShellOpenRequest&) { return true; });
        // Fills the pick list for the sex column. The rows go in as 男, 女, but the pick window
        // lists 女 first, which the member data below relies on.
        for (const char* sex : {"男", "女"})
            t.db().Exec(QStringLiteral("INSERT INTO ZQ_FAMILY_TEXT_FIELD1_TABLE (FAMILY_TEXT_FIELD1) VALUES (:V)"),
                        {{QStringLiteral("V"), QString::fromUtf8(sex)}});
    }
    ~Walkthrough() override
    {
        // A QPointer turns null when its window is already gone, and deleting null does nothing.
        // Deleting here also removes the windows before the base fixture is torn down.
        delete query.data();
        delete roomForm.data();
        zq::SetShellOpenHandler(previousShell_);
    }

    ScopedResponder answers;
    QPointer<TRoomForm> roomForm;
    QPointer<TQueryClientFamilyForm> query;

private:
    zq::ShellOpenHandler previousShell_;
};

// Nearly the whole walk runs inside the single click on Button_Family: the nested handlers mirror
// the nested dialogs, and each is registered before the action that opens its dialog. The checks
// after that click see the final state.
TEST_F(Walkthrough, AHouseholdKeptPrintedAndFound)
{
    roomtest::GrantRoomRights(t.db(), "YYYYYYY");
    roomtest::GrantRights(t.db(), 3, 0, "NNNYYNN");
    namespace rt = zq::reports::test;
    // The template's id is repeated as PRINT_ID in the next insert, which ties the named print to
    // this template. The room field in braces is filled once in the heading, the fields in
    // brackets once for each member.
    zq::reports::WriteTemplateRow(t.db(), QStringLiteral("SYS_PRINT_QUERY_FAMILY_TABLE"), QStringLiteral("FM240101000001"),
                                  rt::TemplateBytes({{{"家庭成员表"}, {"{房号}"}}, {{"[成员名称]"}, {"[性别]"}, {"[出生日期]"}}}));
    t.db().Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID)"
                               " VALUES ('SelectClientDetailForm', '住户成员表', 'MD', 'FM240101000001')"));

    // The search dialog comes up while the room register is opening, so its answer has to be
    // waiting before the window is created.
    answers.onDialog(roomtest::FindAllData());
    roomForm = CreateForm<TRoomForm>(&main);
    ASSERT_TRUE(roomForm->ZQChild->ShowCentred(0));
    ASSERT_TRUE(formtest::ShowActive(roomForm));
    // The family button works on the current room, so the walk stops here if the register does not
    // stand on 101.
    ASSERT_EQ(roomForm->Query.FieldByName(QStringLiteral("ROOM_ID")).AsString(), QStringLiteral("101"));

    struct Member {
        const char* name;
        int sex; // row of the pick list
        int day;
    };
    const Member household[] = {{"张伟", 1, 3}, {"王芳", 0, 14}, {"张小雨", 0, 25}}; // the list is 女, 男
    // Declared outside the handlers because the preview fills it and the check comes after all
    // dialogs have closed.
    QStringList page;
    answers.onDialog([&](QDialog& d) {
        auto& list = dynamic_cast<TSelectClientDetailForm&>(d);
        // An ASSERT inside a handler leaves only that handler. The test itself goes on, and the
        // checks after the outer click still run.
        ASSERT_TRUE(formtest::ShowActive(&list));
        EXPECT_EQ(list.Label24->Caption(), QStringLiteral("A栋101 张三"));
        answers.onDialog([&](QDialog& c) {
            auto& card = dynamic_cast<TEditClientDetailForm&>(c);
            ASSERT_TRUE(rctest::Activate(&card));
            for (const Member& m : household) {
                SCOPED_TRACE(m.name);
                // The list's add button already opened the card on a new record, so only the
                // second and third member need the card's own. The comparison is between pointers:
                // it recognises the first array element, not an equal name.
                if (m.name != household[0].name) QTest::mouseClick(card.Button_add, Qt::LeftButton);
                ASSERT_TRUE(card.CardQuery->Editing());
                formtest::TypeText(card.ZQDBEdit41, QString::fromUtf8(m.name));
                answers.onDialog([&m](QDialog& p) {
                    auto& pick = dynamic_cast<TSelectEditForm&>(p);
                    // Going to the first row makes the count absolute: 张伟 has 1, so one step from
                    // 女 reaches 男, while 0 stays on 女.
                    pick.Query.First();
                    for (int i = 0; i < m.sex; ++i) pick.Query.Next();
                    QTest::mouseClick(pick.button_Ok, Qt::LeftButton);
                });
                card.findChild<TZQDBComboEdit*>(QStringLiteral("ZQDBComboEdit_TEXT_FIELD1"))->ButtonClick();
                answers.onDialog([&m](QDialog& p) {
                    auto& calendar = dynamic_cast<TDateForm&>(p);
                    // The day is the only part that differs between members: 3 gives 1990-05-03,
                    // which the printed page must show.
                    calendar.Calendar->setSelectedDate(QDate(1990, 5, m.day));
                    QTest::mouseClick(calendar.button_ok, Qt::LeftButton);
                });
                card.findChild<TZQDBComboEdit*>(QStringLiteral("ZQDBComboEdit_DATE_FIELD1"))->ButtonClick();
                // Taken with the fields filled but not yet saved, and for the first member only.
                if (m.name == household[0].name) shot(&card, "2-card");
                QTest::mouseClick(card.button_save, Qt::LeftButton);
                // Saving leaves edit mode, which is why the next member has to begin with the add
                // button.
                EXPECT_FALSE(card.CardQuery->Editing());
            }
            QTest::mouseClick(card.button_close, Qt::LeftButton);
        });
        QTest::mouseClick(list.button_add, Qt::LeftButton);
        shot(&list, "1-members");

        // A picture and a document of the first member.
        list.Query.First();
        const std::pair<QPushButton*, QString> attached[] = {
            {list.button_find, SourceFile(QStringLiteral("全家福.jpg"), Picture("JPEG"))},
            {list.button_File, SourceFile(QStringLiteral("户口本.pdf"), "%PDF-1.4")},
        };
        for (const auto& [button, path] : attached) {
            // Three dialogs lie inside each other here: the attachment list, its card and the file
            // chooser. The path is copied into each handler down to the innermost, which needs it.
            answers.onDialog([&, path = path](QDialog& a) {
                auto& attachments = dynamic_cast<TSelectClientDetailFileForm&>(a);
                answers.onDialog([&, path](QDialog& c) {
                    auto& card = dynamic_cast<TEditAttachmentForm&>(c);
                    answers.onDialog([path](QDialog& f) {
                        // selectFile only marks the file; accept then closes the chooser with it.
                        static_cast<QFileDialog&>(f).selectFile(path);
                        f.accept();
                    });
                    card.ZQDBComboEdit1->ButtonClick();
                    QTest::mouseClick(card.button_save, Qt::LeftButton);
                });
                QTest::mouseClick(attachments.button_add, Qt::LeftButton);
                // One record for the document too, although a picture is already attached: the two
                // buttons show separate lists.
                EXPECT_EQ(attachments.Query.RecordCount(), 1);
                shot(&attachments, button == list.button_find ? "3-pictures" : "4-documents");
            });
            QTest::mouseClick(button, Qt::LeftButton);
        }

        // The set-up window, as an administrator sees it.
        answers.onDialog([](QDialog& s) {
            auto& setup = dynamic_cast<TSetClientDetailFieldForm&>(s);
            ASSERT_TRUE(formtest::ShowActive(&setup));
            shot(&setup, "5-setup");
            QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
        });
        formtest::Press(&list, Qt::Key_F3);

        // The household printed to the preview.
        answers.onDialog([](QDialog& s) {
            auto& select = dynamic_cast<TSelectPrintTableForm&>(s);
            // Index 0 is the print inserted at the start of the test.
            select.SetItemIndex(0);
            QTest::mouseClick(select.Button_Pre, Qt::LeftButton);
        });
        // Two answers wait for the one click on the print button. They are used in the order they
        // were registered: the selection first, then the preview.
        answers.onDialog([&](QDialog& p) {
            auto& preview = dynamic_cast<TPreviewForm&>(p);
            preview.resize(900, 600);
            ASSERT_TRUE(formtest::ShowActive(&preview));
            // The lines are read before the preview is closed, while its pages still exist.
            page = zqtest::PreviewLines(preview);
            shot(&preview, "6-preview");
            preview.close();
        });
        QTest::mouseClick(list.Button_Print, Qt::LeftButton);
        QTest::mouseClick(list.button_close, Qt::LeftButton);
    });
    QTest::mouseClick(roomForm->Button_Family, Qt::LeftButton);
    // No answer left over means that every expected dialog did open; the empty message list means
    // that no message interrupted the walk.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Members(QStringLiteral("FAMILY_TEXT_FIELD1"), QStringLiteral("F1")).size(), 3);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_CLIENT_FAMILY_TABLE WHERE FAMILY_DATE_FIELD1 IS NOT NULL"))
                  .toInt(),
              3);
    // Only the heading and the first member are compared. The heading line ends in a bar because
    // its third column is empty.
    EXPECT_EQ(page.mid(0, 2), QStringList({"家庭成员表|101|", "张伟|男|1990-05-03"}));

    // The query finds a member across the estates and shows its room.
    query = CreateForm<TQueryClientFamilyForm>(&main);
    ASSERT_TRUE(query->ZQChild->ShowCentred(0));
    ASSERT_TRUE(formtest::ShowActive(query));
    // The three rows are the members entered above, found here without going through their room.
    EXPECT_EQ(query->Query.RecordCount(), 3);
    answers.onDialog(roomtest::FindWhere(QStringLiteral("成员名称"), QStringLiteral("等于"), QStringLiteral("王芳")));
    QTest::mouseClick(query->button_find, Qt::LeftButton);
    // The room button acts on the current row, so the search must have left 王芳 alone before it is
    // pressed.
    ASSERT_EQ(Column(query->Query, QStringLiteral("FAMILY_NAME")), QStringList{QStringLiteral("王芳")});
    shot(query, "7-query");
    answers.onDialog([](QDialog& r) {
        EXPECT_TRUE(formtest::ShowActive(&r));
        shot(&r, "8-room");
        // The room window is only looked at and photographed, so it is closed without confirming.
        r.reject();
    });
    QTest::mouseClick(query->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace

/*
 * Drives one continuous session through the record-card windows on the fixture's test database and
 * saves pictures of the windows along the way. State is carried forward: the repair added through
 * the register is the row later given attachments, verified, printed and counted, so the steps
 * depend on their order. A modal dialog blocks the click that opens it, so its answer is queued on
 * a ScopedResponder first, and checks run either inside that answer or after the click has
 * returned.
 */
#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectAttachmentForm.h"

#include "core/Globals.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/os/ShellOpen.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/tests/RecordFixture.h"
#include "reports/TSelectPrintTableForm.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using rctest::Repairs;

// EXPECT rather than ASSERT: a picture that cannot be saved fails the test but lets the session go
// on. The name "3-register" gives recordcard-register-3-register.png.
void shot(QWidget* w, const char* name)
{
    EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("recordcard-register-%1.png").arg(QLatin1String(name)))));
}

// A clerk's first session with the 33-slot register, each window photographed as it stands
// (build folder, screenshots/recordcard-register-*.png): the register opened for every
// record, an estate picked, a repair added for a room chosen in the picker, a document and a
// picture attached to it, the repair verified, the print window opened, the statistics.
class RegisterSession : public rctest::RecordFixture {
protected:
    // The nested answers mirror the nested windows: attachment list, then card, then file chooser.
    // An inner answer is queued from within the outer one, just before the click that opens its
    // window. The file must already exist on disk when this is called.
    void attach(QToolButton* button, const QString& file, const char* name)
    {
        zqtest::ScopedResponder answers;
        answers.onDialog([&](QDialog& d) {
            auto& list = dynamic_cast<TSelectAttachmentForm&>(d);
            ASSERT_TRUE(rctest::Activate(&list));
            // The joined QByteArray is a temporary that lives to the end of the full expression,
            // so the pointer stays valid while shot() runs.
            shot(&list, (QByteArray(name) + "-list-empty").constData());
            answers.onDialog([&](QDialog& c) {
                auto& card = dynamic_cast<TEditAttachmentForm&>(c);
                ASSERT_TRUE(rctest::Activate(&card));
                card.ZQDBEdit1->setFocus();
                formtest::TypeText(card.ZQDBEdit1, QStringLiteral("现场照片与报价"));
                answers.onDialog([&](QDialog& f) {
                    shot(&f, (QByteArray(name) + "-file-dialog").constData());
                    // The cast is unchecked, so this answer has to be the one that meets the file
                    // chooser. accept() is called through QDialog, where it is public; QFileDialog
                    // overrides it as protected.
                    static_cast<QFileDialog&>(f).selectFile(file);
                    f.accept();
                });
                card.ZQDBComboEdit1->ButtonClick();
                shot(&card, (QByteArray(name) + "-card").constData());
            });
            QTest::mouseClick(list.button_add, Qt::LeftButton);
            shot(&list, (QByteArray(name) + "-list").constData());
            EXPECT_EQ(list.Query.RecordCount(), 1);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // An answer still queued would mean that its window never opened, and a collected text
        // would mean that a message box came up on the way.
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    }
};

TEST_F(RegisterSession, OpenPickAnEstateAddAttachVerifyPrintAndCount)
{
    SeedRepairs();
    StandInRoomWindows();
    pickedRoom = {{"ROOM_RECORD_ID", "R3"}, {"ROOM_ADD", "西区"}, {"ROOM_ID", "201"}, {"CLIENT_NAME", "王五"}};
    // Reports success without starting an outside program. The replaced handler is kept and put
    // back at the end.
    zq::ShellOpenHandler previous = zq::SetShellOpenHandler([](const zq::ShellOpenRequest&) { return true; });
    QTemporaryDir sources;
    const QString document = QDir(sources.path()).filePath(QStringLiteral("报价单.txt"));
    {
        // The inner scope closes the file, which flushes its text to disk before the file is
        // attached.
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("维修报价 120 元");
    }
    const QString photo = QDir(sources.path()).filePath(QStringLiteral("漏水.jpg"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    ASSERT_TRUE(image.save(photo, "JPEG"));

    zqtest::ScopedResponder answers;
    // The register asks for search conditions and then for a sort order while it opens, so both
    // answers are queued, in that order, before the form is created.
    answers.onDialog([](QDialog& d) {
        shot(&d, "1-find");
        rctest::AllRecords(d);
    });
    answers.onDialog([](QDialog& d) {
        shot(&d, "2-sort");
        rctest::SortBy(2)(d);
    });
    std::unique_ptr<TRecordCardRegisterForm> form(CreateForm<TRecordCardRegisterForm>(Repairs(), nullptr));
    ASSERT_TRUE(formtest::ShowActive(form.get()));
    form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0)->child(1));
    shot(form.get(), "3-register");

    // Two answers are queued before the click on add: this one for the card, the next for the room
    // picker. The picker opens from inside the card, at the click on Button_Room, and so takes the
    // second.
    answers.onDialog([&](QDialog& d) {
        auto& card = dynamic_cast<TEditRecordCardForm&>(d);
        ASSERT_TRUE(rctest::Activate(&card));
        shot(&card, "4-card-new");
        card.KeyEditor->setFocus();
        formtest::TypeText(card.KeyEditor, QStringLiteral("2024001"));
        auto* what = card.Editor(QStringLiteral("ZQDBComboEdit_TEXT_FIELD11"));
        what->setFocus();
        formtest::TypeText(what, QStringLiteral("卫生间漏水"));
        auto* time = card.Editor(QStringLiteral("ZQDBEdit_DEMAND_TIME"));
        time->setFocus();
        formtest::TypeText(time, QStringLiteral("09:30"));
        QTest::mouseClick(card.Button_Room, Qt::LeftButton);
        // The picker took the activation, so the card is made the active window again before it is
        // photographed and saved.
        ASSERT_TRUE(rctest::Activate(&card));
        shot(&card, "5-card-filled");
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        shot(&card, "6-card-saved");
    });
    answers.onDialog([](QDialog& picker) { picker.accept(); });
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    ASSERT_EQ(form->Query.RecordCount(), 1);
    EXPECT_EQ(form->Query.FieldByName(QStringLiteral("CLIENT_ROOM_ADD")).AsString(), QStringLiteral("西区201 王五"));
    shot(form.get(), "7-register-with-the-repair");

    attach(form->button_File, document, "8-document");
    attach(form->button_Picture, photo, "9-picture");
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_TEST_DEMAND_FILE_TABLE")).toInt(), 1);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_TEST_DEMAND_PICTURE_TABLE")).toInt(), 1);

    answers.clear();
    answers.onDialog([](QDialog& d) {
        shot(&d, "10-verify");
        QTest::mouseClick(dynamic_cast<TSetStatusForm&>(d).Button_ok, Qt::LeftButton);
    });
    QTest::mouseClick(form->button_check, Qt::LeftButton);
    // The query has no WHERE, so it speaks for the new repair only while that is the single row in
    // the table.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT STATUS FROM ZQ_TEST_DEMAND_TABLE")).toString(), QStringLiteral("已审核"));
    shot(form.get(), "11-register-verified");

    answers.onDialog([](QDialog& d) {
        auto& print = dynamic_cast<TSelectPrintTableForm&>(d);
        EXPECT_EQ(print.PrintIndex, QStringLiteral("TestDemandForm"));
        EXPECT_EQ(print.MasterCaption, QStringLiteral("设置客户报修报表(报表模版)"));
        shot(&d, "12-print");
        d.reject();
    });
    QTest::mouseClick(form->button_print, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);

    // The statistics window asks the same two questions as the register, conditions first and then
    // sorting.
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
    std::unique_ptr<TRecordCardQueryForm> stats(CreateForm<TRecordCardQueryForm>(Repairs(), nullptr));
    ASSERT_TRUE(formtest::ShowActive(stats.get()));
    ASSERT_EQ(stats->Query.RecordCount(), 1);
    EXPECT_EQ(stats->Query.FieldByName(QStringLiteral("DEMAND_NUMBER")).AsString(), QStringLiteral("1"));
    shot(stats.get(), "13-statistics");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    zq::SetShellOpenHandler(previous);
}

} // namespace

// A clerk's first afternoon in the manager window: a building of 东区 with a picture, two
// works on it, a document of one, a verify, then the building's works list. Screenshots of
// the manager in both views, the project card and the list go to the test's folder.
#include "records/maintenance/TRoomProjectForm.h"

#include "core/Globals.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "records/buildings/TEditEdificeForm.h"
#include "records/buildings/TSelectEdiFiceFileForm.h"
#include "records/buildings/TSelectEdifictForm.h"
#include "recordcard/tests/AttachThroughCard.h"
#include "recordcard/tests/WindowChecks.h"
#include "records/buildings/tests/CardSupport.h"
#include "records/maintenance/TEditEdificeProjectForm.h"
#include "records/maintenance/TSelectEdificeProjectForm.h"
#include "records/maintenance/tests/ManagerFixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

using mwtest::OnProjectCard;
using mwtest::Type;
using zqtest::ScopedResponder;

// The helpers queue a dialog's handler before the click that opens the dialog: the click returns
// only when the dialog has closed, so a handler queued afterwards would come too late.
class Walkthrough : public mwtest::ManagerFixture {
protected:
    static void shot(QWidget* w, const char* name)
    {
        // The name fills the pattern, so "1-buildings" is saved as maintenance-1-buildings.png. A
        // failed save fails the test.
        EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("maintenance-%1.png").arg(QLatin1String(name)))));
    }
    // Writes a real file for a card to attach and returns its path. mkpath also succeeds when the
    // folder exists, so a second call works, and the QFile closes on return, which flushes the
    // content before anyone reads it.
    QString sourceFile(const QString& name, const QByteArray& content)
    {
        const QString dir = t.programFolder() + QStringLiteral("/sources");
        QDir().mkpath(dir);
        QFile f(dir + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    // Only queues the handler; the caller's next click runs it. `path` is therefore captured by
    // value, while `answers` is held by reference and must live until then.
    void attach(ScopedResponder& answers, const QString& path)
    {
        answers.onDialog([&answers, path](QDialog& d) {
            // A cast to a reference throws when another dialog has opened, so a wrong window
            // cannot pass unnoticed.
            auto& list = dynamic_cast<TSelectEdificeAttachmentForm&>(d);
            rctest::AttachThroughCard(answers, list, path);
            EXPECT_EQ(list.Query.RecordCount(), 1);
        });
    }
    // One work on an open project card: its name, start, contractor and cost, saved.
    static void addWork(ScopedResponder& answers, TEditEdificeProjectForm& card, const QString& name, const QString& start,
                        const QString& cost)
    {
        QTest::mouseClick(card.Button_add, Qt::LeftButton);
        Type(card.KeyEditor, name);
        Type(card.findChild<QWidget*>(QStringLiteral("ZQDBComboEdit_PROJECT_START_DATE")), start);
        Type(card.findChild<QWidget*>(QStringLiteral("ZQDBEdit_PROJECT_NUMBER_FIELD1")), cost);
        // Answers the building picker that the click on Button_Room opens. The first row is made
        // current explicitly, so OK takes a known building.
        answers.onDialog([](QDialog& d) {
            auto& picker = dynamic_cast<TSelectEdifictForm&>(d);
            picker.Query.First();
            QTest::mouseClick(picker.button_Ok, Qt::LeftButton);
        });
        QTest::mouseClick(card.Button_Room, Qt::LeftButton);
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        // A refused save would leave the query editing. The work's name is added to the message
        // because the helper runs once for each work.
        EXPECT_FALSE(card.CardQuery->Editing()) << name.toStdString();
    }
};

TEST_F(Walkthrough, ABuildingWithAPictureTwoWorksADocumentAVerifyAndTheWorksList)
{
    TRoomProjectForm& m = manager();
    selectNode(QStringLiteral("001"));
    ScopedResponder answers;
    // The building, on the building card the add opens.
    answers.onDialog([](QDialog& d) {
        auto& card = dynamic_cast<TEditEdificeForm&>(d);
        EXPECT_TRUE(bdtest::Activate(&card));
        Type(card.KeyEditor, QStringLiteral("1号楼"));
        Type(card.findChild<QWidget*>(QStringLiteral("ZQDBEdit_EDIFICE_NUMBER_FIELD1")), QStringLiteral("18"));
        rctest::ExpectCardBar(card);
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_FALSE(card.CardQuery->Editing());
    });
    QTest::mouseClick(m.button_add, Qt::LeftButton);
    // An ASSERT, since the picture, the works and the list below all need this building.
    ASSERT_EQ(column(m.Query, "EDIFICE_NAME"), QStringList{"1号楼"});
    attach(answers, sourceFile(QStringLiteral("外观.jpg"), bdtest::JpegBytes()));
    m.SpeedButton2->click();
    rctest::ExpectWalkingButtons(m, m.Query, *m.DBGrid1);
    EXPECT_EQ(m.ZQ3DLabel1->Caption(), QStringLiteral("查找条件："));
    // The caption alone would also be right on a label squeezed to nothing, so the height is
    // checked too.
    EXPECT_GE(m.ZQ3DLabel1->height(), 14) << "the find line shows";
    shot(&m, "1-buildings");

    // Two works on the project card.
    showProjects();
    // Both works are entered during one opening of the card: the second Button_add click follows
    // the first save without closing it.
    answers.onDialog(OnProjectCard([&](TEditEdificeProjectForm& card) {
        addWork(answers, card, QStringLiteral("外墙维修"), QStringLiteral("2024-04-01"), QStringLiteral("1200.5"));
        addWork(answers, card, QStringLiteral("屋面防水"), QStringLiteral("2024-06-15"), QStringLiteral("300"));
        rctest::ExpectCardBar(card);
        shot(&card, "2-card");
    }));
    // The same button that added the building now opens the project card, because showProjects()
    // has switched the view.
    QTest::mouseClick(m.button_add, Qt::LeftButton);
    EXPECT_EQ(column(m.QyProject, "PROJECT_NAME"), (QStringList{"外墙维修", "屋面防水"}));
    // The footer adds up the costs of both works: 1200.5 + 300 = 1500.5.
    EXPECT_EQ(footer(*m.DBGrid2, "PROJECT_NUMBER_FIELD1"), QStringLiteral("1500.5"));

    // A document of the first, and its verify.
    rctest::ExpectWalkingButtons(m, m.QyProject, *m.DBGrid2);
    // The checks of the walking buttons move the cursor, so it is put back on 外墙维修, the row that
    // both the document and the verify are meant for.
    m.QyProject.First();
    // The init capture writes the file now, while the handler is being queued, so it exists before
    // the click opens the list.
    answers.onDialog([&answers, path = sourceFile(QStringLiteral("合同.pdf"), "deal")](QDialog& d) {
        auto& list = dynamic_cast<TSelectEdificeAttachmentForm&>(d);
        EXPECT_EQ(list.height(), 360);
        EXPECT_EQ(list.Label24->Caption(), QStringLiteral("外墙维修")) << "headed by the project";
        rctest::AttachThroughCard(answers, list, path);
        EXPECT_EQ(list.Query.RecordCount(), 1);
    });
    m.SpeedButton1->click();
    // OK is pressed with nothing changed in the dialog, so the status it offers by itself is the
    // one checked later as 已审核.
    answers.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TSetStatusForm&>(d).Button_ok, Qt::LeftButton); });
    QTest::mouseClick(m.button_check, Qt::LeftButton);
    shot(&m, "3-projects");

    // The building's works, newest first.
    QTest::mouseClick(m.RadioButton1, Qt::LeftButton);
    answers.onDialog([&](QDialog& d) {
        auto& list = dynamic_cast<TSelectEdificeProjectForm&>(d);
        // 屋面防水 starts on 2024-06-15 and 外墙维修 on 2024-04-01, so the order is the reverse of the
        // manager's. The statuses follow the same order, which ties 已审核 to the first work.
        EXPECT_EQ(column(list.Query, "PROJECT_NAME"), (QStringList{"屋面防水", "外墙维修"}));
        EXPECT_EQ(column(list.Query, "STATUS"), (QStringList{"未审核", "已审核"}));
        shot(&list, "4-list");
        QTest::mouseClick(list.button_close, Qt::LeftButton);
    });
    m.SpeedButton3->click();

    // A handler that never ran would skip its checks silently; no answers left over means that
    // each queued dialog did open.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // The picture and the document are counted in separate tables, one row in each, so neither was
    // stored in the other's place.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_MASTER_PICTURE_TABLE")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_PROJECT_MASTER_FILE_TABLE")), 1);
    // One of the two works matches, so the verify touched the current row alone and recorded who
    // did it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_PROJECT_TABLE WHERE STATUS = '已审核' AND VERIFY_NAME = '测试员'")), 1);
}

} // namespace

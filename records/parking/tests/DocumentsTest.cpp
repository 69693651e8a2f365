/*
 * Drives the register's documents button and its delete button against a test database and real
 * files in the attachment folder. Both tests start from two spaces of estate 001. A click on a
 * register button opens modal windows, so the answers are queued on a ScopedResponder before the
 * click and run while it is still in progress. Afterwards the tests compare the messages shown,
 * the document rows and the stored files.
 */
#include "core/TZQQuery.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "recordcard/AttachmentStore.h"
#include "records/parking/TClientParkingSpaceForm.h"
#include "records/parking/TSelectClientParkingSpaceFileForm.h"
#include "recordcard/tests/AttachThroughCard.h"
#include "records/parking/tests/ParkingFixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

class ParkingDocuments : public parkingtest::ParkingFixture {
protected:
    ParkingDocuments()
    {
        // Both spaces belong to estate 001, so the second estate stays empty. B-12 sorts before
        // B-13, which makes A1 the current row once estate 001 is selected.
        Seed();
        AddSpace(QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("B-12"));
        AddSpace(QStringLiteral("A2"), QStringLiteral("001"), QStringLiteral("B-13"));
    }
};

// The register's documents button: nothing without a space; otherwise the space's list,
// headed by its estate and number, numbering its documents from 1 and keeping its users'
// column layouts under its own key.
TEST_F(ParkingDocuments, TheRegisterOpensTheDocumentsOfItsCurrentSpace)
{
    auto form = OpenAt(1); // 西区: no space
    ASSERT_TRUE(form);
    {
        // The inner block ends this responder before the outer one is set up, so the refusal
        // message is not counted among the later texts.
        ScopedResponder answers;
        QTest::mouseClick(form->button_File, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有停车位记录,不能有停车位电子文档")});
    }
    parkingtest::SelectEstate(*form, 0);
    ASSERT_EQ(form->Query.FieldByName(QStringLiteral("PARKING_ID")).AsString(), QStringLiteral("B-12"));
    const QString plan = SourceFile(QStringLiteral("plan.pdf"), "plan");
    ScopedResponder answers;
    // This handler runs inside the documents click further down. A failed ASSERT in it leaves the
    // lambda, not the test, so the checks after that click still run.
    answers.onDialog([&](QDialog& d) {
        auto* list = dynamic_cast<TSelectClientParkingSpaceFileForm*>(&d);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->objectName(), QStringLiteral("SelectClientParkingSpaceFileForm"));
        EXPECT_EQ(list->windowTitle(), QStringLiteral("停车位电子文档保存浏览窗口"));
        EXPECT_EQ(list->Label24->Caption(), QStringLiteral("东区  车位号:B-12"));
        EXPECT_EQ(list->height(), 360);
        EXPECT_FALSE(form->button_File->isEnabled()) << "disabled while the list is shown";
        // Pressing edit while the list is still empty produces the single message checked later.
        // It has to come before the two attachments.
        QTest::mouseClick(list->button_edit, Qt::LeftButton);
        // The same file is attached twice on purpose: the titles may repeat, but each document
        // must get its own record id and stored file.
        rctest::AttachThroughCard(answers, *list, plan);
        rctest::AttachThroughCard(answers, *list, plan);
        // A changed column width gives the list a layout to keep, which the last query of this
        // test looks for under the list's form name.
        list->DBGrid->setColumnWidth(0, 150);
        QTest::mouseClick(list->button_close, Qt::LeftButton);
    });
    QTest::mouseClick(form->button_File, Qt::LeftButton);
    // Zero pending answers shows that the list and the windows queued from inside it really
    // appeared; without this check a skipped window would go unnoticed.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有停车位电子文档资料")});
    EXPECT_TRUE(form->button_File->isEnabled());

    const zq::ResultRows rows = t.db().Select(QStringLiteral(
        "SELECT FILE_RECORD_ID, FILE_ORDER, FILE_TITLE_NAME FROM ZQ_PARKING_SPACE_MASTER_FILE_TABLE"
        " WHERE PARKING_RECORD_ID = 'A1' ORDER BY FILE_ORDER"));
    // The size is asserted first because the loop indexes rows 0 and 1 directly. With FILE_ORDER
    // sorting, row 0 must carry 1 and row 1 must carry 2.
    ASSERT_EQ(rows.rows.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const QString id = rows.rows[i][0].toString();
        EXPECT_TRUE(id.startsWith(QLatin1Char('B'))) << id.toStdString();
        EXPECT_EQ(rows.rows[i][1].toInt(), i + 1);
        EXPECT_EQ(rows.rows[i][2].toString(), QStringLiteral("plan.pdf"));
        EXPECT_TRUE(attachments::Exists(id));
    }
    EXPECT_NE(rows.rows[0][0].toString(), rows.rows[1][0].toString()) << "two documents, two stored files";
    EXPECT_FALSE(Stored(QStringLiteral("SELECT FIELD_NAME FROM SYS_SELECT_EMPLOYEE_FILE_TABLE"
                                       " WHERE FORM_NAME = 'SelectClientParkingSpaceFileForm'"))
                     .isEmpty());
}

// A deleted space takes its document rows and their stored files; a row without a file
// leaves the folder alone, and the other space keeps its documents.
TEST_F(ParkingDocuments, ADeletedSpaceTakesItsDocumentsAndTheirFiles)
{
    // QFile::open does not create missing directories, so the folder has to exist before the files
    // are written.
    QDir().mkpath(attachments::Folder());
    // B1 and B9 get a file, while B2, inserted below, does not. That gives the deletion one row
    // with a file and one without.
    for (const char* id : {"B1", "B9"}) {
        QFile f(attachments::PathOf(QString::fromLatin1(id)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("scan");
    }
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_PARKING_SPACE_MASTER_FILE_TABLE (PARKING_RECORD_ID, FILE_RECORD_ID,"
                               " FILE_TITLE_NAME, FILE_ORDER) VALUES ('A1', 'B1', '合同.doc', 1), ('A1', 'B2', NULL, 2),"
                               " ('A2', 'B9', 'x.doc', 1)"));
    auto form = OpenAt(0);
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Query.FieldByName(QStringLiteral("PARKING_ID")).AsString(), QStringLiteral("B-12"));
    ScopedResponder answers;
    answers.answerYes();
    QTest::mouseClick(form->button_delete, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    EXPECT_EQ(Stored(QStringLiteral("SELECT PARKING_RECORD_ID FROM ZQ_CLIENT_PARKING_SPACE_TABLE")), QStringList{"A2"});
    // Of the rows B1, B2 and B9, the first two belong to A1 and go with it. B9 belongs to A2, so
    // its row and its file must both survive.
    EXPECT_EQ(Stored(QStringLiteral("SELECT FILE_RECORD_ID FROM ZQ_PARKING_SPACE_MASTER_FILE_TABLE")), QStringList{"B9"});
    EXPECT_FALSE(QFile::exists(attachments::PathOf(QStringLiteral("B1"))));
    EXPECT_TRUE(QFile::exists(attachments::PathOf(QStringLiteral("B9"))));
}

} // namespace

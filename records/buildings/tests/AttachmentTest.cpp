/*
 * Drives the document and picture lists of buildings through their dialogs, then checks the
 * messages shown and the rows stored. Handlers are queued on a ScopedResponder first and run when
 * the host opens a dialog, so most of a test's body executes inside the call to Documents() or
 * Pictures(). The number of pending answers is checked afterwards because a handler that was not
 * reached would otherwise skip its expectations silently.
 */
#include "records/buildings/TSelectEdiFiceFileForm.h"

#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/TEditAttachmentForm.h"
#include "records/buildings/EdificeHost.h"
#include "records/buildings/tests/BuildingFixture.h"
#include "tests/support/TestRows.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

// Starts from two buildings without attachments in estate 001. The estate is selected after the
// inserts because that reopens the host's query, which then holds both, E1 being the current one.
class BuildingAttachments : public bdtest::BuildingFixture {
protected:
    BuildingAttachments()
    {
        AddBuilding(QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("002001"));
        AddBuilding(QStringLiteral("E2"), QStringLiteral("001"), QStringLiteral("2号楼"), QStringLiteral("002002"));
        host().SelectEstate(QStringLiteral("001"), QStringLiteral("东区"));
    }
    // Queues the list (documents or pictures) and runs `inList` on it.
    void inList(ScopedResponder& answers, std::function<void(TSelectEdificeAttachmentForm&)> body)
    {
        // The body is copied into the queued handler, since the parameter is gone by the time the
        // dialog opens. The cast to a reference throws if some other dialog turns up.
        answers.onDialog([body](QDialog& d) { body(dynamic_cast<TSelectEdificeAttachmentForm&>(d)); });
    }
    // "building:order" of a table's rows.
    QStringList orders(const QString& table, const QString& orderColumn)
    {
        QStringList out;
        // Sorting by building and then by order number makes the result independent of the order
        // in which the rows were inserted.
        for (const auto& r : t.db().Select(QStringLiteral("SELECT EDIFICE_RECORD_ID, %1 FROM %2 ORDER BY 1, 2").arg(orderColumn, table)).rows)
            out << r[0].toString() + QLatin1Char(':') + r[1].toString();
        return out;
    }
};

// Documents are numbered per building; the list's walking buttons move the host's building.
TEST_F(BuildingAttachments, DocumentsAreNumberedPerBuildingAndTheListWalksTheBuildings)
{
    ScopedResponder answers;
    inList(answers, [&](TSelectEdificeAttachmentForm& list) {
        EXPECT_EQ(list.objectName(), QStringLiteral("SelectEdiFiceFileForm"));
        EXPECT_EQ(list.windowTitle(), QStringLiteral("物业电子文档保存浏览窗口"));
        EXPECT_EQ(list.Label24->Caption(), QStringLiteral("1号楼"));
        // With the list still empty there is no document to open: this click accounts for the
        // first message expected below, and no card handler is queued for it.
        QTest::mouseClick(list.button_edit, Qt::LeftButton);
        StoreThroughCard(answers, list, SourceFile(QStringLiteral("图纸.pdf"), "plan"));
        StoreThroughCard(answers, list, SourceFile(QStringLiteral("合同.doc"), "deal"));
        QTest::mouseClick(list.button1_next, Qt::LeftButton);
        EXPECT_EQ(host().Current("EDIFICE_RECORD_ID"), QStringLiteral("E2"));
        EXPECT_EQ(list.Label24->Caption(), QStringLiteral("2号楼"));
        EXPECT_EQ(list.Query.RecordCount(), 0);
        StoreThroughCard(answers, list, SourceFile(QStringLiteral("验收.pdf"), "check"));
        // E2 is the last building, so a second step forward leaves the host where it is and
        // accounts for the second message.
        QTest::mouseClick(list.button1_next, Qt::LeftButton);
        EXPECT_EQ(host().Current("EDIFICE_RECORD_ID"), QStringLiteral("E2"));
        QTest::mouseClick(list.button1_first, Qt::LeftButton);
        EXPECT_EQ(list.Query.RecordCount(), 2);
        // The first document's order number, typed over on its card.
        list.Query.First();
        // Queued before the click on the edit button, because the card opens during that click and
        // needs its answer ready.
        answers.onDialog([](QDialog& d) {
            auto& card = dynamic_cast<TEditAttachmentForm&>(d);
            ASSERT_TRUE(bdtest::Activate(&card));
            auto* order = card.findChild<TZQDBEdit*>(QStringLiteral("ZQDBEdit1"));
            ASSERT_NE(order, nullptr);
            EXPECT_EQ(order->text(), QStringLiteral("1"));
            EXPECT_EQ(order->width(), 158);
            order->setFocus();
            order->selectAll();
            formtest::TypeText(order, QStringLiteral("7"));
            QTest::mouseClick(card.button_save, Qt::LeftButton);
        });
        QTest::mouseClick(list.button_edit, Qt::LeftButton);
    });
    host().Documents();
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("没有物业及设备电子文档资料"), QStringLiteral("已到最后一个纪录")}));
    // E1's documents were numbered 1 and 2 and the first was retyped to 7, which leaves 2 and 7.
    // E2 begins again at 1 although E1 already had two documents.
    EXPECT_EQ(orders(QStringLiteral("ZQ_EDIFICE_MASTER_FILE_TABLE"), QStringLiteral("FILE_ORDER")),
              (QStringList{"E1:2", "E1:7", "E2:1"}));
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_MASTER_FILE_TABLE WHERE FILE_RECORD_ID LIKE 'U%'")).toInt(), 3);
}

TEST_F(BuildingAttachments, PicturesAreBmpOrJpegByTheirExtension)
{
    struct Case {
        const char* file; // below the source folder
        bool stored;
    };
    // Every file holds the same JPEG bytes, so the name alone decides. In the second case the dot
    // belongs to the folder, which must not count as an extension; the last one shows that letter
    // case is ignored.
    const Case cases[] = {{"门口.png", false}, {"相片.v2/门口", false}, {"门口.jpeg", true}, {"侧面.Jpg", true}};
    ScopedResponder answers;
    inList(answers, [&](TSelectEdificeAttachmentForm& list) {
        EXPECT_EQ(list.objectName(), QStringLiteral("SelectEdificePictureForm"));
        EXPECT_EQ(list.windowTitle(), QStringLiteral("物业图片保存浏览窗口"));
        QTest::mouseClick(list.button_edit, Qt::LeftButton);
        for (const Case& c : cases) StoreThroughCard(answers, list, SourceFile(QString::fromUtf8(c.file), Jpeg()));
    });
    host().Pictures();
    EXPECT_EQ(answers.pendingAnswers(), 0);
    const QString refused = QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式");
    // One message comes from the edit click on the empty list and one from each of the two refused
    // names; the accepted files add none.
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("没有物业及设备图片资料"), refused, refused}));
    QStringList titles;
    for (const auto& r : t.db().Select(QStringLiteral("SELECT PICTURE_TITLE_NAME, PICTURE_ORDER FROM ZQ_EDIFICE_MASTER_PICTURE_TABLE ORDER BY 2")).rows)
        titles << r[0].toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("门口.jpeg"), QStringLiteral("侧面.Jpg")}));
}

TEST_F(BuildingAttachments, WithoutABuildingNothingOpensAndAFailedDeleteKeepsEverything)
{
    // Estate 002 has no buildings here, so the host's query is empty and both calls end in a
    // message. No dialog handler is queued.
    host().SelectEstate(QStringLiteral("002"), QStringLiteral("西区"));
    {
        ScopedResponder answers;
        host().Documents();
        host().Pictures();
        EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("没有物业记录,不能有物业电子文档"),
                                                QStringLiteral("没有物业记录,不能有物业图片资料")}));
    }
    host().SelectEstate(QStringLiteral("001"), QStringLiteral("东区"));
    zqtest::InsertRow(t.db(), QStringLiteral("ZQ_EDIFICE_MASTER_PICTURE_TABLE"),
                      {{QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("I1")}, {QStringLiteral("EDIFICE_RECORD_ID"), QStringLiteral("E1")}});
    // A trigger makes the database itself reject the picture delete, which forces a failure in the
    // middle of deleting the building. PostgreSQL needs a separate function for the trigger to
    // call, SQLite takes the body inline.
    if (t.db().dialect() == zq::Dialect::Sqlite) {
        t.db().ExecRaw(QStringLiteral("CREATE TRIGGER KEEP_PICTURES BEFORE DELETE ON ZQ_EDIFICE_MASTER_PICTURE_TABLE "
                                      "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    } else {
        t.db().ExecRaw(QStringLiteral("CREATE FUNCTION KEEP_PICTURES() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'kept'; END $$ "
                                      "LANGUAGE plpgsql"));
        t.db().ExecRaw(QStringLiteral("CREATE TRIGGER KEEP_PICTURES BEFORE DELETE ON ZQ_EDIFICE_MASTER_PICTURE_TABLE FOR EACH ROW "
                                      "EXECUTE FUNCTION KEEP_PICTURES()"));
    }
    ScopedResponder answers;
    // Answers the confirmation in advance. The failure message is therefore expected at index 1 of
    // the texts, after the question.
    answers.answerYes();
    EXPECT_THROW(DeleteEdifice(host().Query), zq::EAbort) << "refused after its message";
    EXPECT_EQ(answers.texts().value(1), QStringLiteral("该物业的电子图片记录删除过程发生错误"));
    // Both buildings and the picture row are still there: a failure on the attachments must not
    // leave the building half deleted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_TABLE")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_MASTER_PICTURE_TABLE")), 1);
}

} // namespace

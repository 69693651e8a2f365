#include "core/SaveTexts.h"
#include "core/TZQQuery.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "platform/db/Database.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "records/repairs/tests/RepairFixture.h"
#include "tests/support/HeldWrite.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using zqtest::ScopedResponder;

// A repair's documents, opened by one clerk, while another workstation deletes the repair
// with its documents and their files (as the register's delete does).
class RepairDocuments : public repairtest::RepairFixture {
protected:
    RepairDocuments() { AddRequest(QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("BX001")); }

    std::unique_ptr<TSelectAttachmentForm> list()
    {
        auto form = std::make_unique<TSelectAttachmentForm>(repairtest::Repairs().FileStore());
        form->Create();
        form->OwnerRecordId = QStringLiteral("A1");
        form->OwnerNumber = QStringLiteral("BX001");
        form->Rights.Add = true;
        EXPECT_TRUE(formtest::ShowActive(form.get()));
        return form;
    }
    static void deleteRequest(zq::Database& db)
    {
        db.Exec(QStringLiteral("DELETE FROM ZQ_DEMAND_MASTER_FILE_TABLE WHERE DEMAND_RECORD_ID = 'A1'"));
        db.Exec(QStringLiteral("DELETE FROM ZQ_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = 'A1'"));
    }
    // Everything in the attachment folder, the store's own hidden names included.
    static QStringList folderEntries()
    {
        return QDir(attachments::Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    int documents() { return int(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_DEMAND_MASTER_FILE_TABLE")).toInt()); }
};

// The repair goes while the file dialog is open: nothing of the document is stored, the
// file put in place for it is taken away again, and the clerk reads once that the record
// was deleted, the card's save after it included. Also when the other workstation's delete is not committed yet as the
// document is saved (it holds the repair's row until it commits).
TEST_F(RepairDocuments, NothingIsStoredForARepairAnotherWorkstationDeleted)
{
    struct Case {
        const char* name;
        bool replacing; // the document replaces a stored one, else it is added
        bool held;      // the delete is not committed yet when the save runs
    };
    const Case cases[] = {
        {"a new document", false, false},
        {"a new document, the delete still open", false, true},
        {"a replaced document", true, false},
    };
    zq::Database& other = t.openSecond();
    const QString chosen = SourceFile(QStringLiteral("报修单.txt"), "scan");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_CLIENT_DEMAND_TABLE"));
        AddRequest(QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("BX001"));
        QDir(attachments::Folder()).removeRecursively();
        if (c.replacing) {
            QDir().mkpath(attachments::Folder());
            t.db().Exec(QStringLiteral("INSERT INTO ZQ_DEMAND_MASTER_FILE_TABLE (DEMAND_RECORD_ID, FILE_RECORD_ID, "
                                       "FILE_TITLE_NAME, FILE_ORDER) VALUES ('A1', 'B240101000001', '旧单.txt', 1)"));
            QFile old(attachments::PathOf(QStringLiteral("B240101000001")));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        auto form = list();
        ScopedResponder answers;
        if (c.replacing) answers.answerYes();
        std::optional<zqtest::HeldWrite> held;
        answers.onDialog([&](QDialog& d) {
            auto& card = dynamic_cast<TEditAttachmentForm&>(d);
            ASSERT_TRUE(formtest::ShowActive(&card));
            answers.onDialog([&](QDialog& f) {
                static_cast<QFileDialog&>(f).selectFile(chosen);
                // Meanwhile, on the other workstation.
                if (c.held) {
                    held.emplace(other, deleteRequest);
                } else {
                    deleteRequest(other);
                    attachments::Remove(QStringLiteral("B240101000001"));
                }
                f.accept();
            });
            card.ZQDBComboEdit1->ButtonClick();
            // The clerk then saves the card, as after any store.
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        });
        QTest::mouseClick(c.replacing ? form->button_edit : form->button_add, Qt::LeftButton);
        if (held) {
            EXPECT_TRUE(held->committed());
        }
        EXPECT_EQ(answers.pendingAnswers(), 0);
        QStringList texts = answers.texts();
        if (c.replacing) texts.removeFirst(); // the question
        EXPECT_EQ(texts, QStringList{DeletedByOtherText});
        EXPECT_EQ(documents(), 0);
        EXPECT_EQ(folderEntries(), QStringList{}) << "no file for the deleted repair";
        EXPECT_FALSE(form->Query.Editing());
    }
}

} // namespace

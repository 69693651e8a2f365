// A first office day on a fresh installation, as a new clerk has it: the installer's
// templates, a room's charge due billed in the bill register, the counter refusing what the
// bill cannot keep and then collecting, the register's list and the receipt previewed from
// the default templates and both printed to PDF without a printer (screenshots:
// officeday-*.png).
#include "charges/TSelectOughtChargeItemForm.h"
#include "charges/tests/ChargeRows.h"
#include "core/Globals.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "payments/TClientPayMoneyForm.h"
#include "payments/TPOSPayForm.h"
#include "payments/TPayMoneyDetailForm.h"
#include "payments/tests/RegisterFixture.h"
#include "reports/TPreviewForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "tests/support/EnrolledCatalogue.h"
#include "tests/support/PdfText.h"
#include "tests/support/PreviewLines.h"
#include "tests/support/SavedGlobals.h"

#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {

using namespace registertest;

class FirstOfficeDay : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        DataRootFolder = t.programFolder();
        DatabaseFolder = t.databaseFolder();
        CompanyName = QStringLiteral("阳光物业管理公司");
        // The enrolment's catalogue, then what the installer lays out beside the tables.
        zqtest::InstallEnrolledCatalogue(t.db());
    }
    void TearDown() override
    {
        delete form.data();
        RegisterTest::TearDown();
    }
    void shot(QWidget* w, const char* name)
    {
        w->repaint();
        EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("officeday-%1.png").arg(QString::fromLatin1(name)))));
    }
    // The refusal as its box shows it over the window it refuses in.
    void shotRefusal(QWidget* over, const char* name)
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示信息"), answers.texts().value(0), QMessageBox::Ok, over);
        box.show();
        shot(&box, name);
    }
    // The catalogue's template `name` previewed; the preview looked at, then printed to PDF.
    QString previewAndPrint(QDialog& d, const QString& name, const char* shotName, const QString& pdf)
    {
        auto& select = dynamic_cast<TSelectPrintTableForm&>(d);
        show(&select);
        const int entry = int(select.TemplateNames().indexOf(name));
        EXPECT_GE(entry, 0) << select.TemplateNames().join('|').toStdString();
        select.SetItemIndex(entry);
        QString page;
        answers.onDialog([&](QDialog& p) {
            auto& preview = dynamic_cast<TPreviewForm&>(p);
            preview.resize(1000, 720);
            show(&preview);
            for (const QString& line : zqtest::PreviewLines(preview)) page += line + QLatin1Char('|');
            shot(&preview, shotName);
            answers.onDialog([&](QDialog& print) {
                auto& dialog = dynamic_cast<QPrintDialog&>(print);
                dialog.printer()->setOutputFileName(pdf);
                dialog.done(QDialog::Accepted);
            });
            click(preview.PrintBtn);
            preview.close();
        });
        click(select.Button_Pre);
        QTest::keyClick(&select, Qt::Key_F12);
        return page;
    }

    QPointer<TClientPayMoneyForm> form;

private:
    zqtest::SavedGlobals saved_{DataRootFolder, DatabaseFolder, CompanyName};
};

TEST_F(FirstOfficeDay, ABillCollectedAndItsReceiptPrintedFromTheDefaultTemplates)
{
    billableRoom("86.45");

    // The bill register on the estate; 增加F5 draws up the room's bill from its charge due.
    form = static_cast<TClientPayMoneyForm*>(openBillRegister());
    ASSERT_TRUE(form);
    answers.onDialog(accept()); // the room picker
    answers.onDialog([&](QDialog& d) {
        auto& editor = dynamic_cast<TSelectClientPayMoneyDetailForm&>(d);
        editor.resize(1100, 720);
        show(&editor);
        type(editor.ZQDBComboEdit9, "现金");
        answers.onDialog(choose(1));
        answers.onDialog([&](QDialog& p) { click(dynamic_cast<TSelectOughtChargeItemForm&>(p).BitBtn1); });
        editor.ZQDBComboEdit1->ButtonClick();
        formtest::Press(&editor, Qt::Key_F8);
        shot(&editor, "1-bill");
        editor.reject();
    });
    formtest::Press(form, Qt::Key_F5);
    ASSERT_EQ(count("ZQ_CLIENT_PAY_MASTER_TABLE"), 1) << answers.texts().join("/").toStdString();
    const QString bill = text("SELECT PAY_RECORD_ID FROM ZQ_CLIENT_PAY_MASTER_TABLE");
    ASSERT_TRUE(form->Query.Locate("PAY_RECORD_ID", {bill}));

    // At the counter: what the bill cannot keep is refused by its field, once, and nothing
    // is written; then the collection.
    struct Refused {
        const char* shot;
        std::function<void(TPOSPayForm&)> fill;
        QString said;
    } const refusals[] = {
        {"3-refused-width", [](TPOSPayForm& c) { c.ZQEdit_PayModel->setText(QStringLiteral("工商银行转账支票加现金")); },
         QStringLiteral("付款方式最多只能输入20个字符(一个汉字算两个字符),数据不能保存")},
        {"4-refused-nul", [](TPOSPayForm& c) { c.ZQEdit_Employee->setText(QStringLiteral("收费") + QChar(0) + QStringLiteral("员")); },
         QStringLiteral("收费人员里有无效的字符(NUL),数据不能保存")},
        {"4b-refused-read-only", [this](TPOSPayForm&) { t.takeNoWrites(true); }, t.noWritesText()},
    };
    const QTemporaryDir pdfs;
    bool collected = false;
    answers.onDialog(status("已付款"));
    answers.onDialog([&](QDialog& d) {
        auto& counter = dynamic_cast<TPOSPayForm&>(d);
        show(&counter);
        for (const Refused& r : refusals) {
            SCOPED_TRACE(r.shot);
            const QString model = counter.ZQEdit_PayModel->text();
            const QString collector = counter.ZQEdit_Employee->text();
            r.fill(counter);
            answers.clear();
            click(counter.Button_Ok);
            t.takeNoWrites(false);
            EXPECT_EQ(answers.texts(), QStringList{r.said});
            shotRefusal(&counter, r.shot);
            EXPECT_EQ(StoredStatus(t.db(), bill), "未审核");
            counter.ZQEdit_PayModel->setText(model);
            counter.ZQEdit_Employee->setText(collector);
        }
        counter.ZQEdit_Employee->setText(QStringLiteral("收费员"));
        type(counter.ZQEdit_Receive, "100");
        shot(&counter, "2-counter");
        // F5: the receipt from its default template, previewed and printed to PDF.
        answers.clear();
        answers.onDialog([&](QDialog& s) {
            const QString page = previewAndPrint(s, QStringLiteral("物业收费单据"), "6-receipt-preview", pdfs.filePath("receipt.pdf"));
            EXPECT_TRUE(page.contains(QStringLiteral("水费"))) << page.toStdString();
            // The bill's place and collector above its lines, its amount in capitals under them.
            EXPECT_TRUE(page.contains(QStringLiteral("物业地址：|东区"))) << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("收费人员："))) << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("大写：|捌拾陆元"))) << page.toStdString();
        });
        formtest::Press(&counter, Qt::Key_F5);
        click(counter.Button_Ok);
        collected = true;
    });
    click(form->button_check);
    EXPECT_TRUE(collected) << answers.texts().join("/").toStdString();
    EXPECT_EQ(StoredStatus(t.db(), bill), "已付款");

    // The register's list from its default template.
    answers.onDialog([&](QDialog& d) {
        const QString page = previewAndPrint(d, QStringLiteral("物业收费单据"), "5-register-preview", pdfs.filePath("register.pdf"));
        EXPECT_TRUE(page.contains(QStringLiteral("物业收费单据"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("阳光物业管理公司"))) << page.toStdString();
    });
    click(form->button_print);

    const QString receipt = zqtest::PdfText(pdfs.filePath("receipt.pdf"));
    EXPECT_TRUE(receipt.contains(QStringLiteral("物业收费单据"))) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(QStringLiteral("阳光物业管理公司"))) << receipt.toStdString();
    EXPECT_GE(receipt.count(QStringLiteral("86.45")), 2) << "the line and its sum: " << receipt.toStdString();
    EXPECT_TRUE(zqtest::PdfText(pdfs.filePath("register.pdf")).contains(QStringLiteral("阳光物业管理公司")));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
}

// The receipt printed at the counter before 结帐 is the one handed to the resident: it
// carries the payment as the counter shows it, the bill reading as stored again after the
// print; 结帐 then stores that payment.
TEST_F(FirstOfficeDay, TheCountersReceiptShowsThePaymentTheCounterShows)
{
    billableRoom("233.3");
    form = static_cast<TClientPayMoneyForm*>(openBillRegister());
    ASSERT_TRUE(form);
    answers.onDialog(accept()); // the room picker
    answers.onDialog([&](QDialog& d) {
        auto& editor = dynamic_cast<TSelectClientPayMoneyDetailForm&>(d);
        show(&editor);
        answers.onDialog(choose(1));
        answers.onDialog([&](QDialog& p) { click(dynamic_cast<TSelectOughtChargeItemForm&>(p).BitBtn1); });
        editor.ZQDBComboEdit1->ButtonClick();
        formtest::Press(&editor, Qt::Key_F8);
        editor.reject();
    });
    formtest::Press(form, Qt::Key_F5);
    ASSERT_EQ(count("ZQ_CLIENT_PAY_MASTER_TABLE"), 1) << answers.texts().join("/").toStdString();
    const QString bill = text("SELECT PAY_RECORD_ID FROM ZQ_CLIENT_PAY_MASTER_TABLE");
    ASSERT_TRUE(form->Query.Locate("PAY_RECORD_ID", {bill}));
    ASSERT_EQ(text("SELECT CLIENT_PAY_MODEL FROM ZQ_CLIENT_PAY_MASTER_TABLE"), "");

    const QTemporaryDir pdfs;
    answers.clear();
    answers.onDialog(status("已付款"));
    answers.onDialog([&](QDialog& d) {
        auto& counter = dynamic_cast<TPOSPayForm&>(d);
        show(&counter);
        counter.ZQEdit_Employee->setText(QStringLiteral("收费员"));
        type(counter.ZQEdit_RealPayMoney, "240");
        type(counter.ZQEdit_Receive, "250");
        EXPECT_EQ(counter.ZQEdit_PayModel->text(), "现金");
        EXPECT_EQ(counter.ZQEdit_SumPayMoney->text(), "233.3");
        EXPECT_EQ(counter.ZQEdit_CurrentSurplus->text(), "6.7");
        EXPECT_EQ(counter.ZQEdit_Change->text(), "10");
        shot(&counter, "7-counter-before-print");
        answers.onDialog([&](QDialog& s) {
            const QString page = previewAndPrint(s, QStringLiteral("物业收费单据"), "8-counter-receipt", pdfs.filePath("counter.pdf"));
            EXPECT_TRUE(page.contains(QStringLiteral("现金"))) << page.toStdString();
        });
        formtest::Press(&counter, Qt::Key_F6);
        // The print wrote nothing and the bill reads as stored again.
        EXPECT_EQ(form->Query.FieldByName("STATUS").AsString(), "未审核");
        EXPECT_EQ(form->Query.FieldByName("CLIENT_PAY_MODEL").AsString(), "");
        EXPECT_FALSE(form->Query.Editing());
        EXPECT_EQ(StoredStatus(t.db(), bill), "未审核");
        EXPECT_EQ(text("SELECT CLIENT_REAL_PAY_MONEY FROM ZQ_CLIENT_PAY_MASTER_TABLE"), "233.3");
        click(counter.Button_Ok);
    });
    click(form->button_check);
    EXPECT_EQ(StoredStatus(t.db(), bill), "已付款");
    EXPECT_EQ(text("SELECT CLIENT_PAY_MODEL FROM ZQ_CLIENT_PAY_MASTER_TABLE"), "现金");
    EXPECT_EQ(text("SELECT CLIENT_REAL_PAY_MONEY FROM ZQ_CLIENT_PAY_MASTER_TABLE"), "240");
    EXPECT_EQ(text("SELECT CLIENT_CURRENTLY_SURPLUS FROM ZQ_CLIENT_PAY_MASTER_TABLE"), "6.7");

    const QString receipt = zqtest::PdfText(pdfs.filePath("counter.pdf"));
    for (const char* shown : {"现金", "已付款", "240", "6.7", "233.3"})
        EXPECT_TRUE(receipt.contains(QString::fromUtf8(shown))) << shown << ": " << receipt.toStdString();
    EXPECT_FALSE(receipt.contains(QStringLiteral("未审核"))) << receipt.toStdString();
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
}

// A bill drawn up in the bill editor goes to the counter from the editor itself: its receipt,
// printed at the counter before 结帐 and from the editor after it, carries the room's address
// though the new bill's row was never read back.
TEST_F(FirstOfficeDay, AReceiptOfABillJustDrawnUpCarriesTheRoomsAddress)
{
    billableRoom("86.45");
    form = static_cast<TClientPayMoneyForm*>(openBillRegister());
    ASSERT_TRUE(form);
    const QString address = QStringLiteral("物业地址：|东区1栋101 张三");
    QStringList pages;
    const QTemporaryDir pdfs;
    auto receipt = [&](const char* shotName) {
        return [&, shotName](QDialog& s) {
            pages << previewAndPrint(s, QStringLiteral("物业收费单据"), shotName,
                                     pdfs.filePath(QString::fromLatin1(shotName) + QStringLiteral(".pdf")));
        };
    };
    answers.onDialog(accept()); // the room picker
    answers.onDialog([&](QDialog& d) {
        auto& editor = dynamic_cast<TSelectClientPayMoneyDetailForm&>(d);
        show(&editor);
        type(editor.ZQDBComboEdit9, "现金");
        answers.onDialog(choose(1));
        answers.onDialog([&](QDialog& p) { click(dynamic_cast<TSelectOughtChargeItemForm&>(p).BitBtn1); });
        editor.ZQDBComboEdit1->ButtonClick();
        formtest::Press(&editor, Qt::Key_F8);
        answers.onDialog(status("已付款"));
        answers.onDialog([&](QDialog& c) {
            auto& counter = dynamic_cast<TPOSPayForm&>(c);
            show(&counter);
            counter.ZQEdit_Employee->setText(QStringLiteral("收费员"));
            type(counter.ZQEdit_Receive, "100");
            answers.onDialog(receipt("9-counter-receipt-new-bill"));
            formtest::Press(&counter, Qt::Key_F6);
            click(counter.Button_Ok);
        });
        click(editor.button_Ok);
        answers.onDialog(receipt("10-editor-receipt-collected"));
        click(editor.Button_Print);
        editor.reject();
    });
    formtest::Press(form, Qt::Key_F5);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(text("SELECT STATUS FROM ZQ_CLIENT_PAY_MASTER_TABLE"), "已付款") << answers.texts().join("/").toStdString();
    ASSERT_EQ(pages.size(), 2);
    for (const QString& page : pages) EXPECT_TRUE(page.contains(address)) << page.toStdString();
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
}

} // namespace

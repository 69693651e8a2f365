// The template catalogue "打印报表选择窗口" over the template store, on both backends, and
// a register printing through it as a new user would.

#include "reports/TPreviewForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "reports/TemplateStore.h"
#include "reports/tests/EngineTestSupport.h"
#include "shell/Enrolment.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "framework/windows/TZQChild.h"
#include "platform/db/Database.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zq::reports;
using namespace zq::reports::test;

namespace {

void Catalogue(zq::Database& db, const QString& index, const QString& name, const QString& type, const QString& id)
{
    db.Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                           "VALUES (:PRINT_INDEX, :PRINT_NAME, :PRINT_TYPE, :PRINT_ID)"),
            {{QStringLiteral("PRINT_INDEX"), index},
             {QStringLiteral("PRINT_NAME"), name},
             {QStringLiteral("PRINT_TYPE"), type},
             {QStringLiteral("PRINT_ID"), id}});
}

int CatalogueRows(zq::Database& db, const QString& id)
{
    return int(db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :ID"),
                              {{QStringLiteral("ID"), id}})
                   .toInt());
}

// A one-line template whose text tells which template it is, over the register's rows.
QByteArray Marked(const char* mark)
{
    return TemplateBytes({{{mark}}, {{"`序号"}, {"#M.NAME"}}});
}

// A register: its rows in "Query", found by the catalogue's statement "M,CatalogueForm.Query".
class TRegister : public QWidget {
public:
    TRegister()
    {
        setObjectName(QStringLiteral("CatalogueForm"));
        ZQChild = new TZQChild(this);
        Query.Name = QStringLiteral("Query");
        Query.SetSQL(QStringLiteral("SELECT * FROM T_REPORT ORDER BY ID"));
        ZQChild->AddDataSet(&Query);
    }
    ~TRegister() override { Query.Close(); }
    TZQChild* ZQChild;
    zq::Dataset Query;
};

class CatalogueWindow : public ::testing::Test {
protected:
    zqtest::TestDatabase database;
    zqtest::ScopedResponder answers;
    QTemporaryDir folder;
    std::unique_ptr<TRegister> owner;
    std::unique_ptr<TSelectPrintTableForm> form;

    void SetUp() override
    {
        std::vector<TRecord> records;
        for (int i = 1; i <= 3; ++i)
            records.push_back({QStringLiteral("住户%1").arg(i), QStringLiteral("%1.00").arg(i), 0});
        FillReportTable(database.db(), records);
        owner = std::make_unique<TRegister>();
        owner->Query.Open();
    }

    void WriteFile(const QString& id, const QByteArray& bytes)
    {
        QFile f(TemplateFilePath(folder.path(), id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void WriteRow(const QString& id, const QByteArray& bytes)
    {
        database.db().Exec(QStringLiteral("INSERT INTO SYS_PRINT_DATA_TABLE (PRINT_ID, PRINT_TABLE) VALUES (:ID, :T)"),
                           {{QStringLiteral("ID"), id}, {QStringLiteral("T"), zq::Value::blob(bytes)}});
    }

    TSelectPrintTableForm& Open(const QString& key = QStringLiteral("TestForm"), bool files = true)
    {
        form.reset(CreateForm<TSelectPrintTableForm>());
        form->PrintIndex = key;
        form->MasterFields = {{QStringLiteral("NAME"), QStringLiteral("户名"), QStringLiteral("M"), true, true}};
        form->DataSetStatement2 = QStringLiteral("M,CatalogueForm.Query");
        form->SourceDataSet = &owner->Query;
        if (files)
            form->TemplateFolder = folder.path();
        form->show();
        return *form;
    }

    // The first line of the page the preview shows first, or what went wrong.
    QString PreviewFirstLine()
    {
        QString shown = QStringLiteral("no preview");
        answers.onDialog([&](QDialog& d) {
            auto& preview = dynamic_cast<TPreviewForm&>(d);
            shown = preview.ReportControl1->Line(0)->Cell(0)->Text();
            preview.close();
        });
        form->ClickIfUsable(form->Button_Pre);
        return shown;
    }
};

TEST_F(CatalogueWindow, AnEmptyKeyListsNothing)
{
    Catalogue(database.db(), QString(), QStringLiteral("无名"), QStringLiteral("M"), QStringLiteral("BX000000000001"));
    Open(QString());
    EXPECT_EQ(answers.texts(), QStringList({"没有GPRINT_INDEX"}));
    EXPECT_TRUE(form->TemplateNames().isEmpty());
    answers.clear();
    form->ClickIfUsable(form->Button_Pre);
    EXPECT_EQ(answers.texts(), QStringList({"没有报表模版记录,不能预览报表"}));
}

TEST_F(CatalogueWindow, TheFirstEightInTypeOrder)
{
    const char* types[] = {"MD", "M", "MD", "M", "M", "MD", "M", "M", "M"};
    for (int i = 0; i < 9; ++i)
        Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("报表%1%2").arg(types[i]).arg(i),
                  QString::fromLatin1(types[i]), QStringLiteral("BX00000000001%1").arg(i));
    Catalogue(database.db(), QStringLiteral("OtherForm"), QStringLiteral("别人的"), QStringLiteral("M"),
              QStringLiteral("BX000000000099"));
    Open();
    EXPECT_EQ(form->TemplateNames(), QStringList({"报表M1", "报表M3", "报表M4", "报表M6", "报表M7", "报表M8",
                                                  "报表MD0", "报表MD2"}));
    EXPECT_EQ(form->ItemIndex(), 0);
    form.reset();
    // A filter lists one type.
    form.reset(CreateForm<TSelectPrintTableForm>());
    form->PrintIndex = QStringLiteral("TestForm");
    form->PrintTypeFilter = QStringLiteral("MD");
    form->show();
    EXPECT_EQ(form->TemplateNames(), QStringList({"报表MD0", "报表MD2", "报表MD5"}));
}

TEST_F(CatalogueWindow, TheEnrolledCatalogue)
{
    for (const TCatalogueRow& row : EnrolCatalogueRows())
        Catalogue(database.db(), row.PrintIndex, row.PrintName, row.PrintType, row.PrintId);
    Open(QStringLiteral("RoomForm"));
    EXPECT_EQ(form->TemplateNames(), QStringList({"物业登记表", "物业资料报表"}));
    Open(QStringLiteral("ClientPayMoneyForm"));
    EXPECT_EQ(form->TemplateNames(), QStringList({"物业收费单据"}));
    // The enrolment catalogues templates that no folder holds yet.
    answers.clear();
    form->ClickIfUsable(form->Button_Pre);
    EXPECT_EQ(answers.texts(), QStringList({"报表模版文件:" + TemplateFilePath(folder.path(), "200700000009")
                                            + "\n没有找到报表模版文件"}));
}

TEST_F(CatalogueWindow, MissingTemplates)
{
    Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("缺文件"), QStringLiteral("M"),
              QStringLiteral("BX000000000001"));
    Open();
    form->ClickIfUsable(form->Button_Pre);
    form->ClickIfUsable(form->Button_Print);
    const QString missing = "报表模版文件:" + TemplateFilePath(folder.path(), "BX000000000001") + "\n没有找到报表模版文件";
    EXPECT_EQ(answers.texts(), QStringList({missing, missing}));

    // Kept in the data table: a missing row, then the row.
    answers.clear();
    Open(QStringLiteral("TestForm"), false);
    form->ClickIfUsable(form->Button_Pre);
    EXPECT_EQ(answers.texts(), QStringList({"数据库里没有找到报表模版文件"}));
    WriteRow(QStringLiteral("BX000000000001"), Marked("数据表模板"));
    EXPECT_EQ(PreviewFirstLine(), QStringLiteral("数据表模板"));
    // A table name that is no template table finds no row.
    answers.clear();
    form->TemplateTable = QStringLiteral("SYS_USER_TABLE");
    form->ClickIfUsable(form->Button_Pre);
    EXPECT_EQ(answers.texts(), QStringList({"数据库里没有找到报表模版文件"}));
}

TEST_F(CatalogueWindow, AnIdentifierNamesAFileOfTheFolderOnly)
{
    // The template folder inside another, beside a template an identifier with a path
    // would reach.
    QTemporaryDir base;
    ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("templates")));
    QFile f(base.filePath(QStringLiteral("secret")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Marked("外面的模板"));
    f.close();
    for (const QString& id : {QStringLiteral("../secret"), QStringLiteral("/etc/hostname"), QStringLiteral(".."),
                              QStringLiteral("a/../../secret")}) {
        SCOPED_TRACE(id.toStdString());
        database.db().Exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"));
        Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("越界"), QStringLiteral("M"), id);
        answers.clear();
        Open();
        form->TemplateFolder = base.filePath(QStringLiteral("templates"));
        form->ClickIfUsable(form->Button_Pre);
        EXPECT_EQ(answers.texts(), QStringList({"报表模版文件:" + TemplateFilePath(form->TemplateFolder, id)
                                                + "\n没有找到报表模版文件"}));
        EXPECT_TRUE(answers.dialogs().isEmpty());
    }
}

TEST_F(CatalogueWindow, TheSelectedEntryIsTheOnePrintedAndDeleted)
{
    Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("同名报表"), QStringLiteral("M"),
              QStringLiteral("BX000000000001"));
    Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("同名报表"), QStringLiteral("M"),
              QStringLiteral("BX000000000002"));
    WriteFile(QStringLiteral("BX000000000001"), Marked("甲模板"));
    WriteFile(QStringLiteral("BX000000000002"), Marked("乙模板"));
    Open();
    ASSERT_EQ(form->TemplateNames(), QStringList({"同名报表", "同名报表"}));
    form->SetItemIndex(1);
    EXPECT_EQ(PreviewFirstLine(), QStringLiteral("乙模板"));
    EXPECT_EQ(form->ChosenPrintId, QStringLiteral("BX000000000002"));
    form->SetItemIndex(0);
    EXPECT_EQ(PreviewFirstLine(), QStringLiteral("甲模板"));

    // Delete asks first; No keeps the row.
    form->SetItemIndex(1);
    answers.answerNo();
    form->ClickIfUsable(form->Button_Delete);
    EXPECT_EQ(CatalogueRows(database.db(), QStringLiteral("BX000000000002")), 1);
    answers.answerYes();
    form->ClickIfUsable(form->Button_Delete);
    EXPECT_EQ(CatalogueRows(database.db(), QStringLiteral("BX000000000002")), 0);
    EXPECT_EQ(CatalogueRows(database.db(), QStringLiteral("BX000000000001")), 1);
    EXPECT_EQ(form->TemplateNames(), QStringList({"同名报表"}));
    // The template file stays.
    EXPECT_TRUE(QFile::exists(TemplateFilePath(folder.path(), QStringLiteral("BX000000000002"))));
    EXPECT_TRUE(answers.texts().contains(QStringLiteral("请确认是否删除 ?")) || answers.texts().contains(QStringLiteral("请确认是否删除")));
}

TEST_F(CatalogueWindow, DeletingLeavesTheDataRow)
{
    Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("表中模板"), QStringLiteral("M"),
              QStringLiteral("BX000000000003"));
    WriteRow(QStringLiteral("BX000000000003"), Marked("表中"));
    Open(QStringLiteral("TestForm"), false);
    answers.answerYes();
    form->ClickIfUsable(form->Button_Delete);
    EXPECT_EQ(CatalogueRows(database.db(), QStringLiteral("BX000000000003")), 0);
    EXPECT_TRUE(ReadTemplateRow(database.db(), QStringLiteral("SYS_PRINT_DATA_TABLE"), QStringLiteral("BX000000000003")));
    EXPECT_TRUE(form->TemplateNames().isEmpty());
    answers.clear();
    form->ClickIfUsable(form->Button_Delete);
    EXPECT_EQ(answers.texts(), QStringList({"没有报表模版记录,不能删除报表模版"}));
}

TEST_F(CatalogueWindow, TheWholePageSettingIsReadAtEveryShow)
{
    ASSERT_TRUE(SetParameter(QStringLiteral("整页打印"), QStringLiteral("是")));
    Open();
    EXPECT_TRUE(form->CheckBox1->isChecked());
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
    EXPECT_EQ(GetParameter(QStringLiteral("整页打印")), QStringLiteral("否"));
    Open();
    EXPECT_FALSE(form->CheckBox1->isChecked());
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
    EXPECT_EQ(GetParameter(QStringLiteral("整页打印")), QStringLiteral("是"));
    // The same window shown again reads it again.
    ASSERT_TRUE(SetParameter(QStringLiteral("整页打印"), QStringLiteral("否")));
    form->hide();
    form->show();
    EXPECT_FALSE(form->CheckBox1->isChecked());
}

TEST_F(CatalogueWindow, TheExportButtonAndTheCloseButton)
{
    Open();
    EXPECT_FALSE(form->Button_Excel->isVisible());
    EXPECT_EQ(form->Button_Close->x(), 155);
    form.reset(CreateForm<TSelectPrintTableForm>());
    form->PrintIndex = QStringLiteral("TestForm");
    form->Button_Excel->setEnabled(true);
    form->show();
    EXPECT_TRUE(form->Button_Excel->isVisible());
    EXPECT_EQ(form->Button_Close->x(), 236);
    // The designer's buttons wait for the designer.
    EXPECT_FALSE(form->button_Add->isEnabled());
    EXPECT_FALSE(form->button_Edit->isEnabled());
    // F12 closes with cancel.
    QTest::keyClick(form.get(), Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(CatalogueWindow, RefusalsBeforeAnythingRuns)
{
    Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("模板"), QStringLiteral("M"),
              QStringLiteral("BX000000000001"));
    Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("无字段"), QStringLiteral("X"),
              QStringLiteral("BX000000000002"));
    WriteFile(QStringLiteral("BX000000000001"), Marked("模板"));
    Open();
    form->StatusField = QStringLiteral("NAME");
    form->StatusValue = QStringLiteral("已审核");
    form->StatusDataSet = &owner->Query;
    form->ClickIfUsable(form->Button_Pre);
    form->ClickIfUsable(form->Button_Print);
    form->StatusField.clear();
    form->SetItemIndex(-1);
    form->ClickIfUsable(form->Button_Pre);
    form->ClickIfUsable(form->Button_Print);
    form->SetItemIndex(1);
    form->ClickIfUsable(form->Button_Pre);
    EXPECT_EQ(answers.texts(), QStringList({"状态不是：已审核 的记录不可以打印", "状态不是：已审核 的记录不可以打印",
                                            "请选择要预览的报表模版", "请选择要打印的报表模版", "没有打印字段列表"}));
    EXPECT_TRUE(answers.dialogs().isEmpty());
}

TEST_F(CatalogueWindow, ChooseOnlyRecordsTheChoice)
{
    Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("模板"), QStringLiteral("M"),
              QStringLiteral("BX000000000007"));
    Open();
    form->ChooseOnly = true;
    form->ClickIfUsable(form->Button_Print);
    EXPECT_EQ(form->ChosenPrintId, QStringLiteral("BX000000000007"));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(CatalogueWindow, PrintAndPreviewKeepTheRegistersRow)
{
    Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("模板"), QStringLiteral("M"),
              QStringLiteral("BX000000000001"));
    WriteFile(QStringLiteral("BX000000000001"), TemplateBytes({{{"{户名}"}}, {{"`序号"}, {"[户名]"}}}));
    Open();
    // A master field shows the register's current row, in the counting run and in the
    // run that makes the pages alike.
    owner->Query.SetRecNo(2);
    EXPECT_EQ(PreviewFirstLine(), QStringLiteral("住户2"));
    EXPECT_EQ(owner->Query.RecNo(), 2);
    if (!PrinterInstalled()) {
        answers.clear();
        form->ClickIfUsable(form->Button_Print);
        EXPECT_EQ(answers.texts(), QStringList({"未安装打印机"}));
        EXPECT_EQ(owner->Query.RecNo(), 2);
    }
}

// ---- as a new user would ----

// A register of 30 rooms whose print button opens the catalogue, as the registers of the
// modules do.
class TTestRegisterForm : public TZQWindow {
public:
    explicit TTestRegisterForm(const QString& folder) : folder_(folder)
    {
        setObjectName(QStringLiteral("TestRegisterForm"));
        setWindowTitle(QStringLiteral("测试登记"));
        ZQChild = new TZQChild(this);
        Query.Name = QStringLiteral("Query");
        Query.SetSQL(QStringLiteral("SELECT * FROM T_REPORT ORDER BY ID"));
        ZQChild->AddDataSet(&Query);
        Button_Print = new QPushButton(QStringLiteral("打印[F11]"), this);
        Button_Print->setObjectName(QStringLiteral("Button_Print"));
        BindClick(Button_Print, [this](QObject*) { Button_PrintClick(); });
        Query.Open();
    }
    ~TTestRegisterForm() override { Query.Close(); }

    void Button_PrintClick()
    {
        std::unique_ptr<TSelectPrintTableForm> select(CreateForm<TSelectPrintTableForm>());
        select->MasterCaption = QStringLiteral("设置测试资料报表(报表模版)");
        select->MasterFields = {
            {QStringLiteral("NAME"), QStringLiteral("户名"), QStringLiteral("M"), true, true},
            {QStringLiteral("AMOUNT"), QStringLiteral("应收金额"), QStringLiteral("M"), true, true},
            {QStringLiteral("DAY"), QStringLiteral("日期"), QStringLiteral("M"), true, true},
        };
        select->DataSetStatement2 = QStringLiteral("M,TestRegisterForm.Query");
        select->TemplateFolder = folder_;
        select->PrintIndex = QStringLiteral("TestRegisterForm");
        select->NewTemplateKind = 1;
        select->ExcelSerial = true;
        select->ExcelColumns = {{QStringLiteral("NAME"), QString(), QStringLiteral("户名")},
                                {QStringLiteral("AMOUNT"), QString(), QStringLiteral("应收金额")}};
        select->Button_Excel->setEnabled(true);
        select->ZQExcel.DataSet = &Query;
        select->ZQExcel.ReportName = QStringLiteral("测试资料报表");
        select->SourceDataSet = &Query;
        Query.DisableControls();
        ExecModal(*select);
        Query.EnableControls();
    }

    TZQChild* ZQChild;
    zq::Dataset Query;
    QPushButton* Button_Print;

private:
    QString folder_;
};

TEST_F(CatalogueWindow, ARegisterPrintsAsANewUserWould)
{
    std::vector<TRecord> rooms;
    for (int i = 1; i <= 30; ++i)
        rooms.push_back({QStringLiteral("一号楼%1室").arg(100 + i), QStringLiteral("%1.%2").arg(80 + i).arg(i % 10), 0});
    FillReportTable(database.db(), rooms);
    // The template as a designer writes it: captions, functions and sums between their marks.
    TemplateShape a4;
    a4.pageWidth = 758;
    a4.pageHeight = 1037;
    a4.margin = 40;
    a4.dragged = 60;
    const QByteArray bytes = TemplateBytes(
        {
            {{"<单位名称>"}, {"物业费应收清单"}, {"打印日期"}, {"<DATE>"}},
            {{"序号"}, {"户名"}, {"应收金额"}, {"日期"}},
            {{"<序号>"}, {"[户名]"}, {"[应收金额]", "#,##0.00"}, {"[日期]"}},
            {{"本页小计"}, {""}, {"<SUMPAGE(3)>", "#,##0.00"}, {"<PageNum/>"}},
            {{"合计"}, {""}, {"<SUM(3)>", "#,##0.00"}, {"<SUM(3)>", "大写金额"}},
        },
        a4);
    Catalogue(database.db(), QStringLiteral("TestRegisterForm"), QStringLiteral("物业费应收清单"), QStringLiteral("M"),
              QStringLiteral("BX240101120000"));
    WriteFile(QStringLiteral("BX240101120000"), bytes);

    TTestRegisterForm registerForm(folder.path());
    registerForm.show();
    const QString shots = ArtifactFolder();
    const QString pdf = folder.filePath(QStringLiteral("range.pdf"));
    QStringList seen;
    answers.onDialog([&](QDialog& d) {
        auto& select = dynamic_cast<TSelectPrintTableForm&>(d);
        EXPECT_EQ(select.windowTitle(), QStringLiteral("打印报表选择窗口"));
        EXPECT_EQ(select.TemplateNames(), QStringList({"物业费应收清单"}));
        EXPECT_TRUE(select.Button_Excel->isVisible());
        ::CompanyName = QStringLiteral("测试物业管理公司");
        select.grab().save(shots + QStringLiteral("/catalogue.png"));
        QTest::mouseClick(select.Button_Pre, Qt::LeftButton);
        QTest::mouseClick(select.Button_Excel, Qt::LeftButton);
        if (!PrinterInstalled())
            QTest::keyClick(&select, Qt::Key_F11);
        QTest::keyClick(&select, Qt::Key_F12);
    });
    answers.onDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<TPreviewForm&>(d);
        preview.resize(1000, 900);
        QTest::mouseClick(preview.SpeedButton3, Qt::LeftButton);
        seen << preview.StatusPanel->text();
        preview.grab().save(shots + QStringLiteral("/catalogue-preview-page-1.png"));
        QTest::mouseClick(preview.NextPageBtn, Qt::LeftButton);
        seen << preview.StatusPanel->text();
        preview.grab().save(shots + QStringLiteral("/catalogue-preview-page-2.png"));
        QTest::mouseClick(preview.PrintBtn, Qt::LeftButton);
        QTest::mouseClick(preview.CloseBtn, Qt::LeftButton);
    });
    answers.onDialog(PrintRangeToPdf(pdf, 2, 3));
    const QString workbook = folder.filePath(QStringLiteral("rooms.xlsx"));
    answers.onDialog([&](QDialog& d) {
        auto& files = dynamic_cast<QFileDialog&>(d);
        files.selectFile(workbook);
        d.accept();
    });
    QTest::mouseClick(registerForm.Button_Print, Qt::LeftButton);

    EXPECT_EQ(answers.dialogs().size(), 4);
    EXPECT_GT(QFileInfo(workbook).size(), 1000);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QStringLiteral("第1／3页"));
    EXPECT_EQ(seen[1], QStringLiteral("第2／3页"));
    EXPECT_EQ(answers.texts(), PrinterInstalled() ? QStringList() : QStringList({"未安装打印机"}));
    EXPECT_EQ(PdfPages(pdf), 2);
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                   QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                   QStringLiteral("2"), QStringLiteral("-singlefile"), pdf,
                                                   shots + QStringLiteral("/catalogue-printed-page-3")});
    // The register's controls are on again and its row is where it was.
    EXPECT_FALSE(registerForm.Query.ControlsDisabled());
    EXPECT_EQ(registerForm.Query.RecNo(), 1);
}

} // namespace

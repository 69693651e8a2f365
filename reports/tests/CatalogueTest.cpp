// The template catalogue "打印报表选择窗口" over the template store, on both backends, and
// a register printing through it as a new user would.

#include "reports/TCreportForm.h"
#include "reports/TPreviewForm.h"
#include "reports/TReportControl.h"
#include "reports/TSelectPrintTableForm.h"
#include "reports/TemplateStore.h"
#include "reports/tests/DesignerTestSupport.h"
#include "reports/tests/EngineTestSupport.h"
#include "shell/Enrolment.h"
#include "tests/support/HeldWrite.h"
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
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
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

// Drives the template selection window with clicks and keys and checks the messages, dialogs and
// table rows that result. The fixture fills the report table and opens a register over it; a test
// then adds catalogue rows, puts a template in the temporary folder or in the data table, and
// calls Open to show the window. Dialogs are modal, so a click that opens one returns only after
// it closes: its handler has to be queued in the responder before that click, in the order the
// dialogs appear. The last two tests start from a register's print button and go through the whole
// chain of windows.
void Catalogue(zq::Database& db, const QString& index, const QString& name, const QString& type, const QString& id)
{
    db.Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                           "VALUES (:PRINT_INDEX, :PRINT_NAME, :PRINT_TYPE, :PRINT_ID)"),
            {{QStringLiteral("PRINT_INDEX"), index},
             {QStringLiteral("PRINT_NAME"), name},
             {QStringLiteral("PRINT_TYPE"), type},
             {QStringLiteral("PRINT_ID"), id}});
}

// The count goes by PRINT_ID alone, over every print index, so a test that wants 0 after a
// deletion must not use the same identifier for another form.
int CatalogueRows(zq::Database& db, const QString& id)
{
    return int(db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :ID"),
                              {{QStringLiteral("ID"), id}})
                   .toInt());
}

// A one-line template whose text tells which template it is, over the register's rows.
QByteArray Marked(const char* mark)
{
    // The mark is the single cell of the first line, which is the cell PreviewFirstLine reads
    // back. The second line is the detail line, repeated for the rows of the register.
    return TemplateBytes({{{mark}}, {{"`序号"}, {"#M.NAME"}}});
}

// A register: its rows in "Query", found by the catalogue's statement "M,CatalogueForm.Query".
class TRegister : public QWidget {
public:
    // The widget's object name and the dataset's name together spell the "CatalogueForm.Query" of
    // the statement that Open hands over, so renaming either one breaks the lookup. The ORDER BY
    // keeps the row numbers predictable: SetRecNo(2) must land on 住户2.
    TRegister()
    {
        setObjectName(QStringLiteral("CatalogueForm"));
        ZQChild = new TZQChild(this);
        Query.Name = QStringLiteral("Query");
        Query.SetSQL(QStringLiteral("SELECT * FROM T_REPORT ORDER BY ID"));
        ZQChild->AddDataSet(&Query);
    }
    // The query is closed in the destructor body, while the dataset and the widget it was
    // registered with both still exist.
    ~TRegister() override { Query.Close(); }
    TZQChild* ZQChild;
    zq::Dataset Query;
};

class CatalogueWindow : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, and that order matters here: the window goes first,
    // while the owner->Query it points to is alive, then the register closes its query, and the
    // database goes last. Keep the database at the top and the form at the bottom.
    zqtest::TestDatabase database;
    zqtest::ScopedResponder answers;
    QTemporaryDir folder;
    std::unique_ptr<TRegister> owner;
    std::unique_ptr<TSelectPrintTableForm> form;

    void SetUp() override
    {
        std::vector<TRecord> records;
        // Gives three rows, 住户1 with 1.00 up to 住户3 with 3.00. Tests rely on the number in the
        // name being the row number.
        for (int i = 1; i <= 3; ++i)
            records.push_back({QStringLiteral("住户%1").arg(i), QStringLiteral("%1.00").arg(i), 0});
        FillReportTable(database.db(), records);
        // The register comes after the rows are in the table, because its query is opened once
        // here and the tests read from that open result.
        owner = std::make_unique<TRegister>();
        owner->Query.Open();
    }

    // The file is closed by the QFile destructor on return, so the bytes are on disk before the
    // window looks for them. A failed ASSERT leaves only this helper; the test itself goes on.
    void WriteFile(const QString& id, const QByteArray& bytes)
    {
        QFile f(TemplateFilePath(folder.path(), id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The bytes are wrapped as a blob so that the template is bound as binary data and not as
    // text. This is the counterpart of WriteFile for windows opened without a folder.
    void WriteRow(const QString& id, const QByteArray& bytes)
    {
        database.db().Exec(QStringLiteral("INSERT INTO SYS_PRINT_DATA_TABLE (PRINT_ID, PRINT_TABLE) VALUES (:ID, :T)"),
                           {{QStringLiteral("ID"), id}, {QStringLiteral("T"), zq::Value::blob(bytes)}});
    }

    // Creates a fresh window each time; the one from an earlier call is deleted, so references to
    // it or to its buttons must not be kept across calls. The key and the field lists are set
    // before show, since the list is read at show. With files false the folder stays unset, and
    // the window then takes its templates from the data table.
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
        // This text stays when no preview opens, so a refusal turns up as a readable mismatch in
        // the caller's comparison.
        QString shown = QStringLiteral("no preview");
        answers.onDialog([&](QDialog& d) {
            // The cast is to a reference, so a dialog of another kind throws std::bad_cast and
            // cannot be mistaken for a preview.
            auto& preview = dynamic_cast<TPreviewForm&>(d);
            shown = preview.ReportControl1->Line(0)->Cell(0)->Text();
            preview.close();
        });
        // The handler above runs inside this call. It has closed the preview by the time the call
        // returns, which is why the result can be returned straight away.
        form->ClickIfUsable(form->Button_Pre);
        return shown;
    }
};

// Two workstations save a template nobody stored before at once: the other one's row is
// written, not committed. This save waits for it and is written over it, not refused.
TEST_F(CatalogueWindow, ATemplateSavedWhileAnotherWorkstationAddsItsRowIsStored)
{
    zqtest::HeldWrite other(database.openSecond(), [](zq::Database& db) {
        db.Exec(QStringLiteral("INSERT INTO SYS_PRINT_DATA_TABLE (PRINT_ID, PRINT_TABLE) VALUES ('BX000000000009', :T)"),
                {{QStringLiteral("T"), zq::Value::blob(QByteArray("other"))}});
    });
    EXPECT_NO_THROW(WriteTemplateRow(database.db(), QStringLiteral("SYS_PRINT_DATA_TABLE"), QStringLiteral("BX000000000009"),
                                     QByteArray("mine")));
    // Proves that the other row really went in. Without this, reading back "mine" would also fit a
    // run in which there was nothing to write over.
    ASSERT_TRUE(other.committed());
    EXPECT_EQ(ReadTemplateRow(database.db(), QStringLiteral("SYS_PRINT_DATA_TABLE"), QStringLiteral("BX000000000009")),
              QByteArray("mine"));
}

TEST_F(CatalogueWindow, AnEmptyKeyListsNothing)
{
    // The row carries the same null QString as index that the window gets as its key, so the table
    // is not empty when the list comes out empty.
    Catalogue(database.db(), QString(), QStringLiteral("无名"), QStringLiteral("M"), QStringLiteral("BX000000000001"));
    Open(QString());
    EXPECT_EQ(answers.texts(), QStringList({"没有GPRINT_INDEX"}));
    EXPECT_TRUE(form->TemplateNames().isEmpty());
    answers.clear();
    // With nothing listed, preview answers with a message of its own and does not get as far as
    // looking for a template.
    form->ClickIfUsable(form->Button_Pre);
    EXPECT_EQ(answers.texts(), QStringList({"没有报表模版记录,不能预览报表"}));
}

TEST_F(CatalogueWindow, TheFirstEightInTypeOrder)
{
    // Six rows are M (1, 3, 4, 6, 7, 8) and three are MD (0, 2, 5), added in mixed order. Sorted
    // by type and cut at eight, the list holds all six M and the first two MD, so 报表MD5 is the one
    // that falls off.
    const char* types[] = {"MD", "M", "MD", "M", "M", "MD", "M", "M", "M"};
    for (int i = 0; i < 9; ++i)
        Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("报表%1%2").arg(types[i]).arg(i),
                  QString::fromLatin1(types[i]), QStringLiteral("BX00000000001%1").arg(i));
    // A row of another form, of the type that sorts first: it would show up near the top if the
    // list were not limited to the window's own index.
    Catalogue(database.db(), QStringLiteral("OtherForm"), QStringLiteral("别人的"), QStringLiteral("M"),
              QStringLiteral("BX000000000099"));
    Open();
    EXPECT_EQ(form->TemplateNames(), QStringList({"报表M1", "报表M3", "报表M4", "报表M6", "报表M7", "报表M8",
                                                  "报表MD0", "报表MD2"}));
    EXPECT_EQ(form->ItemIndex(), 0);
    form.reset();
    // A filter lists one type.
    form.reset(CreateForm<TSelectPrintTableForm>());
    // The filter is set before show, as the list is read there. Three entries are under the limit
    // of eight, so 报表MD5, cut off above, is listed now.
    form->PrintIndex = QStringLiteral("TestForm");
    form->PrintTypeFilter = QStringLiteral("MD");
    form->show();
    EXPECT_EQ(form->TemplateNames(), QStringList({"报表MD0", "报表MD2", "报表MD5"}));
}

TEST_F(CatalogueWindow, TheEnrolledCatalogue)
{
    // The rows come from the enrolment code itself and not from a copy in the test, so a change to
    // the enrolled names or identifiers shows up in the expectations below.
    for (const TCatalogueRow& row : EnrolCatalogueRows())
        Catalogue(database.db(), row.PrintIndex, row.PrintName, row.PrintType, row.PrintId);
    Open(QStringLiteral("RoomForm"));
    EXPECT_EQ(form->TemplateNames(), QStringList({"物业登记表", "物业资料报表"}));
    Open(QStringLiteral("ClientPayMoneyForm"));
    EXPECT_EQ(form->TemplateNames(), QStringList({"物业收费单据"}));
    // The enrolment catalogues templates that no folder holds yet.
    answers.clear();
    // No entry is picked first: the window selects entry 0 at show, here the only one, whose
    // identifier is the 200700000009 of the expected path.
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
    // Preview and print look the template up in the same way, so the same text, with the full path
    // in it, is expected twice.
    const QString missing = "报表模版文件:" + TemplateFilePath(folder.path(), "BX000000000001") + "\n没有找到报表模版文件";
    EXPECT_EQ(answers.texts(), QStringList({missing, missing}));

    // Kept in the data table: a missing row, then the row.
    answers.clear();
    // Opened without a folder, so the same catalogue entry is now looked up in the data table, and
    // the message names no path.
    Open(QStringLiteral("TestForm"), false);
    form->ClickIfUsable(form->Button_Pre);
    EXPECT_EQ(answers.texts(), QStringList({"数据库里没有找到报表模版文件"}));
    WriteRow(QStringLiteral("BX000000000001"), Marked("数据表模板"));
    EXPECT_EQ(PreviewFirstLine(), QStringLiteral("数据表模板"));
    // A table name that is no template table finds no row.
    answers.clear();
    // The row written above is still in its own table, so the not-found message can only come from
    // the changed table name. The name is read at the click, as the window is already open.
    form->TemplateTable = QStringLiteral("SYS_USER_TABLE");
    form->ClickIfUsable(form->Button_Pre);
    EXPECT_EQ(answers.texts(), QStringList({"数据库里没有找到报表模版文件"}));
}

TEST_F(CatalogueWindow, AnIdentifierNamesAFileOfTheFolderOnly)
{
    // The template folder inside another, beside a template an identifier with a path
    // would reach.
    QTemporaryDir base;
    // The subfolder has to exist for the paths to lead anywhere: from templates, "../secret" and
    // "a/../../secret" both come out at the file secret directly under the base folder.
    ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("templates")));
    QFile f(base.filePath(QStringLiteral("secret")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds a valid template on purpose. If an identifier led to it, a preview would
    // open, and the check for no dialogs at the end of the loop would fail.
    f.write(Marked("外面的模板"));
    f.close();
    for (const QString& id : {QStringLiteral("../secret"), QStringLiteral("/etc/hostname"), QStringLiteral(".."),
                              QStringLiteral("a/../../secret")}) {
        SCOPED_TRACE(id.toStdString());
        // Clears the catalogue on each pass, so that the identifier under test is the only entry
        // and therefore the selected one.
        database.db().Exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"));
        Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("越界"), QStringLiteral("M"), id);
        answers.clear();
        Open();
        // Replaces the folder that Open set. This works after show because the folder is used only
        // when a template is looked up, at the click.
        form->TemplateFolder = base.filePath(QStringLiteral("templates"));
        form->ClickIfUsable(form->Button_Pre);
        EXPECT_EQ(answers.texts(), QStringList({"报表模版文件:" + TemplateFilePath(form->TemplateFolder, id)
                                                + "\n没有找到报表模版文件"}));
        EXPECT_TRUE(answers.dialogs().isEmpty());
    }
}

TEST_F(CatalogueWindow, TheSelectedEntryIsTheOnePrintedAndDeleted)
{
    // Both entries have the same name, so only the position in the list can tell them apart. A
    // window that went back from the name to the identifier would print or delete the wrong one.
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
    // Preview also records the identifier it used, which shows that entry 1 stands for the second
    // row.
    EXPECT_EQ(form->ChosenPrintId, QStringLiteral("BX000000000002"));
    form->SetItemIndex(0);
    EXPECT_EQ(PreviewFirstLine(), QStringLiteral("甲模板"));

    // Delete asks first; No keeps the row.
    form->SetItemIndex(1);
    // The answer has to be queued before the click, since the question is asked and answered
    // inside it. The same holds for the Yes further down.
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
    // QStringList::contains compares whole entries, so each wording of the question has to be
    // tried by itself.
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
    // Deleting takes the template out of the catalogue only; the stored template can still be read
    // under its identifier.
    EXPECT_TRUE(ReadTemplateRow(database.db(), QStringLiteral("SYS_PRINT_DATA_TABLE"), QStringLiteral("BX000000000003")));
    EXPECT_TRUE(form->TemplateNames().isEmpty());
    answers.clear();
    // The list is empty now. The refusal is the only text expected, so the window must not ask for
    // confirmation first.
    form->ClickIfUsable(form->Button_Delete);
    EXPECT_EQ(answers.texts(), QStringList({"没有报表模版记录,不能删除报表模版"}));
}

TEST_F(CatalogueWindow, TheWholePageSettingIsReadAtEveryShow)
{
    ASSERT_TRUE(SetParameter(QStringLiteral("整页打印"), QStringLiteral("是")));
    Open();
    EXPECT_TRUE(form->CheckBox1->isChecked());
    // A click on the box writes the setting at once; there is no separate save, and the next
    // window picks the new value up when it is shown.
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
    // The close button sits at 155 while the export button is hidden and at 236 when it is shown,
    // so it moves 81 to the right to make room.
    EXPECT_EQ(form->Button_Close->x(), 155);
    form.reset(CreateForm<TSelectPrintTableForm>());
    form->PrintIndex = QStringLiteral("TestForm");
    // Callers offer the export by enabling the button, and the window turns that into visibility
    // and layout. It has to be done before show.
    form->Button_Excel->setEnabled(true);
    form->show();
    EXPECT_TRUE(form->Button_Excel->isVisible());
    EXPECT_EQ(form->Button_Close->x(), 236);
    // The designer opens from these two.
    EXPECT_TRUE(form->button_Add->isEnabled());
    EXPECT_TRUE(form->button_Edit->isEnabled());
    // F12 closes with cancel.
    QTest::keyClick(form.get(), Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(CatalogueWindow, RefusalsBeforeAnythingRuns)
{
    Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("模板"), QStringLiteral("M"),
              QStringLiteral("BX000000000001"));
    // Type X sorts after M, so this is the entry that SetItemIndex(1) picks below. It is refused
    // for want of a field list.
    Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("无字段"), QStringLiteral("X"),
              QStringLiteral("BX000000000002"));
    WriteFile(QStringLiteral("BX000000000001"), Marked("模板"));
    Open();
    // The field NAME holds 住户1 in the current row, which is not the required 已审核, so the status
    // check refuses both preview and print although a valid template is selected.
    form->StatusField = QStringLiteral("NAME");
    form->StatusValue = QStringLiteral("已审核");
    form->StatusDataSet = &owner->Query;
    form->ClickIfUsable(form->Button_Pre);
    form->ClickIfUsable(form->Button_Print);
    // An empty status field switches the status check off. Without this the next clicks would be
    // refused for the status again and never reach the check for a selection.
    form->StatusField.clear();
    form->SetItemIndex(-1);
    form->ClickIfUsable(form->Button_Pre);
    form->ClickIfUsable(form->Button_Print);
    form->SetItemIndex(1);
    form->ClickIfUsable(form->Button_Pre);
    // The texts stand in the order of the five clicks: status twice, no selection for preview and
    // for print, then the entry without fields.
    EXPECT_EQ(answers.texts(), QStringList({"状态不是：已审核 的记录不可以打印", "状态不是：已审核 的记录不可以打印",
                                            "请选择要预览的报表模版", "请选择要打印的报表模版", "没有打印字段列表"}));
    EXPECT_TRUE(answers.dialogs().isEmpty());
}

TEST_F(CatalogueWindow, ChooseOnlyRecordsTheChoice)
{
    Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("模板"), QStringLiteral("M"),
              QStringLiteral("BX000000000007"));
    Open();
    // No template file is written in this test. Normal printing would report it missing, so the
    // empty list of texts shows that the choice is taken without opening the template.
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
    // The braces take the value from the register's current row, while the brackets are filled
    // once for each row. The first line therefore tells on which row the register stood when the
    // preview was made.
    WriteFile(QStringLiteral("BX000000000001"), TemplateBytes({{{"{户名}"}}, {{"`序号"}, {"[户名]"}}}));
    Open();
    // A master field shows the register's current row, in the counting run and in the
    // run that makes the pages alike.
    owner->Query.SetRecNo(2);
    // Filling the detail lines runs through all three rows. The preview must still show row 2 in
    // its first line and leave the register on row 2 afterwards.
    EXPECT_EQ(PreviewFirstLine(), QStringLiteral("住户2"));
    EXPECT_EQ(owner->Query.RecNo(), 2);
    // The refusal can only be seen on a machine without a printer. With one installed the click
    // would go on to printing, and nothing here is queued to answer that.
    if (!PrinterInstalled()) {
        answers.clear();
        form->ClickIfUsable(form->Button_Print);
        EXPECT_EQ(answers.texts(), QStringList({"未安装打印机"}));
        EXPECT_EQ(owner->Query.RecNo(), 2);
    }
}

// ---- adding and changing templates ----

TEST_F(CatalogueWindow, AddIsRefusedBeyondItsLimits)
{
    struct Case {
        const char* name;
        int rows;
        bool single;
        QString status; // the register's status field must hold 已审核 when set
        QStringList texts;
    } const cases[] = {
        {"seven rows", 7, false, {}, {"不能超过10个报表"}},
        {"one template only", 1, true, {}, {"该报表只能有1个"}},
        {"the wrong status", 0, false, QStringLiteral("NAME"), {"状态不是：已审核 的记录不可以打印"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        // Each case starts from an empty catalogue, so its own row count is the one that decides.
        database.db().Exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"));
        for (int i = 0; i < c.rows; ++i)
            Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("报表%1").arg(i), QStringLiteral("M"),
                      QStringLiteral("BX00000000010%1").arg(i));
        Open();
        form->NewTemplateKind = 1;
        form->SingleTemplate = c.single;
        // An empty status turns the check off, so the value and the dataset can be set the same
        // way for every case.
        form->StatusField = c.status;
        form->StatusValue = QStringLiteral("已审核");
        form->StatusDataSet = &owner->Query;
        QTest::mouseClick(form->button_Add, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), c.texts);
        EXPECT_TRUE(answers.dialogs().isEmpty()) << "no designer";
    }
    // Six rows leave room for a seventh.
    database.db().Exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'BX000000000106'"));
    answers.clear();
    Open();
    // Kind 1 goes straight to the designer without asking which kind is wanted, which is why
    // exactly one dialog is expected.
    form->NewTemplateKind = 1;
    answers.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TCreportForm&>(d).SpeedButton7, Qt::LeftButton); });
    QTest::mouseClick(form->button_Add, Qt::LeftButton);
    EXPECT_EQ(answers.dialogs().size(), 1);
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(CatalogueWindow, AddOpensTheDesignerOfTheKindChosen)
{
    form.reset();
    Open();
    // NewTemplateKind is left unset here, unlike in the test before, so Add first asks for the
    // kind and offers these two captions in this order.
    form->MasterCaption = QStringLiteral("设置资料报表");
    form->DetailCaption = QStringLiteral("设置主从报表");
    form->DetailFields = {{QStringLiteral("AMOUNT"), QStringLiteral("金额"), QStringLiteral("D"), true, true}};
    form->DataSetStatement1 = QStringLiteral("D,CatalogueForm.Query");
    QStringList offered;
    answers.onDialog(ChooseOption(0, &offered));
    QTest::mouseClick(form->button_Add, Qt::LeftButton);
    EXPECT_EQ(offered, QStringList({"设置资料报表", "设置主从报表"}));
    EXPECT_EQ(answers.dialogs().size(), 1) << "a cancelled choice opens nothing";

    // Choice 1 makes an M template over the master fields, with the caller's dataset as default.
    // Choice 2 makes an MD template, whose upper list shows the caption from DetailFields, 金额, and
    // which gets no default dataset.
    struct Case {
        int choice;
        const char* type;
        QStringList master;
        bool source;
    } const cases[] = {{1, "M", {"户名"}, true}, {2, "MD", {"金额"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        answers.onDialog(ChooseOption(c.choice));
        answers.onDialog([&](QDialog& d) {
            auto& designer = dynamic_cast<TCreportForm&>(d);
            EXPECT_TRUE(designer.isMaximized());
            EXPECT_EQ(designer.windowTitle(), QStringLiteral("[无报表]"));
            EXPECT_EQ(designer.PrintType, QString::fromLatin1(c.type));
            EXPECT_EQ(designer.PrintIndex, QStringLiteral("TestForm"));
            EXPECT_EQ(designer.TemplateFolder, folder.path());
            // The statements arrive crosswise: DataSetStatement1 becomes the designer's master
            // dataset and DataSetStatement2 its detail dataset, for both kinds. Keep this in mind
            // when changing either side.
            EXPECT_EQ(designer.MasterDataSet, QStringLiteral("D,CatalogueForm.Query"));
            EXPECT_EQ(designer.DetailDataSet, QStringLiteral("M,CatalogueForm.Query"));
            EXPECT_EQ(designer.DefaultDataSet != nullptr, c.source);
            QStringList listed;
            for (int i = 0; i < designer.MasterListBox->count(); ++i)
                listed << designer.MasterListBox->item(i)->text();
            EXPECT_EQ(listed, c.master);
            WorkIn(designer);
            // MakeTable is handed the responder too, so the two answers for saving are queued only
            // after it has finished.
            MakeTable(designer, answers, 1, 1);
            designer.ReportControl1->Line(0)->Cell(0)->SetText(QStringLiteral("新模板"));
            // Saving asks two things in turn, an option and then a title, so the answers are
            // queued in that order before Ctrl+S.
            answers.onDialog(ChooseOption(1));
            answers.onDialog(TitleOf(QStringLiteral("新的") + QString::fromLatin1(c.type)));
            QTest::keyClick(&designer, Qt::Key_S, Qt::ControlModifier);
            QTest::mouseClick(designer.SpeedButton7, Qt::LeftButton);
        });
        QTest::mouseClick(form->button_Add, Qt::LeftButton);
        EXPECT_TRUE(form->TemplateNames().contains(QStringLiteral("新的") + QString::fromLatin1(c.type)))
            << "the list is read again";
    }
    // The loop saves one template of each kind, so a count of 1 shows that the type chosen in the
    // question is the one stored.
    EXPECT_EQ(database.db()
                  .SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_TYPE = 'MD'"))
                  .toInt(),
              1);
    // No handler may be left over: a remaining one would mean that a dialog the test counted on
    // never opened, and that its checks never ran.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u',').toStdString();
}

TEST_F(CatalogueWindow, EditOpensTheTemplateAndPreviewsTheCallersData)
{
    Catalogue(database.db(), QStringLiteral("TestForm"), QStringLiteral("户名单"), QStringLiteral("M"),
              QStringLiteral("BX000000000001"));
    WriteFile(QStringLiteral("BX000000000001"), TemplateBytes({{{"{户名}"}}, {{"`序号"}, {"[户名]"}}}));
    Open();
    // Row 3 is chosen so that the two kinds of field differ: the first line must show 住户3, while
    // the detail lines still start at 住户1.
    owner->Query.SetRecNo(3);
    QStringList first;
    answers.onDialog([&](QDialog& d) {
        auto& designer = dynamic_cast<TCreportForm&>(d);
        EXPECT_TRUE(designer.Catalogued());
        EXPECT_EQ(designer.PrintId, QStringLiteral("BX000000000001"));
        EXPECT_EQ(designer.ReportControl1->Line(0)->Cell(0)->Text(), QStringLiteral("{户名}"));
        WorkIn(designer);
        // Queued from inside the designer's handler, because the preview opens on top of the
        // designer while that handler is still running.
        answers.onDialog([&](QDialog& p) {
            auto& preview = dynamic_cast<TPreviewForm&>(p);
            for (const auto& line : preview.ReportControl1->LineList) {
                QStringList texts;
                for (const auto& c : line->Cells)
                    texts << c->Text();
                first << texts.join(u'|');
            }
            preview.close();
        });
        QTest::mouseClick(designer.SpeedButton4, Qt::LeftButton);
        QTest::mouseClick(designer.SpeedButton7, Qt::LeftButton);
    });
    QTest::mouseClick(form->button_Edit, Qt::LeftButton);
    // A lower bound, not an exact count: the page may hold more lines after the first four, and
    // only those four are compared.
    ASSERT_GE(first.size(), 4);
    // The first line was written with one cell but comes out with a second, empty one, hence the
    // bar after 住户3.
    EXPECT_EQ(first.mid(0, 4), QStringList({"住户3|", "1|住户1", "2|住户2", "3|住户3"}));
    EXPECT_EQ(owner->Query.RecNo(), 3);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u',').toStdString();

    // The checks come first, and a template that cannot be opened opens no designer.
    answers.clear();
    form->SetItemIndex(-1);
    QTest::mouseClick(form->button_Edit, Qt::LeftButton);
    // The list comes from the database, so the entry can still be selected after its file is gone.
    // Edit then reports the missing file and opens no designer.
    QFile::remove(TemplateFilePath(folder.path(), QStringLiteral("BX000000000001")));
    form->SetItemIndex(0);
    QTest::mouseClick(form->button_Edit, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList({"请选择要修改的报表模版", "报表模版文件:"
                                                + TemplateFilePath(folder.path(), QStringLiteral("BX000000000001"))
                                                + "\n没有找到报表模版文件"}));
    EXPECT_TRUE(answers.dialogs().isEmpty());
}

// ---- as a new user would ----

// A register of 30 rooms whose print button opens the catalogue, as the registers of the
// modules do.
class TTestRegisterForm : public TZQWindow {
public:
    // The object name set here is the one used in "M,TestRegisterForm.Query" below. The query is
    // opened in the constructor, so the report table must be filled before a form is created.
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

    // Sets up the whole window before running it, since the list, the caption and the export
    // button are settled at show. The dataset pointers stay valid because the register outlives
    // the window, which is deleted when this method returns.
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
        // Printing and exporting move through the same dataset the register shows, so its controls
        // are held off while the window is open. The two calls must stay paired; the test checks
        // afterwards that the controls are on again.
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
    // Runs from 一号楼101室 with 81.1 to 一号楼130室 with 110.0. The rows must be in the table before the
    // register form below opens its query.
    for (int i = 1; i <= 30; ++i)
        rooms.push_back({QStringLiteral("一号楼%1室").arg(100 + i), QStringLiteral("%1.%2").arg(80 + i).arg(i % 10), 0});
    FillReportTable(database.db(), rooms);
    // The template as a designer writes it: captions, functions and sums between their marks.
    TemplateShape a4;
    // With this page size the 30 rooms fill three pages. The status texts, the printed range 2 to
    // 3 and the page count of the PDF all depend on that, so a change here means changing them as
    // well.
    a4.pageWidth = 758;
    a4.pageHeight = 1037;
    a4.margin = 40;
    a4.dragged = 60;
    // The number in SUM(3) and SUMPAGE(3) is the column, counted from 1: the third cell of the
    // detail line holds 应收金额. Moving that column means changing the sums too.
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
    // Four handlers are queued here, in the order their dialogs open: this window, the preview,
    // the print dialog opened from the preview, and the file dialog of the export. Changing the
    // order of the clicks means changing the order of the queue.
    answers.onDialog([&](QDialog& d) {
        auto& select = dynamic_cast<TSelectPrintTableForm&>(d);
        EXPECT_EQ(select.windowTitle(), QStringLiteral("打印报表选择窗口"));
        EXPECT_EQ(select.TemplateNames(), QStringList({"物业费应收清单"}));
        EXPECT_TRUE(select.Button_Excel->isVisible());
        ::CompanyName = QStringLiteral("测试物业管理公司");
        select.grab().save(shots + QStringLiteral("/catalogue.png"));
        QTest::mouseClick(select.Button_Pre, Qt::LeftButton);
        QTest::mouseClick(select.Button_Excel, Qt::LeftButton);
        // F11 is pressed only without a printer, where it gives a message. With a printer it would
        // open a further dialog for which no handler is queued.
        if (!PrinterInstalled())
            QTest::keyClick(&select, Qt::Key_F11);
        // Closes the window, which lets ExecModal in the register return; without it the test
        // would hang in the click on the print button.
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
    // Answers the print dialog opened from the preview with pages 2 to 3 of the three, so the PDF
    // must have two pages.
    answers.onDialog(PrintRangeToPdf(pdf, 2, 3));
    const QString workbook = folder.filePath(QStringLiteral("rooms.xlsx"));
    answers.onDialog([&](QDialog& d) {
        auto& files = dynamic_cast<QFileDialog&>(d);
        files.selectFile(workbook);
        d.accept();
    });
    QTest::mouseClick(registerForm.Button_Print, Qt::LeftButton);

    EXPECT_EQ(answers.dialogs().size(), 4);
    // Only a rough check that a real workbook was written and not an empty file; the contents are
    // not read.
    EXPECT_GT(QFileInfo(workbook).size(), 1000);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QStringLiteral("第1／3页"));
    EXPECT_EQ(seen[1], QStringLiteral("第2／3页"));
    // The export named the file it wrote.
    const QString exported = QStringLiteral("数据成功导出到：") + QDir::toNativeSeparators(workbook);
    // The export comes before F11 in the handler, so its text comes first. The second text is
    // expected only where no printer is installed.
    EXPECT_EQ(answers.texts(), PrinterInstalled() ? QStringList{exported} : QStringList({exported, "未安装打印机"}));
    EXPECT_EQ(PdfPages(pdf), 2);
    // Makes a picture for looking at, and its result is not checked, so the test also passes where
    // the tool is not installed. The PDF begins at page 2 of the report, so its second page is the
    // report's page 3, as the picture's name says.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                   QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                   QStringLiteral("2"), QStringLiteral("-singlefile"), pdf,
                                                   shots + QStringLiteral("/catalogue-printed-page-3")});
    // The register's controls are on again and its row is where it was.
    EXPECT_FALSE(registerForm.Query.ControlsDisabled());
    EXPECT_EQ(registerForm.Query.RecNo(), 1);
}

TEST_F(CatalogueWindow, ATemplateIsDesignedAsANewUserWould)
{
    std::vector<TRecord> rooms;
    // Twelve rooms, from 101.50 to 112.50. The whole numbers 101 to 112 add up to 1278 and the
    // twelve halves to 6, which gives the total of 1284 expected in the preview.
    for (int i = 1; i <= 12; ++i)
        rooms.push_back({QStringLiteral("二号楼%1室").arg(200 + i), QStringLiteral("%1.50").arg(100 + i), 0});
    // Replaces the three rows from SetUp: the preview further down goes from room 1 to room 12 and
    // then straight to the total.
    FillReportTable(database.db(), rooms);
    ::CompanyName = QStringLiteral("测试物业管理公司");
    TTestRegisterForm registerForm(folder.path());
    registerForm.show();
    const QString shots = ArtifactFolder();
    QString previewStatus;
    QStringList previewLines;
    QString editedTitle, editedField;
    // A value no line can have, so a reopening that never happened cannot pass for a cell count.
    int editedCells = -1;

    auto choose = [](QComboBox* box, const QString& entry) {
        box->setFocus();
        // Stops one entry short and lets the Down key make the last step, because QComboBox
        // reports a choice as made by the user only for real input and not for setCurrentIndex.
        // For the first entry the box is set to -1, and Down moves to 0. The entry has to exist in
        // the box.
        const int i = box->findText(entry);
        box->setCurrentIndex(i - 1);
        QTest::keyClick(box, Qt::Key_Down);
    };
    auto type = [](TReportControl& grid, TReportCell* cell, const QString& text) {
        // The click is what opens the cell's editor. If none opens, the ASSERT leaves only this
        // lambda, and the cell stays empty for the later comparisons to catch.
        ClickCell(grid, cell);
        ASSERT_TRUE(grid.CellEditor());
        grid.CellEditor()->insertPlainText(text);
    };
    // The designer of "新增报表": a table of five rows and four columns, the title merged
    // over the first row, column titles, the register's fields by caption, a page number.
    auto design = [&](QDialog& d) {
        auto& designer = dynamic_cast<TCreportForm&>(d);
        WorkIn(designer);
        TReportControl& grid = *designer.ReportControl1;
        MakeTable(designer, answers, 5, 4);
        auto cell = [&](int line, int i) { return grid.Line(line)->Cell(i); };
        DragCells(grid, cell(0, 0), cell(0, 3));
        QTest::mouseClick(designer.SpeedButton1, Qt::LeftButton);
        ClickCell(grid, cell(0, 0));
        choose(designer.Lsum, QStringLiteral("单位名称"));
        QTest::mouseClick(designer.center1, Qt::LeftButton);
        // Emptied first, so that the typed 16 replaces the old size and is not added to it.
        designer.fontsize->lineEdit()->clear();
        QTest::keyClicks(designer.fontsize->lineEdit(), QStringLiteral("16"));
        const char* titles[] = {"序号", "户名", "应收金额", "日期"};
        for (int i = 0; i < 4; ++i)
            type(grid, cell(1, i), QString::fromUtf8(titles[i]));
        ClickCell(grid, cell(2, 0));
        choose(designer.Lsum, QStringLiteral("序号"));
        // Column 0 already has the serial number, so column i takes field i - 1 of the list: 户名,
        // 应收金额 and 日期 go to columns 1, 2 and 3, under their titles.
        for (int i = 1; i < 4; ++i) {
            ClickCell(grid, cell(2, i));
            designer.DetailListBox->setCurrentRow(i - 1);
            QTest::mouseClick(designer.SpeedButton9, Qt::LeftButton);
        }
        ClickCell(grid, cell(2, 2));
        choose(designer.CellDispFormt, QStringLiteral("0,.00"));
        type(grid, cell(3, 1), QStringLiteral("合计"));
        // This cell gets no display format, unlike the amount above it. The preview therefore
        // shows the total as 1284, while the amounts appear with two decimals.
        ClickCell(grid, cell(3, 2));
        grid.CellEditor()->insertPlainText(QStringLiteral("<SUM(3)>"));
        ClickCell(grid, cell(4, 3));
        choose(designer.Lsum, QStringLiteral("PageNum/"));
        ClickCell(grid, cell(4, 0));
        choose(designer.Lsum, QStringLiteral("Date"));
        EXPECT_FALSE(designer.Saved());

        answers.onDialog(ChooseOption(1));
        answers.onDialog(TitleOf(QStringLiteral("物业费清单")));
        QTest::keyClick(&designer, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(designer.Saved());
        // Takes the selection off so that the picture shows the table without it.
        grid.ClearSelect();
        designer.grab().save(shots + QStringLiteral("/designer.png"));

        answers.onDialog([&](QDialog& p) {
            auto& preview = dynamic_cast<TPreviewForm&>(p);
            preview.resize(1000, 900);
            QTest::mouseClick(preview.SpeedButton3, Qt::LeftButton);
            previewStatus = preview.StatusPanel->text();
            for (const auto& line : preview.ReportControl1->LineList) {
                QStringList texts;
                for (const auto& c : line->Cells)
                    texts << c->Text();
                previewLines << texts.join(u'|');
            }
            preview.grab().save(shots + QStringLiteral("/designer-preview.png"));
            QTest::mouseClick(preview.CloseBtn, Qt::LeftButton);
        });
        QTest::mouseClick(designer.SpeedButton4, Qt::LeftButton);
        QTest::mouseClick(designer.SpeedButton7, Qt::LeftButton);
        EXPECT_FALSE(designer.isVisible()) << "saved: closes unasked";
    };
    auto reopen = [&](QDialog& d) {
        auto& designer = dynamic_cast<TCreportForm&>(d);
        TReportControl& grid = *designer.ReportControl1;
        // What is read back are the marks of the stored template, such as <单位名称>, and not the
        // values they had in the preview. This shows that the preview did not write its results
        // into the template.
        editedTitle = grid.Line(0)->Cell(0)->Text();
        editedCells = grid.Line(0)->CellCount();
        editedField = grid.Line(2)->Cell(1)->Text();
        QTest::mouseClick(designer.SpeedButton7, Qt::LeftButton);
    };
    // The handlers for the designer are queued one by one, each just before its click, because
    // both of its dialogs open while this window is still up. The second opens the template that
    // the first one saved.
    answers.onDialog([&](QDialog& d) {
        auto& select = dynamic_cast<TSelectPrintTableForm&>(d);
        answers.onDialog(design);
        QTest::mouseClick(select.button_Add, Qt::LeftButton);
        EXPECT_EQ(select.TemplateNames(), QStringList({"物业费清单"}));
        answers.onDialog(reopen);
        QTest::mouseClick(select.button_Edit, Qt::LeftButton);
        QTest::keyClick(&select, Qt::Key_F12);
    });
    QTest::mouseClick(registerForm.Button_Print, Qt::LeftButton);

    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u',').toStdString();
    EXPECT_EQ(previewStatus, QStringLiteral("第1／1页"));
    // One title line, one line of captions, twelve rooms, the total and the last line with the
    // page number make 16.
    ASSERT_GE(previewLines.size(), 16) << previewLines.join(u'/').toStdString();
    EXPECT_EQ(previewLines[0], QStringLiteral("测试物业管理公司")) << "the title merged over the row";
    EXPECT_EQ(previewLines[1], QStringLiteral("序号|户名|应收金额|日期"));
    // Only the first three cells are compared, as the fourth holds the row's date, which the test
    // does not set.
    EXPECT_EQ(previewLines[2].section(u'|', 0, 2), QStringLiteral("1|二号楼201室|101.50"));
    EXPECT_EQ(previewLines[13].section(u'|', 0, 2), QStringLiteral("12|二号楼212室|112.50"));
    EXPECT_EQ(previewLines[14], QStringLiteral("|合计|1284|"));
    // The first cell of this line shows the current date, so only the fourth, with the page
    // number, can be compared with a fixed text.
    EXPECT_EQ(previewLines[15].section(u'|', 3, 3), QStringLiteral("第 1/1 页"));
    EXPECT_EQ(editedTitle, QStringLiteral("<单位名称>"));
    EXPECT_EQ(editedCells, 1);
    EXPECT_EQ(editedField, QStringLiteral("[户名]"));
    const zq::ResultRows rows = database.db().Select(
        QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = 'TestRegisterForm'"));
    // One row shows that adding stored the template once and that opening it again for editing,
    // then closing, added no second entry.
    ASSERT_EQ(rows.rows.size(), 1u);
    // The identifier is given when the template is saved, so the test has to take it from the
    // catalogue to find the file in the folder.
    EXPECT_TRUE(QFileInfo(TemplateFilePath(folder.path(), rows.rows[0][0].toString())).isFile());
}

} // namespace

// The designer window "报表设置": its documents and what Save writes for each, Save as
// into the catalogue and to files, the refusals, the format row, the codes, the preview
// with the caller's data and closing; on both backends.

#include "reports/DesignerDialogs.h"
#include "reports/ReportStream.h"
#include "reports/TCreportForm.h"
#include "reports/TPreviewForm.h"
#include "reports/TReportControl.h"
#include "reports/TemplateStore.h"
#include "reports/tests/DesignerTestSupport.h"
#include "reports/tests/EngineTestSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include "core/Globals.h"
#include "framework/windows/TZQChild.h"
#include "platform/db/Database.h"
#include "platform/os/Cp936.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zq::reports;
using namespace zq::reports::test;

namespace {

// Reads the count straight from the database, so the tests see what was committed there and not
// what the window believes.
int CatalogueCount(zq::Database& db)
{
    return db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")).toInt();
}

// Adds a catalogue row by hand. PRINT_INDEX 'TestForm' and PRINT_TYPE 'M' are the values
// ShowDesigner gives the window; the two places have to agree, or the row belongs to another
// report.
void Catalogue(zq::Database& db, const QString& id, const QString& name)
{
    db.Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                           "VALUES ('TestForm', :NAME, 'M', :ID)"),
            {{QStringLiteral("NAME"), name}, {QStringLiteral("ID"), id}});
}

// Stores a template in the data table without a catalogue row. The bytes are bound as a blob
// because a template stream is binary.
void WriteRow(zq::Database& db, const QString& id, const QByteArray& bytes)
{
    db.Exec(QStringLiteral("INSERT INTO SYS_PRINT_DATA_TABLE (PRINT_ID, PRINT_TABLE) VALUES (:ID, :T)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("T"), zq::Value::blob(bytes)}});
}

// A file that cannot be opened reads as empty bytes, which LinesOf then turns into -1, so a
// missing file fails a line count check and does not crash the test.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT needs a void function and leaves just this helper; the calling test goes on. The
// QFile closes at return, so the bytes are on disk before the next step reads them.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The lines of a template stream, -1 when it holds none.
int LinesOf(QByteArray bytes)
{
    // Told apart from a template with no lines, for which the count would be 0.
    if (bytes.isEmpty())
        return -1;
    // QBuffer wants a pointer to an array it may change, which is why the bytes are taken by value
    // here and in FirstText.
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TReportTemplate t;
    return ReadTemplate(in, 0, t) == ReadResult::Read ? t.LineCount() : -1;
}

// The text of the first cell, used to tell which of two versions was stored. Unreadable bytes and
// a template without lines both give an empty string; a first line is expected to hold at least
// one cell.
QString FirstText(QByteArray bytes)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TReportTemplate t;
    if (ReadTemplate(in, 0, t) != ReadResult::Read || t.LineCount() == 0)
        return {};
    return t.Line(0)->Cell(0)->Text();
}

// "caption|text" of each message box shown.
QStringList Boxes(const zqtest::ScopedResponder& answers)
{
    // Keeps the order in which the boxes appeared, so a comparison with an expected list also
    // fails on an extra, missing or swapped box.
    QStringList out;
    for (const zqtest::RecordedMessage& m : answers.messages())
        out << m.caption + QLatin1Char('|') + m.text;
    return out;
}

// The fixture behind the tests below. Members are destroyed in reverse order, so the form goes
// first, while the folder, the responder and the database it works with still exist; keep form
// declared last. Dialogs run inside the click or key that opens them, so a test queues its answers
// first, in the order the dialogs will appear, and then acts.
class Designer : public ::testing::Test {
public:
    zqtest::TestDatabase database;
    zqtest::ScopedResponder answers;
    QTemporaryDir folder;
    std::unique_ptr<TCreportForm> form;

    // Picks the backend: files gives the window a template folder and no table, otherwise a table
    // and no folder. The new window is shown before the assignment destroys the old one, so tests
    // that open several call form.reset() first to keep two designers from being up together.
    TCreportForm& Open(bool files = true)
    {
        form = ShowDesigner(files ? folder.path() : QString(), files ? QString() : QStringLiteral("SYS_PRINT_DATA_TABLE"));
        return *form;
    }
    TReportControl& grid() { return *form->ReportControl1; }
    // Looks the cell up afresh at each call, since inserting a line or making a new table changes
    // which cell stands at a position. Line and index count from 0 and must exist.
    TReportCell* cell(int line, int i) { return grid().Line(line)->Cell(i); }
    QString file(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    // A change of the grid through a command: a line inserted above the selected cell.
    void Change()
    {
        // The command works on the selected cell, so the grid needs a first line with a cell
        // before Change is called. A template of two lines has three afterwards, which is how the
        // tests recognise a saved change.
        ClickCell(grid(), cell(0, 0));
        QTest::mouseClick(form->SpeedButton24, Qt::LeftButton);
    }
};

// ---- documents and Save ----

TEST_F(Designer, WhatSaveWritesForEachDocument)
{
    const QByteArray twoLines = TemplateBytes({{{"原模板"}}, {{""}}});
    QByteArray streamBytes = twoLines;
    // Lives outside the loop because the designer writes back into it at Save; the buffer and its
    // bytes have to outlast the window that uses them.
    QBuffer stream(&streamBytes);
    stream.open(QIODevice::ReadWrite);
    struct Case {
        const char* name;
        bool files;
        std::function<void(Designer&)> open;
        std::function<QByteArray(Designer&)> written; // what holds the template after Save
        // What Saved() answers after a successful Save. A stream document gets its bytes written
        // and still counts as changed, so its case expects false.
        bool saved;
    };
    const Case cases[] = {
        {"catalogued in a folder", true,
         [&](Designer& t) {
             // The file name is the bare catalogue number without an extension; OpenCatalogued
             // finds it from PrintId and the folder.
             WriteFile(t.file("BX240101000001"), twoLines);
             t.form->PrintId = QStringLiteral("BX240101000001");
             // An ASSERT inside a lambda ends the lambda and not the test, so a failed opening is
             // reported here and followed by the failures of the later checks.
             ASSERT_TRUE(t.form->OpenCatalogued());
         },
         [](Designer& t) { return ReadFile(t.file("BX240101000001")); }, true},
        {"catalogued in a data table", false,
         [&](Designer& t) {
             WriteRow(t.database.db(), QStringLiteral("BX240101000002"), twoLines);
             t.form->PrintId = QStringLiteral("BX240101000002");
             ASSERT_TRUE(t.form->OpenCatalogued());
         },
         [](Designer& t) {
             // A missing row becomes empty bytes and so a count of -1, which the check for 3 lines
             // reports.
             return ReadTemplateRow(t.database.db(), QStringLiteral("SYS_PRINT_DATA_TABLE"),
                                    QStringLiteral("BX240101000002"))
                 .value_or(QByteArray());
         },
         true},
        {"from a file", true,
         [&](Designer& t) {
             WriteFile(t.file("月报.Rep"), twoLines);
             ASSERT_TRUE(t.form->OpenFile(t.file("月报.Rep")));
         },
         [](Designer& t) { return ReadFile(t.file("月报.Rep")); }, true},
        {"from a stream", true, [&](Designer& t) { ASSERT_TRUE(t.form->OpenStream(stream)); },
         [&](Designer&) { return streamBytes; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.files);
        c.open(*this);
        // Opening must leave the flag set, or the check after Change() would prove nothing about
        // the change.
        EXPECT_TRUE(form->Saved()) << "after opening";
        Change();
        EXPECT_FALSE(form->Saved());
        EXPECT_TRUE(form->SaveTemplate());
        EXPECT_EQ(form->Saved(), c.saved);
        // Two lines were stored and Change() inserted one, so 3 shows that Save wrote the grid as
        // it stands; 2 would mean the old template is still there.
        EXPECT_EQ(LinesOf(c.written(*this)), 3) << "the inserted line is written";
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u',').toStdString();
        // Closes off this document before the next case opens its own window on the same database
        // and folder.
        form.reset();
    }
}

// Without a document there is nothing to lose: neither button may open a dialog, and neither the
// folder nor the catalogue may gain anything.
TEST_F(Designer, ANewWindowSavesNothingAndClosesUnasked)
{
    Open();
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    EXPECT_TRUE(form->Saved());
    QTest::mouseClick(form->SpeedButton7, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(CatalogueCount(database.db()), 0);
    // Looks at dialogs and not at message texts, so a Save as list or a question at closing would
    // be noticed even if it wrote nothing.
    EXPECT_TRUE(answers.dialogs().isEmpty());
}

// Answering Yes at closing promises a save. If that save is then abandoned, the window has to stay
// open, or the user would lose the table.
TEST_F(Designer, YesAtClosingKeepsTheWindowWhenNothingWasWritten)
{
    Open();
    MakeTable(*form, answers, 3, 2);
    Change();
    ASSERT_TRUE(form->FromFile());
    // A new table counts as a file document that has no name yet. That pair of states is what
    // sends Save on to Save as instead of writing somewhere.
    ASSERT_TRUE(form->FileName().isEmpty());
    // Save runs Save as, which the user leaves.
    answers.onDialog(ChooseOption(0));
    EXPECT_FALSE(form->SaveTemplate());
    // Yes, then Save as into the catalogue with its title not confirmed.
    QString asked;
    // Three dialogs follow one another from the single close(): the question, the list of targets,
    // the title. The answers are used up in that order, so these three lines cannot be swapped.
    answers.onDialog(PressButton(QMessageBox::Yes, &asked));
    answers.onDialog(ChooseOption(1));
    answers.onDialog(TitleOf(QString()));
    form->close();
    EXPECT_EQ(asked, QStringLiteral("注意|保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”"));
    EXPECT_TRUE(form->isVisible());
    // The closing question was taken by its queued answer and is not in texts(); the one entry is
    // the notice that the title was not confirmed.
    EXPECT_EQ(answers.texts(), QStringList({"报表模板没有保存到数据库里"}));
    // Cancel keeps it open as well; No closes without writing.
    answers.onDialog(PressButton(QMessageBox::Cancel));
    form->close();
    EXPECT_TRUE(form->isVisible());
    answers.onDialog(PressButton(QMessageBox::No));
    // Closes by the keyboard this time, so the key has to pass through the same question as
    // close() does.
    QTest::keyClick(form.get(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(CatalogueCount(database.db()), 0);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    // Zero left over proves that each queued answer met its dialog; a question that failed to
    // appear would leave one behind.
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// The flag must also fall for changes made directly in the grid, without a command button: text
// typed into the cell editor and a border moved with the mouse.
TEST_F(Designer, TypingAndDraggingAreChangesToo)
{
    Open();
    MakeTable(*form, answers, 2, 2);
    ASSERT_TRUE(form->Saved()) << "a new table leaves the flag";
    ClickCell(grid(), cell(0, 0));
    ASSERT_TRUE(grid().CellEditor());
    EXPECT_TRUE(form->Saved()) << "opening the editor changes nothing";
    QTest::keyClicks(grid().CellEditor(), QStringLiteral("abc"));
    EXPECT_EQ(cell(0, 0)->Text(), QStringLiteral("abc"));
    EXPECT_FALSE(form->Saved());

    // A fresh window, because the flag is already down from the typing and could not show the
    // effect of the drag.
    form.reset();
    Open();
    MakeTable(*form, answers, 2, 2);
    const int width = cell(0, 0)->CellWidth;
    // One pixel inside the right border and five below the top, so the press lands on the border
    // between two cells. Cell coordinates serve as widget coordinates here because a new window
    // stands at a zoom of 100.
    const QPoint edge(cell(0, 0)->CellRect.Right - 1, cell(0, 0)->CellRect.Top + 5);
    QTest::mousePress(&grid(), Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(&grid(), edge + QPoint(20, 0));
    QTest::mouseRelease(&grid(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(20, 0));
    // Asks just for a different width, not for exactly 20 more, so the test does not fix how the
    // grid turns mouse movement into a width.
    EXPECT_NE(cell(0, 0)->CellWidth, width);
    EXPECT_FALSE(form->Saved());
}

// A second Save as into the catalogue from the same window must rename the existing row and
// overwrite its template, on both backends. A new number at the second save would leave two rows
// and an orphaned template.
TEST_F(Designer, SaveAsIntoTheCatalogueTwiceKeepsOneRow)
{
    for (bool files : {true, false}) {
        SCOPED_TRACE(files ? "files" : "data table");
        // Both passes share one database and one folder, so the first pass's row and files are
        // cleared; otherwise the count of 1 below would fail in the second.
        database.db().Exec(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE"));
        for (const QString& f : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(f));
        Open(files);
        MakeTable(*form, answers, 2, 3);
        cell(0, 0)->SetText(QStringLiteral("第一次"));
        answers.onDialog(ChooseOption(1));
        answers.onDialog(TitleOf(QStringLiteral("租金表")));
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(CatalogueCount(database.db()), 1);
        // Remembered before the second save, to show afterwards that the number was kept.
        const QString id = form->PrintId;
        EXPECT_TRUE(id.startsWith(QStringLiteral("BX")));
        // Two letters and twelve more characters, as in BX240101000001: 2 + 12 = 14.
        EXPECT_EQ(id.size(), 14);
        EXPECT_TRUE(form->Catalogued());
        EXPECT_TRUE(form->Saved());
        EXPECT_EQ(form->PrintName, QStringLiteral("租金表"));

        // Changed between the saves so that the stored template itself tells which save wrote it
        // last.
        cell(0, 0)->SetText(QStringLiteral("第二次"));
        answers.onDialog(ChooseOption(1));
        answers.onDialog(TitleOf(QStringLiteral("租金表二")));
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        const zq::ResultRows rows =
            database.db().Select(QStringLiteral("SELECT PRINT_ID, PRINT_NAME, PRINT_INDEX, PRINT_TYPE, EDIT_NAME FROM "
                                                "SYS_PRINT_NAME_TABLE"));
        // An ASSERT, because the checks below index the first row and would read past the end of
        // an empty result.
        ASSERT_EQ(rows.rows.size(), 1u) << "renamed, not added";
        EXPECT_EQ(rows.rows[0][0].toString(), id);
        EXPECT_EQ(rows.rows[0][1].toString(), QStringLiteral("租金表二"));
        EXPECT_EQ(rows.rows[0][2].toString(), QStringLiteral("TestForm"));
        EXPECT_EQ(rows.rows[0][3].toString(), QStringLiteral("M"));
        // The editor's name comes from Session.UserName, which ShowDesigner fills in.
        EXPECT_EQ(rows.rows[0][4].toString(), QStringLiteral("测试员"));
        // Read back through the backend in use: a file found by its number, or the row of the data
        // table.
        const QByteArray stored = files ? ReadFile(TemplateFilePath(folder.path(), id))
                                        : ReadTemplateRow(database.db(), QStringLiteral("SYS_PRINT_DATA_TABLE"), id)
                                              .value_or(QByteArray());
        EXPECT_EQ(FirstText(stored), QStringLiteral("第二次")) << "the template overwritten";
        if (!files) {
            // With a data table as the target, no template file may appear beside it.
            EXPECT_FALSE(QFile::exists(TemplateFilePath(folder.path(), id)));
        }
        EXPECT_TRUE(answers.texts().isEmpty());
        EXPECT_EQ(answers.pendingAnswers(), 0);
        form.reset();
    }
}

// Choosing a file in Save as turns the window into a document of that file, so a later Save goes
// there without asking and no catalogue row appears.
TEST_F(Designer, SaveAsToAFileOpensItAsTheDocument)
{
    Open();
    MakeTable(*form, answers, 2, 2);
    answers.onDialog(ChooseOption(2));
    answers.onDialog(FileOf(file("新模板")));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    // The name was given without an extension, and the designer adds .ept to it.
    const QString written = file("新模板.ept");
    EXPECT_EQ(LinesOf(ReadFile(written)), 2);
    EXPECT_EQ(form->FileName(), written);
    EXPECT_EQ(form->windowTitle(), written);
    EXPECT_TRUE(form->FromFile());
    EXPECT_FALSE(form->Catalogued());
    EXPECT_EQ(CatalogueCount(database.db()), 0);
    // Save writes the same file from now on.
    Change();
    QTest::keyClick(form.get(), Qt::Key_F2);
    // Two lines from the new table and one from Change() make 3. No answer is queued for F2, as a
    // named file needs no dialog.
    EXPECT_EQ(LinesOf(ReadFile(written)), 3);
    EXPECT_TRUE(answers.texts().isEmpty());
}

// The catalogue row and the template are two writes that must stand or fall together. A row left
// without its template would offer the user a report that cannot be opened.
TEST_F(Designer, AFailedTemplateWriteKeepsNoCatalogueRow)
{
    // A data table the database does not hold: the catalogue row is written first, the
    // template then fails, and both go.
    Open(false);
    form->TemplateTable = QStringLiteral("SYS_PRINT_MISSING_TABLE");
    MakeTable(*form, answers, 1, 1);
    answers.onDialog(ChooseOption(1));
    answers.onDialog(TitleOf(QStringLiteral("失败的")));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(CatalogueCount(database.db()), 0);
    // Stops here when no box came up, since first() on an empty list is not allowed.
    ASSERT_FALSE(answers.texts().isEmpty());
    EXPECT_EQ(answers.texts().first(), QStringLiteral("报表模板保存过程发生错误"));
    EXPECT_FALSE(form->Catalogued());
    // The number must be dropped along with the row; if it stayed, the window would hold the
    // number of a row that no longer exists.
    EXPECT_TRUE(form->PrintId.isEmpty());
    // With the right table the next Save as adds the row afresh.
    answers.clear();
    form->TemplateTable = QStringLiteral("SYS_PRINT_DATA_TABLE");
    answers.onDialog(ChooseOption(1));
    answers.onDialog(TitleOf(QStringLiteral("成功的")));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(CatalogueCount(database.db()), 1);
    // Checks that a row is stored under the new number; the content is not compared.
    EXPECT_TRUE(ReadTemplateRow(database.db(), QStringLiteral("SYS_PRINT_DATA_TABLE"), form->PrintId));
    EXPECT_TRUE(answers.texts().isEmpty());
}

// ---- refusals ----

TEST_F(Designer, Refusals)
{
    // A row stored without a number lets OpenCatalogued succeed while PrintId is unset, so the "no
    // number" case reaches the refusal at Save and not one at opening.
    WriteRow(database.db(), QString(), TemplateBytes({{{"无编号"}}}));
    // Opened by the case that then takes the table away, so the template is loaded and just the
    // place to save it is missing.
    WriteRow(database.db(), QStringLiteral("BX240101000077"), TemplateBytes({{{"有编号"}}}));
    struct Case {
        const char* name;
        bool files;
        std::function<void(Designer&)> act;
        QStringList boxes;
    };
    // The box names the full path it looked for. The expectation builds it with TemplateFilePath,
    // because the temporary folder differs from run to run.
    const QString missingFile =
        QStringLiteral("提示信息|报表模版文件:") + TemplateFilePath(folder.path(), QStringLiteral("BX000000000404"))
        + QStringLiteral("\n没有找到报表模版文件");
    const Case cases[] = {
        {"borders without a cell", true, [](Designer& t) { QTest::mouseClick(t.form->SpeedButton30, Qt::LeftButton); },
         {"警告|请选择单元格!!!"}},
        {"font without a cell", true, [](Designer& t) { t.form->CellFont->trigger(); }, {"提示信息|请选择单元格!!!"}},
        {"colours without a cell", true, [](Designer& t) { QTest::mouseClick(t.form->SpeedButton33, Qt::LeftButton); },
         {"提示信息|请选择单元格!!!"}},
        {"picture without a cell", true, [](Designer& t) { QTest::mouseClick(t.form->SpeedButton10, Qt::LeftButton); },
         {"提示信息|请先选择单元格!!!"}},
        {"cleared picture without a cell", true,
         [](Designer& t) { QTest::mouseClick(t.form->SpeedButton16, Qt::LeftButton); }, {"提示信息|请先选择单元格!!!"}},
        {"field without a cell", true, [](Designer& t) { QTest::mouseClick(t.form->SpeedButton18, Qt::LeftButton); },
         {"提示信息|请先选择单元格!!!"}},
        {"field without a field chosen", true,
         [](Designer& t) {
             MakeTable(*t.form, t.answers, 1, 2);
             ClickCell(t.grid(), t.cell(0, 1));
             // The text is set after the click, so that the check below can show the refused
             // command left the cell alone.
             t.cell(0, 1)->SetText(QStringLiteral("原文"));
             QTest::mouseClick(t.form->SpeedButton18, Qt::LeftButton);
             EXPECT_EQ(t.cell(0, 1)->Text(), QStringLiteral("原文"));
         },
         {"提示信息|没有选择数据字段"}},
        {"missing file", true,
         [](Designer& t) {
             t.form->PrintId = QStringLiteral("BX000000000404");
             EXPECT_FALSE(t.form->OpenCatalogued());
             EXPECT_FALSE(t.form->Catalogued());
         },
         {missingFile}},
        {"missing row", false,
         [](Designer& t) {
             t.form->PrintId = QStringLiteral("BX000000000404");
             EXPECT_FALSE(t.form->OpenCatalogued());
         },
         {"提示信息|数据库里没有找到报表模版文件"}},
        {"no number", false,
         [](Designer& t) {
             ASSERT_TRUE(t.form->OpenCatalogued());
             t.Change();
             EXPECT_FALSE(t.form->SaveTemplate());
         },
         {"提示信息|没有报表模板记录编号,报表模板不能保存"}},
        {"no folder or table at Save", false,
         [](Designer& t) {
             t.form->PrintId = QStringLiteral("BX240101000077");
             ASSERT_TRUE(t.form->OpenCatalogued());
             // With no folder given either, this removes the last place to save to. The document
             // is unchanged at this point, so the refusal must not depend on the Saved flag.
             t.form->TemplateTable.clear();
             EXPECT_FALSE(t.form->SaveTemplate());
         },
         {"提示信息|没有保存模板文件的路经或数据表,不能保存报表模板文件"}},
        {"no folder or table at Save as", false,
         [](Designer& t) {
             t.form->TemplateTable.clear();
             t.answers.onDialog(ChooseOption(1));
             EXPECT_FALSE(t.form->SaveAs());
             // One dialog means that the list of targets was asked and the title was not: the
             // missing target is noticed before the user types anything.
             EXPECT_EQ(t.answers.dialogs().size(), 1) << "no title asked";
         },
         {"提示信息|没有保存模板文件的路经或数据表,不能保存报表模板文件"}},
        {"title not confirmed", true,
         [](Designer& t) {
             t.answers.onDialog(ChooseOption(1));
             t.answers.onDialog(TitleOf(QString()));
             EXPECT_FALSE(t.form->SaveAs());
         },
         {"提示信息|报表模板没有保存到数据库里"}},
        {"open from the catalogue without folder and table", false,
         [](Designer& t) {
             t.form->TemplateTable.clear();
             t.answers.onDialog(ChooseOption(1));
             QTest::mouseClick(t.form->SpeedButton2, Qt::LeftButton);
         },
         {"提示信息|没有保存模板的文件或数据表,不能打开报表模板文件"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the boxes of the previous case, since each list is compared as a whole.
        answers.clear();
        Open(c.files);
        c.act(*this);
        EXPECT_EQ(Boxes(answers), c.boxes);
        // An answer left in the queue would be given to a dialog of the next case and confuse its
        // result.
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(CatalogueCount(database.db()), 0);
        form.reset();
    }
}

// The extension is cut from the report's name whatever its case, while the window title keeps the
// full path as chosen.
TEST_F(Designer, OpenedFilesAreNamedWithoutTheirExtension)
{
    for (const char* name : {"Rent.REP", "Rent.rep", "Rent.Rep"}) {
        SCOPED_TRACE(name);
        WriteFile(file(name), TemplateBytes({{{"租金"}}}));
        Open();
        answers.onDialog(ChooseOption(2));
        answers.onDialog(FileOf(file(name)));
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(form->PrintName, QStringLiteral("Rent"));
        EXPECT_EQ(form->windowTitle(), file(name));
        EXPECT_EQ(grid().Line(0)->Cell(0)->Text(), QStringLiteral("租金"));
        EXPECT_FALSE(form->Catalogued());
        EXPECT_EQ(form->ZoomValue(), 100);
        form.reset();
        // On a file system that ignores case the three names are one file, and writing to it again
        // would keep the old spelling. Removing it lets each pass create its own.
        QFile::remove(file(name));
    }
}

// Picking from the catalogue fills PrintId and PrintName from the row and loads the template
// stored under that number.
TEST_F(Designer, OpeningFromTheCataloguePicksATemplate)
{
    Catalogue(database.db(), QStringLiteral("BX240101000009"), QStringLiteral("收费单"));
    WriteFile(file("BX240101000009"), TemplateBytes({{{"收费单模板"}}}));
    Open();
    answers.onDialog(ChooseOption(1));
    // F3 confirms the pick list. Just one template is catalogued, so the test need not choose a
    // row first.
    answers.onDialog([](QDialog& d) { QTest::keyClick(&d, Qt::Key_F3); });
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(form->PrintId, QStringLiteral("BX240101000009"));
    EXPECT_EQ(form->PrintName, QStringLiteral("收费单"));
    EXPECT_TRUE(form->Catalogued());
    EXPECT_EQ(cell(0, 0)->Text(), QStringLiteral("收费单模板"));
    EXPECT_TRUE(answers.texts().isEmpty());
}

// ---- the format row and the codes ----

TEST_F(Designer, TheFormatRowGivesTheSelectedCellsItsFont)
{
    Open();
    MakeTable(*form, answers, 1, 3);
    // Nothing happens without a selected cell.
    QTest::keyClicks(form->fontsize->lineEdit(), QStringLiteral("2"));
    EXPECT_TRUE(form->Saved());
    // Selects the first two cells, the ones the loop below compares.
    DragCells(grid(), cell(0, 0), cell(0, 1));
    ASSERT_EQ(grid().SelectedCells.size(), 2);
    struct Case {
        const char* name;
        QString size; // typed into the size box
        bool bold;    // the bold button's state, clicked when it differs
        // The expected lfHeight, negative because it gives the character height in pixels. At 96
        // dpi, 14 points are 14 * 96 / 72 = 18.67, rounded to 19. Text that is no number, no text
        // and 0 all end at -12, the height 9 points would have.
        int height;
    } const cases[] = {
        {"a size of 14 points", QStringLiteral("14"), false, -19},
        {"a size that is no number", QStringLiteral("abc"), false, -12},
        {"an empty size box", QString(), true, -12},
        {"a size of 0", QStringLiteral("0"), false, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty box, or the typed digits would be added to the size of the case
        // before.
        form->fontsize->lineEdit()->clear();
        if (!c.size.isEmpty())
            QTest::keyClicks(form->fontsize->lineEdit(), c.size);
        // The button toggles, so it is clicked just when its state differs from the one wanted.
        if (c.bold != form->bold->isChecked())
            QTest::mouseClick(form->bold, Qt::LeftButton);
        for (int i : {0, 1}) {
            EXPECT_EQ(cell(0, i)->LogFont.lfHeight, c.height);
            // 700 is the Windows weight for bold and 400 the one for normal.
            EXPECT_EQ(cell(0, i)->LogFont.lfWeight, c.bold ? 700 : 400);
            EXPECT_EQ(cell(0, i)->LogFont.FaceName(), form->fontbox->currentText());
        }
        EXPECT_EQ(cell(0, 2)->LogFont, DefaultLogFont()) << "not selected";
    }
    EXPECT_FALSE(form->Saved());
    // The alignment buttons: the one down in each group, 3 for a group with none down.
    QTest::mouseClick(form->right1, Qt::LeftButton);
    EXPECT_EQ(cell(0, 0)->HorzAlign, 2);
    EXPECT_EQ(cell(0, 0)->VertAlign, 3);
    // Pressing a button of the vertical group must leave the horizontal choice at 2, which shows
    // that the two groups are independent.
    QTest::mouseClick(form->bottom1, Qt::LeftButton);
    EXPECT_EQ(cell(0, 1)->HorzAlign, 2);
    EXPECT_EQ(cell(0, 1)->VertAlign, 2);
    // A number format chosen from the list.
    form->CellDispFormt->setFocus();
    // Setting the index in code is not a user's choice: QComboBox does not emit activated for it.
    // The Down key then moves from entry 5 to entry 6 as a user would.
    form->CellDispFormt->setCurrentIndex(5);
    QTest::keyClick(form->CellDispFormt, Qt::Key_Down);
    // Cells keep their display format in code page 936, so it is converted before the comparison.
    EXPECT_EQ(zq::FromCp936(cell(0, 1)->DisplayFormat), QStringLiteral("大写金额"));
}

// Covers the three kinds of code: <...> from the code list, {...} from the master list and [...]
// from the detail list. Each replaces the text of the selected cells.
TEST_F(Designer, CodesAndFieldsGoIntoTheSelectedCells)
{
    Open();
    EXPECT_EQ(form->MasterListBox->count(), 2);
    // ShowDesigner sets the last flag of 应收金额 to false, which keeps it out of this list; the
    // master list shows both fields.
    ASSERT_EQ(form->DetailListBox->count(), 1) << "应收金额 is no detail field";
    for (QListWidget* list : {form->MasterListBox, form->DetailListBox})
        EXPECT_GE(list->viewport()->height(), 3 * list->sizeHintForRow(0)) << "three fields show at a time";
    EXPECT_EQ(form->DetailListBox->item(0)->text(), QStringLiteral("户名"));
    MakeTable(*form, answers, 2, 3);
    DragCells(grid(), cell(0, 0), cell(0, 2));
    form->Lsum->setFocus();
    // Entry 4 is set in code and the Down key moves on to entry 5, whose text goes into the cells
    // between angle brackets.
    form->Lsum->setCurrentIndex(4);
    QTest::keyClick(form->Lsum, Qt::Key_Down); // "PageNum/"
    // The three cells of the first line were dragged over, and a code goes into each of them.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cell(0, i)->Text(), QStringLiteral("<PageNum/>"));
    ClickCell(grid(), cell(1, 0));
    // Row 1 is the second field, 应收金额; rows count from 0.
    form->MasterListBox->setCurrentRow(1);
    QTest::mouseClick(form->SpeedButton18, Qt::LeftButton);
    EXPECT_EQ(cell(1, 0)->Text(), QStringLiteral("{应收金额}"));
    ClickCell(grid(), cell(1, 1));
    form->DetailListBox->setCurrentRow(0);
    QTest::mouseClick(form->SpeedButton9, Qt::LeftButton);
    EXPECT_EQ(cell(1, 1)->Text(), QStringLiteral("[户名]"));
    // The cell last clicked, taken out of the selection by a rectangle elsewhere.
    grid().RemoveSelectedCell(cell(1, 1));
    QTest::mouseClick(form->SpeedButton9, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList({"请先选择单元格"}));
    EXPECT_FALSE(form->Saved());
}

// ---- zoom, closing the document ----

TEST_F(Designer, ZoomAndFit)
{
    Open();
    EXPECT_EQ(form->ZoomValue(), 100);
    QTest::mouseClick(form->SpeedButton15, Qt::LeftButton);
    EXPECT_EQ(form->ZoomValue(), 90);
    // The widget takes on the scaled page width, here 90 percent rounded to whole pixels.
    EXPECT_EQ(grid().width(), qRound(grid().PageWidth * 0.9));
    QTest::mouseClick(form->SpeedButton12, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton12, Qt::LeftButton);
    EXPECT_EQ(form->ZoomValue(), 110);
    QTest::mouseClick(form->SpeedButton8, Qt::LeftButton);
    // WorkIn made the window 1300 high, so the fit comes out at 100, down from 110.
    EXPECT_EQ(form->ZoomValue(), 100) << "a window higher than the page";
    form->resize(700, 600);
    // The smaller of the two fits wins, so the page shows whole; 160 and 171 pixels are taken off
    // for what surrounds it. Each is cut to a whole percent: a page 1000 high and 800 wide would
    // give 440 / 1000 = 44 and 529 / 800 = 66, so 44.
    const int expected = qMin(int(double(600 - 160) / grid().PageHeight * 100), int(double(700 - 171) / grid().PageWidth * 100));
    EXPECT_EQ(form->ZoomValue(), expected) << "every resize fits";
    // Half the free height, with 150 taken off this time and not 160. A grid 440 high leaves (450
    // - 440) / 2 = 5 and stands at 10; one that is too high stays at the minimum of 5.
    const int d = (600 - 150 - grid().height()) / 2;
    EXPECT_EQ(grid().y(), d > 0 ? d + 5 : 5);
    EXPECT_EQ(grid().x(), (form->ScrollBox1->width() - grid().width() - 20) / 2);
}

// Closing the document is asked about first. Cancel leaves the grid as it was, and OK empties it
// while the window stays open.
TEST_F(Designer, ClosingTheDocumentEmptiesTheGrid)
{
    WriteFile(file("a.Rep"), TemplateBytes({{{"甲"}}, {{"乙"}}}));
    Open();
    ASSERT_TRUE(form->OpenFile(file("a.Rep")));
    Change();
    QString asked;
    answers.onDialog(PressButton(QMessageBox::Cancel, &asked));
    QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
    EXPECT_EQ(asked, QStringLiteral("提示信息|确实要关闭报表吗？"));
    // Two lines from the file and the inserted one are still there after Cancel.
    EXPECT_EQ(grid().LineCount(), 3);
    answers.onDialog(PressButton(QMessageBox::Ok));
    // The menu action must lead to the same question as the button did.
    form->FileClose->trigger();
    EXPECT_EQ(grid().LineCount(), 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("[无报表]"));
    EXPECT_TRUE(form->FileName().isEmpty());
    EXPECT_TRUE(form->FromFile());
    EXPECT_FALSE(form->Saved()) << "the flag stays as it was";
    EXPECT_EQ(LinesOf(ReadFile(file("a.Rep"))), 2) << "the file is left alone";
}

// ---- preview and print with the caller's data ----

// A register whose rows the designer's previews show: "M,DesignerForm.Query".
class TDesignerRegister : public QWidget {
public:
    TDesignerRegister()
    {
        // This object name and the data set's name below are the two halves of
        // "DesignerForm.Query"; changing one of them breaks the lookup from MasterDataSet.
        setObjectName(QStringLiteral("DesignerForm"));
        // Owned by the register as a Qt child, while Query is a plain member that is handed over
        // by address.
        ZQChild = new TZQChild(this);
        Query.Name = QStringLiteral("Query");
        Query.SetSQL(QStringLiteral("SELECT * FROM T_REPORT ORDER BY ID"));
        ZQChild->AddDataSet(&Query);
    }
    // Members are destroyed before the base class deletes the Qt children, so the query is closed
    // here, while the ZQChild holding its address still exists.
    ~TDesignerRegister() override { Query.Close(); }
    TZQChild* ZQChild;
    zq::Dataset Query;
};

// A preview from the designer runs on the caller's open data set. A field in braces shows the
// current record, one in square brackets is repeated for each record, and the caller must find its
// record position unchanged.
TEST_F(Designer, PreviewShowsTheCallersData)
{
    FillReportTable(database.db(), {{QStringLiteral("王一"), QStringLiteral("10.00"), 0},
                                    {QStringLiteral("李二"), QStringLiteral("20.50"), 0}});
    TDesignerRegister owner;
    owner.Query.Open();
    // Moves to 李二, the second record, so that the braces and the first detail line show different
    // names.
    owner.Query.SetRecNo(2);
    Open();
    form->MasterDataSet = QStringLiteral("M,DesignerForm.Query");
    // Replaces the fields from ShowDesigner; here the amount has its last flag set as well, so it
    // can be used as a detail field.
    form->PrintFields = {{QStringLiteral("NAME"), QStringLiteral("户名"), QStringLiteral("M"), true, true},
                         {QStringLiteral("AMOUNT"), QStringLiteral("应收金额"), QStringLiteral("M"), true, true}};
    form->DefaultDataSet = &owner.Query;
    form->CompanyName = QStringLiteral("测试物业");
    // Open() has already shown the window, so it is shown once more with the caller's fields and
    // data set in place.
    form->hide();
    form->show();
    MakeTable(*form, answers, 3, 2);
    cell(0, 0)->SetText(QStringLiteral("<单位名称>"));
    cell(0, 1)->SetText(QStringLiteral("{户名}"));
    cell(1, 0)->SetText(QStringLiteral("[户名]"));
    cell(1, 1)->SetText(QStringLiteral("[应收金额]"));
    cell(1, 1)->SetDisplayFormat("#,##0.00");
    // Adds up column 2, the amounts: 10.00 + 20.50 = 30.50.
    cell(2, 1)->SetText(QStringLiteral("<SUM(2)>"));
    cell(2, 1)->SetDisplayFormat("#,##0.00");
    QStringList page;
    // Copies the page out as one "a|b" string per line while the preview is up, because its form
    // is not to be used after the click returns. A dialog of another type makes the cast throw.
    answers.onDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<TPreviewForm&>(d);
        for (const auto& line : preview.ReportControl1->LineList) {
            QStringList texts;
            for (const auto& c : line->Cells)
                texts << c->Text();
            page << texts.join(u'|');
        }
        preview.close();
    });
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    // An ASSERT, as the lines below index the list: one heading, two records and the sum make 4.
    ASSERT_GE(page.size(), 4) << page.join(u'/').toStdString();
    EXPECT_EQ(page[0], QStringLiteral("测试物业|李二"));
    EXPECT_EQ(page[1], QStringLiteral("王一|10.00"));
    EXPECT_EQ(page[2], QStringLiteral("李二|20.50"));
    // Takes the last line and not the fourth, so further lines between the records and the sum do
    // no harm.
    EXPECT_EQ(page.last(), QStringLiteral("|30.50"));
    EXPECT_EQ(owner.Query.RecNo(), 2) << "the register's row stays";
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u',').toStdString();
    // The message about a missing printer can be tested just where none is installed; elsewhere
    // the click would start a real print.
    if (!PrinterInstalled()) {
        QTest::mouseClick(form->SpeedButton11, Qt::LeftButton);
        EXPECT_EQ(Boxes(answers), QStringList({"提示信息|未安装打印机"}));
    }
}

// ---- the preview's edit button ----

TEST_F(Designer, ThePreviewsPageIsEditedInTheDesigner)
{
    const QString path = file("page.Rep");
    WriteFile(path, TemplateBytes({{{"原页"}}, {{"`序号"}}}));
    struct Case {
        const char* name;
        bool save;
        QString shownAfter;
    } const cases[] = {
        {"a page saved in the designer is kept", true, QStringLiteral("原页改")},
        {"a page not saved is built again from the template", false, QStringLiteral("新模板")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because the answer further down overwrites the same file
        // while the designer is open.
        WriteFile(path, TemplateBytes({{{"原页"}}, {{"`序号"}}}));
        TReportRunTime engine;
        // Makes the preview show its edit button, which the first check inside the answer
        // confirms.
        engine.EditEpt = true;
        ASSERT_TRUE(engine.SetReportFile(path));
        QString shown;
        bool previewOff = false, fromStream = false;
        answers.onDialog([&](QDialog& d) {
            auto& preview = dynamic_cast<TPreviewForm&>(d);
            EXPECT_TRUE(preview.EditEptk->isVisible());
            // Queued from inside the preview's own answer, since the designer opens while the
            // preview is still running. It borrows the local variables by reference, which holds
            // because both dialogs end before PrintPreview returns.
            answers.onDialog([&](QDialog& e) {
                auto& designer = dynamic_cast<TCreportForm&>(e);
                WorkIn(designer);
                fromStream = designer.FromStream();
                previewOff = !designer.SpeedButton4->isEnabled();
                TReportControl& g = *designer.ReportControl1;
                // The click opens the editor in the first cell; the text is then added at its end,
                // so 原页 becomes 原页改.
                ClickCell(g, g.Line(0)->Cell(0));
                g.CellEditor()->moveCursor(QTextCursor::End);
                g.CellEditor()->insertPlainText(QStringLiteral("改"));
                if (c.save)
                    QTest::keyClick(&designer, Qt::Key_F2);
                // Changes the template behind the designer's back, so the two outcomes can be told
                // apart: 原页改 means the page was kept, 新模板 that it was built again.
                WriteFile(path, TemplateBytes({{{"新模板"}}, {{"`序号"}}}));
                // Needed in both cases: a stream document still counts as changed after Save, so
                // closing asks even when F2 was pressed.
                answers.onDialog(PressButton(QMessageBox::No));
                QTest::mouseClick(designer.SpeedButton7, Qt::LeftButton);
            });
            QTest::mouseClick(preview.EditEptk, Qt::LeftButton);
            // The click returns when the designer has closed, so this already reads the page the
            // preview settled on.
            shown = preview.ReportControl1->Line(0)->Cell(0)->Text();
            preview.close();
        });
        engine.PrintPreview(true);
        EXPECT_TRUE(fromStream);
        EXPECT_TRUE(previewOff) << "no preview from inside a preview";
        EXPECT_EQ(shown, c.shownAfter);
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

// A file is judged by its content and not its name: text named .jpg is refused and changes
// nothing, while a real JPEG with its extension in capitals goes in.
TEST_F(Designer, PicturesGoIntoTheSelectedCell)
{
    const QString picture = file("PHOTO.JPG");
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture, "JPG"));
    WriteFile(file("not-a-picture.jpg"), QByteArrayLiteral("text"));
    Open();
    MakeTable(*form, answers, 1, 2);
    ClickCell(grid(), cell(0, 1));
    answers.onDialog(FileOf(file("not-a-picture.jpg")));
    QTest::mouseClick(form->SpeedButton10, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList({"图片文件打开错误"}));
    EXPECT_FALSE(cell(0, 1)->HasPicture);
    // The refused picture must not count as a change, which also makes the check after the real
    // picture meaningful.
    EXPECT_TRUE(form->Saved());
    answers.onDialog(FileOf(picture));
    QTest::mouseClick(form->SpeedButton10, Qt::LeftButton);
    EXPECT_TRUE(cell(0, 1)->HasPicture);
    // The picture keeps its own size of 24 by 16 and is not scaled to the cell.
    EXPECT_EQ(cell(0, 1)->Picture().size(), QSize(24, 16));
    EXPECT_FALSE(form->Saved());
    QTest::mouseClick(form->SpeedButton16, Qt::LeftButton);
    EXPECT_FALSE(cell(0, 1)->HasPicture);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// EditTemplate opens the engine's template as a file document, not as a stream, so a Save there
// would go to the file itself.
TEST_F(Designer, TheEngineOpensItsTemplateInTheDesigner)
{
    const QString path = file("engine.Rep");
    WriteFile(path, TemplateBytes({{{"引擎模板"}}}));
    TReportRunTime engine;
    ASSERT_TRUE(engine.SetReportFile(path));
    QString shown, name;
    // Values are copied out inside the answer, as the designer is gone when EditTemplate returns.
    // Nothing was changed, so close() needs no further answer.
    answers.onDialog([&](QDialog& d) {
        auto& designer = dynamic_cast<TCreportForm&>(d);
        shown = designer.ReportControl1->Line(0)->Cell(0)->Text();
        name = designer.FileName();
        EXPECT_TRUE(designer.FromFile());
        designer.close();
    });
    engine.EditTemplate();
    EXPECT_EQ(shown, QStringLiteral("引擎模板"));
    EXPECT_EQ(name, path);
}

} // namespace

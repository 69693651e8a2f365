// The report engine: its script, its readers, the cell codes, the number pictures and the
// pagination, on the fake measurer (a line of text is 20 pixels high with its borders).

#include "reports/NumberFormat.h"
#include "reports/ReportStream.h"
#include "reports/tests/EngineTestSupport.h"
#include "reports/tests/ReportTestSupport.h"
#include "platform/db/Errors.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include "framework/windows/TZQChild.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace zq::reports;
using namespace zq::reports::test;

namespace {

// Gives each test its own database, engine and message recorder. The measurer is declared before
// the ScopedMeasurer that refers to it, and both before the engine, so the fake measurer is in
// place for the engine's whole life.
class Engine : public ::testing::Test {
protected:
    zqtest::TestDatabase database;
    FakeMeasurer measurer;
    ScopedMeasurer scoped{measurer};
    zqtest::ScopedResponder answers;
    TReportRunTime engine;
    std::unique_ptr<zq::Dataset> detail;
    std::unique_ptr<zq::Dataset> master;

    // Refills the table and opens it twice, as detail D and master M, so both aliases see the same
    // records. The engine is handed plain pointers and the fixture keeps ownership; replacing
    // `detail` and `master` destroys the former data sets, which is why the engine's list is
    // cleared and filled again before the next build.
    void Records(const std::vector<TRecord>& records)
    {
        FillReportTable(database.db(), records);
        detail = OpenReportTable();
        master = OpenReportTable(QStringLiteral("Master"));
        engine.ClearDataSets();
        engine.AddDataSet(QStringLiteral("D"), detail.get());
        engine.AddDataSet(QStringLiteral("M"), master.get());
    }
};

// Names and prices carry the record's number, R1 with 1, R2 with 2, so a line on a page can be
// traced back to its record.
std::vector<TRecord> Amounts(int n, const char* amount = "1.00")
{
    std::vector<TRecord> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(TRecord{QStringLiteral("R%1").arg(i), QString::fromLatin1(amount), double(i)});
    return out;
}

// A page as "first-last serial [+fillers] P" (page footer only) or "... L" (all footers).
QString Signature(const QStringList& lines)
{
    // Only the first and last serial go into the result, so a gap between them would not show
    // here; the serials test below compares whole lines.
    QList<int> serials;
    int fillers = 0;
    QString footer = QStringLiteral("-");
    for (const QString& l : lines) {
        const QStringList cells = l.split(QLatin1Char('|'));
        bool isNumber = false;
        const int serial = cells.first().toInt(&isNumber);
        // A line whose first cell is a number counts as a detail line. Three empty cells, "||",
        // are a line added by AddSpace, and the title is neither.
        if (isNumber)
            serials << serial;
        else if (l == QLatin1String("||"))
            ++fillers;
        // The last page carries both footers, so L must win over P in whichever order the lines
        // come.
        if (cells.first() == QStringLiteral("合计"))
            footer = QStringLiteral("L");
        else if (cells.first() == QStringLiteral("页计") && footer != QLatin1String("L"))
            footer = QStringLiteral("P");
    }
    QString s = serials.isEmpty() ? QStringLiteral("none")
                : serials.size() == 1 ? QString::number(serials.first())
                                      : QStringLiteral("%1-%2").arg(serials.first()).arg(serials.last());
    if (fillers > 0)
        s += QStringLiteral(" +%1").arg(fillers);
    return s + QLatin1Char(' ') + footer;
}

// Header 20, detail 20, page footer 20, all footers 40; margins 10 and 10.
const TLines kPaged = {
    {{"报表"}},
    {{"`序号"}, {"#D.NAME"}, {"#D.AMOUNT"}},
    {{"页计"}, {""}, {"`SUMPAGE(3)"}},
    {{"合计"}, {""}, {"`SUM(3)"}},
};

TEST_F(Engine, Pagination)
{
    // With a height of 160, 140 pixels are left inside the margins. Header and page footer take
    // 40, leaving room for 5 records; with all footers 60 are taken and 4 records fit. So 9
    // records fill 5 + 4 exactly, while the tenth would fit on page two but not together with the
    // sums, and moves on. AddSpace brings 7 records to 5 and 2 + 2 fillers. At 70 only 10 pixels
    // are left for a record; at 90 one fits with the page footer but not with all footers.
    struct Case {
        const char* name;
        int records;
        int pageHeight;
        bool addSpace;
        bool fitPage;
        QStringList pages;
        QStringList messages;
    };
    const Case cases[] = {
        {"exact fits stay on their page", 9, 160, false, false, {"1-5 P", "6-9 L"}, {}},
        {"the last record fits, the sums do not: it opens a page", 10, 160, false, false,
         {"1-5 P", "6-9 P", "10 L"}, {}},
        {"AddSpace fills down to where the last footer fits", 7, 160, true, false, {"1-5 P", "6-7 +2 L"}, {}},
        {"AddSpace on a full last page adds nothing", 9, 160, true, false, {"1-5 P", "6-9 L"}, {}},
        {"FitPage gives one page", 20, 160, true, true, {"1-20 L"}, {}},
        {"no records", 0, 160, false, false, {}, {"没有数据记录"}},
        {"one record does not fit with header and footer", 3, 70, false, false, {}, {"没有数据记录"}},
        {"the last record alone does not fit with the overall sums", 1, 90, false, false, {}, {"没有数据记录"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder and the engine serve all cases in turn, so messages are dropped and both
        // options are set anew for each case.
        answers.clear();
        Records(Amounts(c.records));
        TemplateShape shape;
        shape.pageHeight = c.pageHeight;
        ASSERT_TRUE(LoadTemplate(engine, TemplateBytes(kPaged, shape)));
        engine.AddSpace = c.addSpace;
        engine.FitPage = c.fitPage;
        const int count = Build(engine);
        QStringList pages;
        for (int n = 1; n <= engine.PageCount(); ++n)
            pages << Signature(PageTexts(engine, n));
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(answers.texts(), c.messages);
        // A build that makes no page returns -1 rather than 0.
        EXPECT_EQ(count, c.pages.isEmpty() ? -1 : int(c.pages.size()));
        if (c.fitPage) {
            // FitPage grows the page instead of breaking it: for 20 records 10 + 20 + 400 + 40 +
            // 10 = 480. The height is read after LoadPage, which puts the stored page into
            // Template.
            ASSERT_TRUE(engine.LoadPage(1));
            EXPECT_EQ(engine.Template.PageHeight, 10 + 20 + 20 * c.records + 40 + 10);
        }
    }
}

TEST_F(Engine, SerialsAndSumsFollowTheRecordsAcrossPages)
{
    // Ten times 0.10 has to give exactly 1, which adding binary doubles would miss. The fields
    // show "0.1", since without a number picture trailing zeros are dropped.
    Records(Amounts(10, "0.10"));
    TemplateShape shape;
    shape.pageHeight = 160;
    ASSERT_TRUE(LoadTemplate(engine, TemplateBytes(kPaged, shape)));
    ASSERT_EQ(Build(engine), 3);
    // The record that moved to the next page took its value with it.
    EXPECT_EQ(PageTexts(engine, 2).mid(1), QStringList({"6|R6|0.1", "7|R7|0.1", "8|R8|0.1", "9|R9|0.1", "页计||0.4"}));
    EXPECT_EQ(PageTexts(engine, 3).mid(1), QStringList({"10|R10|0.1", "页计||0.1", "合计||1"}));
    // Another run numbers from 1 again.
    ASSERT_EQ(Build(engine), 3);
    EXPECT_EQ(PageTexts(engine, 1)[1], QStringLiteral("1|R1|0.1"));
}

TEST_F(Engine, ATemplateWithoutDetailIsOnePage)
{
    // The three records make no difference, as no line refers to a detail field. FieldMap is not
    // set here, so the caption in braces has nothing to resolve to and prints as typed.
    Records(Amounts(3));
    ASSERT_TRUE(LoadTemplate(engine, TemplateBytes({{{"标题"}}, {{"`PAGENUM/"}}, {{"{名称}"}}})));
    EXPECT_EQ(Build(engine), 1);
    EXPECT_EQ(PageText(engine, 1), QStringLiteral("标题/第 1/1 页/{名称}"));
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(Engine, CellCodes)
{
    // The same caption stands for a master and a detail field. The first flag admits an entry for
    // captions in braces, the second for captions in brackets, so the braces find M and the
    // brackets find D.
    engine.FieldMap = {
        {QStringLiteral("NAME"), QStringLiteral("名称"), QStringLiteral("M"), true, false},
        {QStringLiteral("NAME"), QStringLiteral("名称"), QStringLiteral("D"), false, true},
        {QStringLiteral("AMOUNT"), QStringLiteral("金额"), QStringLiteral("D"), false, true},
        {QStringLiteral("PRICE"), QStringLiteral("单价"), QStringLiteral("D"), false, true},
    };
    // Amounts add up to 100 and prices to 30, which gives 70 for SUM(3-4) and 130 for
    // SUMPAGE(4+3).
    const std::vector<TRecord> hundredAndThirty = {{"甲", "60.00", 10}, {"乙", "40.00", 20}};
    // 0.10 + 0.20 - 0.30 is exactly zero in decimals; with doubles a tiny rest would remain and
    // the zero cases would not be met. A zero total prints "0", a zero page sum prints nothing.
    const std::vector<TRecord> zeroSum = {{"甲", "0.10", 0}, {"乙", "0.20", 0}, {"丙", "-0.30", 0}};
    const std::vector<TRecord> large = {{"甲", "1234567.50", 1}};
    const std::vector<TRecord> bill = {{"甲", "1234.50", 1}};
    struct Case {
        const char* name;
        TLines lines;
        std::vector<TRecord> records;
        int line; // of the last page
        int cell;
        QString shown;
        QStringList messages;
    };
    // Sum positions count the cells of this detail line from 1: 3 is the amount, 4 the price and 5
    // lies beyond the end, which leaves the sum's cell empty without a message.
    const TLines detailOf4 = {{{"`序号"}, {"[名称]"}, {"[金额]"}, {"[单价]"}}};
    auto withFooter = [&](const char* text, const char* format = "") {
        TLines l = detailOf4;
        l.push_back({{text, format}});
        return l;
    };
    // A faulty sum, with a bracket missing or a position of 0, reports a message but the pages are
    // still built. The two kinds differ in what they print: SUM without its bracket shows "0",
    // SUMPAGE without it shows nothing.
    const Case cases[] = {
        {"a brace caption names a master field", {{{"{名称}"}}, {{"[名称]"}}}, hundredAndThirty, 0, 0, "甲", {}},
        {"blanks around the caption", {{{"{ 名称 }"}}, {{"[名称]"}}}, hundredAndThirty, 0, 0, "甲", {}},
        {"a bracket caption names a detail field", {{{"x"}}, {{"[名称]"}}}, hundredAndThirty, 2, 0, "乙", {}},
        {"an unknown caption stays as typed", {{{"{不存在}"}}, {{"[名称]"}}}, hundredAndThirty, 0, 0, "{不存在}", {}},
        {"text around a code is dropped", {{{"户名:{名称}号"}}, {{"[名称]"}}}, hundredAndThirty, 0, 0, "甲", {}},
        {"a variable", {{{"<单位名称>"}}, {{"[名称]"}}}, hundredAndThirty, 0, 0, "测试物业公司", {}},
        {"a DATE variable beats the function", {{{"<date>"}}, {{"[名称]"}}}, hundredAndThirty, 0, 0, "节日", {}},
        {"SUM(3-4) over 100 and 30", withFooter("<SUM(3-4)>"), hundredAndThirty, 2, 0, "70", {}},
        {"a zero total shows 0", withFooter("<SUM(3)>"), zeroSum, 3, 0, "0", {}},
        {"a zero page sum shows nothing", withFooter("<SUMPAGE(3)>"), zeroSum, 3, 0, "", {}},
        {"a page sum", withFooter("<SUMPAGE(4+3)>"), hundredAndThirty, 2, 0, "130", {}},
        {"a total in capitals", withFooter("<SUM(3)>", "大写金额"), hundredAndThirty, 2, 0, "壹佰元整", {}},
        {"SUM without its bracket", withFooter("<SUM(3>"), hundredAndThirty, 2, 0, "0",
         {"统计时发生错误，请检查`SumAll()设置是否正确"}},
        {"SUMPAGE without its bracket", withFooter("`SUMPAGE(3"), hundredAndThirty, 2, 0, "",
         {"统计时发生错误，请检查`Sumpage()设置是否正确"}},
        {"position 0", withFooter("<SUM(0)>"), hundredAndThirty, 2, 0, "", {"模板中`SumAll()括号内参数不应为零"}},
        {"page position 0", withFooter("<SUMPAGE(3-0)>"), hundredAndThirty, 2, 0, "",
         {"模板中`Sumpage()括号内参数不应为零"}},
        {"one beyond the detail line", withFooter("<SUM(5)>"), hundredAndThirty, 2, 0, "", {}},
        {"capitals on a detail cell", {{{"`序号"}, {"[金额]", "大写金额"}}}, bill, 0, 1, "壹仟贰佰叁拾肆元伍角整", {}},
        {"a number picture on a detail cell", {{{"`序号"}, {"[金额]", "0,.00"}}}, large, 0, 1, "1,234,567.50", {}},
        {"an empty format shows the field's text", {{{"`序号"}, {"[金额]"}}}, bill, 0, 1, "1234.5", {}},
        {"a serial outside the detail line is empty", {{{"<序号>"}}, {{"[名称]"}}}, bill, 0, 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        Records(c.records);
        engine.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("测试物业公司"));
        // The variable has the name of a built-in function. The case with the lower-case code
        // shows that variables are looked up first and that letter case does not matter.
        engine.SetVarValue(QStringLiteral("DATE"), QStringLiteral("节日"));
        ASSERT_TRUE(LoadTemplate(engine, TemplateBytes(c.lines)));
        const int count = Build(engine);
        ASSERT_GE(count, 1);
        const QStringList lines = PageTexts(engine, count);
        // Stops before the index below could run past the end, and prints the page's lines so that
        // a wrong line number in a case is easy to see.
        ASSERT_LT(c.line, lines.size()) << lines.join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(lines[c.line].split(QLatin1Char('|'))[c.cell], c.shown) << lines.join(QLatin1Char('/')).toStdString();
        // Only the distinct messages matter here, not how often a build repeats them.
        QStringList distinct = answers.texts();
        distinct.removeDuplicates();
        EXPECT_EQ(distinct, c.messages);
    }
}

// A sum's position that is no whole number stops the build; the error names the template's
// argument and the text in the clerk's language.
TEST_F(Engine, ASumPositionThatIsNoNumberIsNamedInChinese)
{
    engine.FieldMap = {
        {QStringLiteral("NAME"), QStringLiteral("名称"), QStringLiteral("D"), false, true},
        {QStringLiteral("AMOUNT"), QStringLiteral("金额"), QStringLiteral("D"), false, true},
    };
    Records({{"甲", "60.00", 10}});
    ASSERT_TRUE(LoadTemplate(engine, TemplateBytes({{{"[名称]"}, {"[金额]"}}, {{"<SUM(2+a)>"}}})));
    // Position 2 is a valid number, so the error must name just the part "a". Unlike a position of
    // 0, this is thrown out of Build; EXPECT_THROW would not let the wording be compared.
    try {
        Build(engine);
        ADD_FAILURE() << "built";
    } catch (const zq::ConvertError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("模板中`SumAll()括号内参数的值\"a\"不是有效的整数"));
    }
}

TEST_F(Engine, SumsCoverEveryCellOfTheDetailLine)
{
    // Forty-five cells, the amounts in the last one.
    std::vector<TCell> detailCells(45, TCell{"#D.NAME"});
    detailCells.back() = TCell{"#D.AMOUNT"};
    std::vector<TCell> totals(45);
    totals[0] = TCell{"`SUM(45)"};
    totals[1] = TCell{"`SUM(46)"};
    Records({{"甲", "12.25", 0}, {"乙", "0.75", 0}});
    ASSERT_TRUE(LoadTemplate(engine, TemplateBytes({detailCells, totals})));
    ASSERT_EQ(Build(engine), 1);
    const QStringList cells = PageTexts(engine, 1).last().split(QLatin1Char('|'));
    EXPECT_EQ(cells[0], QStringLiteral("13"));
    EXPECT_EQ(cells[1], QString());
}

TEST_F(Engine, DateFunctionsAndPageNumbers)
{
    Records(Amounts(5));
    TemplateShape shape;
    // Room for one detail line and the footer between the margins, so five records make five
    // pages.
    shape.pageHeight = 10 + 20 + 20 + 10;
    ASSERT_TRUE(LoadTemplate(engine, TemplateBytes({{{"#D.NAME"}, {"`DATE"}, {"`Time"}},
                                                    {{"`PAGENUM-"}, {"`PAGENUM/"}, {"`PageNum"}}},
                                                   shape)));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    ASSERT_EQ(Build(engine), 5);
    const QStringList second = PageTexts(engine, 2);
    // The minus form puts the page count first, 5-2, and the slash form the page number, 2/5. The
    // mixed case of the codes shows that they are matched without regard to case.
    EXPECT_EQ(second[1], QStringLiteral("第 5-2 页|第 2/5 页|第 2 页"));
    const QStringList cells = second[0].split(QLatin1Char('|'));
    EXPECT_EQ(cells[1], today);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(cells[2]).hasMatch()) << cells[2].toStdString();
}

TEST_F(Engine, AnUnknownFieldEndsTheRun)
{
    Records(Amounts(2));
    // Loading does not look the field up; only the build, which reads the records, finds that it
    // is missing.
    ASSERT_TRUE(LoadTemplate(engine, TemplateBytes({{{"#D.NOSUCH"}}})));
    EXPECT_THROW(Build(engine), zq::DbError);
}

TEST(NumberFormat, Pictures)
{
    struct Case {
        const char* picture;
        const char* value;
        const char* shown;
    };
    // Sections stand for positive, negative and zero values; an empty zero section falls back to
    // the first, so "0.00;;" shows 0 as "0.00". Rounding works on decimal digits with halves away
    // from zero: 1.005 gives 1.01, where a double would lie just below the half. A negative value
    // that rounds to zero loses its sign, so -0.001 gives "0.00". An empty picture drops trailing
    // zeros, and "#" alone shows nothing for 0.
    const Case cases[] = {
        {"0,.00", "1234567.5", "1,234,567.50"},
        {"#,##0.00", "-1234.5", "-1,234.50"},
        {"0.00", "1.005", "1.01"},
        {"0.00", "-0.001", "0.00"},
        {"0.00;(0.00)", "-5", "(5.00)"},
        {"0;-0;\"零\"", "0", "零"},
        {"0.00;;", "0", "0.00"},
        {"", "70.00", "70"},
        {"￥#,##0.00", "5678.5", "￥5,678.50"},
        {"#.##", "0.5", ".5"},
        {"0.0#", "1.2", "1.2"},
        {"0.0#", "1.234", "1.23"},
        {"\"合计：\"0元", "12", "合计：12元"},
        {"000", "7", "007"},
        {"#", "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // The parse result is dereferenced without a check, so each value in the table has to be a
        // valid number.
        EXPECT_EQ(FormatNumber(QString::fromUtf8(c.picture), *Decimal::parse(std::string_view(c.value))),
                  QString::fromUtf8(c.shown));
    }
}

// ---- the script ----

class Script : public Engine {
protected:
    // Builds what a script statement refers to: a form found by its object name and, through its
    // TZQChild, two data sets found by theirs, "Query" for `detail` and "Other". The list that
    // Records filled is cleared, so that aliases come from the script alone. The child belongs to
    // the form as its Qt parent and is not deleted here.
    void SetUp() override
    {
        Records(Amounts(3));
        engine.ClearDataSets();
        form.setObjectName(QStringLiteral("ScriptForm"));
        child = new TZQChild(&form);
        child->AddDataSet(detail.get());
        other = OpenReportTable(QStringLiteral("Other"));
        child->AddDataSet(other.get());
    }
    QWidget form;
    TZQChild* child = nullptr;
    std::unique_ptr<zq::Dataset> other;
};

TEST_F(Script, Statements)
{
    struct Case {
        const char* name;
        QStringList lines;
        QStringList aliases; // registered, in order
        const char* alias;   // looked up
        const char* component; // the data set it finds, "" for none
    };
    // Aliases are stored in capitals but not trimmed: " M" is registered with its blank, so
    // looking up "M" finds nothing. Two equal aliases both stay in the list and the lookup takes
    // the later one.
    const Case cases[] = {
        {"a statement as the catalogue writes it", {"SetDataSet(M,ScriptForm.Query);"}, {"M"}, "M", "Query"},
        {"a lower-case keyword and form name", {"setdataset(m,scriptform.query)"}, {"M"}, "M", "Query"},
        {"a blank after the bracket stays in the alias", {"SetDataSet( M,ScriptForm.Query)"}, {" M"}, "M", ""},
        {"the later of two equal aliases wins", {"SetDataSet(D,ScriptForm.Query)", "SetDataSet(D,ScriptForm.Other)"},
         {"D", "D"}, "D", "Other"},
        {"a form not open registers nothing", {"SetDataSet(M,NoSuchForm.Query)"}, {}, "M", ""},
        {"a component the form lacks registers nothing", {"SetDataSet(M,ScriptForm.Nothing)"}, {}, "M", ""},
        {"a blank after the comma stays in the target", {"SetDataSet(M, ScriptForm.Query)"}, {}, "M", ""},
        {"any other keyword does nothing", {"SetData(M,ScriptForm.Query)"}, {}, "M", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the aliases of the case before would still be listed.
        engine.ClearDataSets();
        engine.AssignSetData(c.lines);
        QStringList aliases;
        for (const TDatasetItem& item : engine.DataSets())
            aliases << item.Alias;
        EXPECT_EQ(aliases, c.aliases);
        const zq::Dataset* found = engine.DataSetOfAlias(QString::fromLatin1(c.alias));
        // No data set gives an empty name, which matches the "" in the cases.
        EXPECT_EQ(found ? found->Name : QString(), QString::fromLatin1(c.component));
    }
    // Statements that register nothing do so silently; no case may raise a message.
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(Script, VariablesAndControls)
{
    // The value is all that follows the first comma, later commas included. An empty value is
    // stored, but an empty name is not, which leaves two variables out of three statements.
    engine.AssignSetData({"SetVarValue(标题,一号楼,二号楼)", "SETVARVALUE(空,)", "SetVarValue(,x)"});
    EXPECT_EQ(engine.VarValue(QStringLiteral("标题")).value_or("none"), QStringLiteral("一号楼,二号楼"));
    // The "none" fallback tells a variable stored as empty from one that was never set.
    EXPECT_EQ(engine.VarValue(QStringLiteral("空")).value_or("none"), QString());
    EXPECT_EQ(engine.Variables().size(), 2);

    // The preview switches the data sets' controls off for its run and on again after.
    engine.SetData = {"SetDataSet(D,ScriptForm.Query)"};
    engine.RunScriptLine(true, true, engine.SetData.first());
    EXPECT_TRUE(detail->ControlsDisabled());
    engine.RunScriptLine(true, false, engine.SetData.first());
    EXPECT_FALSE(detail->ControlsDisabled());
    // A target without a form name is a data set of the engine's owner.
    TReportRunTime owned(&form);
    owned.AssignSetData({"SetDataSet(X,Other)"});
    EXPECT_EQ(owned.DataSetOfAlias(QStringLiteral("X")), other.get());
}

TEST_F(Engine, CodesOfAliasAndField)
{
    // Blanks are removed even inside a name, and only the alias is turned to capitals: "Room Name"
    // becomes "RoomName". A function code has no alias, and a code without a dot has no field.
    EXPECT_EQ(TReportRunTime::AliasOfCode(QStringLiteral("@ m .Room Name")), QStringLiteral("M"));
    EXPECT_EQ(TReportRunTime::FieldOfCode(QStringLiteral("@ m .Room Name")), QStringLiteral("RoomName"));
    EXPECT_EQ(TReportRunTime::AliasOfCode(QStringLiteral("`DATE")), QString());
    EXPECT_EQ(TReportRunTime::FieldOfCode(QStringLiteral("#D")), QString());
}

// ---- the readers ----

TEST_F(Engine, AStreamThatIsNoTemplateKeepsTheLoadedOne)
{
    Records(Amounts(1));
    ASSERT_TRUE(LoadTemplate(engine, TemplateBytes({{{"甲"}}, {{"乙"}}})));
    EXPECT_FALSE(LoadTemplate(engine, QByteArray("PK\x03\x04 not a template", 22)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BX000000000001"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no template here");
    // Closed before the engine opens it, so that the text is on disk and not still in the buffer.
    f.close();
    EXPECT_FALSE(engine.SetReportFile(path));
    EXPECT_EQ(answers.texts(), QStringList({"格式不正确...", "打开报表错误"}));
    // Both refusals leave the two lines loaded at the start in place. Wrong content returns false
    // with a message, while a file that cannot be opened throws.
    EXPECT_EQ(engine.Template.LineCount(), 2);
    // An empty name forgets the file and keeps the template.
    EXPECT_TRUE(engine.SetReportFile(QString()));
    EXPECT_EQ(engine.Template.LineCount(), 2);
    EXPECT_THROW(engine.SetReportFile(dir.filePath(QStringLiteral("missing"))), EFOpenError);
}

TEST_F(Engine, LoadingResolvesCaptionsAndMeasuresTheFixedLines)
{
    // With both flags set, one entry serves both kinds of caption: braces become an "@" code,
    // brackets a "#" code. Angle brackets become a backquote code with its letter case kept.
    engine.FieldMap = {{QStringLiteral("NAME"), QStringLiteral("名称"), QStringLiteral("D"), true, true}};
    ASSERT_TRUE(LoadTemplate(engine, TemplateBytes({{{"{名称}"}}, {{"[名称]"}}, {{"<PageNum/>"}}})));
    EXPECT_EQ(engine.Template.Line(0)->Cell(0)->Text(), QStringLiteral("@D.NAME"));
    EXPECT_EQ(engine.Template.Line(1)->Cell(0)->Text(), QStringLiteral("#D.NAME"));
    EXPECT_EQ(engine.Template.Line(2)->Cell(0)->Text(), QStringLiteral("`PageNum/"));
    // Header 20 and footer 20; the detail line is left out, as its number varies from page to
    // page.
    EXPECT_EQ(engine.FixedHeight, 40);
}

} // namespace

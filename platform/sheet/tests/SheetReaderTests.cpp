/*
 * Tests the workbook readers from file to cells, on saved fixtures and on packages put together in
 * the tests. The fixtures check that .xls and .xlsx give the same sheet and that the right reader
 * is picked. The crafted packages hold only the parts a case needs, so one odd reference, style or
 * overlong text can be tried alone. Refusals are checked by their error code and by a piece of the
 * reason, such as the cell's name. Files are written to a temporary folder of each test, and later
 * cases may overwrite the same path.
 */
#include "platform/sheet/SheetReader.h"
#include "platform/sheet/XlsReader.h"
#include "platform/sheet/XlsxReader.h"
#include "platform/sheet/XmlTextRuns.h"
#include "platform/sheet/tests/SheetCases.h"
#include "platform/sheet/tests/ZipParts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zq;

namespace {

// ZQ_SHEET_TEST_DATA has to be a string literal set by the build, since it is joined to "/" at
// compile time.
QString Fixture(const char* name) { return QStringLiteral(ZQ_SHEET_TEST_DATA "/") + QLatin1String(name); }

// A file that cannot be opened gives empty bytes, the same as an empty file; a missing fixture
// therefore shows up only in the checks that follow.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when every byte was accepted. Empty bytes count as written (0 == 0), which the "empty
// file" case relies on.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

using sheettest::CellCase;
using sheettest::ExpectCells;
using sheettest::T;

// The cells LibreOffice saved from rooms.fods, the same in both formats.
const CellCase kRoomCells[] = {
    {"header text", 0, 0, T::Text, "房号"},
    {"header with blanks kept", 0, 6, T::Text, " 备注 "},
    {"last header", 0, 7, T::Text, "Code"},
    {"Chinese text", 1, 1, T::Text, "张三"},
    {"decimal number", 1, 2, T::Number, "89.5"},
    {"date", 1, 3, T::DateTime, "2021-03-15"},
    {"true", 1, 4, T::Boolean, "TRUE"},
    {"formula's number", 1, 5, T::Number, "179"},
    {"markup characters in two runs", 1, 6, T::Text, "朝南, \"east\" & <west>"},
    {"digits kept as text", 1, 7, T::Text, "0012"},
    {"empty row", 2, 0, T::Empty, ""},
    {"grouped number", 3, 2, T::Number, "1234.5"},
    {"date and time", 3, 3, T::DateTime, "2020-12-01 14:30:00"},
    {"false", 3, 4, T::Boolean, "FALSE"},
    {"formula's text", 3, 5, T::Text, "李四先生"},
    {"empty cell amid a row", 3, 6, T::Empty, ""},
    {"'d' quoted and [RED] bracketed are no date", 3, 7, T::Number, "-3"},
    {"empty second cell", 4, 1, T::Empty, ""},
    {"negative fraction", 4, 2, T::Number, "-0.25"},
    {"date in a Chinese format", 4, 3, T::DateTime, "1999-12-31"},
    {"time", 4, 4, T::DateTime, "08:15:00"},
    {"formula's error", 4, 5, T::Empty, ""},
    {"formula's boolean", 4, 6, T::Boolean, "TRUE"},
    {"eleven digits", 4, 7, T::Number, "13912345678"},
    {"outside the sheet", 9, 9, T::Empty, ""},
};

// The shared check for the rooms workbook, whichever format or file name it was read from. A
// failed ASSERT leaves only this helper, so the calling loop still goes on to its next case.
void ExpectRooms(const SheetResult& r)
{
    ASSERT_TRUE(r.Ok()) << r.reason.toStdString();
    EXPECT_EQ(r.sheet.name, QStringLiteral("物业"));
    EXPECT_EQ(r.sheet.RowCount(), 5);
    EXPECT_EQ(r.sheet.ColumnCount(), 8);
    // An empty row in the middle keeps its place with no cells, so that row numbers still match
    // the sheet; Cell must then answer Empty for it.
    EXPECT_TRUE(r.sheet.rows[2].empty());
    ExpectCells(r.sheet, kRoomCells);
    // Dates are held as UTC, so the time zone of the machine cannot shift them; the expected
    // values have to be built in UTC too.
    EXPECT_EQ(r.sheet.Cell(1, 3).dateTime, QDateTime(QDate(2021, 3, 15), QTime(0, 0), Qt::UTC));
    // A date cell keeps the serial number it was made from beside the converted date.
    EXPECT_EQ(r.sheet.Cell(1, 3).number, 44270);
    EXPECT_EQ(r.sheet.Cell(3, 3).dateTime, QDateTime(QDate(2020, 12, 1), QTime(14, 30), Qt::UTC));
    // The kind decides what AsString shows: a Time cell reads "08:15:00" without the day that its
    // dateTime also carries.
    EXPECT_EQ(r.sheet.Cell(4, 4).dateKind, SheetDateKind::Time);
    EXPECT_EQ(r.sheet.ColumnNames(), (QStringList{QStringLiteral("房号"), QStringLiteral("业主姓名"), QStringLiteral("建筑面积"),
                                                  QStringLiteral("入住日期"), QStringLiteral("已售"), QStringLiteral("合计"),
                                                  QStringLiteral(" 备注 "), QStringLiteral("Code")}));
}

TEST(SheetReader, TheFixturesReadBackToTheirCells)
{
    for (const char* file : {"rooms.xls", "rooms.xlsx"}) {
        SCOPED_TRACE(file);
        ExpectRooms(ReadFirstSheet(Fixture(file)));
    }
}

// Content comes first: a zip package goes to XlsxReader even when named .XLS or without an
// extension, and a compound file named .Xlsx does not. Only when the content tells nothing, as
// with plain text, does the extension choose, in upper or lower case. The text files must then
// fail as NotWorkbook with no rows, whichever reader got them.
TEST(SheetReader, TheReaderFollowsTheContentAndTheExtensionInAnyCase)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* fixture; // nullptr: a text file
        const char* saveAs;
        bool xlsxReader;
    } const cases[] = {
        {"xlsx content named .XLS", "rooms.xlsx", "ROOMS.XLS", true},
        {"xls content named .Xlsx", "rooms.xls", "rooms.Xlsx", false},
        {"xlsx content without extension", "rooms.xlsx", "rooms", true},
        {"text named .XLSX", nullptr, "text.XLSX", true},
        {"text named .xlsx", nullptr, "text.xlsx", true},
        {"text named .xls", nullptr, "text.xls", false},
        {"text named .csv", nullptr, "text.csv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.saveAs));
        ASSERT_TRUE(Write(path, c.fixture ? Bytes(Fixture(c.fixture)) : QByteArray("房号,业主\n1-101,张三\n")));
        const std::unique_ptr<SheetReader> reader = SheetReaderFor(path);
        // The cast gives null for any other reader, so false here means only "not XlsxReader"; the
        // .csv case rests on that.
        EXPECT_EQ(dynamic_cast<XlsxReader*>(reader.get()) != nullptr, c.xlsxReader);
        const SheetResult r = reader->ReadFirstSheet(path);
        if (c.fixture) {
            ExpectRooms(r);
        } else {
            EXPECT_EQ(r.error, SheetError::NotWorkbook);
            EXPECT_FALSE(r.reason.isEmpty());
            EXPECT_TRUE(r.sheet.rows.empty());
        }
    }
}

TEST(SheetReader, FilesThatAreNoReadableWorkbookAreErrorsWithTheirReason)
{
    QTemporaryDir dir;
    const QByteArray xls = Bytes(Fixture("rooms.xls"));
    const QByteArray xlsx = Bytes(Fixture("rooms.xlsx"));
    sheettest::Parts letter;
    // A sound zip package without a workbook part, to tell "not a workbook" apart from "damaged".
    letter["word/document.xml"] = "<document/>";
    ASSERT_TRUE(sheettest::WriteZipParts(dir.filePath(QStringLiteral("letter.xlsx")), letter));
    struct Case {
        const char* name;
        QString path;
        // No value leaves the path alone, for files that are missing or already there; an empty
        // QByteArray is a value and writes a file of zero bytes.
        std::optional<QByteArray> bytes; // written to the path first
        SheetError error;
    } const cases[] = {
        {"missing file", dir.filePath(QStringLiteral("missing.xlsx")), {}, SheetError::CannotOpen},
        {"missing .xls", dir.filePath(QStringLiteral("missing.xls")), {}, SheetError::CannotOpen},
        {"empty file", dir.filePath(QStringLiteral("empty.xlsx")), QByteArray(), SheetError::NotWorkbook},
        {"xlsx cut in half", dir.filePath(QStringLiteral("half.xlsx")), xlsx.left(xlsx.size() / 2), SheetError::Damaged},
        {"xlsx without its last bytes", dir.filePath(QStringLiteral("short.xlsx")), xlsx.chopped(10), SheetError::Damaged},
        {"xls cut in half", dir.filePath(QStringLiteral("half.xls")), xls.left(xls.size() / 2), SheetError::Damaged},
        {"xls cut inside its header", dir.filePath(QStringLiteral("head.xls")), xls.left(300), SheetError::Damaged},
        {"a zip package that holds no workbook", dir.filePath(QStringLiteral("letter.xlsx")), {}, SheetError::NotWorkbook},
        {"xls locked by a password", Fixture("locked.xls"), {}, SheetError::PasswordProtected},
        {"xlsx locked by a password", Fixture("locked.xlsx"), {}, SheetError::PasswordProtected},
    };
    // Cut files must be told from files of another kind. A zip's directory is found through a
    // record at its very end, so losing even the last 10 bytes is Damaged, while zero bytes are
    // NotWorkbook.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes) {
            ASSERT_TRUE(Write(c.path, *c.bytes));
        }
        const SheetResult r = ReadFirstSheet(c.path);
        EXPECT_EQ(r.error, c.error) << r.reason.toStdString();
        EXPECT_FALSE(r.reason.isEmpty());
        EXPECT_FALSE(r.Ok());
    }
}

TEST(XlsxReader, CraftedPartsReadAsTheSpreadsheetShowsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crafted.xlsx"));
    // A cell's s attribute counts from 0 within cellXfs alone. The entry in cellStyleXfs is there
    // to catch a reader that counts both lists: s="1" would then land on format 0 and the date
    // would read as a number. There are six entries, so s="9" in the sheet names none and its cell
    // stays a plain number.
    const QByteArray styles =
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0.0&quot; m&quot;\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"22\"/></cellStyleXfs>"
        "<cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/><xf numFmtId=\"164\"/>"
        "<xf numFmtId=\"165\"/><xf numFmtId=\"31\"/></cellXfs>";
    // Cells name these by position from 0. The second is split into two runs that must be joined,
    // and the phonetic text in rPh must stay out. In the third, _x000D_ stands for one carriage
    // return.
    const QByteArray strings = "<si><t>plain</t></si>"
                               "<si><r><t>东</t></r><r><t>区</t></r><rPh sb=\"0\" eb=\"1\"><t>ドン</t></rPh></si>"
                               "<si><t>a_x000D_b</t></si>";
    // Without r attributes, position comes from order: the second row becomes row 2 and its cells
    // A2, B2 and C2. The jump to row 5 leaves rows 3 and 4 empty. Test indexes start at 0, so B5
    // is found at (4, 1).
    const QByteArray sheet = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                             "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"inlineStr\"><is><t>行内</t></is></c></row>"
                             // cells and a row without references follow their neighbours
                             "<row><c s=\"1\"><v>0</v></c><c s=\"2\"><v>0.5</v></c><c s=\"3\"><v>1</v></c></row>"
                             "<row r=\"5\"><c r=\"B5\" s=\"4\"><v>2.5</v></c><c r=\"C5\" t=\"d\"><v>2024-02-29T10:20:30</v></c>"
                             "<c r=\"D5\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"E5\" t=\"b\"><v>0</v></c>"
                             "<c r=\"F5\" s=\"5\"><v>2</v></c><c r=\"G5\" s=\"9\"><v>7</v></c><c r=\"H5\" s=\"1\"/></row>";
    // The date1904 flag moves day 0 to 1904-01-01, so the serials 0, 0.5 and 1 in row 2 become
    // that midnight, that noon and 2 January.
    ASSERT_TRUE(sheettest::WriteZipParts(path, sheettest::WorkbookParts(sheet, strings, styles, "<workbookPr date1904=\"1\"/>")));
    const SheetResult r = XlsxReader().ReadFirstSheet(path);
    ASSERT_TRUE(r.Ok()) << r.reason.toStdString();
    EXPECT_EQ(r.sheet.name, QStringLiteral("房间"));
    EXPECT_EQ(r.sheet.RowCount(), 5);
    const CellCase cases[] = {
        {"shared string", 0, 0, T::Text, "plain"},
        {"runs joined without the phonetic guide", 0, 1, T::Text, "东区"},
        {"escaped control character", 0, 2, T::Text, "a\rb"},
        {"inline string", 0, 3, T::Text, "行内"},
        {"built-in date in the 1904 system", 1, 0, T::DateTime, "1904-01-01"},
        {"built-in date and time", 1, 1, T::DateTime, "1904-01-01 12:00:00"},
        {"custom year and month", 1, 2, T::DateTime, "1904-01-02"},
        {"rows without a number follow the last", 2, 0, T::Empty, ""},
        {"quoted m is no month", 4, 1, T::Number, "2.5"},
        {"ISO date cell", 4, 2, T::DateTime, "2024-02-29 10:20:30"},
        {"empty formula text", 4, 3, T::Empty, ""},
        {"boolean", 4, 4, T::Boolean, "FALSE"},
        {"East Asian built-in date", 4, 5, T::DateTime, "1904-01-03"},
        {"style the file lacks", 4, 6, T::Number, "7"},
        {"formatted cell without a value", 4, 7, T::Empty, ""},
    };
    ExpectCells(r.sheet, cases);
    // The row ends with G5: H5 has a style but no value and adds no cell. A5, which the file
    // leaves out, still takes up its place.
    EXPECT_EQ(r.sheet.rows[4].size(), 7u);
}

// Each case breaks one thing, and the reason must say where: the cell, the row or the part. XFD is
// the last column of the format, so XFE1 is the first reference beyond it; index 3 points past the
// only shared string; and "1,5" is refused because numbers in the file use a point.
TEST(XlsxReader, BrokenPartsAreDamageWithTheirReason)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray sheet;
        QByteArray strings;
        SheetError error;
        const char* reason; // a part of the reason
    } const cases[] = {
        {"shared string out of range", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>", "<si><t>x</t></si>",
         SheetError::Damaged, "A1"},
        {"cell reference beyond the sheet", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", {}, SheetError::Damaged, "XFE1"},
        {"row number zero", "<row r=\"0\"><c><v>1</v></c></row>", {}, SheetError::Damaged, "row"},
        {"number that is not one", "<row r=\"1\"><c r=\"B1\"><v>1,5</v></c></row>", {}, SheetError::Damaged, "B1"},
        {"unclosed element", "<row r=\"1\"><c r=\"B1\"><v>1</v></row>", {}, SheetError::Damaged, "sheet1.xml"},
        {"more cells than a sheet may hold", {}, {}, SheetError::TooLarge, "cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray sheet = c.sheet;
        // Runs only for the case without a sheet of its own. It writes 130 rows with a single
        // value each in XFD, column 16,384. The file stays tiny, but filled up to that column the
        // rows come to 130 * 16,384 = 2,129,920 cells, so the limit has to count the empty ones as
        // well.
        for (int row = 1; c.sheet.isEmpty() && row <= 130; ++row)
            sheet += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"XFD" + QByteArray::number(row) + "\"><v>1</v></c></row>";
        const QString path = dir.filePath(QStringLiteral("broken.xlsx"));
        ASSERT_TRUE(sheettest::WriteZipParts(path, sheettest::WorkbookParts(sheet, c.strings)));
        const SheetResult r = XlsxReader().ReadFirstSheet(path);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.reason.contains(QLatin1String(c.reason))) << r.reason.toStdString();
    }
}

// A cell longer than a spreadsheet program allows is refused by its name, wherever its
// text lies in the package and however it is written; one that is just as long is read.
TEST(XlsxReader, ACellLongerThanASpreadsheetAllowsIsRefusedByItsName)
{
    // The limit holds for the text as read, not for its bytes in the file, so the cases differ in
    // how the characters are written, split or stored.
    QTemporaryDir dir;
    const QByteArray most(kMaxCellCharacters, 'a');
    const QByteArray tooMany(kMaxCellCharacters + 1, 'a');
    // Each escape takes seven characters in the XML and yields one. This text must be read, so
    // neither the limit nor an early cut may go by the raw length.
    QByteArray escaped; // the longest text, every character written as _xHHHH_
    for (int i = 0; i < kMaxCellCharacters; ++i) escaped += "_x0041_";
    // The loop includes its upper bound and so adds one reference more than the limit. Each is
    // five bytes but a single character.
    QByteArray references; // one character too many, every one a reference
    for (int i = 0; i <= kMaxCellCharacters; ++i) references += "&amp;";
    struct Case {
        const char* name;
        QByteArray sheet;
        QByteArray strings;
        const char* refused; // the cell named, or null when the text is read
        int length;          // of the text read
    } const cases[] = {
        {"shared string of the most characters", "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>",
         "<si><t>" + most + "</t></si>", nullptr, kMaxCellCharacters},
        {"escapes of the most characters", "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>",
         "<si><t>" + escaped + "</t></si>", nullptr, kMaxCellCharacters},
        {"shared string one too long", "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>",
         "<si><t>" + tooMany + "</t></si>", "A2", 0},
        {"references one too many", "<row r=\"3\"><c r=\"C3\" t=\"s\"><v>0</v></c></row>",
         "<si><t>" + references + "</t></si>", "C3", 0},
        {"rich text runs together too long", "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c></row>",
         "<si><t>x</t></si><si><r><t>" + most + "</t></r><r><t>b</t></r></si>", "B2", 0},
        {"inline string in a CDATA section", "<row r=\"4\"><c r=\"D4\" t=\"inlineStr\"><is><t><![CDATA[" + tooMany +
         "]]></t></is></c></row>", {}, "D4", 0},
        {"five million characters", "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c></row>",
         "<si><t>" + QByteArray(5'000'000, 'z') + "</t></si>", "B2", 0},
        {"an overlong string no cell names", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>",
         "<si><t>" + tooMany + "</t></si><si><t>房号</t></si>", nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("long.xlsx"));
        ASSERT_TRUE(sheettest::WriteZipParts(path, sheettest::WorkbookParts(c.sheet, c.strings)));
        const SheetResult r = XlsxReader().ReadFirstSheet(path);
        // The text under test is in the last cell of the last row. In the case where the overlong
        // string is named by no cell, that is the two characters of string 1: a string too long is
        // an error only once a cell uses it.
        if (!c.refused) {
            ASSERT_TRUE(r.Ok()) << r.reason.toStdString();
            EXPECT_EQ(r.sheet.rows.back().back().TextLength(), c.length);
            continue;
        }
        EXPECT_EQ(r.error, SheetError::TextTooLong) << r.reason.toStdString();
        EXPECT_EQ(r.cell, QLatin1String(c.refused));
        EXPECT_TRUE(r.reason.contains(QLatin1String(c.refused))) << r.reason.toStdString();
    }
}

// Cells each within a cell's limit may still hold too much together: the sheet's cells and
// the workbook's shared strings are bounded, and the refusal names the limit. Just under it
// the sheet is read, each text as it was written.
TEST(XlsxReader, ManyLargeCellsTogetherAreRefusedNamingTheLimit)
{
    // The limit is 50,000,000 characters. 1,700 texts of 30,000 make 51,000,000 and are refused;
    // 1,600 make 48,000,000 and are read.
    QTemporaryDir dir;
    const QByteArray large(30000, 'x');
    // Gives n rows that each hold the same cell. The cell has no reference of its own, so it falls
    // into column A.
    auto cells = [](int n, const QByteArray& cell) {
        QByteArray rows;
        for (int r = 1; r <= n; ++r) rows += "<row r=\"" + QByteArray::number(r) + "\">" + cell + "</row>";
        return rows;
    };
    // These strings pass the limit by themselves while the sheet uses only one, so only the count
    // of shared strings can refuse the file. The case with one string named 1,700 times is the
    // reverse: little is stored, but the cells add up.
    QByteArray manyStrings;
    for (int i = 0; i < 1700; ++i) manyStrings += "<si><t>" + large + "</t></si>";
    // In the last case the literal is split before "b" because a hex escape takes in every hex
    // digit that follows, and b is one.
    struct Case {
        const char* name;
        QByteArray sheet;
        QByteArray strings;
        const char* refusedFor; // what the reason names, or null when the sheet is read
    } const cases[] = {
        {"1,700 cells naming one string of 30,000 characters", cells(1700, "<c t=\"s\"><v>0</v></c>"),
         "<si><t>" + large + "</t></si>", "the sheet's cells"},
        {"1,700 shared strings of 30,000 characters", cells(1, "<c t=\"s\"><v>0</v></c>"), manyStrings,
         "the workbook's shared strings"},
        {"1,600 cells of 30,000 characters", cells(1600, "<c t=\"s\"><v>0</v></c>"), "<si><t>" + large + "</t></si>", nullptr},
        {"texts of every width", "<row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c></row>",
         "<si><t>caf\xc3\xa9</t></si><si><t>\xe6\x88\xbf\xe5\x8f\xb7</t></si><si><t>a\xf0\x9d\x84\x9e" "b</t></si>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("many.xlsx"));
        ASSERT_TRUE(sheettest::WriteZipParts(path, sheettest::WorkbookParts(c.sheet, c.strings)));
        const SheetResult r = XlsxReader().ReadFirstSheet(path);
        if (c.refusedFor) {
            EXPECT_EQ(r.error, SheetError::TooMuchText) << r.reason.toStdString();
            EXPECT_TRUE(r.reason.contains(QLatin1String(c.refusedFor)) && r.reason.contains(QLatin1String("50000000")))
                << r.reason.toStdString();
            continue;
        }
        ASSERT_TRUE(r.Ok()) << r.reason.toStdString();
        // Only two cases get this far, and the row count tells them apart: the 1,600 large cells,
        // or the single row of short texts.
        if (r.sheet.RowCount() > 1) {
            EXPECT_EQ(r.sheet.RowCount(), 1600);
            EXPECT_EQ(r.sheet.Cell(1599, 0).AsString(), QString::fromLatin1(large));
        } else {
            EXPECT_EQ(r.sheet.Cell(0, 0).AsString(), QStringLiteral("café"));
            EXPECT_EQ(r.sheet.Cell(0, 1).AsString(), QStringLiteral("房号"));
            EXPECT_EQ(r.sheet.Cell(0, 2).AsString(), QStringLiteral("a\U0001D11Eb"));
            // TextLength counts UTF-16 units, as QString does: a, two surrogates and b make 4,
            // although only three characters are seen.
            EXPECT_EQ(r.sheet.Cell(0, 2).TextLength(), 4);
        }
    }
}

// The cut keeps the XML whole: tags, quoted '>' in attributes, references, CDATA sections
// and comments stay as they were, and each run keeps its first characters.
TEST(XlsxReader, TextRunsAreCutWithoutBreakingTheXml)
{
    // All cases are cut to three characters a run. In the reference case &amp;, &#x4e2d; and b are
    // the three, so "cd" goes. The four Chinese characters take three bytes each, so nine bytes
    // stay. In the comment the leading blank counts, which leaves " lo". The closing marks of
    // CDATA sections and comments are kept after the cut.
    struct Case {
        const char* name;
        QByteArray xml;
        QByteArray cut;
    } const cases[] = {
        {"short runs untouched", "<a x=\"1>2\">abc</a>", "<a x=\"1>2\">abc</a>"},
        {"a long run", "<a>abcdef</a><b>xy</b>", "<a>abc</a><b>xy</b>"},
        {"references count as one", "<a>&amp;&#x4e2d;bcd</a>", "<a>&amp;&#x4e2d;b</a>"},
        {"UTF-8 characters stay whole", "<a>\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97\xe5\x95\x8a</a>",
         "<a>\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97</a>"},
        {"a quoted '>' is no end of the tag", "<a t='>>>>>>'>abcd</a>", "<a t='>>>>>>'>abc</a>"},
        {"CDATA section", "<a><![CDATA[<<<<<]]></a>", "<a><![CDATA[<<<]]></a>"},
        {"comment", "<!-- long comment --><a/>", "<!-- lo--><a/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CapTextRuns changes its argument in place, and the table is const, so it works on a
        // copy.
        QByteArray xml = c.xml;
        sheet_detail::CapTextRuns(xml, 3);
        EXPECT_EQ(xml, c.cut);
    }
}

} // namespace

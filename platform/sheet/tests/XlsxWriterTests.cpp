/*
 * Writes workbooks into a temporary folder with XlsxWriter and checks what really landed in the
 * file. Most checks go through readXlsx; the storage test also asks libzip for the sheet part's
 * packed and unpacked sizes. Writers that succeed are closed, and go out of scope, before the file
 * is opened for reading. The writer counts rows and columns from 0 while the checks use sheet
 * references, so row 1, column 0 is A2.
 */
#include "platform/sheet/XlsxWriter.h"
#include "platform/sheet/tests/XlsxReadBack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zq::XlsxWriter;

namespace {

// Writes four cells and one that must be refused, then compares text, kind and format cell by
// cell. The code 0012345678 is the reason for the text format: as a number it would lose its
// leading zeros.
TEST(XlsxWriter, CellsAndTheTextFormatComeBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    {
        XlsxWriter w(path, QStringLiteral("用户列表"));
        ASSERT_TRUE(w.Open());
        EXPECT_TRUE(w.WriteText(0, 0, QStringLiteral("用户编号")));
        EXPECT_TRUE(w.WriteText(1, 0, QStringLiteral("0012345678"), true));
        EXPECT_TRUE(w.WriteNumber(1, 1, 42.5));
        EXPECT_TRUE(w.WriteText(2, 2, QStringLiteral("O'Brien <&>")));
        // A negative row has to be refused without spoiling the file: Close must still succeed
        // afterwards.
        EXPECT_FALSE(w.WriteText(-1, 0, QStringLiteral("x")));
        EXPECT_TRUE(w.Close());
    }
    const sheettest::ReadBack r = sheettest::readXlsx(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.sheetName, QStringLiteral("用户列表"));
    struct Case {
        const char* name;
        const char* ref;
        const char* text;
        bool number;
        bool textFormat;
    } const cases[] = {
        {"caption", "A1", "用户编号", false, false},
        {"code kept as text", "A2", "0012345678", false, true},
        {"number", "B2", "42.5", true, false},
        {"markup characters", "C3", "O'Brien <&>", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked first because value() on a missing reference gives a default Cell, which would
        // show up only as a puzzling empty text.
        ASSERT_TRUE(r.cells.contains(QString::fromLatin1(c.ref)));
        const sheettest::Cell cell = r.cells.value(QString::fromLatin1(c.ref));
        EXPECT_EQ(cell.text, QString::fromUtf8(c.text));
        EXPECT_EQ(cell.number, c.number);
        EXPECT_EQ(cell.textFormat, c.textFormat);
    }
    // Four writes were accepted, so a fifth cell would mean that the refused one left a trace.
    EXPECT_EQ(r.cells.size(), 4);
}

// A number cell holds its value at 15 significant digits, as a spreadsheet shows it: what a
// clerk typed (80.555 is the double 80.55500000000000682…) or a program worked out
// (50 + 7.77) reads back as the decimal it stands for, not with a sixteenth digit.
TEST(XlsxWriter, ANumberIsWrittenAtFifteenSignificantDigits)
{
    // The values differ in how far the double lies from its decimal. For example, 0.1 + 0.2 is
    // 0.30000000000000004, which rounds to 0.3 at 15 digits, while 1234567.89012345 has exactly 15
    // digits and must lose none of them.
    struct Case {
        const char* name;
        double value;
        const char* text;
    } const cases[] = {
        {"three decimals", 80.555, "80.555"},
        {"negative", -80.555, "-80.555"},
        {"a sum's binary tail", 233.3 + 320.6, "553.9"},
        {"a worked-out amount", 50 + 777 / 100.0, "57.77"},
        {"two decimals", 1248.76, "1248.76"},
        {"tenth", 0.1, "0.1"},
        {"whole", 42, "42"},
        {"large amount", 123456789012.34, "123456789012.34"},
        {"seventeen digits", 0.1 + 0.2, "0.3"},
        {"fifteen digits kept", 1234567.89012345, "1234567.89012345"},
        {"a worked-out tenth", 0.1 + 0.7, "0.8"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.xlsx"));
    {
        XlsxWriter w(path, QStringLiteral("N"));
        ASSERT_TRUE(w.Open());
        int row = 0;
        // The cases fill column B downwards from B1, in the order of the table; the loop that
        // reads them back relies on the same order.
        for (const Case& c : cases) EXPECT_TRUE(w.WriteNumber(row++, 1, c.value));
        // A cell written again keeps what it was given last.
        EXPECT_TRUE(w.WriteNumber(0, 3, 80.555));
        // Three ways of overwriting, in D1 to D3: a number by a text, an inexact double by an
        // exact one (2.5), and an exact one by an inexact one (9.995). Digits worked out for the
        // first value must not turn up in the second.
        EXPECT_TRUE(w.WriteText(0, 3, QStringLiteral("文本")));
        EXPECT_TRUE(w.WriteNumber(1, 3, 80.555));
        EXPECT_TRUE(w.WriteNumber(1, 3, 2.5));
        EXPECT_TRUE(w.WriteNumber(2, 3, 2.5));
        EXPECT_TRUE(w.WriteNumber(2, 3, 9.995));
        EXPECT_TRUE(w.Close());
    }
    const sheettest::ReadBack r = sheettest::readXlsx(path);
    ASSERT_TRUE(r.ok);
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sheettest::Cell cell = r.cells.value(QStringLiteral("B%1").arg(row++));
        EXPECT_EQ(cell.text, QString::fromLatin1(c.text));
        EXPECT_TRUE(cell.number);
    }
    EXPECT_EQ(r.at(QStringLiteral("D1")), QStringLiteral("文本"));
    EXPECT_FALSE(r.cells.value(QStringLiteral("D1")).number);
    EXPECT_EQ(r.at(QStringLiteral("D2")), QStringLiteral("2.5"));
    EXPECT_EQ(r.at(QStringLiteral("D3")), QStringLiteral("9.995"));
}

// The sheet part put right for its numbers' fifteen digits is stored as compactly as the
// library stores a part it writes itself: a sheet of amounts such as 80.555 takes no more
// room for its texts than the same sheet of amounts such as 80.125, which need nothing
// put right. The sheet is large enough to be deflated in more than one slice.
TEST(XlsxWriter, ASheetPutRightForItsNumbersIsStoredAsCompactlyAsTheLibraryStoresIt)
{
    // Sizes stay 0 when the archive or the part can't be read, which the ASSERT_GT checks catch
    // before anything is divided by them.
    struct Stored {
        zip_uint64_t size = 0;
        zip_uint64_t compressed = 0;
        QString first; // A17, 80 and the fraction
        QString last;  // the last cell, E50000
    };
    QTemporaryDir dir;
    // Fills 50000 rows of five columns with consecutive whole numbers plus the fraction. Row 16,
    // column 0 gives 16 * 5 + 0 = 80, so A17 holds 80.555 or 80.125; row 49999, column 4 gives
    // 249999 for E50000.
    auto write = [&](const char* name, double fraction) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        {
            XlsxWriter w(path, QStringLiteral("N"));
            // Open isn't called here; Close and the cells read back show that the writes arrive
            // all the same.
            for (int row = 0; row < 50000; ++row)
                for (int column = 0; column < 5; ++column) w.WriteNumber(row, column, row * 5 + column + fraction);
            EXPECT_TRUE(w.Close());
        }
        Stored out;
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!z) return out;
        zip_stat_t st;
        if (zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st) == 0) {
            out.size = st.size;
            out.compressed = st.comp_size;
        }
        zip_close(z);
        const sheettest::ReadBack r = sheettest::readXlsx(path);
        out.first = r.at(QStringLiteral("A17"));
        out.last = r.at(QStringLiteral("E50000"));
        return out;
    };
    const Stored putRight = write("put-right.xlsx", 0.555);
    // 0.125 is one eighth and so exact in binary, also after a whole number is added. It has three
    // decimals like 0.555, which keeps the two sheets' texts equally long and the comparison fair.
    const Stored asWritten = write("as-written.xlsx", 0.125);
    EXPECT_EQ(putRight.first, QStringLiteral("80.555")) << "the part was put right";
    EXPECT_EQ(putRight.last, QStringLiteral("249999.555")) << "and read back whole";
    EXPECT_EQ(asWritten.first, QStringLiteral("80.125"));
    EXPECT_EQ(asWritten.last, QStringLiteral("249999.125"));
    ASSERT_GT(putRight.size, 0u);
    ASSERT_GT(asWritten.size, 0u);
    const double rewritten = double(putRight.compressed) / double(putRight.size);
    const double library = double(asWritten.compressed) / double(asWritten.size);
    // Compares packed size per unpacked byte, not the plain sizes, and leaves 5 percent of room
    // for the different digits.
    EXPECT_LT(rewritten, library * 1.05) << putRight.compressed << " of " << putRight.size << " bytes against "
                                         << asWritten.compressed << " of " << asWritten.size;
}

// The folders in the path don't exist. The result of WriteText is left unchecked: a caller that
// looks only at Close must still learn of the failure, and no file may appear.
TEST(XlsxWriter, AFileThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    XlsxWriter w(dir.filePath(QStringLiteral("no/such/folder/out.xlsx")), QStringLiteral("A"));
    w.WriteText(0, 0, QStringLiteral("x"));
    EXPECT_FALSE(w.Close());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("no/such/folder/out.xlsx"))));
}

// Checks the name rules by themselves and then once through a real workbook. Refused characters
// are replaced one for one, so "]:" becomes two underscores, whereas apostrophes at the ends are
// dropped.
TEST(XlsxWriter, SheetNamesAreMadeValid)
{
    struct Case {
        const char* name;
        QString wanted;
        QString sheet;
    } const cases[] = {
        {"kept", QStringLiteral("住户物业收费明细台帐"), QStringLiteral("住户物业收费明细台帐")},
        {"refused characters", QStringLiteral("a/b\\c[d]:e*f?"), QStringLiteral("a_b_c_d__e_f_")},
        {"apostrophes at the ends", QStringLiteral("'x'"), QStringLiteral("x")},
        {"blank", QStringLiteral("  "), QStringLiteral("Sheet1")},
        {"at most 31", QString(40, QLatin1Char('n')), QString(31, QLatin1Char('n'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XlsxWriter::SheetName(c.wanted), c.sheet);
    }
    // A name made valid is one the workbook takes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("odd.xlsx"));
    {
        XlsxWriter w(path, QStringLiteral("a/b[1]"));
        ASSERT_TRUE(w.Open());
        EXPECT_TRUE(w.Close());
    }
    // The slash and both brackets of a/b[1] each turn into an underscore.
    EXPECT_EQ(sheettest::readXlsx(path).sheetName, QStringLiteral("a_b_1_"));
}

} // namespace

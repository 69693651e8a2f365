#include "platform/sheet/XlsxWriter.h"
#include "platform/sheet/tests/XlsxReadBack.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zq::XlsxWriter;

namespace {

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
        ASSERT_TRUE(r.cells.contains(QString::fromLatin1(c.ref)));
        const sheettest::Cell cell = r.cells.value(QString::fromLatin1(c.ref));
        EXPECT_EQ(cell.text, QString::fromUtf8(c.text));
        EXPECT_EQ(cell.number, c.number);
        EXPECT_EQ(cell.textFormat, c.textFormat);
    }
    EXPECT_EQ(r.cells.size(), 4);
}

TEST(XlsxWriter, AFileThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    XlsxWriter w(dir.filePath(QStringLiteral("no/such/folder/out.xlsx")), QStringLiteral("A"));
    w.WriteText(0, 0, QStringLiteral("x"));
    EXPECT_FALSE(w.Close());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("no/such/folder/out.xlsx"))));
}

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
    EXPECT_EQ(sheettest::readXlsx(path).sheetName, QStringLiteral("a_b_1_"));
}

} // namespace

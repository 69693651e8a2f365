/*
 * Checks the text and path helpers with tables of inputs and expected results, and the list
 * filling helper against a database table. The wrapping and lead-byte tests depend on counting a
 * Chinese character as two bytes, and a random test repeats the wrapping rules on mixed texts. The
 * remaining tests pin down edge cases such as missing separators, empty texts and widths of zero
 * or less.
 */
#include "core/TextHelpers.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "platform/db/Dataset.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The index is the number of separators in front of the field: in a,b,c index 1 gives b and index
// 2 gives c. Index 0 and an index past the end give an empty text, and -1 asks for the last field,
// which is the whole text when there is no separator.
TEST(GetToken, FieldsAfterTheSeparator)
{
    struct Case {
        const char* name;
        const char* text;
        const char* separator;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"file name after the last backslash", "C:\\a\\b.txt", "\\", -1, "b.txt"},
        {"no separator gives the whole text", "b.txt", "\\", -1, "b.txt"},
        {"first field after a separator", "a,b,c", ",", 1, "b"},
        {"last field", "a,b,c", ",", 2, "c"},
        {"past the last separator", "a,b,c", ",", 3, ""},
        {"index 0 is never reached", "a,b,c", ",", 0, ""},
        {"longer separator", "x--y--z", "--", 1, "y"},
        {"empty separator, last field", "abc", "", -1, "abc"},
        {"empty separator, other field", "abc", "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetToken(QString::fromUtf8(c.text), QString::fromUtf8(c.separator), c.n), QString::fromUtf8(c.expected));
    }
}

TEST(GetPathFolder, FolderWithItsSeparator)
{
    struct Case {
        const char* name;
        const char* path;
        const char* expected;
    };
    // The name must be cut off at the end of the path and not wherever its text occurs: in C:\ab\b
    // the b of the folder ab has to stay. A path without a file name after its last separator
    // gives an empty text, not the folder.
    const Case cases[] = {
        {"windows path", "C:\\a\\b.txt", "C:\\a\\"},
        {"name also inside the folder name", "C:\\ab\\b", "C:\\ab\\"},
        {"name repeated as a folder", "/data/x/x", "/data/x/"},
        {"unix path", "/home/u/ZQRoom.db", "/home/u/"},
        {"ending in a separator", "C:\\a\\", ""},
        {"no separator", "b.txt", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetPathFolder(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected));
    }
}

TEST(IsFolder, OnlyExistingFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An existing plain file has to be told apart from a folder, so merely testing that the path
    // exists would not be enough.
    QFile file(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(IsFolder(dir.path()));
    EXPECT_FALSE(IsFolder(file.fileName()));
    EXPECT_FALSE(IsFolder(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(IsFolder(QString()));
    EXPECT_TRUE(GetTempFolder().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(IsFolder(GetTempFolder()));
}

// Positions count from 1. A high byte is a lead byte or the second half of a character depending
// on the high bytes before it: B0 at position 2 leads, A1 at position 3 completes it, and after
// the b the count starts again with C4 at position 5.
TEST(IsLeadByteAt, CountsHighBytes)
{
    // The literal is split because b is a hex digit, and \xA1b would be read as one escape.
    const QByteArray text("a\xB0\xA1" "b\xC4\xE3");
    const bool expected[] = {false, true, false, false, true, false};
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(IsLeadByteAt(text, n), expected[n - 1]);
    }
}

TEST(WrapText, LinesFitAndCharactersStayWhole)
{
    struct Case {
        const char* name;
        const char* text;
        int width;
        const char* expected;
    };
    // The results fit a rule that closes a line once it holds width - 1 bytes. At width 11, five
    // Chinese characters make 10 bytes and end the line. At width 3, ab ends at 2 bytes, but a中
    // goes from 1 to 3 because a character is not split. Widths of 1 or less return the text
    // unwrapped.
    const Case cases[] = {
        {"Chinese, width 11: five characters a line", "一二三四五六七八九十壹贰", 11,
         "一二三四五\r\n六七八九十\r\n壹贰"},
        {"single-byte text holds width - 1", "abcdefghij", 3, "ab\r\ncd\r\nef\r\ngh\r\nij"},
        {"ASCII after a Chinese character does not split it", "a中b", 3, "a中\r\nb"},
        {"short text unchanged", "abc", 11, "abc"},
        {"width 1 returns at once", "abcdef", 1, "abcdef"},
        {"width 0 returns at once", "abcdef", 0, "abcdef"},
        {"negative width returns at once", "abcdef", -5, "abcdef"},
        {"empty", "", 11, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrapText(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.expected));
    }
}

TEST(WrapText, RandomMixedTextsNeverExceedTheWidth)
{
    const QString pool = QStringLiteral("abcXYZ12 物业收费单据编号");
    // A fixed seed makes a failing round repeatable with the same library.
    std::mt19937 rng(3);
    // Both bounds are inclusive, so the last index is the size minus one.
    std::uniform_int_distribution<int> pick(0, int(pool.size()) - 1);
    std::uniform_int_distribution<int> length(0, 60);
    // Starts at 2 because smaller widths leave the text unwrapped, and its length would then break
    // the limit checked below.
    std::uniform_int_distribution<int> widths(2, 25);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (int i = length(rng); i > 0; --i)
            text += pool[pick(rng)];
        const int width = widths(rng);
        const QString wrapped = WrapText(text, width);
        SCOPED_TRACE(text.toStdString() + " / " + std::to_string(width));
        // The pool has no line breaks, so removing the inserted ones must give back the original
        // text with nothing lost or added.
        EXPECT_EQ(QString(wrapped).remove(QStringLiteral("\r\n")), text);
        for (const QString& line : wrapped.split(QStringLiteral("\r\n"))) {
            int bytes = 0;
            for (QChar c : line)
                bytes += c.unicode() < 0x80 ? 1 : 2;
            EXPECT_LE(bytes, width) << line.toStdString();
        }
    }
}

// The result has exactly the given width, or is empty when the width is zero or less. Text that is
// too long keeps its right end, so 5678 at width 3 becomes 678.
TEST(PadZeros, PadsOrCutsToTheWidth)
{
    struct Case {
        const char* name;
        const char* text;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {"pads", "7", 3, "007"},
        {"cuts from the left", "5678", 3, "678"},
        {"exact", "011", 3, "011"},
        {"nine zeros more", "5", 10, "0000000005"},
        {"beyond nine zeros more", "5", 12, "000000000005"},
        {"zero width", "5", 0, ""},
        {"negative width", "5", -3, ""},
        {"empty text", "", 3, "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PadZeros(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.expected));
    }
}

TEST(IntMaxMin, Basic)
{
    EXPECT_EQ(IntMax(3, -4), 3);
    EXPECT_EQ(IntMin(3, -4), -4);
}

TEST(FillItemsFromColumn, ItemsInRowOrder)
{
    zqtest::TestDatabase tdb;
    tdb.db().Exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('b', '2')"));
    tdb.db().Exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('a', '1')"));
    zq::Dataset ds;
    // Descending AUTO_ID puts b before a, so a helper that sorted the names would fail the checks
    // below.
    ds.SetSQL(QStringLiteral("SELECT NAME_ID FROM SYS_ID_TABLE ORDER BY AUTO_ID DESC"));
    ds.Open();
    QComboBox box;
    // This item must be gone after the fill, as the expected count is two and not three.
    box.addItem(QStringLiteral("old"));
    // The lower-case name shows that the column is found regardless of case.
    FillItemsFromColumn(box, ds, QStringLiteral("name_id"));
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("b"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("a"));
    EXPECT_TRUE(ds.Eof());
    QListWidget list;
    // The dataset still stands at its end from the first fill, so getting two items again requires
    // the helper to go back to the first row.
    FillItemsFromColumn(list, ds, QStringLiteral("NAME_ID"));
    EXPECT_EQ(list.count(), 2);
}

} // namespace

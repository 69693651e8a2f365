/*
 * Builds small Excel workbooks byte by byte and checks what XlsReader reads from them or which
 * error it reports. A Book describes the workbook; WorkbookStream turns it into a run of records,
 * each made by Record from fields chained in a Bytes. Write wraps that stream in a compound file
 * inside a temporary directory, and the tests pass its path to ReadFirstSheet. Excel8Book is the
 * sample that the crafted-cell test varies and the error test damages.
 */
#include "platform/sheet/CompoundFile.h"
#include "platform/sheet/XlsReader.h"
#include "platform/sheet/tests/SheetCases.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>

using namespace zq;

namespace {

// Workbook records written by hand, for the layouts the fixtures do not show: a chart
// sheet before the worksheet, a sheet without its size record, Excel 5, long texts.
struct Bytes {
    QByteArray b;
    // Appends and returns the object itself, so a record is written as one chain in field order.
    // Each writer cuts its value to the field's width, and the wider ones store the low byte
    // first.
    Bytes& u8(int v) { b.append(char(v)); return *this; }
    Bytes& u16(int v) { char t[2]; qToLittleEndian(quint16(v), t); b.append(t, 2); return *this; }
    Bytes& u32(quint32 v) { char t[4]; qToLittleEndian(v, t); b.append(t, 4); return *this; }
    Bytes& f64(double v) { char t[8]; qToLittleEndian(v, t); b.append(t, 8); return *this; }
    Bytes& raw(const QByteArray& v) { b.append(v); return *this; }
    // An Excel 8 text: 16-bit length (8-bit for sheet names), option byte, UTF-16.
    Bytes& text(const QString& s, bool shortLength = false)
    {
        // The length counts UTF-16 units, as does the loop below, so a character outside the basic
        // plane counts as two in both. The short form holds at most 255 units.
        shortLength ? u8(int(s.size())) : u16(int(s.size()));
        u8(1);
        for (QChar c : s) u16(c.unicode());
        return *this;
    }
};

// Frames data as a 16-bit type, a 16-bit length and the bytes themselves. Nothing is split here: a
// caller with more than 8224 bytes has to divide them into CONTINUE records first.
QByteArray Record(int type, const QByteArray& data)
{
    return Bytes().u16(type).u16(int(data.size())).raw(data).b;
}

// Starts the globals or a sheet. The kinds used here are 0x0005 for globals, 0x0010 for a
// worksheet and 0x0020 for a chart; Excel 8 adds eight bytes to the record.
QByteArray Bof(bool excel8, int kind)
{
    Bytes d;
    d.u16(excel8 ? 0x0600 : 0x0500).u16(kind).u16(0x0DBB).u16(0x07CC);
    if (excel8) d.u32(0).u32(6);
    return Record(0x0809, d.b);
}

// The defaults give an Excel 8 workbook with one worksheet, the 1900 date system and a size
// record. Cells are kept as finished records, so they must already suit the chosen version.
struct Book {
    bool excel8 = true;
    bool date1904 = false;
    bool chartFirst = false;
    bool withDimensions = true;
    bool locked = false;
    // Only written into the CODEPAGE record; no text is converted by it. Excel 5 cell texts must
    // be encoded to match by whoever fills the cells.
    int codePage = 1200;
    QStringList shared;
    // Written as they stand, each entry becoming one record. A non-empty `shared` would add a
    // table of its own, so only one of the two should be filled.
    QList<QByteArray> sstParts; // in place of `shared`: the table's record and its CONTINUE records
    QByteArray cells;           // the worksheet's cell records
};

// Globals, then the sheets: BOUNDSHEET offsets are fixed up once their places are known.
QByteArray WorkbookStream(const Book& book)
{
    QByteArray globals = Bof(book.excel8, 0x0005);
    // Comes straight after the opening record. The bytes are filler and the records that follow
    // stay unencrypted, so this record alone marks the workbook as locked.
    if (book.locked) globals += Record(0x002F, Bytes().u16(1).u16(1).u16(1).raw(QByteArray(48, '\x11')).b);
    globals += Record(0x0042, Bytes().u16(book.codePage).b);
    globals += Record(0x0022, Bytes().u16(book.date1904 ? 1 : 0).b);
    if (book.excel8) {
        // Both versions define format 164, so cell style 1 means a custom date in either. Excel 8
        // takes the code as UTF-16 text, Excel 5 as counted single bytes.
        globals += Record(0x041E, Bytes().u16(164).text(QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")).b);
    } else {
        const QByteArray code = "yyyy-mm-dd";
        globals += Record(0x041E, Bytes().u16(164).u8(int(code.size())).raw(code).b);
    }
    // Cell styles 0 (General), 1 (the custom date), 2 (built-in 22, date and time).
    for (int format : {0, 164, 22}) globals += Record(0x00E0, Bytes().u16(0).u16(format).raw(QByteArray(book.excel8 ? 16 : 12, '\0')).b);
    auto sheetRecord = [&](const QString& name, int type) {
        Bytes d;
        // The sheet's offset is a zero placeholder here, filled in at the end when the sizes of
        // the globals and of the earlier sheets are known.
        d.u32(0).u8(0).u8(type);
        if (book.excel8) {
            d.text(name, true);
        } else {
            const QByteArray n = name.toLatin1();
            d.u8(int(n.size())).raw(n);
        }
        return Record(0x0085, d.b);
    };
    // Runs parallel to `sheets`: entry i of one belongs to entry i of the other, so both must be
    // added to in the same order.
    QList<qsizetype> offsets; // where each BOUNDSHEET's offset field lies
    QList<QByteArray> sheets;
    if (book.chartFirst) {
        // Taken before the record is appended: the coming record starts at the current size, and
        // its offset field follows the four header bytes.
        offsets << globals.size() + 4;
        globals += sheetRecord(QStringLiteral("Chart1"), 2);
        sheets << Bof(book.excel8, 0x0020) + Record(0x000A, {});
    }
    offsets << globals.size() + 4;
    globals += sheetRecord(QStringLiteral("Rooms"), 0);
    QByteArray worksheet = Bof(book.excel8, 0x0010);
    if (book.withDimensions) {
        // States rows 0 to 20 and columns 0 to 10, ends excluded, whatever the cells hold. Excel 8
        // has 32-bit row numbers, Excel 5 16-bit ones.
        worksheet += book.excel8 ? Record(0x0200, Bytes().u32(0).u32(20).u16(0).u16(10).u16(0).b)
                                 : Record(0x0200, Bytes().u16(0).u16(20).u16(0).u16(10).u16(0).b);
    }
    worksheet += book.cells + Record(0x000A, {});
    sheets << worksheet;
    if (!book.shared.isEmpty()) {
        // Records hold at most 8224 bytes: a text's characters go on in the next record
        // behind an option byte, a text that would start in the last few bytes moves on.
        QList<Bytes> parts(1);
        // The table opens with two counts, the uses of its texts and the number of distinct texts;
        // both are set to the list's size.
        parts[0].u32(quint32(book.shared.size())).u32(quint32(book.shared.size()));
        for (const QString& s : book.shared) {
            // Five bytes are the length, the option byte and one character, so a text's header is
            // never parted from its first character. The new record begins with the text itself,
            // without an extra option byte.
            if (parts.last().b.size() > 8224 - 5) parts.append(Bytes());
            parts.last().u16(int(s.size())).u8(1);
            for (QChar c : s) {
                // A character needs two bytes. When they no longer fit, the next record opens with
                // option byte 1, which says the rest is still 16-bit.
                if (parts.last().b.size() > 8224 - 2) parts.append(Bytes().u8(1));
                parts.last().u16(c.unicode());
            }
        }
        for (qsizetype i = 0; i < parts.size(); ++i) globals += Record(i == 0 ? 0x00FC : 0x003C, parts.at(i).b);
    }
    for (qsizetype i = 0; i < book.sstParts.size(); ++i) globals += Record(i == 0 ? 0x00FC : 0x003C, book.sstParts.at(i));
    globals += Record(0x000A, {});
    QByteArray stream = globals;
    for (int i = 0; i < sheets.size(); ++i) {
        // The globals stay at the front of the stream, so the noted positions remain valid as
        // sheets are added. The size before appending is exactly where the sheet begins.
        qToLittleEndian(quint32(stream.size()), stream.data() + offsets[i]);
        stream += sheets[i];
    }
    return stream;
}

QByteArray Cell(int type, int row, int column, int xf, const QByteArray& rest)
{
    return Record(type, Bytes().u16(row).u16(column).u16(xf).raw(rest).b);
}

// Takes the 8-byte cached result, either a double or the bytes from Special, and adds an empty
// formula. The data is always 6 + 8 + 8 = 22 bytes, which the error test relies on to find such a
// record.
QByteArray Formula(int row, int column, int xf, const QByteArray& result)
{
    return Cell(0x0006, row, column, xf, Bytes().raw(result).u16(0).u32(0).u16(0).b);
}

// A formula result that is not a number: 0xFFFF in the last two bytes sets it apart from a double.
// Kind 0 is a text held in a following STRING record, 1 a boolean and 2 an error code.
QByteArray Special(int kind, int value) { return Bytes().u8(kind).u8(0).u8(value).u8(0).u16(0).u16(0xFFFF).b; }

// Returns the path, or an empty string if opening or writing fails. Every call in one directory
// overwrites the same file, so a workbook must be read before the next is written.
QString Write(const QTemporaryDir& dir, const QString& stream, const QByteArray& workbook)
{
    const QString path = dir.filePath(QStringLiteral("crafted.xls"));
    QFile f(path);
    const QByteArray bytes = CompoundFile::Single(stream, workbook);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
}

using sheettest::ExpectCells;
using sheettest::T;

Book Excel8Book()
{
    Book book;
    book.shared = {QStringLiteral("房号"), QStringLiteral("面积")};
    // Only its length of 300 goes into the records: 100 one-byte letters come first, then a
    // CONTINUE record switches to 16-bit for the other 200.
    const QString longText = QString(300, QChar(u'长'));
    // In the packed numbers bit 1 marks an integer and bit 0 a division by 100: 8950 shifted left
    // by two with both bits set reads as 89.5. The record with several numbers gives row 1, first
    // column 2, a style and value for each cell, then last column 3.
    book.cells = Cell(0x00FD, 0, 0, 0, Bytes().u32(0).b) + Cell(0x00FD, 0, 1, 0, Bytes().u32(1).b) +
                 Cell(0x0204, 0, 2, 0, Bytes().text(QStringLiteral("备注")).b) +
                 Cell(0x0203, 1, 0, 1, Bytes().f64(36525).b) +                                  // custom date
                 Cell(0x027E, 1, 1, 0, Bytes().u32((8950u << 2) | 0x03).b) +                   // 89.50 as hundredths
                 Record(0x00BD, Bytes().u16(1).u16(2).u16(0).u32(quint32(44270) << 2 | 0x02).u16(0).u32(quint32(-7) << 2 | 0x02).u16(3).b) +
                 Cell(0x0205, 2, 0, 0, Bytes().u8(1).u8(0).b) +                                // TRUE
                 Cell(0x0205, 2, 1, 0, Bytes().u8(7).u8(1).b) +                                // #DIV/0!
                 Formula(2, 2, 0, Special(1, 0)) +                                             // FALSE
                 Formula(2, 3, 0, Special(0, 0)) +                                             // a long text ...
                 Record(0x04BC, QByteArray(10, '\0')) +                                         // ... after its shared formula
                 Record(0x0207, Bytes().u16(int(longText.size())).u8(0).raw(QByteArray(100, 'a')).b) +
                 Record(0x003C, Bytes().u8(1).raw([&] { Bytes b; for (int i = 0; i < 200; ++i) b.u16(u'长'); return b.b; }()).b) +
                 Formula(2, 4, 2, Bytes().f64(44166.5).b) +                                    // date and time
                 Formula(2, 5, 0, Special(2, 7));                                              // an error
    return book;
}

TEST(XlsReader, CraftedRecordsReadAsTheSpreadsheetShowsThem)
{
    QTemporaryDir dir;
    struct Variant {
        const char* name;
        bool chartFirst;
        bool withDimensions;
    } const variants[] = {
        {"plain", false, true},
        {"a chart sheet first", true, true},
        {"no size record", false, false},
        {"a chart first and no size record", true, false},
    };
    // The cells are the same in each round; only the records around them change. "Rooms" must be
    // found even when a chart is listed before it.
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        Book book = Excel8Book();
        book.chartFirst = v.chartFirst;
        book.withDimensions = v.withDimensions;
        const SheetResult r = XlsReader().ReadFirstSheet(Write(dir, QStringLiteral("Workbook"), WorkbookStream(book)));
        ASSERT_TRUE(r.Ok()) << r.reason.toStdString();
        EXPECT_EQ(r.sheet.name, QStringLiteral("Rooms"));
        ExpectCells(r.sheet, {
            {"shared text", 0, 0, T::Text, "房号"},
            {"second shared text", 0, 1, T::Text, "面积"},
            {"the cell's own text", 0, 2, T::Text, "备注"},
            {"number with a custom date format", 1, 0, T::DateTime, "1999-12-31"},
            {"hundredths", 1, 1, T::Number, "89.5"},
            {"several numbers in one record", 1, 2, T::Number, "44270"},
            {"negative integer", 1, 3, T::Number, "-7"},
            {"boolean", 2, 0, T::Boolean, "TRUE"},
            {"error value", 2, 1, T::Empty, ""},
            {"formula's boolean", 2, 2, T::Boolean, "FALSE"},
            {"formula's date and time", 2, 4, T::DateTime, "2020-12-01 12:00:00"},
            {"formula's error", 2, 5, T::Empty, ""},
        });
        // Checked apart from the table because the text is built at run time; it shows that both
        // halves join across the change of character width.
        EXPECT_EQ(r.sheet.Cell(2, 3).AsString(), QString(100, QLatin1Char('a')) + QString(200, QChar(u'长')));
    }
}

QByteArray Utf16(const QString& s)
{
    Bytes b;
    for (QChar c : s) b.u16(c.unicode());
    return b.b;
}

// Lays out cells four to a row, cell i showing shared text i: text 2999 lands in row 749, column
// 3, and text 3000 in row 750, column 0.
QByteArray SharedTextCells(int count)
{
    QByteArray cells;
    for (int i = 0; i < count; ++i) cells += Cell(0x00FD, i / 4, i % 4, 0, Bytes().u32(quint32(i)).b);
    return cells;
}

TEST(XlsReader, SharedTextsReadWholeAcrossRecords)
{
    QTemporaryDir dir;
    Book book;
    // A text whose characters cross into the next record, which opens with its own
    // option byte (one byte per character, then two); formatting runs and phonetic data
    // passed over, the phonetic data itself crossing into the next record.
    Bytes first;
    first.u32(5).u32(5);
    first.text(QStringLiteral("房号"));
    // Option 0x09 is 16-bit characters plus formatting runs. The run count stands before the
    // characters, and the single four-byte run after them has to be skipped to reach the next
    // text.
    first.u16(2).u8(0x09).u16(1).raw(Utf16(QStringLiteral("面积"))).u32(0x00050000);
    // Promises six characters but gives three; the other three open the next record.
    first.u16(6).u8(0x00).raw("ABC");
    Bytes second;
    second.u8(0x01).raw(Utf16(QStringLiteral("DEF")));
    // Option 0x05 is 16-bit characters plus phonetic data, whose size of 6 stands before the
    // characters. Two of those bytes are here, four in the next record.
    second.u16(2).u8(0x05).u32(6).raw(Utf16(QStringLiteral("东区"))).raw("ph");
    Bytes third;
    // Phonetic data goes on without an option byte, since only split characters get one. Taking
    // "o" for an option byte would misplace the text after it.
    third.raw("onet");
    third.u16(2).u8(0x01).u16(0xD800).u16(u'x'); // half a character: a text cut short
    book.sstParts = {first.b, second.b, third.b};
    book.cells = SharedTextCells(5);
    const SheetResult r = XlsReader().ReadFirstSheet(Write(dir, QStringLiteral("Workbook"), WorkbookStream(book)));
    ASSERT_TRUE(r.Ok()) << r.reason.toStdString();
    ExpectCells(r.sheet, {
        {"plain", 0, 0, T::Text, "房号"},
        {"with formatting runs", 0, 1, T::Text, "面积"},
        {"split with a change of width", 0, 2, T::Text, "ABCDEF"},
        {"with phonetic data", 0, 3, T::Text, "东区"},
        {"half a character replaced", 1, 0, T::Text, "\xEF\xBF\xBDx"},
    });

    // Many texts and a long one: the table FreeXL is given runs over several records.
    Book many;
    for (int i = 0; i < 3000; ++i) many.shared << QStringLiteral("房%1").arg(i);
    // Its 10000 bytes exceed one record's 8224, so this text must be split wherever it starts. The
    // cells also run to row 750, far past the 20 rows the size record states.
    many.shared << QString(5000, QChar(u'长'));
    many.cells = SharedTextCells(int(many.shared.size()));
    const SheetResult m = XlsReader().ReadFirstSheet(Write(dir, QStringLiteral("Workbook"), WorkbookStream(many)));
    ASSERT_TRUE(m.Ok()) << m.reason.toStdString();
    EXPECT_EQ(m.sheet.Cell(0, 0).AsString(), QStringLiteral("房0"));
    EXPECT_EQ(m.sheet.Cell(749, 3).AsString(), QStringLiteral("房2999"));
    EXPECT_EQ(m.sheet.Cell(750, 0).AsString(), QString(5000, QChar(u'长')));
}

TEST(XlsReader, Excel5WorkbooksReadInTheirCodePage)
{
    QTemporaryDir dir;
    QStringEncoder gbk("GBK");
    const QByteArray owner = gbk.encode(QStringLiteral("张三"));
    const QByteArray title = gbk.encode(QStringLiteral("李四先生"));
    Book book;
    book.excel8 = false;
    book.codePage = 936;
    // Day 0 is 1904-01-01 in this system, so the value 1 below must read as 1904-01-02.
    book.date1904 = true;
    // Excel 5 texts have a 16-bit length counted in bytes and no option byte: two characters in
    // code page 936 give a length of 4.
    book.cells = Cell(0x0204, 0, 0, 0, Bytes().u16(int(owner.size())).raw(owner).b) +
                 Cell(0x0203, 0, 1, 1, Bytes().f64(1).b) +
                 Formula(0, 2, 0, Special(0, 0)) + Record(0x0207, Bytes().u16(int(title.size())).raw(title).b);
    const SheetResult r = XlsReader().ReadFirstSheet(Write(dir, QStringLiteral("Book"), WorkbookStream(book)));
    ASSERT_TRUE(r.Ok()) << r.reason.toStdString();
    ExpectCells(r.sheet, {
        {"text in code page 936", 0, 0, T::Text, "张三"},
        {"date in the 1904 system", 0, 1, T::DateTime, "1904-01-02"},
        {"formula's text in code page 936", 0, 2, T::Text, "李四先生"},
    });
}

TEST(XlsReader, ForeignLockedAndBrokenRecordsAreErrors)
{
    QTemporaryDir dir;
    Book locked = Excel8Book();
    locked.locked = true;
    Book cutTable = Excel8Book();
    cutTable.shared.clear();
    // The second text claims 400 characters but only two follow, and no CONTINUE record supplies
    // the rest.
    cutTable.sstParts = {Bytes().u32(2).u32(2).text(QStringLiteral("房号")).u16(400).u8(1).raw(Utf16(QStringLiteral("面积"))).b};
    const QByteArray shortTable = WorkbookStream(cutTable);
    QByteArray overlong = WorkbookStream(Excel8Book());
    // The last cell's record claims more than the format allows.
    const qsizetype last = overlong.lastIndexOf(QByteArray::fromHex("06001600"));
    ASSERT_GT(last, 0);
    qToLittleEndian(quint16(9000), overlong.data() + last + 2);
    QByteArray astray = WorkbookStream(Excel8Book());
    // The first match is the type of the only BOUNDSHEET record; four bytes on is its offset
    // field, now set far beyond the end of the stream.
    const qsizetype sheet = astray.indexOf(QByteArray::fromHex("8500"));
    ASSERT_GT(sheet, 0);
    qToLittleEndian(quint32(0x00FFFFFF), astray.data() + sheet + 4);
    QByteArray badText = WorkbookStream(Excel8Book());
    // The first text names a shared text the table does not hold.
    const qsizetype sst = badText.indexOf(QByteArray::fromHex("fd000a00"));
    ASSERT_GT(sst, 0);
    qToLittleEndian(quint32(9), badText.data() + sst + 10);
    struct Case {
        const char* name;
        QString stream;
        QByteArray workbook;
        SheetError error;
    } const cases[] = {
        {"a compound file of another kind", QStringLiteral("WordDocument"), WorkbookStream(Excel8Book()), SheetError::NotWorkbook},
        {"locked by a password", QStringLiteral("Workbook"), WorkbookStream(locked), SheetError::PasswordProtected},
        {"a record longer than the format allows", QStringLiteral("Workbook"), overlong, SheetError::Damaged},
        {"a sheet outside the stream", QStringLiteral("Workbook"), astray, SheetError::Damaged},
        {"a shared text it lacks", QStringLiteral("Workbook"), badText, SheetError::Damaged},
        {"a table of texts cut short", QStringLiteral("Workbook"), shortTable, SheetError::Damaged},
        {"a version before Excel 5", QStringLiteral("Workbook"), Record(0x0809, Bytes().u16(0x0400).u16(5).b), SheetError::NotWorkbook},
        {"no records", QStringLiteral("Workbook"), QByteArray(64, '\0'), SheetError::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetResult r = XlsReader().ReadFirstSheet(Write(dir, c.stream, c.workbook));
        EXPECT_EQ(r.error, c.error) << r.reason.toStdString();
        // Every failure must also carry a reason in words, not just its error code.
        EXPECT_FALSE(r.reason.isEmpty());
    }
}

} // namespace

/*
 * Checks that report templates survive the way to a stream or file and back, and that bad input or
 * a failed save leaves the earlier template as it was. Most tests build a template either through
 * a grid or as a raw TemplateSpec, whose fields can be set to values the grid would not write. The
 * bytes are loaded into a second grid, saved again, and compared or taken apart with
 * ParseTemplate. The file tests add the errors of the file system, and the last test covers how
 * the length of an embedded BMP is found.
 */
#include "reports/ReportStream.h"
#include "reports/tests/ReportTestSupport.h"
#include "tests/support/Responders.h"

#include "platform/os/Cp936.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>

#include <functional>
#include <sys/resource.h>

using namespace zq::reports;
using namespace zq::reports::test;

namespace {

// Texts in a template are stored in code page 936, while the literals here are UTF-8. Raw specs
// need the stored form.
QByteArray Cp936(const char* utf8)
{
    return zq::ToCp936(QString::fromUtf8(utf8));
}

TEST(TemplateStream, AWrittenStreamBeginsWithTheMarkAndZoom100)
{
    GridFixture f;
    // NewTable takes the columns first and then the lines, the reverse of GridSpec and of the
    // (line, cell) pairs used by cell and select.
    f.grid.NewTable(2, 1);
    f.grid.SetZoom(75);
    const QByteArray bytes = Save(f.grid);
    // The mark is 0xAA57 with its low byte first, followed by the zoom as a 32-bit number: 0x64 is
    // 100. The length of 6 is given because the bytes contain zeros, at which a plain literal
    // would end.
    EXPECT_EQ(bytes.left(6), QByteArray("\x57\xAA\x64\x00\x00\x00", 6));
    // The 100 goes into the stream only; saving must not change the zoom the user is looking at.
    EXPECT_EQ(f.grid.Zoom, 75);
}

TEST(TemplateStream, ARichTemplateReadsBackToTheSameBytes)
{
    GridFixture f;
    BuildRichTemplate(f);
    const QByteArray first = Save(f.grid);
    GridFixture g;
    QBuffer in;
    in.setData(first);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(g.grid.LoadFromStream(in));
    // Comparing bytes covers every stored field at once. The checks that follow guard against a
    // value lost in the same way by both saves.
    EXPECT_EQ(Save(g.grid), first);
    EXPECT_EQ(g.cell(0, 0)->Text(), QStringLiteral("物业收费单"));
    // The covered cells must be linked to cells of the grid that was read, not to those of the
    // grid that was saved.
    EXPECT_EQ(g.cell(0, 2)->CoveredCells, QList<TReportCell*>{g.cell(1, 2)});
    EXPECT_FALSE(g.cell(1, 1)->Picture().isNull());
    EXPECT_EQ(g.cell(1, 1)->Picture().pixel(3, 2), qRgb(10, 200, 30));
    EXPECT_EQ(g.grid.PaperSize, 256);
    EXPECT_EQ(g.grid.Orientation, 2);
    // A stream that held a picture when read holds the very same bytes when written.
    TemplateSpec spec;
    // ParseTemplate gives the stored fields themselves, so the picture's bytes can be compared
    // without going through the grid's loader.
    ASSERT_TRUE(ParseTemplate(first, spec));
    EXPECT_EQ(spec.lines[1].cells[1].pictureFlag, 1);
    EXPECT_EQ(spec.lines[1].cells[1].picture, f.cell(1, 1)->PictureBmp());
}

TEST(TemplateStream, ACoveredCellNamesItsOwnerAndOthersNone)
{
    GridFixture f;
    f.grid.NewTable(3, 2);
    f.select({{0, 2}, {1, 2}});
    f.grid.CombineCell();
    TemplateSpec spec;
    ASSERT_TRUE(ParseTemplate(Save(f.grid), spec));
    const CellSpec& covered = spec.lines[1].cells[2];
    // The link is stored at both ends: the covered cell (1, 2) names its owner (0, 2), and the
    // owner lists (1, 2).
    EXPECT_EQ(qMakePair(covered.ownerLine, covered.ownerCell), qMakePair(0, 2));
    EXPECT_EQ(spec.lines[0].cells[2].covered, (QList<QPair<qint32, qint32>>{{1, 2}}));
    // The other five of the six cells, the owner among them, since owning a cell does not make it
    // covered. Both numbers are -1 where there is no owner.
    for (auto [l, c] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}) {
        SCOPED_TRACE(testing::Message() << l << "," << c);
        EXPECT_EQ(spec.lines[l].cells[c].ownerLine, -1);
        EXPECT_EQ(spec.lines[l].cells[c].ownerCell, -1);
    }
}

TEST(TemplateStream, OlderVersionsAreReadAndWrittenAsTheNewest)
{
    // The format is set in both rounds but comes back only from the second version; the first
    // gives an empty one. Saving either produces the newest mark, with the picture flag 0 in each
    // cell.
    for (quint16 magic : {kMagicV1, kMagicV2}) {
        SCOPED_TRACE(magic);
        TemplateSpec spec = GridSpec(2, 2);
        spec.magic = magic;
        spec.lines[0].cells[0].text = Cp936("旧模板");
        spec.lines[1].cells[1].format = "0.00";
        GridFixture f;
        QBuffer in;
        in.setData(spec.Bytes());
        in.open(QIODevice::ReadOnly);
        ASSERT_TRUE(f.grid.LoadFromStream(in));
        EXPECT_EQ(f.cell(0, 0)->Text(), QStringLiteral("旧模板"));
        EXPECT_EQ(f.cell(1, 1)->DisplayFormat, magic == kMagicV2 ? QByteArray("0.00") : QByteArray());
        TemplateSpec again;
        ASSERT_TRUE(ParseTemplate(Save(f.grid), again));
        EXPECT_EQ(again.magic, kMagicV3);
        for (const LineSpec& l : again.lines)
            for (const CellSpec& c : l.cells)
                EXPECT_EQ(c.pictureFlag, 0);
        EXPECT_EQ(again.lines[1].cells[1].format, magic == kMagicV2 ? QByteArray("0.00") : QByteArray());
        EXPECT_TRUE(again.lines[0].cells[1].format.isEmpty());
    }
}

TEST(TemplateStream, StoredGeometryIsWorkedOutAfresh)
{
    TemplateSpec spec = GridSpec(2, 2);
    // The left margin is 40 and the top margin 30, which is where the first cell must begin
    // whatever rectangle is stored for it.
    spec.marginPx[0] = 40;
    spec.marginPx[1] = 30;
    for (LineSpec& l : spec.lines)
        for (CellSpec& c : l.cells) {
            // Values that fit no layout: if the reader used one of them, the rectangles expected
            // below would come out wrong.
            c.rect = TRect{-7, 999, 3, 4};
            c.minHeight = 500;
            c.left = 12345;
        }
    spec.lines[1].top = -50;
    spec.lines[1].cells[0].width = 60;
    GridFixture f;
    QBuffer in;
    in.setData(spec.Bytes());
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(f.grid.LoadFromStream(in));
    EXPECT_EQ(f.cell(0, 0)->CellRect, (TRect{40, 30, 140, 50}));
    EXPECT_EQ(f.cell(0, 1)->CellRect, (TRect{140, 30, 240, 50}));
    EXPECT_EQ(f.cell(1, 0)->CellRect, (TRect{40, 50, 100, 70}));
    EXPECT_EQ(f.cell(1, 1)->CellRect, (TRect{100, 50, 200, 70}));
    EXPECT_EQ(f.cell(1, 1)->MinHeight, 20);
}

TEST(TemplateStream, TextsOfUpTo3000BytesRoundTrip)
{
    TemplateSpec spec = GridSpec(1, 1);
    QByteArray text;
    // The character takes two bytes in code page 936, so 1500 of them end exactly at 3000, the
    // longest text accepted. One byte more is among the malformed streams below.
    while (text.size() < 3000)
        text += Cp936("汉");
    spec.lines[0].cells[0].text = text;
    spec.lines[0].cells[0].format = QByteArray(3000, '0');
    GridFixture f;
    QBuffer in;
    in.setData(spec.Bytes());
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(f.grid.LoadFromStream(in));
    EXPECT_EQ(f.cell(0, 0)->CellText, text);
    TemplateSpec again;
    ASSERT_TRUE(ParseTemplate(Save(f.grid), again));
    EXPECT_EQ(again.lines[0].cells[0].text, text);
    EXPECT_EQ(again.lines[0].cells[0].format.size(), 3000);
}

TEST(TemplateStream, ATextEndsAtItsFirstZeroByte)
{
    TemplateSpec spec = GridSpec(1, 1);
    // The length 5 is needed to get the zero byte and what follows it into the array; without it
    // the literal would end after "ab".
    spec.lines[0].cells[0].text = QByteArray("ab\0cd", 5);
    GridFixture f;
    QBuffer in;
    in.setData(spec.Bytes());
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(f.grid.LoadFromStream(in));
    EXPECT_EQ(f.cell(0, 0)->CellText, QByteArray("ab"));
}

// Each malformed stream is refused and leaves the grid holding the template it had.
TEST(TemplateStream, MalformedStreamsAreRefused)
{
    const TemplateSpec sound = GridSpec(3, 2);
    const QByteArray soundBytes = sound.Bytes();
    // Each case changes its own copy of a sound template, so the one change is the reason for the
    // refusal.
    auto with = [&](const std::function<void(TemplateSpec&)>& change) {
        TemplateSpec s = sound;
        change(s);
        return s.Bytes();
    };
    // Links two cells correctly at both ends. Cases built with it pass the check for one-way
    // links, so that the rule they are about is the one that refuses them.
    auto cover = [](TemplateSpec& s, int ol, int oc, int l, int c) {
        s.lines[ol].cells[oc].covered << qMakePair(l, c);
        s.lines[l].cells[c].ownerLine = ol;
        s.lines[l].cells[c].ownerCell = oc;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        // Otherwise a part of the exception's detail, which shows that the stream was refused for
        // the intended reason and not by some earlier check.
        const char* detail; // nullptr: a wrong mark, refused with the message
    } cases[] = {
        {"wrong mark", with([](TemplateSpec& s) { s.magic = 0xAA58; }), nullptr},
        {"empty stream", QByteArray(), nullptr},
        {"negative line count", with([](TemplateSpec& s) { s.lineCount = -1; }), "line count -1"},
        {"line count beyond the stream", with([](TemplateSpec& s) { s.lineCount = 0x7FFFFFFF; }), "beyond the stream"},
        {"a line of 0 cells", with([](TemplateSpec& s) { s.cellCounts = QList<qint32>{2, 0, 2}; }), "a line of 0 cells"},
        {"negative cell count", with([](TemplateSpec& s) { s.cellCounts = QList<qint32>{2, -3, 2}; }), "cell count -3"},
        {"cell count beyond the stream", with([](TemplateSpec& s) { s.cellCounts = QList<qint32>{2, 100000, 2}; }),
         "beyond the stream"},
        {"text length 3001", with([](TemplateSpec& s) { s.lines[1].cells[0].text = QByteArray(3001, 'a'); }),
         "text length 3001"},
        {"negative text length", with([](TemplateSpec& s) { s.lines[1].cells[0].textLength = -1; }), "text length -1"},
        {"text longer than the stream", with([](TemplateSpec& s) { s.lines[2].cells[1].textLength = 2000; }),
         "ends within the text"},
        {"format length 3001", with([](TemplateSpec& s) { s.lines[0].cells[1].format = QByteArray(3001, '0'); }),
         "format length 3001"},
        {"owner out of range", with([](TemplateSpec& s) {
             s.lines[1].cells[0].ownerLine = 3;
             s.lines[1].cells[0].ownerCell = 0;
         }),
         "owner (3, 0) outside"},
        {"owner cell out of range", with([](TemplateSpec& s) {
             s.lines[1].cells[0].ownerLine = 0;
             s.lines[1].cells[0].ownerCell = 2;
         }),
         "owner (0, 2) outside"},
        {"covered cell out of range", with([](TemplateSpec& s) { s.lines[0].cells[0].covered << qMakePair(1, 9); }),
         "covered cell (1, 9) outside"},
        {"negative covered count", with([](TemplateSpec& s) { s.lines[0].cells[0].coveredCount = -2; }),
         "covered count -2"},
        {"one-way link: the owner does not list the cell", with([](TemplateSpec& s) {
             s.lines[1].cells[0].ownerLine = 0;
             s.lines[1].cells[0].ownerCell = 0;
         }),
         "its owner does not list"},
        {"one-way link: the cell names no owner", with([](TemplateSpec& s) { s.lines[0].cells[0].covered << qMakePair(1, 0); }),
         "names another owner"},
        {"a cell listed twice", with([&](TemplateSpec& s) {
             // The link is sound at first; the second entry for the same cell makes the list
             // longer than the cells that name this owner. It is refused with the same detail as a
             // one-way link.
             cover(s, 0, 0, 1, 0);
             s.lines[0].cells[0].covered << qMakePair(1, 0);
         }),
         "its owner does not list"},
        {"self-cover", with([&](TemplateSpec& s) { cover(s, 1, 1, 1, 1); }), "covered by itself"},
        {"a covered owner", with([&](TemplateSpec& s) {
             // Cell (1, 0) is covered by (0, 0) and covers (2, 0) itself. Covering goes one level
             // deep, so such a chain is refused.
             cover(s, 0, 0, 1, 0);
             cover(s, 1, 0, 2, 0);
         }),
         "an owner that is covered"},
        {"a cycle", with([&](TemplateSpec& s) {
             // Each of the two cells owns the other. The rule against covered owners catches this
             // as well, with no separate search for cycles.
             cover(s, 0, 1, 1, 1);
             cover(s, 1, 1, 0, 1);
         }),
         "an owner that is covered"},
        {"a covered cell above its owner", with([&](TemplateSpec& s) { cover(s, 2, 0, 1, 0); }), "not below its owner"},
        {"a covered cell beside its owner", with([&](TemplateSpec& s) { cover(s, 1, 0, 1, 1); }), "not below its owner"},
        {"BMP larger than the stream", with([](TemplateSpec& s) {
             // The headers are whole and announce the full picture, but half of the bytes are
             // there.
             QByteArray bmp = BmpOf(40, 40, qRgb(1, 2, 3));
             s.lines[2].cells[1].pictureFlag = 1;
             s.lines[2].cells[1].picture = bmp.left(bmp.size() / 2);
         }),
         "picture"},
        {"a picture that is no BMP", with([](TemplateSpec& s) {
             s.lines[0].cells[0].pictureFlag = 1;
             s.lines[0].cells[0].picture = QByteArray(200, 'x');
         }),
         "picture"},
        {"negative cell width", with([](TemplateSpec& s) { s.lines[0].cells[0].width = -5; }), "cell width -5"},
        {"huge line height", with([](TemplateSpec& s) { s.lines[1].dragged = 0x40000000; }), "line height"},
        {"negative border width", with([](TemplateSpec& s) { s.lines[1].cells[1].borderWidth[2] = -1; }),
         "border width -1"},
        {"negative page width", with([](TemplateSpec& s) { s.page[0] = -758; }), "page width"},
    };

    // The grid starts with a template of its own, with an unusual page size and a known text, so
    // that a load which fails halfway and has already replaced something shows up.
    auto check = [](const char* name, const QByteArray& bytes, const char* detail) {
        SCOPED_TRACE(name);
        GridFixture f;
        f.grid.NewTable(2, 2);
        f.cell(0, 0)->SetCellText("keep");
        f.grid.SetPageSize(321, 654);
        const QByteArray before = Save(f.grid);
        zqtest::ScopedResponder responder;
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        // The two kinds of refusal reach the user differently. A wrong mark makes LoadFromStream
        // show the message itself and return false; a stream with the right mark but bad content
        // throws, and no message has been shown by then.
        if (detail) {
            try {
                f.grid.LoadFromStream(in);
                // Reached when nothing was thrown: the malformed stream was accepted.
                ADD_FAILURE() << "read without complaint";
            } catch (const ETemplateFormatError& e) {
                // The detail is for whoever looks into the fault, while what() carries the general
                // message for the user. An empty expected detail is contained in any text, so it
                // accepts whatever reason is given.
                EXPECT_TRUE(e.detail().contains(QLatin1String(detail))) << e.detail().toStdString();
                EXPECT_STREQ(e.what(), "格式不正确");
            }
            EXPECT_TRUE(responder.messages().empty());
        } else {
            EXPECT_FALSE(f.grid.LoadFromStream(in));
            EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("格式不正确")});
        }
        // Equal bytes mean that the old template is complete, not just the two values checked
        // after it.
        EXPECT_EQ(Save(f.grid), before);
        EXPECT_EQ(f.grid.PageWidth, 321);
        EXPECT_EQ(f.cell(0, 0)->CellText, QByteArray("keep"));
    };
    for (const Case& c : cases)
        check(c.name, c.bytes, c.detail);

    // Cut short anywhere: in the header, in the counts, in a line record, in a cell
    // record, in the trailer.
    for (qsizetype at : {qsizetype(1), qsizetype(7), qsizetype(50), qsizetype(59), qsizetype(66), qsizetype(100),
                         qsizetype(300), soundBytes.size() / 2, soundBytes.size() - 20, soundBytes.size() - 1}) {
        // A named string, because check is given a pointer into it.
        const std::string name = "cut at " + std::to_string(at);
        // The mark takes two bytes. Cut at 1, the stream has no whole mark and counts as a wrong
        // one; from 2 on the mark is right and the missing rest has to throw. Which detail is
        // given depends on the place of the cut, so none is asked for.
        check(name.c_str(), soundBytes.left(at), at < 2 ? nullptr : "");
    }
}

TEST(TemplateFiles, AFailedSaveKeepsTheOldTemplate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bill.rpt"));
    GridFixture old;
    old.grid.NewTable(2, 2);
    old.grid.SaveToFile(path);
    const QByteArray kept = Save(old.grid);

    GridFixture f;
    BuildRichTemplate(f);
    // At 24 bits a pixel this picture alone would be 270,000 bytes, far beyond the limit set
    // below.
    f.cell(1, 1)->SetPicture(QImage::fromData(BmpOf(300, 300, qRgb(9, 9, 9)), "BMP"));
    // The file system refuses files beyond the old template's size.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // The 100 bytes to spare let the write begin and then fail partway, the case in which saving
    // straight over the old file would destroy it. Only the soft limit is lowered, so the process
    // may raise it again without special rights.
    small.rlim_cur = rlim_t(kept.size() + 100);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
    // SaveToFile can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString said;
    try {
        f.grid.SaveToFile(path);
    } catch (const EFCreateError& e) {
        said = QString::fromStdString(e.what());
    }
    // Put back before any check, since the limit holds for the whole process and for other files
    // it writes. The limit goes first and the signal second, so the default action is not in force
    // while the limit is still small.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(said, QStringLiteral("不能创建文件\"%1\",磁盘空间可能不够,或该文件正被其它程序使用").arg(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kept);
    // Hidden files are listed too, so a partly written copy left beside the template would be
    // found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("bill.rpt")});
}

TEST(TemplateFiles, SavedFilesReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.rpt"));
    GridFixture f;
    BuildRichTemplate(f);
    f.grid.SaveToFile(path);
    GridFixture g;
    ASSERT_TRUE(g.grid.LoadFromFile(path));
    // Both sides are saved from memory, so the comparison is of what was loaded with what was
    // meant to be stored.
    EXPECT_EQ(Save(g.grid), Save(f.grid));
}

// A template file that cannot be read or written is named to the clerk, with why.
TEST(TemplateFiles, AFileThatCannotBeOpenedOrCreatedIsNamed)
{
    QTemporaryDir dir;
    GridFixture g;
    const QString missing = dir.filePath(QStringLiteral("missing.rpt"));
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/t.rpt"));
    const QString folder = dir.filePath(QStringLiteral("taken.rpt"));
    // A folder takes the very name the template is to be saved under, so the third case fails
    // although the folder around it exists.
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* name;
        std::function<void()> attempt;
        QString said;
    } const cases[] = {
        {"a missing file", [&] { g.grid.LoadFromFile(missing); },
         QStringLiteral("不能打开文件\"%1\",该文件不存在").arg(missing)},
        {"into a missing folder", [&] { g.grid.SaveToFile(nowhere); },
         QStringLiteral("不能创建文件\"%1\",该文件夹不存在").arg(nowhere)},
        {"over a folder of the same name", [&] { g.grid.SaveToFile(folder); },
         QStringLiteral("不能创建文件\"%1\",已有同名的文件夹").arg(folder)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case: if nothing is thrown, it stays empty and the comparison fails.
        QString said;
        try {
            c.attempt();
        } catch (const EFOpenError& e) {
            said = QString::fromStdString(e.what());
        } catch (const EFCreateError& e) {
            // Reading and writing fail with different exception types, so both are caught, and the
            // expected text shows which one came.
            said = QString::fromStdString(e.what());
        }
        EXPECT_EQ(said, c.said);
    }
}

TEST(BmpExtent, FollowsTheHeaders)
{
    const QByteArray bmp = BmpOf(5, 3, qRgb(1, 2, 3));
    // The length comes from the headers, not from the size passed in, which is only an upper
    // bound. With 50 bytes more the answer is the same; with one byte fewer the picture is not all
    // there and the answer is -1.
    EXPECT_EQ(BmpExtent(bmp.constData(), bmp.size()), bmp.size());
    EXPECT_EQ(BmpExtent(bmp.constData(), bmp.size() + 50), bmp.size());
    EXPECT_EQ(BmpExtent(bmp.constData(), bmp.size() - 1), -1);
    QByteArray huge = bmp;
    // Bytes 22 to 25 hold the height, lowest byte first, and become 0x7FFFFFFF, or 2,147,483,647
    // rows. BMP rows are padded to at least 4 bytes, so the total does not fit in 32 bits; a
    // product that wrapped around could look small enough to pass.
    huge[22] = '\xff'; // a height of millions of rows
    huge[23] = '\xff';
    huge[24] = '\xff';
    huge[25] = '\x7f';
    EXPECT_EQ(BmpExtent(huge.constData(), huge.size()), -1);
}

} // namespace

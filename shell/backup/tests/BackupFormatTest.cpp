/*
 * Checks the building blocks of the container format against tables of literal inputs and results:
 * packed dates, stored names, volume file names, file patterns and zlib blocks. The tests share no
 * state, and a table row runs under SCOPED_TRACE, so a failure names its row. Dates are taken in
 * both directions, names pass through FlattenName first and IsSafeFileName second, and compressed
 * blocks are held against the output of Compress2.
 */
#include "shell/backup/BackupFormat.h"
#include "shell/backup/tests/BackupTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace zq::backup;
using namespace zq::backup::test;

namespace {

// The packed form carries no time zone. With local time, the fields expected in the tables are the
// very numbers passed here, whatever zone the machine runs in.
QDateTime Local(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// From the top bit down the fields are year minus 1980 (7 bits), month (4), day (5), hour (5),
// minute (6) and halved seconds (5), so second 53 is stored as 26. Times out of range are clamped:
// 1975 gives 0x00210000, midnight of 1 January 1980, and 2200 gives 31 December 2107, 23:59:58,
// the last moment the fields can hold.
TEST(PackFileDate, PacksLocalTimeWithTwoSecondSteps)
{
    struct Case {
        const char* name;
        QDateTime time;
        quint32 packed;
    } cases[] = {
        {"first day", Local(1980, 1, 1, 0, 0, 0), 0x00210000},
        {"odd second rounds down", Local(2008, 3, 14, 9, 26, 53), (28u << 25) | (3u << 21) | (14u << 16) | (9u << 11) | (26u << 5) | 26u},
        {"last second of a day", Local(2023, 12, 31, 23, 59, 59), (43u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u},
        {"year with the sign bit", Local(2050, 6, 1, 12, 0, 0), (70u << 25) | (6u << 21) | (1u << 16) | (12u << 11)},
        {"before 1980", Local(1975, 5, 5, 5, 5, 5), 0x00210000},
        {"after 2107", Local(2200, 1, 1, 0, 0, 0), (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quint32(PackFileDate(c.time)), c.packed);
        const QDateTime back = UnpackFileDate(qint32(c.packed));
        ASSERT_TRUE(back.isValid());
        // Packed values are compared, not times, because packing drops the odd second and clamps:
        // 09:26:53 comes back as 09:26:52, which packs to the same number.
        EXPECT_EQ(PackFileDate(back), qint32(c.packed));
    }
}

// These values fit their bit fields but name no real moment: 13 fits the 4 bits of the month, and
// a seconds field of 30 means second 60. Zero fails because its month and day are 0. The result
// must be an invalid QDateTime, not a date rolled over into the next month.
TEST(PackFileDate, UnpacksOnlyValidFields)
{
    struct Case {
        const char* name;
        quint32 packed;
    } cases[] = {
        {"zero", 0},
        {"month 13", (1u << 25) | (13u << 21) | (1u << 16)},
        {"February 30", (1u << 25) | (2u << 21) | (30u << 16)},
        {"hour 24", (1u << 25) | (1u << 21) | (1u << 16) | (24u << 11)},
        {"minute 60", (1u << 25) | (1u << 21) | (1u << 16) | (60u << 5)},
        {"second 60", (1u << 25) | (1u << 21) | (1u << 16) | 30u},
        {"all bits", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(UnpackFileDate(qint32(c.packed)).isValid());
    }
}

TEST(PackFileDate, OrdersAcrossTheSignBit)
{
    const qint32 y2020 = PackFileDate(Local(2020, 1, 1, 0, 0, 0));
    const qint32 y2050 = PackFileDate(Local(2050, 1, 1, 0, 0, 0));
    // 2020 packs from 40 << 25 and stays positive, while 2050 packs from 70 << 25, which sets bit
    // 31 and makes the qint32 negative. A plain signed comparison would put 2050 before 2020, so
    // dates have to be ordered through FileDateBefore.
    ASSERT_LT(y2050, 0);
    EXPECT_TRUE(FileDateBefore(y2020, y2050));
    EXPECT_FALSE(FileDateBefore(y2050, y2020));
    EXPECT_FALSE(FileDateBefore(y2020, y2020));
}

// Both kinds of slash separate folders on any platform, and what follows the last one is the flat
// name. A colon does not separate: "d:room.db" stays whole and is then refused. Flattening alone
// is therefore not enough, since it can still leave an empty name, a dot name, a drive or a zero
// character.
TEST(StoredNames, FlattenAndCheck)
{
    struct Case {
        const char* name;
        QString stored;
        QString flat;
        bool safe;
    } cases[] = {
        {"windows path", QStringLiteral("c:\\zq\\data\\zqroom.db"), QStringLiteral("zqroom.db"), true},
        {"unix path", QStringLiteral("/srv/zq/data/zqroom.db"), QStringLiteral("zqroom.db"), true},
        {"mixed separators", QStringLiteral("c:\\a/b\\c.db"), QStringLiteral("c.db"), true},
        {"climbing path keeps its file name", QStringLiteral("..\\..\\..\\etc\\passwd"), QStringLiteral("passwd"), true},
        {"bare name", QStringLiteral("room.db"), QStringLiteral("room.db"), true},
        {"empty", QString(), QString(), false},
        {"dot", QStringLiteral("."), QStringLiteral("."), false},
        {"dot dot", QStringLiteral(".."), QStringLiteral(".."), false},
        {"ends in dot dot", QStringLiteral("c:\\zq\\.."), QStringLiteral(".."), false},
        {"ends in a separator", QStringLiteral("/srv/zq/"), QString(), false},
        {"drive only", QStringLiteral("c:"), QStringLiteral("c:"), false},
        {"drive relative", QStringLiteral("d:room.db"), QStringLiteral("d:room.db"), false},
        {"zero character", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlattenName(c.stored), c.flat);
        EXPECT_EQ(IsSafeFileName(c.flat), c.safe);
    }
}

// What follows the last dot of the file name is replaced by the volume number, padded to three
// digits. A dot in a folder does not count, but one inside a dated name does: "10.30" plus the
// text after it becomes "10.002".
TEST(VolumeNames, ReplaceTheExtension)
{
    struct Case {
        const char* name;
        QString previous;
        int number;
        QString next;
    } cases[] = {
        {"extension replaced", QStringLiteral("/mnt/a/data.bak"), 2, QStringLiteral("/mnt/a/data.002")},
        {"later volumes", QStringLiteral("/mnt/a/data.002"), 3, QStringLiteral("/mnt/a/data.003")},
        {"no extension", QStringLiteral("/mnt/a/data"), 2, QStringLiteral("/mnt/a/data.002")},
        {"dot in a folder only", QStringLiteral("/mnt/a.b/data"), 2, QStringLiteral("/mnt/a.b/data.002")},
        {"the time of a dated name", QStringLiteral("/b/物业voradov2008-01-02 10.30备份文件"), 2, QStringLiteral("/b/物业voradov2008-01-02 10.002")},
        {"three digits", QStringLiteral("x.bak"), 12, QStringLiteral("x.012")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VolumeFileName(c.previous, c.number), c.next);
    }
}

// Case is ignored, a question mark takes exactly one character, and "*.*" also matches a name
// without a dot. For "*a*b" against "xaxxab" the second star has to stretch over "xxa" before the
// final b fits.
TEST(FilePattern, MatchesLikeTheFileSystemOfTheBackups)
{
    struct Case {
        const char* name;
        QString pattern;
        QString file;
        bool match;
    } cases[] = {
        {"star dot star without a dot", QStringLiteral("*.*"), QStringLiteral("README"), true},
        {"extension", QStringLiteral("*.db"), QStringLiteral("ZQRoom.DB"), true},
        {"other extension", QStringLiteral("*.db"), QStringLiteral("ZQRoom.mb"), false},
        {"question mark", QStringLiteral("room?.db"), QStringLiteral("room1.db"), true},
        {"question mark needs a character", QStringLiteral("room?.db"), QStringLiteral("room.db"), false},
        {"star in the middle", QStringLiteral("sys_*_table.db"), QStringLiteral("SYS_USER_TABLE.DB"), true},
        {"exact", QStringLiteral("a.db"), QStringLiteral("a.dbx"), false},
        {"backtracking", QStringLiteral("*a*b"), QStringLiteral("xaxxab"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchFilePattern(c.pattern, c.file), c.match);
    }
}

// Every block is a fresh zlib stream: a reused compressor must give the
// bytes compress2() gives, block after block.
TEST(Blocks, CompressLikeCompress2AtEveryLevel)
{
    // The inputs alternate between highly compressible, random and one-byte data, so state left in
    // the deflater by one block would show up in the next.
    const QByteArray inputs[] = {QByteArray(1, 'x'), QByteArray(16384, '\0'), TableBytes(16384, 1),
                                 RandomBytes(16384, 2), QByteArray(1, '\0'), TableBytes(700, 3)};
    for (int level : {0, 1, Z_DEFAULT_COMPRESSION, 9}) {
        SCOPED_TRACE(level);
        Deflater deflater(level);
        ASSERT_TRUE(deflater.ok());
        for (const QByteArray& in : inputs) {
            SCOPED_TRACE(in.size());
            QByteArray out(kBlockSize, '\0');
            int len = 0;
            const BlockKind kind = deflater.compress(in.constData(), int(in.size()), out.data(), len);
            const QByteArray expected = Compress2(in, level);
            // The expected size decides the kind. At level 0 zlib stores the data and adds its own
            // framing, so a 16384-byte input no longer fits and must be reported as Raw; a stream
            // of exactly kBlockSize still counts as Compressed.
            if (expected.size() <= kBlockSize) {
                ASSERT_EQ(kind, BlockKind::Compressed);
                EXPECT_EQ(out.left(len), expected);
            } else {
                EXPECT_EQ(kind, BlockKind::Raw);
            }
        }
    }
}

TEST(Blocks, InflateOnlyWholeStreamsThatFit)
{
    const QByteArray table = TableBytes(16384, 4);
    const QByteArray good = Compress2(table, 6);
    QByteArray badCheck = good;
    // The last byte belongs to the Adler-32 checksum that closes a zlib stream. XOR with a nonzero
    // value is certain to change it while the compressed data stay intact.
    badCheck[badCheck.size() - 1] = char(badCheck[badCheck.size() - 1] ^ 0x55);
    struct Case {
        const char* name;
        QByteArray in;
        bool ok;
    } cases[] = {
        {"whole block", good, true},
        {"empty stream", Compress2(QByteArray(), 6), true},
        {"one byte too many", Compress2(QByteArray(16385, 'a'), 6), false},
        {"cut short", good.left(good.size() / 2), false},
        {"no checksum", good.left(good.size() - 4), false},
        {"wrong checksum", badCheck, false},
        {"not zlib", QByteArray("plain text, not a zlib stream"), false},
        {"nothing", QByteArray(), false},
    };
    // One inflater serves all rows, so a row also runs on whatever state the rows before it left,
    // failed ones included.
    Inflater inflater;
    ASSERT_TRUE(inflater.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray out(kBlockSize, '\0');
        int len = -1;
        EXPECT_EQ(inflater.inflate(c.in.constData(), int(c.in.size()), out.data(), len), c.ok);
        // Content is compared for the full block; for the empty stream, being accepted is the
        // whole check.
        if (c.ok && c.in == good) {
            EXPECT_EQ(out.left(len), table);
        }
    }
}

} // namespace

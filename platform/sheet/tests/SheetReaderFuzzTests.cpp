#include "platform/sheet/SheetReader.h"
#include "platform/sheet/tests/ZipParts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using namespace zq;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One mutation of the bytes: flipped bits, random or boundary bytes (the values that
// break lengths and counts), a cut, a chunk removed or repeated.
QByteArray Mutate(QByteArray b, std::mt19937& rng)
{
    if (b.isEmpty()) return b;
    auto pick = [&](qsizetype n) { return qsizetype(std::uniform_int_distribution<qint64>(0, n - 1)(rng)); };
    switch (pick(6)) {
    case 0:
        for (qsizetype n = 1 + pick(16); n > 0; --n) b[pick(b.size())] ^= char(1 << pick(8));
        break;
    case 1: {
        const qsizetype at = pick(b.size());
        for (qsizetype i = at; i < std::min(b.size(), at + 1 + pick(64)); ++i) b[i] = char(rng());
        break;
    }
    case 2: {
        static const char boundary[] = {'\x00', '\xFF', '\x7F', '\x80', '\xFE', '\x01'};
        for (qsizetype n = 1 + pick(8); n > 0; --n) b[pick(b.size())] = boundary[pick(6)];
        break;
    }
    case 3: b.truncate(pick(b.size())); break;
    case 4: b.remove(pick(b.size()), 1 + pick(512)); break;
    default: {
        const qsizetype at = pick(b.size());
        b.insert(pick(b.size()), b.mid(at, 1 + pick(512)));
        break;
    }
    }
    return b;
}

void ExpectAResult(const SheetResult& r)
{
    if (r.Ok()) {
        EXPECT_TRUE(r.reason.isEmpty());
        for (const SheetRow& row : r.sheet.rows)
            for (const SheetCell& cell : row) {
                EXPECT_TRUE(cell.type != SheetCellType::Text || cell.TextLength() > 0);
                EXPECT_TRUE(cell.type != SheetCellType::DateTime || cell.dateTime.isValid());
                (void)cell.AsString();
            }
        (void)r.sheet.ColumnNames();
    } else {
        EXPECT_FALSE(r.reason.isEmpty());
    }
}

// Mutated copies of the fixtures, a few thousand in all, each read as a workbook: every
// one gives a sheet or a failure with its reason, and the program goes on.
TEST(SheetReaderFuzz, MutatedWorkbooksGiveAResultNeverACrash)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mutated"));
    std::mt19937 rng(20240315);
    int read = 0, failed = 0;
    auto check = [&](const QByteArray& bytes, const QString& suffix, const char* what, int i) {
        SCOPED_TRACE(testing::Message() << what << " case " << i);
        QFile f(path + suffix);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const SheetResult r = ReadFirstSheet(path + suffix);
        ExpectAResult(r);
        (r.Ok() ? read : failed)++;
    };

    for (const char* fixture : {"rooms.xls", "rooms.xlsx"}) {
        const QByteArray bytes = Bytes(QStringLiteral(ZQ_SHEET_TEST_DATA "/") + QLatin1String(fixture));
        ASSERT_FALSE(bytes.isEmpty());
        const QString suffix = QLatin1String(fixture).endsWith(QLatin1String("xlsx")) ? QStringLiteral(".xlsx") : QStringLiteral(".xls");
        for (int i = 0; i < 1500; ++i) {
            QByteArray m = Mutate(bytes, rng);
            if (i % 3 == 0) m = Mutate(m, rng);
            check(m, suffix, fixture, i);
        }
    }

    // Inside the package, where a byte changed on disk would only break the checksum:
    // the parts themselves are changed and packed again.
    const sheettest::Parts parts = sheettest::ReadZipParts(QStringLiteral(ZQ_SHEET_TEST_DATA "/rooms.xlsx"));
    ASSERT_FALSE(parts.isEmpty());
    const QStringList names = parts.keys();
    for (int i = 0; i < 1000; ++i) {
        sheettest::Parts changed = parts;
        const QString& name = names.at(int(rng() % names.size()));
        changed[name] = Mutate(changed[name], rng);
        const QString packed = dir.filePath(QStringLiteral("packed.xlsx"));
        ASSERT_TRUE(sheettest::WriteZipParts(packed, changed));
        check(Bytes(packed), QStringLiteral(".xlsx"), qPrintable(name), i);
    }
    // Both outcomes occur, so the cases reach past the first check.
    EXPECT_GT(read, 100);
    EXPECT_GT(failed, 100);
}

} // namespace

/*
 * Builds containers byte by byte, parses finished ones and supplies the file contents and the
 * fixture of the tests. A test either chains Bytes calls and feeds the result to the component, or
 * hands what the component wrote to ParseContainer and turns each entry back into source bytes
 * with EntryData. Both sides use one block rule: a positive length means zlib data, a negative one
 * raw bytes, and zero ends the stream. The parser uses zlib and none of the component's code.
 */
#include "shell/backup/tests/BackupTestSupport.h"

#include <QDir>
#include <QFile>

#include <random>
#include <zlib.h>

namespace zq::backup::test {

Bytes& Bytes::i32(qint32 v)
{
    // Shifting the unsigned pattern is well defined for negative lengths too: -16384 goes out as
    // 00 C0 FF FF.
    const quint32 u = quint32(v);
    for (int i = 0; i < 4; ++i)
        b.append(char((u >> (8 * i)) & 0xFF));
    return *this;
}

Bytes& Bytes::raw(const QByteArray& bytes)
{
    b.append(bytes);
    return *this;
}

Bytes& Bytes::text(const QByteArray& bytes)
{
    return i32(qint32(bytes.size())).raw(bytes);
}

Bytes& Bytes::magic()
{
    // The size is given because the fourth byte is a NUL, at which a plain conversion of the
    // literal would stop.
    return raw(QByteArray("EC2\0", 4));
}

Bytes& Bytes::header(const QByteArray& title, qint32 total, qint32 count)
{
    return text(title).i32(total).i32(count);
}

Bytes& Bytes::entry(const QByteArray& name, qint32 date)
{
    return text(name).i32(date);
}

Bytes& Bytes::stream(const QByteArray& data, bool compressed)
{
    magic();
    // Data of 40000 bytes gives blocks of 16384, 16384 and 7232; empty data gives only the magic
    // and the closing zero.
    for (qsizetype at = 0; at < data.size(); at += 16384) {
        const QByteArray part = data.mid(at, 16384);
        if (compressed)
            text(Compress2(part, 1));
        else
            i32(-qint32(part.size())).raw(part);
    }
    return i32(0);
}

namespace {

// Read position in a set of volumes. Once bad is set, later reads fail without moving, so a caller
// may read several items and test once. No read crosses a volume's end, and the list must outlive
// the cursor.
struct Cursor {
    const QList<QByteArray>& volumes;
    int volume = 0;
    qsizetype at = 0;
    bool bad = false;
    bool has(qsizetype n) const { return !bad && at + n <= volumes[volume].size(); }
    qint32 i32()
    {
        if (!has(4)) {
            bad = true;
            return 0;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(volumes[volume].constData() + at);
        at += 4;
        return qint32(quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24));
    }
    QByteArray bytes(qsizetype n)
    {
        // A negative n would pass has(), so it is refused first.
        if (n < 0 || !has(n)) {
            bad = true;
            return {};
        }
        const QByteArray r = volumes[volume].mid(at, n);
        at += n;
        return r;
    }
};

QList<ParsedBlock> ParseStream(Cursor& c)
{
    QList<ParsedBlock> blocks;
    if (c.bytes(4) != QByteArray("EC2\0", 4)) {
        c.bad = true;
        return blocks;
    }
    while (!c.bad) {
        // A failed read gives 0 as well, so the loop ends there with bad set.
        const qint32 n = c.i32();
        if (n == 0)
            break;
        // Widened before qAbs because the smallest 32-bit value has no positive counterpart. A
        // block cut short is kept with its length but no bytes.
        blocks.append({n, c.bytes(qAbs(qint64(n)))});
    }
    return blocks;
}

} // namespace

// Reads the header, then entries until a zero name length. A name that begins with NEXT:DISK is a
// mark: reading moves to the start of the next volume, where a stream continues the last entry.
ParsedContainer ParseContainer(const QList<QByteArray>& volumes)
{
    ParsedContainer p;
    Cursor c{volumes};
    p.title = c.bytes(c.i32());
    p.total = c.i32();
    p.count = c.i32();
    while (!c.bad) {
        const qint32 n = c.i32();
        // Tested before the zero, since a failed read also returns 0 and would pass for the end
        // mark.
        if (c.bad)
            break;
        if (n == 0) {
            p.endMark = true;
            break;
        }
        const QByteArray name = c.bytes(n);
        if (name.startsWith("NEXT:DISK")) {
            p.marks.append(name);
            if (c.volume + 1 >= volumes.size()) {
                c.bad = true;
                break;
            }
            ++c.volume;
            c.at = 0;
            const QList<ParsedBlock> more = ParseStream(c);
            if (!p.entries.isEmpty())
                p.entries.last().streams.append(more);
            continue;
        }
        ParsedEntry e;
        e.name = name;
        e.date = c.i32();
        e.streams.append(ParseStream(c));
        p.entries.append(e);
    }
    // The end mark must be the last thing in the last volume: leftover bytes there or unread
    // volumes make the set not ok.
    p.ok = !c.bad && p.endMark && c.at == volumes[c.volume].size() && c.volume == volumes.size() - 1;
    return p;
}

QByteArray EntryData(const ParsedEntry& e)
{
    QByteArray data;
    for (const auto& s : e.streams) {
        for (const ParsedBlock& b : s) {
            if (b.length < 0) {
                data += b.bytes;
                continue;
            }
            // One block holds at most 16384 source bytes. If it inflates to more, uncompress fails
            // and the marker text makes the test's comparison fail.
            QByteArray out(16384, '\0');
            uLongf outLen = uLongf(out.size());
            if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outLen,
                           reinterpret_cast<const Bytef*>(b.bytes.constData()), uLong(b.bytes.size())) != Z_OK)
                return "<broken block>";
            data += out.left(qsizetype(outLen));
        }
    }
    return data;
}

QByteArray RandomBytes(qsizetype n, quint32 seed)
{
    std::mt19937 rng(seed);
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(rng() & 0xFF);
    return b;
}

QByteArray TableBytes(qsizetype n, quint32 seed)
{
    std::mt19937 rng(seed);
    QByteArray b;
    // A row takes 56 to 79 bytes, so the last one overshoots n by less than the spare 128 before
    // it is cut.
    b.reserve(n + 128);
    int row = 0;
    while (b.size() < n) {
        // A room row: key, building, unit, area, owner, balance, status.
        b += QByteArray::number(100000 + row).rightJustified(12, '0');
        b += "B" + QByteArray::number(int(rng() % 40)).rightJustified(3, '0');
        b += QByteArray::number(int(rng() % 3000) / 100.0, 'f', 2).rightJustified(10, ' ');
        b += "\xd7\xa1\xbb\xa7" + QByteArray::number(int(rng() % 500)).leftJustified(8, ' ');
        b += QByteArray::number(int(rng() % 100000) - 20000).rightJustified(12, ' ');
        b += (rng() % 4 == 0) ? "\xce\xb4\xc9\xf3\xba\xcb" : "\xd2\xd1\xc9\xf3\xba\xcb";
        b += QByteArray(int(rng() % 24), '\0');
        ++row;
    }
    b.truncate(n);
    return b;
}

QByteArray Compress2(const QByteArray& data, int level)
{
    QByteArray out(qsizetype(compressBound(uLong(data.size()))), '\0');
    uLongf len = uLongf(out.size());
    compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), level);
    out.truncate(qsizetype(len));
    return out;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // The text keeps a missing file apart from an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

void WriteFile(const QString& path, const QByteArray& data, const QDateTime& modified)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(f.write(data), data.size());
    // Data still buffered would be written at close and move the modification time again, so it
    // goes out before the date is set.
    f.flush();
    if (modified.isValid()) {
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
}

int OpenFileCount()
{
    // System keeps descriptors whose link leads to no file, such as sockets and pipes. The listing
    // may count its own descriptor, so compare two counts.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

void BackupTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    bf.OnError = [this](TZQBackupFile*, qint32 code, const QString& text) {
        errors.append(code);
        EXPECT_EQ(text, TZQBackupFile::ErrorText(code));
    };
    bf.OnProgress = [this](TZQBackupFile* sender, const QString&, int percent, bool&) {
        EXPECT_TRUE(sender->busy());
        percents.append(percent);
    };
}

QString BackupTest::folder(const QString& name) const
{
    QDir().mkpath(path(name));
    return path(name);
}

QByteArray BackupTest::backupToMemory(const QString& source, bool isFolder)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    bf.OutputStream = &out;
    EXPECT_TRUE(bf.Backup(source, TZQBackupFile::StreamName(), isFolder));
    bf.OutputStream = nullptr;
    return out.data();
}

bool BackupTest::restoreFromMemory(const QByteArray& container, const QString& target)
{
    QBuffer in;
    in.setData(container);
    in.open(QIODevice::ReadOnly);
    bf.InputStream = &in;
    // Restore may throw, and the pointer to the local buffer must be cleared on that path too.
    try {
        const bool ok = bf.Restore(TZQBackupFile::StreamName(), target);
        bf.InputStream = nullptr;
        return ok;
    } catch (...) {
        bf.InputStream = nullptr;
        throw;
    }
}

} // namespace zq::backup::test

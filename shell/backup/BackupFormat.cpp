/*
 * Turns blocks of file data into zlib streams and back, file times into 32-bit dates and back, and
 * applies the rules for file and volume names. Deflater and Inflater each own one zlib state that
 * is reset for every block, so blocks do not depend on each other and one can be unpacked alone.
 * The result of compress tells the caller which bytes to store: the output buffer or the source
 * itself.
 */
#include "shell/backup/BackupFormat.h"

#include <QFileInfo>

#include <zlib.h>

namespace zq::backup {

namespace {

z_stream* Z(void* p) { return static_cast<z_stream*>(p); }

} // namespace

// The braces zero the structure, which zlib needs: null allocator fields select its own allocator.
Deflater::Deflater(int level) : stream_(new z_stream{})
{
    ok_ = deflateInit(Z(stream_), level) == Z_OK;
}

Deflater::~Deflater()
{
    // The zlib state exists only after a successful init, while the structure itself is always
    // freed.
    if (ok_)
        deflateEnd(Z(stream_));
    delete Z(stream_);
}

BlockKind Deflater::compress(const char* src, int n, char* out, int& outLength)
{
    outLength = 0;
    z_stream* s = Z(stream_);
    if (!ok_ || deflateReset(s) != Z_OK)
        return BlockKind::Failed;
    s->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(src));
    s->avail_in = uInt(n);
    s->next_out = reinterpret_cast<Bytef*>(out);
    // The room equals the largest source block. At level 0, 100 bytes become 111 and still count
    // as Compressed, but a full 16384 cannot fit and is stored raw.
    s->avail_out = uInt(kBlockSize);
    const int rc = deflate(s, Z_FINISH);
    if (rc == Z_STREAM_END) {
        outLength = kBlockSize - int(s->avail_out);
        return BlockKind::Compressed;
    }
    // With Z_FINISH, Z_OK and Z_BUF_ERROR both mean the output buffer filled up.
    if (rc == Z_OK || rc == Z_BUF_ERROR)
        return BlockKind::Raw;
    return BlockKind::Failed;
}

Inflater::Inflater() : stream_(new z_stream{})
{
    ok_ = inflateInit(Z(stream_)) == Z_OK;
}

Inflater::~Inflater()
{
    if (ok_)
        inflateEnd(Z(stream_));
    delete Z(stream_);
}

bool Inflater::inflate(const char* src, int n, char* out, int& outLength)
{
    outLength = 0;
    z_stream* s = Z(stream_);
    // The reset also clears the error state a damaged block left behind, so the next block starts
    // afresh.
    if (!ok_ || inflateReset(s) != Z_OK)
        return false;
    s->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(src));
    s->avail_in = uInt(n);
    s->next_out = reinterpret_cast<Bytef*>(out);
    s->avail_out = uInt(kBlockSize);
    // The leading :: picks zlib's function, which the member of the same name hides.
    const int rc = ::inflate(s, Z_FINISH);
    if (rc != Z_STREAM_END)
        return false;
    outLength = kBlockSize - int(s->avail_out);
    return true;
}

// Example: 2024-03-15 10:30:45 has year field 44 and second field 22, giving 0x586F53D6; it
// unpacks with 44 seconds.
qint32 PackFileDate(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    quint32 v;
    // Month and day are set to 1, since a zero in either would not unpack to a valid date. An
    // invalid time ends here too.
    if (!local.isValid() || d.year() < 1980)
        v = (1u << 21) | (1u << 16);
    else if (d.year() > 2107)
        v = (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    else
        v = (quint32(d.year() - 1980) << 25) | (quint32(d.month()) << 21) | (quint32(d.day()) << 16)
            | (quint32(t.hour()) << 11) | (quint32(t.minute()) << 5) | quint32(t.second() / 2);
    // From 2044 on the year field reaches 64 and sets the top bit, so the result is negative.
    return qint32(v);
}

QDateTime UnpackFileDate(qint32 packed)
{
    const quint32 v = quint32(packed);
    const int year = int(v >> 25) + 1980;
    const int month = int((v >> 21) & 0x0F);
    const int day = int((v >> 16) & 0x1F);
    const int hour = int((v >> 11) & 0x1F);
    const int minute = int((v >> 5) & 0x3F);
    const int second = int(v & 0x1F) * 2;
    const QDate d(year, month, day);
    const QTime t(hour, minute, second);
    // A packed 0 has month 0 and day 0 and gives an invalid time, as do second fields of 30 and
    // 31.
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::LocalTime);
}

qint32 FileAge(const QString& path)
{
    const QFileInfo fi(path);
    // 0 lies below everything PackFileDate returns, so it orders before any real date.
    if (!fi.exists())
        return 0;
    return PackFileDate(fi.lastModified());
}

QString FlattenName(const QString& stored)
{
    // Without a separator both searches give -1 and the whole name is kept; a path ending in one
    // gives an empty name.
    const qsizetype cut = qMax(stored.lastIndexOf(u'\\'), stored.lastIndexOf(u'/'));
    return stored.mid(cut + 1);
}

bool IsSafeFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    if (name.contains(u'\\') || name.contains(u'/') || name.contains(QChar(0)))
        return false;
    // "c:name" is relative to the current folder of drive c.
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        return false;
    return true;
}

QString ChangeFileExt(const QString& name, const QString& ext)
{
    const qsizetype sep = qMax(name.lastIndexOf(u'\\'), qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u':')));
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder: "dir.old/data" gets the extension
    // appended.
    if (dot > sep)
        return name.left(dot) + ext;
    return name + ext;
}

QString VolumeFileName(const QString& previous, int number)
{
    return ChangeFileExt(previous, QStringLiteral(".%1").arg(number, 3, 10, QLatin1Char('0')));
}

bool MatchFilePattern(const QString& pattern, const QString& name)
{
    if (pattern == u"*.*" || pattern == u"*")
        return true;
    // Iterative wildcard match with one backtrack point for the last '*'.
    qsizetype p = 0, n = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (p < pattern.size()
                   && (pattern[p] == u'?'
                       || QStringView(pattern).mid(p, 1).compare(QStringView(name).mid(n, 1), Qt::CaseInsensitive) == 0)) {
            ++p;
            ++n;
        } else if (star >= 0) {
            // On a mismatch the last '*' takes one more character and matching resumes behind it.
            // For "*.db" and "a.b.db" the first dot matches, 'b' fails against 'd', and the star
            // grows until it covers "a.b".
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace zq::backup

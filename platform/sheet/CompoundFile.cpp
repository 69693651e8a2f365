/*
 * Reads named streams out of a compound file held in memory, and builds a minimal file around a
 * single stream. Open comes first: it checks the header, then loads the sector table and the
 * directory that the lookups use. Stream finds an entry and follows its chain of sectors, through
 * the main table for large streams or through a table of 64-byte sectors, loaded on first need,
 * for small ones. Chain does every such walk and bounds it. Failures leave their reason in the
 * object, while Single is static and uses none of that state.
 */
#include "platform/sheet/CompoundFile.h"

#include <QtEndian>

#include <cstring>

namespace zq {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr int kHeaderSize = 512;
constexpr int kEntrySize = 128;
constexpr int kMiniSectorSize = 64;
constexpr int kStreamEntry = 2;
constexpr int kRootEntry = 5;

} // namespace

// A read past the end gives kFreeSector, which Chain and the sector range checks refuse, so
// missing bytes aren't taken for sector 0.
quint32 CompoundFile::U32(qsizetype offset) const
{
    if (offset < 0 || offset + 4 > bytes_.size()) return kFreeSector;
    return qFromLittleEndian<quint32>(bytes_.constData() + offset);
}

// Gives 0 past the end, a value that fails Open's version and shift tests and makes a name empty.
quint16 CompoundFile::U16(qsizetype offset) const
{
    if (offset < 0 || offset + 2 > bytes_.size()) return 0;
    return qFromLittleEndian<quint16>(bytes_.constData() + offset);
}

// The constant false lets the bool readers record a reason and fail in one return statement;
// Broken does the same for Open.
bool CompoundFile::Damage(const QString& reason)
{
    reason_ = reason;
    return false;
}

CompoundFile::Status CompoundFile::Broken(const QString& reason)
{
    reason_ = reason;
    return Status::Damaged;
}

CompoundFile::Status CompoundFile::Open(const QByteArray& bytes)
{
    // Clears what an earlier Open left, so the object can be used again. The small-sector table is
    // filled by appending, so old entries would shift the new ones.
    bytes_ = bytes;
    reason_.clear();
    fat_.clear();
    miniFat_.clear();
    miniStream_.clear();
    miniLoaded_ = false;
    entries_.clear();

    static const QByteArray signature = QByteArray::fromHex("d0cf11e0a1b11ae1");
    if (!bytes_.startsWith(signature)) return Status::NotCompound;
    if (bytes_.size() < kHeaderSize) return Broken(QStringLiteral("the file is cut short inside its header"));

    const quint16 major = U16(0x1A);
    const quint16 shift = U16(0x1E);
    const quint16 miniShift = U16(0x20);
    // Only two pairs pass: version 3 with 512-byte sectors (1 << 9) and version 4 with 4096 (1 <<
    // 12). The small shift must be 6 because kMiniSectorSize is fixed at 64.
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)) || miniShift != 6)
        return Broken(QStringLiteral("the compound file's header is broken"));
    sectorSize_ = 1 << shift;
    // The header takes the place of one sector, so sector n starts at (n + 1) * sectorSize_. The
    // count rounds up: 1300 bytes in 512-byte sectors leave 788, which counts as 2 sectors with
    // the second cut short. Each read therefore checks its end against the buffer too.
    const qint64 body = qint64(bytes_.size()) - sectorSize_;
    sectorCount_ = body <= 0 ? 0 : quint32((body + sectorSize_ - 1) / sectorSize_);
    const quint32 fatSectors = U32(0x2C);
    const quint32 firstDir = U32(0x30);
    miniCutoff_ = U32(0x38);
    firstMiniFat_ = U32(0x3C);
    quint32 difat = U32(0x44);
    const quint32 difatSectors = U32(0x48);
    if (miniCutoff_ != 4096) return Broken(QStringLiteral("the compound file's header is broken"));
    // Bounds the table by the file's own size before any list grows from a number in the header.
    if (fatSectors > sectorCount_) return Broken(QStringLiteral("the file is cut short: its allocation table is missing"));

    // The sectors of the allocation table: 109 in the header, the rest in a chain of
    // sectors that each end with the number of the next.
    std::vector<quint32> fatList;
    for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(U32(0x4C + 4 * i));
    // The last slot of each such sector links to the next, which leaves 127 table entries in 512
    // bytes or 1023 in 4096.
    const int perDifat = sectorSize_ / 4 - 1;
    for (quint32 n = 0; fatList.size() < fatSectors; ++n) {
        // Counting against the header's number ends the loop even when the links form a circle.
        if (n >= difatSectors || difat >= sectorCount_)
            return Broken(QStringLiteral("the compound file's allocation table is broken"));
        const qsizetype at = qsizetype(difat + 1) * sectorSize_;
        if (at + sectorSize_ > bytes_.size()) return Broken(QStringLiteral("the file is cut short"));
        for (int i = 0; i < perDifat && fatList.size() < fatSectors; ++i) fatList.push_back(U32(at + 4 * i));
        difat = U32(at + 4 * perDifat);
    }
    fat_.reserve(fatList.size() * size_t(sectorSize_ / 4));
    for (quint32 s : fatList) {
        const qsizetype at = qsizetype(s + 1) * sectorSize_;
        // For 0xFFFFFFFF, s + 1 wraps to 0 and the offset looks valid, so the test of s itself is
        // needed.
        if (s >= sectorCount_ || at + sectorSize_ > bytes_.size())
            return Broken(QStringLiteral("the file is cut short: its allocation table is missing"));
        for (int i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(U32(at + 4 * i));
    }

    std::vector<quint32> dir;
    if (!Chain(fat_, firstDir, quint64(sectorCount_), &dir)) return Status::Damaged;
    for (quint32 s : dir) {
        const qsizetype at = qsizetype(s + 1) * sectorSize_;
        // Chain checks numbers against the table, which can have entries for more sectors than the
        // file has, so the offset needs its own check.
        if (at + sectorSize_ > bytes_.size()) return Broken(QStringLiteral("the file is cut short inside its directory"));
        for (int e = 0; e + kEntrySize <= sectorSize_; e += kEntrySize) {
            const qsizetype p = at + e;
            const quint16 nameBytes = U16(p + 64);
            Entry entry;
            entry.type = quint8(bytes_.at(p + 66));
            // Unused slots are left out, so an index in entries_ is not a directory slot number;
            // only the first position is relied on.
            if (entry.type == 0) continue;
            // The length is in bytes and includes the closing zero: 18 bytes give 18 / 2 - 1 = 8
            // characters. A length outside 2 to 64 leaves the name empty.
            const int chars = nameBytes >= 2 && nameBytes <= 64 ? nameBytes / 2 - 1 : 0;
            for (int c = 0; c < chars; ++c) entry.name += QChar(U16(p + 2 * c));
            entry.start = U32(p + 116);
            entry.size = quint64(U32(p + 120)) | quint64(U32(p + 124)) << 32;
            // Version 3 files may leave the upper half of the size undefined.
            if (sectorSize_ == 512) entry.size &= 0xFFFFFFFFu;
            entries_.push_back(entry);
        }
    }
    // The root must come first because Stream takes the small streams' container from the front
    // entry.
    if (entries_.empty() || entries_.front().type != kRootEntry)
        return Broken(QStringLiteral("the compound file's directory is broken"));
    return Status::Ok;
}

// Collects the sector numbers from `start` to the end marker. Each number is checked before it
// indexes the table, and `limit` stops circles: in a table of 1, 2, 0 with a limit of 3, the
// fourth step fails. A start that is already the end marker gives an empty chain and succeeds.
bool CompoundFile::Chain(const std::vector<quint32>& table, quint32 start, quint64 limit, std::vector<quint32>* chain)
{
    chain->clear();
    for (quint32 s = start; s != kEndOfChain;) {
        if (s >= table.size() || s == kFreeSector || chain->size() >= limit)
            return Damage(QStringLiteral("the compound file's chain of sectors is broken"));
        chain->push_back(s);
        s = table[s];
    }
    return true;
}

bool CompoundFile::ReadChain(quint32 start, quint64 size, QByteArray* out)
{
    std::vector<quint32> chain;
    if (!Chain(fat_, start, quint64(sectorCount_), &chain)) return false;
    // A chain may be longer than the stream but not shorter. Checking before the reserve also
    // keeps the allocation within the sectors found.
    if (quint64(chain.size()) * quint64(sectorSize_) < size)
        return Damage(QStringLiteral("a stream of the compound file is cut short"));
    out->clear();
    out->reserve(qsizetype(size));
    for (quint32 s : chain) {
        if (quint64(out->size()) >= size) break;
        const qsizetype at = qsizetype(s + 1) * sectorSize_;
        // The last sector is read only as far as needed: 5000 bytes in 4096-byte sectors are 4096
        // and then 904. A file that ends right after those bytes still reads.
        const qsizetype want = qsizetype(std::min<quint64>(quint64(sectorSize_), size - quint64(out->size())));
        if (at + want > bytes_.size()) return Damage(QStringLiteral("the file is cut short"));
        out->append(bytes_.constData() + at, want);
    }
    return true;
}

bool CompoundFile::HasStream(const QString& name) const
{
    for (const Entry& e : entries_)
        if (e.type == kStreamEntry && e.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The first entry of that name in directory order wins, in whatever storage it lies. Not const,
// because the first small stream loads the shared container and its table.
std::optional<QByteArray> CompoundFile::Stream(const QString& name)
{
    const Entry* found = nullptr;
    for (const Entry& e : entries_)
        if (e.type == kStreamEntry && e.name.compare(name, Qt::CaseInsensitive) == 0) {
            found = &e;
            break;
        }
    if (!found) return std::nullopt;
    // No stream is longer than the file that holds it.
    if (found->size > quint64(bytes_.size())) {
        Damage(QStringLiteral("a stream of the compound file is cut short"));
        return std::nullopt;
    }
    QByteArray out;
    // A stream of exactly 4096 bytes is in ordinary sectors; one of 4095 is in the small ones.
    if (found->size >= miniCutoff_) {
        if (!ReadChain(found->start, found->size, &out)) return std::nullopt;
        return out;
    }

    // Small streams live in 64-byte sectors inside the root entry's stream.
    if (!miniLoaded_) {
        const Entry& root = entries_.front();
        if (root.size > quint64(bytes_.size()) || !ReadChain(root.start, root.size, &miniStream_)) {
            // Keeps a more exact reason if ReadChain has given one.
            if (reason_.isEmpty()) Damage(QStringLiteral("the compound file's small streams are broken"));
            return std::nullopt;
        }
        std::vector<quint32> chain;
        // Either marker means there is no small-sector table; miniFat_ then stays empty and Chain
        // refuses any sector number looked up in it.
        if (firstMiniFat_ != kEndOfChain && firstMiniFat_ != kFreeSector) {
            if (!Chain(fat_, firstMiniFat_, quint64(sectorCount_), &chain)) return std::nullopt;
            for (quint32 s : chain) {
                const qsizetype at = qsizetype(s + 1) * sectorSize_;
                if (at + sectorSize_ > bytes_.size()) {
                    Damage(QStringLiteral("the file is cut short"));
                    return std::nullopt;
                }
                for (int i = 0; i < sectorSize_ / 4; ++i) miniFat_.push_back(U32(at + 4 * i));
            }
        }
        miniLoaded_ = true;
    }
    std::vector<quint32> chain;
    // The extra 1 allows for a partial last sector: a container of 100 bytes has 100 / 64 + 1 = 2.
    if (!Chain(miniFat_, found->start, quint64(miniStream_.size() / kMiniSectorSize) + 1, &chain)) return std::nullopt;
    out.reserve(qsizetype(found->size));
    for (quint32 s : chain) {
        if (quint64(out.size()) >= found->size) break;
        // No header precedes the small sectors, so number 3 starts at byte 192, without the + 1
        // used for ordinary sectors.
        const qsizetype at = qsizetype(s) * kMiniSectorSize;
        const qsizetype want = qsizetype(std::min<quint64>(kMiniSectorSize, found->size - quint64(out.size())));
        if (at + want > miniStream_.size()) {
            Damage(QStringLiteral("a stream of the compound file is cut short"));
            return std::nullopt;
        }
        out.append(miniStream_.constData() + at, want);
    }
    // ReadChain compares lengths before copying; here a chain that ends too early shows only
    // afterwards.
    if (quint64(out.size()) < found->size) {
        Damage(QStringLiteral("a stream of the compound file is cut short"));
        return std::nullopt;
    }
    return out;
}

// Lays out the header, the data, the table sectors and one directory sector, in that order. A
// stream of 10000 bytes is padded to 12288, so data is sectors 0 to 2, the table is sector 3, the
// directory is sector 4, and the file has 6 * 4096 = 24576 bytes.
QByteArray CompoundFile::Single(const QString& name, QByteArray stream)
{
    constexpr int kSector = 4096;
    constexpr quint32 kFatSector = 0xFFFFFFFD;
    // A stream under 4096 bytes belongs in the small-stream area, which this layout
    // does without: the stream is padded with zeros to whole sectors instead.
    stream.append(QByteArray((kSector - stream.size() % kSector) % kSector, '\0'));
    const quint32 data = quint32(stream.size() / kSector);
    // The table must also cover itself and the directory, at 1024 entries a sector. With 1022 data
    // sectors one is enough (1024 entries); with 1023 the need is 1025, so a second is added.
    quint32 fat = 1;
    while (data + fat + 1 > fat * (kSector / 4)) ++fat;
    const quint32 dir = data + fat;

    QByteArray out(qsizetype(kSector) * (dir + 2), '\0');
    char* p = out.data();
    auto u16 = [&](qsizetype at, quint16 v) { qToLittleEndian(v, p + at); };
    auto u32 = [&](qsizetype at, quint32 v) { qToLittleEndian(v, p + at); };
    std::memcpy(p, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    u16(0x18, 0x003E);
    // Version 4 and the shift of 12 below are the pair Open accepts for 4096-byte sectors.
    u16(0x1A, 4);
    u16(0x1C, 0xFFFE);
    u16(0x1E, 12);
    u16(0x20, 6);
    u32(0x28, 1);
    u32(0x2C, fat);
    u32(0x30, dir);
    u32(0x38, 4096);
    u32(0x3C, kEndOfChain);
    u32(0x44, kEndOfChain);
    for (int i = 0; i < 109; ++i) u32(0x4C + 4 * i, quint32(i) < fat ? data + quint32(i) : kFreeSector);

    std::memcpy(p + kSector, stream.constData(), size_t(stream.size()));
    const qsizetype fatAt = qsizetype(data + 1) * kSector;
    // For three data sectors the entries are 1, 2, end of chain, the table's own mark, end of
    // chain for the directory, and free from there on.
    for (quint32 s = 0; s < fat * (kSector / 4); ++s) {
        quint32 next = kFreeSector;
        if (s < data) next = s + 1 == data ? kEndOfChain : s + 1;
        else if (s < dir) next = kFatSector;
        else if (s == dir) next = kEndOfChain;
        u32(fatAt + 4 * qsizetype(s), next);
    }
    const qsizetype dirAt = qsizetype(dir + 1) * kSector;
    auto entry = [&](int index, const QString& entryName, int type, quint32 child, quint32 start, quint64 size) {
        const qsizetype at = dirAt + 128 * index;
        // A name has 64 bytes, so 31 characters and the closing zero fit and longer names are cut.
        // The stored length counts that zero: "Root Entry" gives 22.
        const int chars = int(std::min<qsizetype>(entryName.size(), 31));
        for (int c = 0; c < chars; ++c) u16(at + 2 * c, entryName.at(c).unicode());
        u16(at + 64, quint16(2 * (chars + 1)));
        p[at + 66] = char(type);
        p[at + 67] = 1; // black in the directory's tree
        u32(at + 68, kFreeSector);
        u32(at + 72, kFreeSector);
        u32(at + 76, child);
        u32(at + 116, start);
        qToLittleEndian(size, p + at + 120);
    };
    // The root points to entry 1 as its child and has no data of its own, since there are no small
    // streams.
    entry(0, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    // The size stored is the padded one, so reading the stream back returns the zeros too.
    entry(1, name, 2, kFreeSector, 0, quint64(stream.size()));
    // The other 30 slots stay at type 0, but their links need the free mark, because a link of 0
    // would name the root.
    for (int i = 2; i < kSector / 128; ++i) {
        const qsizetype at = dirAt + 128 * i;
        u32(at + 68, kFreeSector);
        u32(at + 72, kFreeSector);
        u32(at + 76, kFreeSector);
    }
    return out;
}

} // namespace zq

#include "platform/sheet/CompoundFile.h"

#include <QtEndian>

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

quint32 CompoundFile::U32(qsizetype offset) const
{
    return qFromLittleEndian<quint32>(bytes_.constData() + offset);
}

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

    const quint16 major = qFromLittleEndian<quint16>(bytes_.constData() + 0x1A);
    const quint16 shift = qFromLittleEndian<quint16>(bytes_.constData() + 0x1E);
    const quint16 miniShift = qFromLittleEndian<quint16>(bytes_.constData() + 0x20);
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)) || miniShift != 6)
        return Broken(QStringLiteral("the compound file's header is broken"));
    sectorSize_ = 1 << shift;
    const qint64 body = qint64(bytes_.size()) - sectorSize_;
    sectorCount_ = body <= 0 ? 0 : quint32((body + sectorSize_ - 1) / sectorSize_);
    const quint32 fatSectors = U32(0x2C);
    const quint32 firstDir = U32(0x30);
    miniCutoff_ = U32(0x38);
    firstMiniFat_ = U32(0x3C);
    quint32 difat = U32(0x44);
    const quint32 difatSectors = U32(0x48);
    if (miniCutoff_ != 4096) return Broken(QStringLiteral("the compound file's header is broken"));
    if (fatSectors > sectorCount_) return Broken(QStringLiteral("the file is cut short: its allocation table is missing"));

    // The sectors of the allocation table: 109 in the header, the rest in a chain of
    // sectors that each end with the number of the next.
    std::vector<quint32> fatList;
    for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(U32(0x4C + 4 * i));
    const int perDifat = sectorSize_ / 4 - 1;
    for (quint32 n = 0; fatList.size() < fatSectors; ++n) {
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
        if (s >= sectorCount_ || at + sectorSize_ > bytes_.size())
            return Broken(QStringLiteral("the file is cut short: its allocation table is missing"));
        for (int i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(U32(at + 4 * i));
    }

    std::vector<quint32> dir;
    if (!Chain(fat_, firstDir, quint64(sectorCount_), &dir)) return Status::Damaged;
    for (quint32 s : dir) {
        const qsizetype at = qsizetype(s + 1) * sectorSize_;
        if (at + sectorSize_ > bytes_.size()) return Broken(QStringLiteral("the file is cut short inside its directory"));
        for (int e = 0; e + kEntrySize <= sectorSize_; e += kEntrySize) {
            const char* p = bytes_.constData() + at + e;
            const quint16 nameBytes = qFromLittleEndian<quint16>(p + 64);
            Entry entry;
            entry.type = quint8(p[66]);
            if (entry.type == 0) continue;
            const int chars = nameBytes >= 2 && nameBytes <= 64 ? nameBytes / 2 - 1 : 0;
            for (int c = 0; c < chars; ++c) entry.name += QChar(qFromLittleEndian<quint16>(p + 2 * c));
            entry.start = qFromLittleEndian<quint32>(p + 116);
            entry.size = qFromLittleEndian<quint64>(p + 120);
            // Version 3 files may leave the upper half of the size undefined.
            if (sectorSize_ == 512) entry.size &= 0xFFFFFFFFu;
            entries_.push_back(entry);
        }
    }
    if (entries_.empty() || entries_.front().type != kRootEntry)
        return Broken(QStringLiteral("the compound file's directory is broken"));
    return Status::Ok;
}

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
    if (quint64(chain.size()) * quint64(sectorSize_) < size)
        return Damage(QStringLiteral("a stream of the compound file is cut short"));
    out->clear();
    out->reserve(qsizetype(size));
    for (quint32 s : chain) {
        if (quint64(out->size()) >= size) break;
        const qsizetype at = qsizetype(s + 1) * sectorSize_;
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
    if (found->size >= miniCutoff_) {
        if (!ReadChain(found->start, found->size, &out)) return std::nullopt;
        return out;
    }

    // Small streams live in 64-byte sectors inside the root entry's stream.
    if (!miniLoaded_) {
        const Entry& root = entries_.front();
        if (root.size > quint64(bytes_.size()) || !ReadChain(root.start, root.size, &miniStream_)) {
            if (reason_.isEmpty()) Damage(QStringLiteral("the compound file's small streams are broken"));
            return std::nullopt;
        }
        std::vector<quint32> chain;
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
    if (!Chain(miniFat_, found->start, quint64(miniStream_.size() / kMiniSectorSize) + 1, &chain)) return std::nullopt;
    out.reserve(qsizetype(found->size));
    for (quint32 s : chain) {
        if (quint64(out.size()) >= found->size) break;
        const qsizetype at = qsizetype(s) * kMiniSectorSize;
        const qsizetype want = qsizetype(std::min<quint64>(kMiniSectorSize, found->size - quint64(out.size())));
        if (at + want > miniStream_.size()) {
            Damage(QStringLiteral("a stream of the compound file is cut short"));
            return std::nullopt;
        }
        out.append(miniStream_.constData() + at, want);
    }
    if (quint64(out.size()) < found->size) {
        Damage(QStringLiteral("a stream of the compound file is cut short"));
        return std::nullopt;
    }
    return out;
}

} // namespace zq

#pragma once

// The building blocks of the backup container: block compression, packed file
// dates and the name rules (the CP936 texts are platform/os/Cp936.h). Pure
// functions, no state, so the writer, the reader and the tests share one
// definition of every byte.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zq::backup {

// Source bytes per block, and the size of the compressed-output buffer.
inline constexpr int kBlockSize = 16384;
// "EC2" and a zero byte open every data stream.
inline constexpr char kMagic[4] = {'E', 'C', '2', '\0'};
inline constexpr char kFileListName[] = "FILE:LIST";
inline constexpr char kVolumeMarkPrefix[] = "NEXT:DISK";
inline constexpr int kVolumeMarkLength = 12; // prefix and three digits
inline constexpr int kLastVolume = 999;       // three digits name the volume
// The floppy volume size of the drive-A and drive-B volume modes.
inline constexpr qint32 kFloppyVolumeSize = 1400000;
// Space kept free at the end of a volume besides one whole block.
inline constexpr qint64 kVolumeReserve = 100;
// A volume must hold at least a whole block after the worst headers, or a
// split backup would never make progress.
inline constexpr qint64 kMinVolumeSize = 2 * kBlockSize;
// No real path comes near this; a longer stored name means a broken container.
inline constexpr qint32 kMaxNameLength = 65535;

enum class BlockKind { Compressed, Raw, Failed };

// Compresses up to kBlockSize bytes as one complete zlib stream (one deflate
// call with the finishing flush) into `out`, which holds kBlockSize bytes.
// Raw: the compressed form did not fit, the block is stored as it is.
// One zlib stream is reset before each block rather than made anew: a reset
// stream is a fresh one, so every block has the bytes compress2() gives.
class Deflater {
public:
    explicit Deflater(int level);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    bool ok() const { return ok_; }
    BlockKind compress(const char* src, int n, char* out, int& outLength);

private:
    void* stream_;
    bool ok_ = false;
};

// Inflates one block in one call into `out` (kBlockSize bytes). False for any
// result but the stream's end, including output that would not fit.
class Inflater {
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    bool ok() const { return ok_; }
    bool inflate(const char* src, int n, char* out, int& outLength);

private:
    void* stream_;
    bool ok_ = false;
};

// Packed file date of the file system: date in the high 16 bits, time (two
// seconds resolution) in the low 16, local time. Dates before 1980 give
// 1980-01-01 00:00:00, dates after 2107 give 2107-12-31 23:59:58.
qint32 PackFileDate(const QDateTime& time);
// The local time of a packed date; invalid when a field is out of range.
QDateTime UnpackFileDate(qint32 packed);
// Orders packed dates by time (the sign bit is part of the year).
inline bool FileDateBefore(qint32 a, qint32 b) { return quint32(a) < quint32(b); }
// The packed date of a file's last change; 0 when it cannot be read.
qint32 FileAge(const QString& path);

// The file-name part of a stored path, split at both '\' and '/'.
QString FlattenName(const QString& stored);
// True when a flattened name names a file directly in a folder: not empty,
// not "." or "..", no separator, no drive, no zero character.
bool IsSafeFileName(const QString& name);

// The name with its extension (from the last '.' of the file part) replaced
// by `ext`, or `ext` appended when it has none.
QString ChangeFileExt(const QString& name, const QString& ext);
// The name of volume `number` (2 to 999) of a set whose previous volume is
// `previous`: data.bak gives data.002, data.002 gives data.003.
QString VolumeFileName(const QString& previous, int number);

// Matches a file name against a pattern of '*' and '?' without regard to
// case; "*.*" matches every name, with or without a dot.
bool MatchFilePattern(const QString& pattern, const QString& name);

} // namespace zq::backup

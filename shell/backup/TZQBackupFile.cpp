#include "shell/backup/TZQBackupFile.h"

#include "platform/os/Cp936.h"
#include "shell/backup/BackupFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QTemporaryFile>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <vector>

namespace zq {

using namespace zq::backup;

namespace {

// How often a restore asks for a volume that is still not there before it
// gives up; a handler that always answers "continue" must not spin forever.
constexpr int kMaxDiskAsks = 10;
// Reads of unknown length go in steps of this size, so a length field that
// lies costs no more memory than the bytes really present.
constexpr qint64 kReadChunk = 1 << 20;
// A file list longer than this is no list a writer made (a line per file).
constexpr qint64 kMaxFileListSize = 64 << 20;

// The sizes a file list stores, by the entry names they belong to. A line that
// does not read as "name<tab>age=size" bounds nothing.
std::map<QByteArray, qint64> ParseFileList(const QByteArray& list)
{
    std::map<QByteArray, qint64> sizes;
    for (const QByteArray& line : list.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype tab = l.lastIndexOf('\t');
        const qsizetype eq = l.lastIndexOf('=');
        if (tab <= 0 || eq < tab)
            continue;
        bool ok = false;
        const qint64 size = l.mid(eq + 1).toLongLong(&ok);
        if (ok && size >= 0)
            sizes.emplace(l.left(tab).trimmed(), size);
    }
    return sizes;
}

// This file system keeps no archive attribute: every file counts as changed
// since its last backup, and clearing the attribute has nothing to clear.
bool ArchiveAttributeSet(const QString&) { return true; }
void ClearArchiveAttribute(const QString&) {}

void LetEventsRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

[[noreturn]] void RaiseUnreadable()
{
    throw EZQBackupError(TZQBackupFile::errReadBackup, TZQBackupFile::ErrorText(TZQBackupFile::errReadBackup));
}

[[noreturn]] void RaiseInvalid()
{
    throw EZQBackupError(TZQBackupFile::errInvalidBackup, TZQBackupFile::ErrorText(TZQBackupFile::errInvalidBackup));
}

int ZlibLevel(TZQBackupFile::TCompressionLevel level)
{
    switch (level) {
    case TZQBackupFile::clNone: return 0;
    case TZQBackupFile::clDefault: return -1;
    case TZQBackupFile::clMax: return 9;
    case TZQBackupFile::clFastest: break;
    }
    return 1;
}

QByteArray Int32Bytes(qint32 v)
{
    const quint32 u = quint32(v);
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
    return QByteArray(b, 4);
}

struct BusyFlag {
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;
    bool& flag_;
};

} // namespace

EZQBackupError::EZQBackupError(int code, const QString& text)
    : std::runtime_error(text.toStdString()), code_(code), text_(text)
{
}

struct TZQBackupFile::Listed {
    QString path;   // the real name, for reading the file
    QString stored; // the name written into the entry: lower case
    bool fileList = false;
    qint64 size = 0; // when listed: what the header's total and the file list count
};

// The state of one running operation. Its destructor closes the container on
// every way out, a raised error included.
struct TZQBackupFile::Work {
    QIODevice* dev = nullptr;
    std::unique_ptr<QFile> container;
    QString containerName;
    bool stream = false;
    qint64 limit = 0;       // volume size; 0 for a single file
    qint64 volumeStart = 0; // position after the current volume's opening bytes
    std::vector<char> in = std::vector<char>(kBlockSize);
    std::vector<char> out = std::vector<char>(kBlockSize);
    std::unique_ptr<Deflater> deflater;
    std::unique_ptr<Inflater> inflater;

    // Restore: the target folder with its trailing separator, and the entry a
    // volume mark continues.
    QString folder;
    QString lastName;
    qint32 lastDate = 0;
    bool lastRestoring = false;
    // What a restore may write: in all (the header's total; -1 when the header's field
    // was cut to its maximum and bounds nothing) and for the current entry (the size the
    // file list stored for it; -1 without one), and what it has written so far.
    qint64 totalLimit = -1;
    qint64 totalWritten = 0;
    qint64 entryLimit = -1;
    qint64 entryWritten = 0;
    std::map<QByteArray, qint64> listedSizes;
};

QString TZQBackupFile::ErrorText(int code)
{
    switch (code) {
    case errReadFile: return QStringLiteral("不能读文件");
    case errOverwrite: return QStringLiteral("覆盖文件失败");
    case errReadBackup: return QStringLiteral("不能读备份的文件");
    case errWriteBackup: return QStringLiteral("不能写备份的文件");
    case errInvalidBackup: return QStringLiteral("无效的备份文件");
    case errCompression: return QStringLiteral("压缩错误");
    case errTempFile: return QStringLiteral("不能建立临时文件去保存文件标示");
    default: return QString();
    }
}

TZQBackupFile::TZQBackupFile(QObject* owner) : QObject(owner) {}

TZQBackupFile::~TZQBackupFile() = default;

void TZQBackupFile::setBackupMode(TBackupMode v)
{
    backupMode_ = v;
    if (v == bmIncremental)
        setArchiveFlag_ = true;
}

void TZQBackupFile::ReportError(int code)
{
    const QString text = ErrorText(code);
    if (OnError)
        OnError(this, code, text);
    else if (ShowErrorBox)
        ShowErrorBox(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

void TZQBackupFile::Fail(int code)
{
    errorCode_ = code;
    continue_ = false;
}

int TZQBackupFile::Percent() const
{
    if (totalSize_ <= 0)
        return 0;
    const __int128 p = __int128(processedBytes_) * 100 / totalSize_;
    return int(qBound<__int128>(0, p, 100));
}

void TZQBackupFile::ProgressAt(const QString& name, int percent)
{
    if (!OnProgress)
        return;
    bool goOn = continue_;
    OnProgress(this, name, percent, goOn);
    continue_ = continue_ && goOn;
}

void TZQBackupFile::Progress(const QString& name)
{
    ProgressAt(name, Percent());
}

bool TZQBackupFile::AskDisk(quint16 disk)
{
    bool goOn = continue_;
    if (OnNeedDisk)
        OnNeedDisk(this, disk, goOn);
    else
        goOn = ShowDiskBox && ShowDiskBox(QStringLiteral("请插入一个空白的磁盘%1并且按《确定》按钮继续。").arg(disk));
    continue_ = continue_ && goOn;
    return continue_;
}

// ---------------------------------------------------------------- the file list

void TZQBackupFile::AddListed(const QString& path, QList<Listed>& list, const QString& backupFile) const
{
    // Compared by real name: on a case-sensitive file system two names that
    // differ only in case are two files, and both are backed up.
    if (path == backupFile)
        return;
    if (backupMode_ == bmIncremental && !ArchiveAttributeSet(path))
        return;
    for (const Listed& l : list)
        if (l.path == path)
            return;
    list.append({path, path.trimmed().toLower(), false});
}

void TZQBackupFile::ListSpec(const QString& spec, QList<Listed>& list, const QString& backupFile) const
{
    // The sub-folder switch is a trailing " /s"; a bare "/s" inside a path
    // such as /srv/data is part of the path here.
    QString s = spec.trimmed();
    bool recurse = false;
    if (s.size() >= 3 && s.endsWith(QLatin1String("/s"), Qt::CaseInsensitive) && s[s.size() - 3].isSpace()) {
        recurse = true;
        s = s.left(s.size() - 2).trimmed();
    }
    const QFileInfo fi(s);
    const QString pattern = fi.fileName();
    const QDir dir = fi.dir();
    if (recurse) {
        // Linked folders are not followed: a link to a parent would never end.
        const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                                               QDir::Name | QDir::IgnoreCase);
        for (const QString& sub : subs)
            ListSpec(dir.filePath(sub) + u'/' + pattern + QLatin1String(" /s"), list, backupFile);
    }
    // Regular files only (hidden ones too); a pipe or device would block the read.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files)
        if (MatchFilePattern(pattern, f.fileName()))
            AddListed(f.absoluteFilePath(), list, backupFile);
}

QList<TZQBackupFile::Listed> TZQBackupFile::MakeFileList(const QString& source, bool sourceIsFolder,
                                                        const QString& backupFile) const
{
    QList<Listed> list;
    if (sourceIsFolder) {
        // Each file of the folder is taken by its own name, never as a pattern:
        // a name may hold '*' or '?' here.
        const QFileInfoList files = QDir(source).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& f : files)
            AddListed(f.absoluteFilePath(), list, backupFile);
    } else {
        ListSpec(source, list, backupFile);
    }
    return list;
}

// ---------------------------------------------------------------- writing

bool TZQBackupFile::WriteBytes(Work& w, const void* data, qint64 n, int failCode)
{
    if (!w.dev || w.dev->write(static_cast<const char*>(data), n) != n) {
        Fail(failCode);
        return false;
    }
    return true;
}

bool TZQBackupFile::WriteInt32(Work& w, qint32 v, int failCode)
{
    const QByteArray b = Int32Bytes(v);
    return WriteBytes(w, b.constData(), 4, failCode);
}

bool TZQBackupFile::WriteVolumeMark(Work& w)
{
    if (currentVolume_ >= kLastVolume) {
        Fail(errWriteBackup);
        return false;
    }
    ++currentVolume_;
    const QByteArray mark = QByteArray(kVolumeMarkPrefix) + QByteArray::number(currentVolume_).rightJustified(3, '0');
    if (!WriteInt32(w, mark.size()) || !WriteBytes(w, mark.constData(), mark.size()))
        return false;
    if (!w.container->flush()) {
        Fail(errWriteBackup);
        return false;
    }
    w.container.reset();
    w.dev = nullptr;
    if (!AskDisk(currentVolume_))
        return false;
    w.containerName = VolumeFileName(w.containerName, currentVolume_);
    w.container = std::make_unique<QFile>(w.containerName);
    if (!w.container->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Fail(errWriteBackup);
        return false;
    }
    w.dev = w.container.get();
    w.volumeStart = 0;
    return true;
}

void TZQBackupFile::WriteDataStream(Work& w, QFile& src, qint64& remaining)
{
    if (!WriteBytes(w, kMagic, 4))
        return;
    writtenBytes_ += 4;
    // The limit leaves room for one whole block, the stream end and a volume mark.
    const qint64 blockLimit = w.limit - kVolumeReserve - kBlockSize;
    while (remaining > 0 && continue_ && (w.limit == 0 || w.dev->pos() < blockLimit)) {
        const qint64 got = src.read(w.in.data(), qMin<qint64>(remaining, kBlockSize));
        if (got < 0) {
            Fail(errReadFile);
            break;
        }
        if (got == 0) { // the file shrank since it was measured: what is there is all
            remaining = 0;
            break;
        }
        remaining -= got;
        processedBytes_ += got;
        int packed = 0;
        const BlockKind kind = w.deflater->compress(w.in.data(), int(got), w.out.data(), packed);
        if (kind == BlockKind::Failed) {
            Fail(errCompression);
            break;
        }
        const bool ok = kind == BlockKind::Compressed
            ? WriteInt32(w, packed) && WriteBytes(w, w.out.data(), packed)
            : WriteInt32(w, -qint32(got)) && WriteBytes(w, w.in.data(), got);
        if (!ok)
            break;
        writtenBytes_ += 4 + (kind == BlockKind::Compressed ? packed : got);
        LetEventsRun();
        Progress(currentFile_);
    }
    if (!WriteInt32(w, 0))
        return;
    if (remaining > 0 && continue_)
        WriteVolumeMark(w);
}

bool TZQBackupFile::Backup(const QString& source, const QString& backupFileName, bool sourceIsFolder)
{
    if (busy_)
        return false;
    errorCode_ = 0;
    switch (volumes_) {
    case vmSingle:
        maxSize_ = 0;
        break;
    case vmDriveA:
    case vmDriveB:
        if (ShowHintBox)
            ShowHintBox(volumes_ == vmDriveA ? QStringLiteral("请插入一个空白的软盘到驱动器A")
                                             : QStringLiteral("请插入一个空白的软盘到驱动器B"));
        maxSize_ = kFloppyVolumeSize;
        break;
    case vmMaxSize:
        break;
    }

    Work w;
    w.stream = backupFileName == StreamName();
    w.containerName = backupFileName;
    w.limit = w.stream ? 0 : qMax<qint64>(maxSize_, 0);
    const QString self = w.stream ? QString() : QFileInfo(backupFileName).absoluteFilePath();
    QList<Listed> list = MakeFileList(source, sourceIsFolder, self);

    BusyFlag busy(busy_);
    continue_ = true;
    currentVolume_ = 1;
    currentFile_.clear();
    ProgressAt(QString(), 0);
    if (w.limit > 0 && w.limit < kMinVolumeSize)
        Fail(errWriteBackup);

    // Sizes add up in 64 bits; only the header's copy is cut to 32.
    totalSize_ = 0;
    filesDone_ = 0;
    QByteArray lines;
    for (Listed& f : list) {
        const QFileInfo fi(f.path);
        if (!fi.exists())
            continue;
        f.size = fi.size();
        totalSize_ += fi.size();
        if (saveFileId_)
            lines += ToCp936(f.stored) + '\t' + QByteArray::number(PackFileDate(fi.lastModified())) + '='
                + QByteArray::number(fi.size()) + "\r\n";
    }
    fileCount_ = qint32(qMin<qsizetype>(list.size(), INT_MAX));

    // An unusable temporary folder reads as an empty path; the list must not
    // then land in the current folder.
    const QString tempFolder = QDir::tempPath();
    QTemporaryFile listFile(tempFolder + QLatin1String("/FIDXXXXXX"));
    if (saveFileId_ && continue_) {
        if (tempFolder.isEmpty() || !listFile.open() || listFile.write(lines) != lines.size() || !listFile.flush()) {
            Fail(errTempFile);
        } else {
            listFile.close();
            list.prepend({listFile.fileName(), QString::fromLatin1(kFileListName), true, lines.size()});
            totalSize_ += lines.size();
        }
    }

    if (continue_) {
        if (w.stream) {
            w.dev = OutputStream;
            if (!w.dev || !w.dev->isWritable())
                Fail(errWriteBackup);
        } else {
            w.container = std::make_unique<QFile>(backupFileName);
            if (w.container->open(QIODevice::WriteOnly | QIODevice::Truncate))
                w.dev = w.container.get();
            else
                Fail(errWriteBackup);
        }
    }
    if (continue_) {
        const QByteArray title = ToCp936(backupTitle_);
        if (WriteInt32(w, title.size()) && WriteBytes(w, title.constData(), title.size())
            && WriteInt32(w, qint32(qMin<qint64>(totalSize_, INT_MAX))) && WriteInt32(w, fileCount_))
            w.volumeStart = w.dev->pos();
    }
    processedBytes_ = 0;
    writtenBytes_ = 0;
    w.deflater = std::make_unique<Deflater>(ZlibLevel(compressionLevel_));
    if (continue_ && !w.deflater->ok())
        Fail(errCompression);

    for (const Listed& f : list) {
        if (!continue_)
            break;
        if (!QFileInfo::exists(f.path))
            continue;
        currentFile_ = f.stored;
        const QByteArray name = f.fileList ? QByteArray(kFileListName) : ToCp936(f.stored);
        // An entry that would run past the end of the volume starts the next
        // one instead, after an empty stream that continues nothing.
        const qint64 need = 4 + name.size() + 4 + 4 + 4 + 4 + kVolumeMarkLength + 4;
        if (w.limit > 0 && w.dev->pos() > w.volumeStart && w.dev->pos() + need > w.limit) {
            if (!WriteVolumeMark(w) || !WriteBytes(w, kMagic, 4) || !WriteInt32(w, 0))
                break;
            writtenBytes_ += 8;
            w.volumeStart = w.dev->pos();
        }
        if (!WriteInt32(w, name.size()) || !WriteBytes(w, name.constData(), name.size()))
            break;
        QFile src(f.path);
        if (!src.open(QIODevice::ReadOnly)) {
            Fail(errReadFile);
            break;
        }
        if (!WriteInt32(w, PackFileDate(QFileInfo(f.path).lastModified()), errReadFile))
            break;
        // No more than was listed: the header's total and the file list promise the
        // reader that no entry holds more, and a restore refuses one that does. A file
        // that grew since it was listed is stored as it was then.
        qint64 remaining = qMin(src.size(), f.size);
        do
            WriteDataStream(w, src, remaining);
        while (remaining > 0 && continue_);
        if (remaining == 0 && !f.fileList)
            ++filesDone_;
        src.close();
        if (setArchiveFlag_)
            ClearArchiveAttribute(f.path);
    }

    bool result = false;
    if (continue_ && WriteInt32(w, 0)) {
        result = true;
        if (w.container && !w.container->flush()) {
            Fail(errWriteBackup);
            result = false;
        }
    }
    w.container.reset();
    w.dev = nullptr;
    if (listFile.exists())
        listFile.remove();
    ProgressAt(QString(), 100);
    busy_ = false;
    if (errorCode_ != 0)
        ReportError(errorCode_);
    return result;
}

// ---------------------------------------------------------------- reading

void TZQBackupFile::ReadInto(Work& w, char* dst, qint64 n)
{
    qint64 done = 0;
    while (done < n) {
        const qint64 got = w.dev ? w.dev->read(dst + done, n - done) : -1;
        if (got <= 0)
            RaiseUnreadable();
        done += got;
    }
}

QByteArray TZQBackupFile::ReadExact(Work& w, qint64 n)
{
    if (!w.dev->isSequential() && n > w.dev->size() - w.dev->pos())
        RaiseUnreadable();
    QByteArray bytes;
    while (bytes.size() < n) {
        const qint64 step = qMin<qint64>(n - bytes.size(), kReadChunk);
        const qsizetype at = bytes.size();
        bytes.resize(at + step);
        ReadInto(w, bytes.data() + at, step);
    }
    return bytes;
}

qint32 TZQBackupFile::ReadInt32(Work& w)
{
    unsigned char b[4];
    ReadInto(w, reinterpret_cast<char*>(b), 4);
    return qint32(quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24));
}

void TZQBackupFile::SkipBytes(Work& w, qint64 n)
{
    if (!w.dev->isSequential()) {
        if (n > w.dev->size() - w.dev->pos() || !w.dev->seek(w.dev->pos() + n))
            RaiseUnreadable();
        return;
    }
    while (n > 0) {
        const qint64 step = qMin<qint64>(n, kBlockSize);
        ReadInto(w, w.in.data(), step);
        n -= step;
    }
}

bool TZQBackupFile::ReadDataStream(Work& w, QIODevice* out)
{
    char magic[4];
    ReadInto(w, magic, 4);
    if (std::memcmp(magic, kMagic, 4) != 0)
        RaiseInvalid();
    while (continue_) {
        const qint32 n = ReadInt32(w);
        if (n == 0)
            return true;
        // No writer makes a block longer than its buffer.
        if (n == INT_MIN || qAbs(n) > kBlockSize)
            RaiseInvalid();
        const int length = qAbs(n);
        if (!out) {
            SkipBytes(w, length);
            LetEventsRun();
            continue;
        }
        ReadInto(w, w.in.data(), length);
        const char* data = w.in.data();
        int produced = length;
        if (n > 0) {
            if (!w.inflater->inflate(w.in.data(), length, w.out.data(), produced)) {
                Fail(errCompression);
                return false;
            }
            data = w.out.data();
        }
        // A container may not hand more bytes to a file than its entry or the whole
        // backup was listed with: nothing beyond that reaches the disk.
        w.entryWritten += produced;
        w.totalWritten += produced;
        if ((w.entryLimit >= 0 && w.entryWritten > w.entryLimit) || (w.totalLimit >= 0 && w.totalWritten > w.totalLimit)) {
            Fail(errInvalidBackup);
            return false;
        }
        if (out->write(data, produced) != produced) {
            Fail(errReadFile);
            return false;
        }
        LetEventsRun();
        processedBytes_ += produced;
        Progress(currentFile_);
    }
    return false;
}

QString TZQBackupFile::TargetFor(const QString& folder, const QString& name) const
{
    // Stored names are lower case; the file they restore over keeps its own.
    const QString exact = folder + name;
    const QFileInfo fi(exact);
    if (fi.exists() || fi.isSymLink())
        return exact;
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return folder + n;
    return exact;
}

void TZQBackupFile::FinishRestoredFile(Work& w, std::unique_ptr<QFile>& file)
{
    QFile* f = file.get();
    f->flush();
    if (OnFileRestored)
        OnFileRestored(this, w.lastName, f);
    if (f) {
        // Flushed first: a write after the date would move it again.
        f->flush();
        const QDateTime when = UnpackFileDate(w.lastDate);
        if (when.isValid())
            f->setFileTime(when, QFileDevice::FileModificationTime);
        f->close();
    }
    file.reset();
}

bool TZQBackupFile::RestoreInto(Work& w, QIODevice::OpenMode mode)
{
    // Writing through a link could land outside the target folder.
    if (QFileInfo(w.lastName).isSymLink()) {
        Fail(errReadFile);
        return false;
    }
    auto file = std::make_unique<QFile>(w.lastName);
    if (!file->open(mode)) {
        Fail(errReadFile);
        return false;
    }
    bool complete = false;
    try {
        complete = ReadDataStream(w, file.get());
    } catch (const EZQBackupError&) {
        Fail(errReadFile);
    }
    FinishRestoredFile(w, file);
    return complete;
}

void TZQBackupFile::ContinueFromVolume(Work& w, const QByteArray& digits)
{
    if (w.stream)
        RaiseInvalid(); // a stream has no further volumes
    if (digits.size() != 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        RaiseInvalid();
    // Volumes only go forwards, one at a time: a mark naming this volume or an
    // earlier one would read the same bytes again and again, one naming a later
    // one would leave out the bytes of the volumes between.
    const int number = digits.toInt();
    if (number != currentVolume_ + 1 || number > kLastVolume)
        RaiseInvalid();
    w.container.reset();
    w.dev = nullptr;
    currentVolume_ = quint16(number);
    QString next;
    bool found = false;
    for (int asks = 0; !found && asks < kMaxDiskAsks; ++asks) {
        if (!AskDisk(currentVolume_))
            return; // stopped by the user: no error code
        next = VolumeFileName(w.containerName, number);
        found = QFileInfo(next).isFile();
    }
    if (!found) {
        Fail(errReadFile);
        return;
    }
    w.containerName = next;
    w.container = std::make_unique<QFile>(next);
    if (!w.container->open(QIODevice::ReadOnly))
        RaiseUnreadable();
    w.dev = w.container.get();
    if (w.lastRestoring)
        RestoreInto(w, QIODevice::WriteOnly | QIODevice::Append);
    else
        ReadDataStream(w, nullptr);
}

void TZQBackupFile::RestoreEntry(Work& w, const QByteArray& storedName)
{
    if (storedName.startsWith(kVolumeMarkPrefix)) {
        ContinueFromVolume(w, storedName.mid(int(sizeof(kVolumeMarkPrefix)) - 1));
        return;
    }
    const qint32 date = ReadInt32(w);
    const QString name = FromCp936(storedName);
    currentFile_ = name;
    w.lastName.clear();
    w.lastDate = date;
    w.lastRestoring = false;
    w.entryWritten = 0;
    if (storedName == kFileListName) {
        // Never restored, but read: it bounds the entries after it.
        QBuffer list;
        list.open(QIODevice::WriteOnly);
        w.entryLimit = kMaxFileListSize;
        if (ReadDataStream(w, &list))
            w.listedSizes = ParseFileList(list.data());
        w.entryLimit = -1;
        return;
    }
    const auto listed = w.listedSizes.find(storedName.trimmed());
    w.entryLimit = listed == w.listedSizes.end() ? -1 : listed->second;
    // Only the file-name part is used, and only when it names a file directly
    // in the target folder.
    const QString flat = FlattenName(name);
    if (!IsSafeFileName(flat)) {
        Fail(errReadFile);
        return;
    }
    QString target = TargetFor(w.folder, flat);
    const QFileInfo fi(target);
    const bool exists = fi.exists() || fi.isSymLink();
    const bool older = exists && FileDateBefore(FileAge(target), date);
    bool doRestore = false;
    switch (restoreMode_) {
    case rmAll: doRestore = true; break;
    case rmNoOverwrite: doRestore = !exists; break;
    case rmNewer: doRestore = !exists || older; break;
    case rmExisting: doRestore = exists; break;
    case rmExistingNewer: doRestore = exists && older; break;
    }
    if (OnRestoreFile)
        OnRestoreFile(this, target, date, doRestore);
    if (doRestore) {
        // A handler may rename the target, but not out of the target folder.
        target = QDir::cleanPath(QDir(w.folder).absoluteFilePath(target));
        if (!target.startsWith(w.folder) || target.size() == w.folder.size()) {
            Fail(errReadFile);
            return;
        }
        const QString dir = QFileInfo(target).absolutePath();
        if (!QFileInfo(dir).isDir())
            QDir().mkpath(dir);
        doRestore = QFileInfo(dir).isDir();
    }
    if (!doRestore) {
        ReadDataStream(w, nullptr);
        return;
    }
    w.lastName = target;
    w.lastRestoring = true;
    if (RestoreInto(w, QIODevice::WriteOnly | QIODevice::Truncate))
        ++filesDone_;
}

bool TZQBackupFile::ReadHeader(const QString& backupFileName, qint64& totalSize, qint32& fileCount)
{
    QFile file(backupFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    auto int32 = [&file](qint32& v) {
        unsigned char b[4];
        if (file.read(reinterpret_cast<char*>(b), 4) != 4)
            return false;
        v = qint32(quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24));
        return true;
    };
    qint32 titleLength = 0, total = 0, count = 0;
    if (!int32(titleLength) || titleLength < 0 || titleLength > file.size() - file.pos() || file.skip(titleLength) != titleLength)
        return false;
    if (!int32(total) || !int32(count))
        return false;
    totalSize = total;
    fileCount = count;
    return true;
}

bool TZQBackupFile::Restore(const QString& backupFileName, const QString& targetFolder)
{
    if (busy_)
        return false;
    errorCode_ = 0;
    filesDone_ = 0;
    continue_ = true;
    // Without a target folder each file would go back to the path stored in
    // its entry, which a container may set to anything.
    if (targetFolder.isEmpty()) {
        Fail(errReadFile);
        ReportError(errorCode_);
        return false;
    }
    Work w;
    w.folder = QDir::cleanPath(QDir(targetFolder).absolutePath());
    if (!w.folder.endsWith(u'/'))
        w.folder += u'/';
    w.stream = backupFileName == StreamName();
    w.containerName = backupFileName;
    if (w.stream) {
        if (!InputStream || !InputStream->isReadable())
            return false;
        w.dev = InputStream;
    } else {
        if (!QFileInfo(backupFileName).isFile())
            return false;
        w.container = std::make_unique<QFile>(backupFileName);
        if (!w.container->open(QIODevice::ReadOnly))
            RaiseUnreadable();
        w.dev = w.container.get();
    }
    BusyFlag busy(busy_);
    currentVolume_ = 1;
    currentFile_.clear();

    const qint32 titleLength = ReadInt32(w);
    if (titleLength < 0)
        RaiseUnreadable();
    ReadExact(w, titleLength);
    totalSize_ = ReadInt32(w);
    fileCount_ = ReadInt32(w);
    // A writer cuts a total beyond the field to its maximum; a negative one no
    // writer makes, and it admits no byte.
    w.totalLimit = totalSize_ == INT_MAX ? -1 : qMax<qint64>(totalSize_, 0);
    processedBytes_ = 0;
    writtenBytes_ = 0;
    w.inflater = std::make_unique<Inflater>();
    if (!w.inflater->ok())
        Fail(errCompression);

    while (continue_) {
        const qint32 n = ReadInt32(w);
        if (n == 0)
            break;
        if (n < 0 || n > kMaxNameLength)
            RaiseInvalid();
        RestoreEntry(w, ReadExact(w, n));
    }
    w.container.reset();
    w.dev = nullptr;
    const bool result = errorCode_ == 0 && continue_;
    ProgressAt(QString(), 100);
    busy_ = false;
    if (errorCode_ != 0)
        ReportError(errorCode_);
    return result;
}

} // namespace zq

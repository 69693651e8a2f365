#pragma once

// The backup container component: writes the files of a folder (or of a file
// name pattern) into one "EC2" container, optionally split into numbered
// volumes, and restores them from there. It shows no window itself: its
// hint, disk prompt and error box go through the Show* slots, which the shell
// points at its message boxes.

#include <QIODevice>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QFile;

namespace zq {

// Raised by Restore when the container cannot be read (code 3, "不能读备份的文件":
// a header that cannot be read, a container that ends early or has a length
// beyond its end) or is not a container (code 5, "无效的备份文件": a data stream
// without its magic, a length no writer makes). While a file is being
// restored such a failure becomes error code 1 instead and is not raised.
// The component's files are closed and it is no longer busy when this arrives.
class EZQBackupError : public std::runtime_error {
public:
    EZQBackupError(int code, const QString& text);
    int code() const { return code_; }
    const QString& text() const { return text_; }

private:
    int code_;
    QString text_;
};

class TZQBackupFile : public QObject {
    Q_OBJECT

public:
    enum TBackupMode { bmAll, bmIncremental };
    Q_ENUM(TBackupMode)
    enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
    Q_ENUM(TCompressionLevel)
    enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };
    Q_ENUM(TRestoreMode)
    // How Backup splits the container: vmSingle one file (MaxSize becomes 0);
    // vmDriveA and vmDriveB ask for a blank floppy in that drive and split at
    // the floppy size; vmMaxSize splits at MaxSize as the caller set it (0: one
    // file). The mode is chosen here, never read from the file name.
    enum TVolumeMode { vmSingle, vmDriveA, vmDriveB, vmMaxSize };
    Q_ENUM(TVolumeMode)

    Q_PROPERTY(QString Version READ Version WRITE setVersion)
    Q_PROPERTY(QString BackupTitle READ BackupTitle WRITE setBackupTitle)
    Q_PROPERTY(TBackupMode BackupMode READ BackupMode WRITE setBackupMode)
    Q_PROPERTY(TCompressionLevel CompressionLevel READ CompressionLevel WRITE setCompressionLevel)
    Q_PROPERTY(TRestoreMode RestoreMode READ RestoreMode WRITE setRestoreMode)
    Q_PROPERTY(qint32 MaxSize READ MaxSize WRITE setMaxSize)
    Q_PROPERTY(bool SetArchiveFlag READ SetArchiveFlag WRITE setSetArchiveFlag)
    Q_PROPERTY(bool RestoreFullPath READ RestoreFullPath WRITE setRestoreFullPath)
    Q_PROPERTY(bool SaveFileID READ SaveFileID WRITE setSaveFileID)
    Q_PROPERTY(TVolumeMode Volumes READ Volumes WRITE setVolumes)

    // Error codes; ErrorText gives their texts.
    static constexpr int errReadFile = 1;      // a file cannot be read or written
    static constexpr int errOverwrite = 2;     // never set
    static constexpr int errReadBackup = 3;    // raised, never set
    static constexpr int errWriteBackup = 4;   // the container cannot be created or written
    static constexpr int errInvalidBackup = 5; // raised; set when an entry holds more than it was listed with
    static constexpr int errCompression = 6;   // zlib failed
    static constexpr int errTempFile = 7;      // the file list's temporary file
    static QString ErrorText(int code);

    // The file name that means OutputStream (Backup) or InputStream (Restore).
    static QString StreamName() { return QStringLiteral(":STREAM"); }

    explicit TZQBackupFile(QObject* owner = nullptr);
    ~TZQBackupFile() override;

    QString Version() const { return QStringLiteral("5.00"); }
    void setVersion(const QString&) {}
    QString BackupTitle() const { return backupTitle_; }
    void setBackupTitle(const QString& v) { backupTitle_ = v; }
    TBackupMode BackupMode() const { return backupMode_; }
    // bmIncremental also turns SetArchiveFlag on.
    void setBackupMode(TBackupMode v);
    TCompressionLevel CompressionLevel() const { return compressionLevel_; }
    void setCompressionLevel(TCompressionLevel v) { compressionLevel_ = v; }
    TRestoreMode RestoreMode() const { return restoreMode_; }
    void setRestoreMode(TRestoreMode v) { restoreMode_ = v; }
    qint32 MaxSize() const { return maxSize_; }
    void setMaxSize(qint32 v) { maxSize_ = v; }
    bool SetArchiveFlag() const { return setArchiveFlag_; }
    void setSetArchiveFlag(bool v) { setArchiveFlag_ = v; }
    bool RestoreFullPath() const { return restoreFullPath_; }
    void setRestoreFullPath(bool v) { restoreFullPath_ = v; }
    bool SaveFileID() const { return saveFileId_; }
    void setSaveFileID(bool v) { saveFileId_ = v; }
    TVolumeMode Volumes() const { return volumes_; }
    void setVolumes(TVolumeMode v) { volumes_ = v; }

    // Events. Continue and DoRestore come in true (or with the decision) and
    // may be changed; setting Continue false stops the operation.
    std::function<void(TZQBackupFile* Sender, const QString& FileName, int Percent, bool& Continue)> OnProgress;
    std::function<void(TZQBackupFile* Sender, quint16 Disk, bool& Continue)> OnNeedDisk;
    std::function<void(TZQBackupFile* Sender, QString& FileName, qint32 FileDate, bool& DoRestore)> OnRestoreFile;
    // After a file's data were written, before its date is set and it is
    // closed. A handler that puts another file into `File` keeps owning it;
    // the component then sets that file's date and closes it.
    std::function<void(TZQBackupFile* Sender, QString& FileName, QFile*& File)> OnFileRestored;
    std::function<void(TZQBackupFile* Sender, qint32 ErrorCode, const QString& ErrorText)> OnError;

    // The built-in boxes. Without a slot a hint is dropped, the disk prompt
    // counts as Cancel and an error goes to the log.
    std::function<void(const QString& Text)> ShowHintBox;
    std::function<bool(const QString& Text)> ShowDiskBox; // information box, true for OK
    std::function<void(const QString& Text)> ShowErrorBox;

    // Used for the file name StreamName(); not owned, never closed. A stream is
    // never split into volumes.
    QIODevice* OutputStream = nullptr;
    QIODevice* InputStream = nullptr;

    // Writes a container of `source` (a folder when `sourceIsFolder`, else a
    // file name pattern with wildcards in its file part and an optional
    // trailing " /s" for every sub-folder). True when the end mark was
    // written. Refused (false) while another operation of this component runs.
    bool Backup(const QString& source, const QString& backupFileName, bool sourceIsFolder);
    // Restores the files of a container into `targetFolder`, each under the
    // file-name part of its stored path. False when the container does not
    // exist, an error code was set or the operation was stopped. An empty
    // target folder is refused with code 1. Raises EZQBackupError as described
    // there. No file gets more bytes than the file list stored for its entry, nor
    // the restore more than the header's total: a container that holds more
    // stops with code 5 before the excess is written.
    bool Restore(const QString& backupFileName, const QString& targetFolder);
    // The header's total size and file count of a container file, without
    // restoring anything; false when the file has no readable header.
    static bool ReadHeader(const QString& backupFileName, qint64& totalSize, qint32& fileCount);
    // Calls OnError with the code and its text, else shows the text in the
    // error box.
    void ReportError(int code);

    bool busy() const { return busy_; }
    bool continues() const { return continue_; }
    // Clears the continue flag: the running operation starts no further entry.
    void cancel() { continue_ = false; }
    int errorCode() const { return errorCode_; }
    // Sum of the sizes of the listed files (and the file list), in 64 bits;
    // the header holds it clamped to its 32-bit field.
    qint64 totalSize() const { return totalSize_; }
    qint32 fileCount() const { return fileCount_; }
    qint64 processedBytes() const { return processedBytes_; }
    qint64 writtenBytes() const { return writtenBytes_; }
    int filesDone() const { return filesDone_; }
    QString currentFile() const { return currentFile_; }
    quint16 currentVolume() const { return currentVolume_; }

private:
    struct Listed;
    struct Work;

    QList<Listed> MakeFileList(const QString& source, bool sourceIsFolder, const QString& backupFile) const;
    void ListSpec(const QString& spec, QList<Listed>& list, const QString& backupFile) const;
    void AddListed(const QString& path, QList<Listed>& list, const QString& backupFile) const;

    bool WriteBytes(Work& w, const void* data, qint64 n, int failCode = errWriteBackup);
    bool WriteInt32(Work& w, qint32 v, int failCode = errWriteBackup);
    bool WriteVolumeMark(Work& w);
    void WriteDataStream(Work& w, QFile& src, qint64& remaining);
    bool AskDisk(quint16 disk);

    void ReadInto(Work& w, char* dst, qint64 n);
    QByteArray ReadExact(Work& w, qint64 n);
    qint32 ReadInt32(Work& w);
    void SkipBytes(Work& w, qint64 n);
    bool ReadDataStream(Work& w, QIODevice* out);
    void RestoreEntry(Work& w, const QByteArray& storedName);
    void ContinueFromVolume(Work& w, const QByteArray& digits);
    void FinishRestoredFile(Work& w, std::unique_ptr<QFile>& file);
    bool RestoreInto(Work& w, QIODevice::OpenMode mode);
    QString TargetFor(const QString& folder, const QString& name) const;

    void Fail(int code);
    void Progress(const QString& name);
    void ProgressAt(const QString& name, int percent);
    int Percent() const;

    QString backupTitle_;
    TBackupMode backupMode_ = bmAll;
    TCompressionLevel compressionLevel_ = clFastest;
    TRestoreMode restoreMode_ = rmAll;
    qint32 maxSize_ = 0;
    bool setArchiveFlag_ = false;
    bool restoreFullPath_ = false;
    bool saveFileId_ = false;
    TVolumeMode volumes_ = vmSingle;

    bool busy_ = false;
    bool continue_ = true;
    int errorCode_ = 0;
    qint64 totalSize_ = 0;
    qint32 fileCount_ = 0;
    qint64 processedBytes_ = 0;
    qint64 writtenBytes_ = 0;
    int filesDone_ = 0;
    QString currentFile_;
    quint16 currentVolume_ = 1;
};

} // namespace zq

#include "shell/BackupCommands.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/ShellFiles.h"
#include "framework/dialogs/BackupFolder.h"
#include "framework/dialogs/FileDialogLook.h"
#include "framework/windows/TZQThread.h"
#include "platform/db/Database.h"
#include "platform/db/TableUtils.h"
#include "framework/windows/WindowRegistry.h"
#include "shell/TMainForm.h"
#include "shell/TZQMain.h"
#include "shell/TZQPackTable.h"
#include "shell/backup/TZQBackupFile.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QTreeView>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QLockFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

const QString kFolderValue = QStringLiteral("ZQRoomData");
const QString kTableFileSuffix = QStringLiteral(".db");

// What the current user number and name become after a restore: longer than either
// column may hold and led by a control character, so no stored user can match it.
const QString kNoUserAfterRestore = QStringLiteral("\u0001已恢复数据库,请重新启动系统");

QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('/');
}

bool sameFolder(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && QDir::cleanPath(QDir::fromNativeSeparators(a)) == QDir::cleanPath(QDir::fromNativeSeparators(b));
}

// The company name as part of a file name: separators, control characters and the
// characters a clerk cannot type back into a file dialog or another system's file name
// become "_".
QString fileNamePart(const QString& text)
{
    static const QString awkward = QStringLiteral("/\\\"*?<>|:");
    QString s = text;
    for (QChar& c : s)
        if (awkward.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char('_');
    return s;
}

QString stamped(const QString& folder, const QString& companyName, const QDateTime& at, const QString& ending)
{
    return withSeparator(folder) + fileNamePart(companyName) + QStringLiteral("voradov") +
           at.toString(QStringLiteral("yyyy-MM-dd hh.mm")) + ending;
}

zq::Database& mainDatabase() { return zq::Database::ByName(zq::kMainDatabase); }

// A table or column name as it may enter a statement.
bool plainName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Stops the progress window however the command ends.
struct ProgressScope {
    TZQThread& thread;
    ~ProgressScope() { thread.Stop(); }
};

// A one-table SQLite file, opened under a name of its own and closed with this object.
class TableFile {
public:
    TableFile(const QString& folder, bool create)
    {
        static int serial = 0;
        name_ = QStringLiteral("ZQBackupTableFile%1").arg(++serial);
        zq::AliasConfig config;
        config.driver = QStringLiteral("SQLITE");
        config.path = folder;
        db_ = &zq::Database::OpenWith(name_, config, create);
    }
    ~TableFile() { zq::Database::Remove(name_); }
    zq::Database& db() { return *db_; }
    // The file the database of that folder lives in.
    static QString FileIn(const QString& folder) { return QDir(folder).filePath(QStringLiteral("ZQRoom.db")); }

private:
    QString name_;
    zq::Database* db_ = nullptr;
};

// The column names of a table as a select of all its columns gives them, no row read.
QStringList columnsOf(zq::Database& db, const QString& table)
{
    return db.Select(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)).columns;
}

// Stands for the database an export writes into while it is attached to the live one.
const QString kAttachedTableFile = QStringLiteral("zqbackupfile");

// Copies the rows of a table into its table file, never holding them all: on SQLite the
// file is attached to the live database and filled by one INSERT ... SELECT; otherwise
// (and within a transaction, where SQLite attaches nothing) the rows are copied one by one.
void exportRows(zq::Database& db, const QString& table, const QString& folder)
{
    if (db.dialect() == zq::Dialect::Sqlite && !db.InTransaction()) {
        db.Exec(QStringLiteral("ATTACH DATABASE :FILE AS %1").arg(kAttachedTableFile),
                {{QStringLiteral("FILE"), TableFile::FileIn(folder)}});
        struct Detach {
            zq::Database& db;
            ~Detach()
            {
                try {
                    db.ExecRaw(QStringLiteral("DETACH DATABASE %1").arg(kAttachedTableFile));
                } catch (...) {
                }
            }
        } detach{db};
        // A table file is thrown away whenever the run fails: it need not reach the disk
        // before the container is written.
        db.ExecRaw(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(kAttachedTableFile));
        db.ExecRaw(QStringLiteral("INSERT INTO %1.%2 SELECT * FROM main.%2").arg(kAttachedTableFile, table));
        return;
    }
    TableFile out(folder, false);
    out.db().ExecRaw(QStringLiteral("PRAGMA synchronous = OFF"));
    zq::Transaction tx(out.db());
    out.db().CopyRowsFrom(db, QStringLiteral("SELECT * FROM %1").arg(table), table, columnsOf(out.db(), table));
    tx.commit();
}

// Writes every table of the database into its own file "<TABLE>.db" in `files`.
void exportTables(zq::Database& db, const QString& files, const QString& work)
{
    int n = 0;
    for (const QString& listed : zq::TableUtils::ListTables(db)) {
        const QString table = listed.toUpper();
        if (!plainName(table))
            throw std::runtime_error(QStringLiteral("数据表%1的名称不能用于备份,数据没有备份").arg(listed).toStdString());
        const QStringList columns = columnsOf(db, table);
        const QString folder = QDir(work).filePath(QString::number(++n));
        if (!QDir().mkpath(folder))
            throw std::runtime_error(QStringLiteral("不能建立备份用的临时文件夹%1,数据没有备份").arg(QDir::toNativeSeparators(folder)).toStdString());
        {
            TableFile out(folder, true);
            out.db().ExecRaw(QStringLiteral("PRAGMA synchronous = OFF"));
            out.db().ExecRaw(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QLatin1Char(','))));
        }
        exportRows(db, table, folder);
        if (!QFile::rename(TableFile::FileIn(folder), QDir(files).filePath(table + kTableFileSuffix)))
            throw std::runtime_error(QStringLiteral("数据表%1的备份文件不能移到临时文件夹%2,数据没有备份")
                                         .arg(table, QDir::toNativeSeparators(files))
                                         .toStdString());
    }
}

// A checked table file of a container, waiting in its own folder to be imported.
struct StagedTable {
    QString table;
    QStringList columns;
    QString folder;
};

// Checks every file a container gave. Empty when any file is not a sound table file of a
// table of the database (or when there is none at all). No row is read.
std::vector<StagedTable> readStagedTables(zq::Database& db, const QString& files, const QString& work)
{
    QSet<QString> live;
    for (const QString& t : zq::TableUtils::ListTables(db)) live.insert(t.toUpper());
    std::vector<StagedTable> staged;
    const QFileInfoList entries = QDir(files).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    int n = 0;
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile() || entry.isSymLink() || !entry.fileName().endsWith(kTableFileSuffix, Qt::CaseInsensitive)) return {};
        StagedTable t;
        t.table = entry.fileName().chopped(kTableFileSuffix.size()).toUpper();
        if (!plainName(t.table) || !live.contains(t.table)) return {};
        t.folder = QDir(work).filePath(QString::number(++n));
        if (!QDir().mkpath(t.folder) || !QFile::rename(entry.filePath(), TableFile::FileIn(t.folder))) return {};
        try {
            TableFile in(t.folder, false);
            const zq::ResultRows check = in.db().Select(QStringLiteral("PRAGMA integrity_check"));
            if (check.rows.size() != 1 || check.rows[0].empty() || check.rows[0][0].toString() != QLatin1String("ok")) return {};
            const zq::ResultRows tables = in.db().Select(QStringLiteral("SELECT UPPER(name) FROM sqlite_master WHERE type = 'table'"));
            if (tables.rows.size() != 1 || tables.rows[0].empty() || tables.rows[0][0].toString() != t.table) return {};
            t.columns = columnsOf(in.db(), t.table);
            QSet<QString> known; // the live table's columns, asked for once
            for (const zq::TableColumn& c : db.Columns(t.table)) known.insert(c.name.toUpper());
            for (const QString& column : t.columns)
                if (!plainName(column) || !known.contains(column.toUpper())) return {};
            if (t.columns.isEmpty()) return {};
        } catch (const std::exception&) {
            return {};
        }
        staged.push_back(std::move(t));
    }
    return staged;
}

// Replaces the rows of every staged table in one transaction, each table's rows read from
// its file one at a time; false (nothing changed) when any row cannot be written.
bool importTables(zq::Database& db, const std::vector<StagedTable>& staged)
{
    try {
        zq::Transaction tx(db);
        for (const StagedTable& t : staged) {
            zq::TableUtils::EmptyTable(db, t.table);
            TableFile in(t.folder, false);
            db.CopyRowsFrom(in.db(), QStringLiteral("SELECT * FROM %1").arg(t.table), t.table, t.columns);
        }
        tx.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void setUpComponent(zq::TZQBackupFile& file)
{
    file.setBackupMode(zq::TZQBackupFile::bmAll);
    file.setCompressionLevel(zq::TZQBackupFile::clFastest);
    file.setRestoreMode(zq::TZQBackupFile::rmAll);
    file.setMaxSize(0);
    file.setSetArchiveFlag(false);
    file.setSaveFileID(false);
    file.setRestoreFullPath(true);
    file.ShowHintBox = [](const QString& text) { ShowHintBox(text); };
    file.ShowErrorBox = [](const QString& text) { ShowErrorBox(text); };
}

const QString kStagingPattern = QStringLiteral(".zqbackup-*");
const QString kRunLock = QStringLiteral("run.lock");
const QString kPartialNote = QStringLiteral("partial");
const QString kPartialSuffix = QStringLiteral(".partial");
// A staging folder without its lock is taken for a run that is just starting until
// it is this old.
constexpr qint64 kUnlockedGraceSeconds = 60;

std::function<qint64(const QString&)>& freeSpaceProbe()
{
    static std::function<qint64(const QString&)> probe;
    return probe;
}

qint64 freeSpaceIn(const QString& folder)
{
    if (freeSpaceProbe()) return freeSpaceProbe()(folder);
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

// A staging folder inside the database folder, removed when the command ends. It holds
// the run's lock, which tells a later run whether this one is still alive: a process
// killed midway leaves the folder behind with a lock that names a dead process.
struct Staging {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QLockFile> lock; // released before the folder goes
    QString path() const { return dir->path(); }
    QString files() const { return QDir(path()).filePath(QStringLiteral("files")); }
    QString work() const { return QDir(path()).filePath(QStringLiteral("work")); }
};

std::unique_ptr<Staging> stagingFolder(zq::Database& db)
{
    const QString folder = db.Folder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    RemoveStaleBackupRuns(folder);
    auto staging = std::make_unique<Staging>();
    staging->dir = std::make_unique<QTemporaryDir>(QDir(folder).filePath(QStringLiteral(".zqbackup-XXXXXX")));
    if (!staging->dir->isValid()) return {};
    staging->lock = std::make_unique<QLockFile>(QDir(staging->path()).filePath(kRunLock));
    staging->lock->setStaleLockTime(0);
    if (!staging->lock->tryLock(0)) return {};
    if (!QDir(staging->path()).mkdir(QStringLiteral("files")) || !QDir(staging->path()).mkdir(QStringLiteral("work"))) return {};
    return staging;
}

// Whether the run that made a staging folder is over: its lock names a process of this
// machine that no longer runs. A lock of another workstation (a shared folder) is never
// taken for a dead one.
bool runIsOver(const QString& staging)
{
    const QString lockPath = QDir(staging).filePath(kRunLock);
    if (!QFileInfo::exists(lockPath)) {
        const QDateTime made = QFileInfo(staging).lastModified();
        return made.isValid() && made.secsTo(QDateTime::currentDateTime()) > kUnlockedGraceSeconds;
    }
    QLockFile lock(lockPath);
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) return false;
    lock.unlock();
    return true;
}

} // namespace

void SetFreeSpaceProbe(std::function<qint64(const QString& folder)> probe) { freeSpaceProbe() = std::move(probe); }

void RemoveStaleBackupRuns(const QString& databaseFolder)
{
    if (databaseFolder.isEmpty()) return;
    const QFileInfoList stagings = QDir(databaseFolder).entryInfoList({kStagingPattern}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& staging : stagings) {
        if (staging.isSymLink() || !runIsOver(staging.filePath())) continue;
        // The provisional container the run was writing, wherever the backup folder was.
        QFile note(QDir(staging.filePath()).filePath(kPartialNote));
        if (note.open(QIODevice::ReadOnly)) {
            const QString partial = QString::fromUtf8(note.readAll()).trimmed();
            note.close();
            const QFileInfo file(partial);
            if (partial.endsWith(kPartialSuffix) && file.isFile() && !file.isSymLink()) QFile::remove(partial);
        }
        QDir(staging.filePath()).removeRecursively();
    }
}

// The container is written under a provisional name and gets its own name only once it
// is complete, so that a failed backup never leaves a file that looks like a backup.
bool WriteBackupContainer(zq::Database& db, const QString& backupName)
{
    const std::unique_ptr<Staging> staging = stagingFolder(db);
    if (!staging) return false;
    const QString files = staging->files();
    exportTables(db, files, staging->work());

    const QString partial = backupName + kPartialSuffix;
    // Noted first, so that a later run can remove it should this one be killed.
    {
        QFile note(QDir(staging->path()).filePath(kPartialNote));
        if (!note.open(QIODevice::WriteOnly) || note.write(QFileInfo(partial).absoluteFilePath().toUtf8()) < 0) return false;
    }
    QFile::remove(partial);
    struct PartialScope {
        QString path;
        ~PartialScope() { QFile::remove(path); }
    } partialScope{partial};
    zq::TZQBackupFile component;
    setUpComponent(component);
    if (!component.Backup(withSeparator(files), partial, true)) return false;
    if (QFileInfo::exists(backupName) && !QFile::remove(backupName)) return false;
    return QFile::rename(partial, backupName);
}

bool RestoreBackupContainer(zq::Database& db, const QString& fileName)
{
    const std::unique_ptr<Staging> staging = stagingFolder(db);
    if (!staging) return false;
    const QString files = staging->files();
    // Nothing is unpacked into a folder that cannot hold what the container says it
    // holds. (A header that cannot be read is the component's error, raised below.)
    qint64 total = 0;
    qint32 count = 0;
    if (zq::TZQBackupFile::ReadHeader(fileName, total, count)) {
        const qint64 free = freeSpaceIn(staging->path());
        if (free >= 0 && free < total) return false;
    }
    zq::TZQBackupFile component;
    setUpComponent(component);
    if (!component.Restore(fileName, withSeparator(files))) return false;
    const std::vector<StagedTable> staged = readStagedTables(db, files, staging->work());
    return !staged.empty() && importTables(db, staged);
}

namespace {

// The file types the restore dialog shows. The documents' copy made with a backup is a
// folder of that kind; any other file or folder takes the list's own type.
class BackupFileTypes : public TFileTypeNames {
public:
    QString TypeName(const QFileInfo& info) const override
    {
        if (info.fileName().endsWith(QStringLiteral("电子文档备份文件"))) return QStringLiteral("电子文档备份文件");
        if (info.isFile() && info.fileName().endsWith(QStringLiteral("备份文件"))) return QStringLiteral("备份文件");
        return {};
    }
};

// The attachment folder of this installation: DataFile beside the database folder, which
// on this system need not lie in the program's own folder.
QString attachmentFolder() { return QDir(DataRootFolder).filePath(QStringLiteral("DataFile")); }

bool runBackup(TMainForm& main, bool checkWindows)
{
    if (checkWindows && main.ZQMain && main.ZQMain->HasOpenWindows()) {
        ShowHintBox(QStringLiteral("请先关闭其它的窗口"));
        return false;
    }
    TBackupWindowFlag flag(main.ZQMain);
    zq::Database& db = mainDatabase();
    db.CloseDatasets(true);

    QString folder = ChooseBackupFolder(kFolderValue, true);
    if (folder.isEmpty()) {
        ShowHintBox(QStringLiteral("没有指定保存备份文件的位置,不能备份数据"));
        return false;
    }
    // A backup is never written into the database folder.
    if (sameFolder(folder, DatabaseFolder)) folder = withSeparator(DataRootFolder);
    folder = CheckBackupFolder(kFolderValue, withSeparator(folder), true);
    if (folder.isEmpty()) return false;

    TZQThread thread;
    thread.Caption = QStringLiteral("正在备份数据.....");
    ProgressScope progress{thread};
    thread.Start();
    TZQPackTable packer;
    packer.DataBase = &db;
    packer.PackAll();
    db.CloseDatasets(true);

    const QDateTime now = QDateTime::currentDateTime();
    const QString backupName = BackupFileName(folder, CompanyName, now);
    if (!WriteBackupContainer(db, backupName)) {
        thread.Stop();
        ShowHintBox(QStringLiteral("数据备份失败"));
        return false;
    }

    const QString done = QStringLiteral("数据库成功备份到：") + backupName;
    const QString attachments = attachmentFolder();
    thread.Stop();
    if (DataRootFolder.isEmpty() || !QFileInfo(attachments).isDir() || !AskYesNo(QStringLiteral("是否备份电子文件"))) {
        ShowInfoBox(done);
        return true;
    }
    thread.Start();
    const bool copied = CopyFolder(attachments, AttachmentCopyName(folder, CompanyName, now));
    thread.Stop();
    if (copied)
        ShowInfoBox(done);
    else
        ShowHintBox(done + QStringLiteral("\r\nvoradov电子文档需要手工备份,如果要备份电子文档请将") + QDir::toNativeSeparators(attachments) +
                    QStringLiteral("目录下的文件复制到其他地方保存起来"));
    return true;
}

} // namespace

QString BackupFileName(const QString& folder, const QString& companyName, const QDateTime& at)
{
    return stamped(folder, companyName, at, QStringLiteral("备份文件"));
}

QString AttachmentCopyName(const QString& folder, const QString& companyName, const QDateTime& at)
{
    return stamped(folder, companyName, at, QStringLiteral("电子文档备份文件"));
}

QString AttachmentCopyOf(const QString& backupFile)
{
    const QString suffix = QStringLiteral("备份文件");
    if (!backupFile.endsWith(suffix)) return {};
    return backupFile.left(backupFile.size() - suffix.size()) + QStringLiteral("电子文档备份文件");
}

bool BackupDatabase(TMainForm& main) { return runBackup(main, true); }

bool AutoBackupDatabase(TMainForm& main) { return runBackup(main, false); }

bool RestoreDatabase(TMainForm& main)
{
    if (main.ZQMain && main.ZQMain->HasOpenWindows()) {
        ShowHintBox(QStringLiteral("请先关闭其它的窗口"));
        return false;
    }
    TBackupWindowFlag flag(main.ZQMain);
    zq::Database& db = mainDatabase();
    db.CloseDatasets(false);

    QString chosen;
    {
        QFileDialog dialog(&main);
        dialog.setObjectName(QStringLiteral("OpenDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // A backup's name has no extension: its type reads "备份文件", not the tail of its
        // time stamp, and the date column shows the whole date. The types come first: the
        // dialog's model keeps the type it read for a file, and changing the provider later
        // renews only the icons.
        BackupFileTypes types;
        dialog.setIconProvider(&types);
        dialog.setDirectory(DefaultBackupFolder(kFolderValue));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setViewMode(QFileDialog::Detail);
        for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
            view->header()->setMinimumSectionSize(60);
            view->header()->resizeSection(3, view->fontMetrics().horizontalAdvance(QStringLiteral("2026/12/31 23:59")) + 24);
            view->header()->resizeSection(2, view->fontMetrics().horizontalAdvance(QStringLiteral("电子文档备份文件")) + 24);
        }
        if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        chosen = dialog.selectedFiles().constFirst();
    }
    if (!AskYesNo(QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，\r\n是否用文件：\"") + chosen +
                  QStringLiteral("\" 恢复数据库")))
        return false;

    TZQThread thread;
    thread.Caption = QStringLiteral("正在恢复数据.....");
    ProgressScope progress{thread};
    thread.Start();

    const bool restored = RestoreBackupContainer(db, chosen);
    db.CloseDatasets(false);
    thread.Stop();
    if (!restored) {
        ShowHintBox(QStringLiteral("备份的数据库文件恢复失败"));
        return false;
    }
    // The documents are not in the container: a copy made with the backup is named for it.
    QString restoredText = QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件");
    const QString copy = AttachmentCopyOf(chosen);
    if (!copy.isEmpty() && QFileInfo(copy).isDir())
        restoredText += QStringLiteral("\r\n与该备份同时备份的电子文档在：") + QDir::toNativeSeparators(copy) +
                        QStringLiteral("\r\n电子文档没有恢复,请将该目录下的文件复制到") + QDir::toNativeSeparators(attachmentFolder()) +
                        QStringLiteral("目录");
    ShowInfoBox(restoredText);
    CurrentUserId = kNoUserAfterRestore;
    CurrentUserName = kNoUserAfterRestore;
    CurrentUserIsAdmin = false;
    // The running program holds the logon and the settings of the data it replaced: it
    // closes, as the message asks, rather than refuse every command until it is started
    // again.
    main.close();
    return true;
}

void InstallBackupCommands(TMainForm& main)
{
    // The commands run on the main window that calls them, so one registration serves
    // every main window of the process.
    RegisterWindowCommand(QStringLiteral("BackupDatabase"), [](const TWindowContext& c) {
        if (auto* m = qobject_cast<TMainForm*>(c.Owner)) BackupDatabase(*m);
    });
    RegisterWindowCommand(QStringLiteral("RestoreDatabase"), [](const TWindowContext& c) {
        if (auto* m = qobject_cast<TMainForm*>(c.Owner)) RestoreDatabase(*m);
    });
    main.AutoBackup = [&main] { AutoBackupDatabase(main); };
    main.RefreshCommandStates();
}

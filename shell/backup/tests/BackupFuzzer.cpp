// Coverage-guided fuzzing of the container reader (clang's libFuzzer):
//   zq_backup_fuzzer -max_len=65536 corpus/
// Every input is restored from memory into one scratch folder, emptied after
// each run. Only EZQBackupError may leave Restore.

#include "shell/backup/TZQBackupFile.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir scratch;
    static const QString target = scratch.path() + QStringLiteral("/target");
    static zq::TZQBackupFile bf;
    static int run = 0;
    bf.OnError = [](zq::TZQBackupFile*, qint32, const QString&) {};
    bf.OnNeedDisk = [](zq::TZQBackupFile*, quint16, bool& goOn) { goOn = false; };
    bf.setRestoreMode(zq::TZQBackupFile::TRestoreMode(run++ % 5));

    QDir().mkpath(target);
    QBuffer in;
    in.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    in.open(QIODevice::ReadOnly);
    bf.InputStream = &in;
    try {
        bf.Restore(zq::TZQBackupFile::StreamName(), target);
    } catch (const zq::EZQBackupError&) {
    }
    bf.InputStream = nullptr;
    if (bf.busy())
        std::abort();
    QDir(target).removeRecursively();
    return 0;
}

#pragma once

// Helpers of the backup tests: containers built byte by byte, an independent
// parser of containers, generated file contents and a fixture with a
// temporary folder and a component that records what it reports.

#include "shell/backup/TZQBackupFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zq::backup::test {

// Little-endian container bytes, written item by item.
struct Bytes {
    QByteArray b;
    Bytes& i32(qint32 v);
    Bytes& raw(const QByteArray& bytes);
    Bytes& text(const QByteArray& bytes); // length, then the bytes
    Bytes& magic();
    Bytes& header(const QByteArray& title, qint32 total, qint32 count);
    // An entry's name and date; its data stream follows.
    Bytes& entry(const QByteArray& name, qint32 date);
    // One data stream of compressed (level 1) or raw blocks of `data`.
    Bytes& stream(const QByteArray& data, bool compressed = true);
};

// What a container holds, read with no help from the component.
struct ParsedBlock {
    qint32 length = 0;
    QByteArray bytes;
};
struct ParsedEntry {
    QByteArray name;
    qint32 date = 0;
    QList<QList<ParsedBlock>> streams; // more than one when the entry spans volumes
};
struct ParsedContainer {
    bool ok = false;
    QByteArray title;
    qint32 total = 0;
    qint32 count = 0;
    QList<ParsedEntry> entries;
    QList<QByteArray> marks; // volume marks in the order met
    bool endMark = false;
};
// Parses the volumes of a set in order (one element for a single file).
ParsedContainer ParseContainer(const QList<QByteArray>& volumes);
// The source bytes of an entry, its blocks inflated.
QByteArray EntryData(const ParsedEntry& e);

QByteArray RandomBytes(qsizetype n, quint32 seed);
// Rows of a fixed-width table: compressible like the database's own files.
QByteArray TableBytes(qsizetype n, quint32 seed);
QByteArray Compress2(const QByteArray& data, int level);

QByteArray ReadAll(const QString& path);
void WriteFile(const QString& path, const QByteArray& data, const QDateTime& modified = {});
// The number of open file descriptors of this process.
int OpenFileCount();

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override;
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
    // A folder under the temporary folder, created when missing.
    QString folder(const QString& name) const;
    // Backs up a folder into memory.
    QByteArray backupToMemory(const QString& source, bool isFolder = true);
    // Restores a container held in memory into `target`.
    bool restoreFromMemory(const QByteArray& container, const QString& target);

    QTemporaryDir dir;
    TZQBackupFile bf;
    QList<int> errors;
    QList<int> percents;
};

} // namespace zq::backup::test

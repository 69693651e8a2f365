#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zq {

// The streams of a compound file (the container of .xls workbooks and of encrypted
// Office Open XML packages), read from its bytes in memory. Every sector number,
// chain and size is checked against the bytes there are, so a broken or hostile file
// gives a reason, never a read outside the buffer or an endless chain.
class CompoundFile {
public:
    enum class Status { Ok, NotCompound, Damaged };

    // Parses the header, the allocation tables and the directory of `bytes`, which the
    // object keeps. Ok, NotCompound for bytes without the compound file's signature, or
    // Damaged with Reason().
    Status Open(const QByteArray& bytes);
    const QString& Reason() const { return reason_; }

    // Whether a stream of that name (in any letter case) is anywhere in the directory.
    bool HasStream(const QString& name) const;
    // The whole stream of that name; nothing when there is none or, with Reason(), when
    // its chain of sectors is broken.
    std::optional<QByteArray> Stream(const QString& name);

    // A compound file whose one stream, of that name, holds `stream` padded with zeros
    // to whole 4096-byte sectors (a padding that reads as the end of a workbook's
    // records). The 109 table sectors of the header cover streams of up to 400 MiB.
    static QByteArray Single(const QString& name, QByteArray stream);

private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    bool Chain(const std::vector<quint32>& table, quint32 start, quint64 limit, std::vector<quint32>* chain);
    bool ReadChain(quint32 start, quint64 size, QByteArray* out);
    bool Damage(const QString& reason);
    Status Broken(const QString& reason);
    quint32 U32(qsizetype offset) const;
    quint16 U16(qsizetype offset) const;

    QByteArray bytes_;
    QString reason_;
    int sectorSize_ = 512;
    quint32 sectorCount_ = 0;
    quint32 miniCutoff_ = 4096;
    quint32 firstMiniFat_ = 0;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    QByteArray miniStream_;
    bool miniLoaded_ = false;
    std::vector<Entry> entries_;
};

} // namespace zq

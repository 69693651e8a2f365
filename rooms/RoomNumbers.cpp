#include "rooms/RoomNumbers.h"

#include "platform/db/Database.h"
#include "platform/db/SqlText.h"

namespace {

const QString kStampFormat = QStringLiteral("yyMMddHHmmss");
// The hour of a stamp: "yymmddhh".
constexpr int kHourDigits = 8;
// A workstation never files this many rooms in one go.
constexpr int kMaxTries = 3600;

} // namespace

QString NextRoomOrder(zq::Database& db, const QString& nodeCode, const QString& orderPath)
{
    // The serials are three digits behind the path: among texts of one length made of the
    // path and digits, the last in order is the highest number in every collation.
    const zq::Params ps{{QStringLiteral("NODE"), nodeCode},
                        {QStringLiteral("LOW"), orderPath + QStringLiteral("000")},
                        {QStringLiteral("HIGH"), orderPath + QStringLiteral("999")},
                        {QStringLiteral("WIDTH"), qint64(orderPath.size() + 3)}};
    const QString last =
        db.SelectValue(QStringLiteral("SELECT ROOM_ORDER FROM ZQ_ROOM_TABLE WHERE ROOM_TYPE_ID = :NODE AND ROOM_ORDER >= :LOW AND "
                                      "ROOM_ORDER <= :HIGH AND LENGTH(ROOM_ORDER) = :WIDTH ORDER BY ROOM_TYPE_ID DESC, ROOM_ORDER DESC "
                                      "LIMIT 1"),
                       ps)
            .toString();
    return FollowingRoomOrder(orderPath, last);
}

QString FollowingRoomOrder(const QString& orderPath, const QString& last)
{
    bool ok = false;
    const int serial = last.startsWith(orderPath) ? last.mid(orderPath.size(), 3).toInt(&ok) : 0;
    const int next = (ok ? serial : 0) + 1;
    if (next > 999) return {};
    return orderPath + QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0'));
}

bool TRoomBatchNumbers::taken(const QString& prefix, const QString& id)
{
    const QString hour = id.left(prefix.size() + kHourDigits);
    auto it = hours_.find(hour);
    if (it == hours_.end()) {
        // Every identifier of the hour in one read; the prefix test runs as a range of the
        // key's index.
        QSet<QString> stored;
        for (const auto& row : db_.Select(QStringLiteral("SELECT ROOM_RECORD_ID FROM ZQ_ROOM_TABLE WHERE SUBSTRING(ROOM_RECORD_ID "
                                                         "FROM 1 FOR %1) = %2")
                                              .arg(hour.size())
                                              .arg(zq::QuoteLiteral(hour)))
                                   .rows)
            stored.insert(row[0].toString());
        it = hours_.insert(hour, std::move(stored));
    }
    return it->contains(id);
}

QString TRoomBatchNumbers::FreeStamp(const QString& prefix, const QDateTime& from)
{
    // The rooms of a batch come many a second: the clock's text is made once a second.
    const qint64 second = from.date().toJulianDay() * 86400 + from.time().msecsSinceStartOfDay() / 1000;
    if (second != clockSecond_) {
        clockSecond_ = second;
        clockText_ = from.toString(kStampFormat);
    }
    if (!taken(prefix, prefix + clockText_)) return prefix + clockText_;
    QDateTime at = from.addSecs(1);
    for (int i = 1; i < kMaxTries; ++i, at = at.addSecs(1)) {
        const QString stamp = prefix + at.toString(kStampFormat);
        if (!taken(prefix, stamp)) return stamp;
    }
    return prefix + at.toString(kStampFormat);
}

QString TRoomBatchNumbers::nextSecond(const QString& stamp)
{
    auto it = nextSeconds_.constFind(stamp);
    if (it != nextSeconds_.cend()) return *it;
    // Read as a wall-clock time: stepping on never falls into a daylight-saving gap.
    const QDateTime read = QDateTime::fromString(stamp, kStampFormat);
    const QString next =
        read.isValid() ? QDateTime(read.date(), read.time(), Qt::UTC).addSecs(1).toString(kStampFormat) : QString();
    nextSeconds_.insert(stamp, next);
    return next;
}

QString TRoomBatchNumbers::FreeRecordId(const QString& stamp, int counter)
{
    const QString tail = QString::number(counter);
    QString id = stamp + tail;
    const QString prefix = stamp.left(stamp.size() - kStampFormat.size());
    QString second = stamp.right(kStampFormat.size());
    for (int i = 0; i < kMaxTries && taken(prefix, id); ++i) {
        second = nextSecond(second);
        if (second.isEmpty()) break;
        id = prefix + second + tail;
    }
    return id;
}

QString TRoomBatchNumbers::NextOrder(const QString& nodeCode, const QString& orderPath)
{
    auto it = orders_.find(nodeCode);
    if (it == orders_.end() || it->path != orderPath)
        it = orders_.insert(nodeCode, {orderPath, NextRoomOrder(db_, nodeCode, orderPath)});
    return it->next;
}

void TRoomBatchNumbers::Filed(const QString& recordId, const QString& nodeCode, const QString& order)
{
    for (auto it = hours_.begin(); it != hours_.end(); ++it)
        if (recordId.startsWith(it.key())) it->insert(recordId);
    auto node = orders_.find(nodeCode);
    // The node's highest is now the number the batch gave this room.
    if (node != orders_.end() && order == node->next) node->next = FollowingRoomOrder(node->path, order);
}

void TRoomBatchNumbers::Forget()
{
    hours_.clear();
    orders_.clear();
}

QString RoomOrderFullText() { return QStringLiteral("排列序号字段的编号已超出3位,不能生成新的编号"); }

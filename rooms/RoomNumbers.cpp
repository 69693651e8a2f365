#include "rooms/RoomNumbers.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QDateTime>

namespace {

const QString kStampFormat = QStringLiteral("yyMMddHHmmss");
// A workstation never files this many rooms in one go.
constexpr int kMaxTries = 3600;

bool taken(zq::Database& db, const QString& id, const zq::Dataset* rows)
{
    if (rows) {
        const zq::Field* f = rows->FindField(QStringLiteral("ROOM_RECORD_ID"));
        const int current = rows->Editing() ? rows->CurrentRow() : -1;
        for (int r = 0; f && r < rows->RecordCount(); ++r)
            if (r != current && rows->CellValue(r, f->FieldNo()).toString() == id) return true;
    }
    return db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :ID"), {{QStringLiteral("ID"), id}})
               .toInt() != 0;
}

} // namespace

QString FreeRoomRecordId(zq::Database& db, const QString& stamp, int counter, const zq::Dataset* rows)
{
    const QString tail = QString::number(counter);
    QString id = stamp + tail;
    const QString prefix = stamp.left(stamp.size() - kStampFormat.size());
    // Read as a wall-clock time: stepping on never falls into a daylight-saving gap.
    const QDateTime read = QDateTime::fromString(stamp.right(kStampFormat.size()), kStampFormat);
    QDateTime at = read.isValid() ? QDateTime(read.date(), read.time(), Qt::UTC) : QDateTime();
    for (int i = 0; i < kMaxTries && taken(db, id, rows); ++i) {
        if (!at.isValid()) break;
        at = at.addSecs(1);
        id = prefix + at.toString(kStampFormat) + tail;
    }
    return id;
}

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
    bool ok = false;
    const int serial = last.mid(orderPath.size(), 3).toInt(&ok);
    const int next = (ok ? serial : 0) + 1;
    if (next > 999) return {};
    return orderPath + QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0'));
}

QString RoomOrderFullText() { return QStringLiteral("排列序号字段的编号已超出3位,不能生成新的编号"); }

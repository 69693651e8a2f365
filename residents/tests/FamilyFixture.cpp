/*
 * Builds the small estate that the family tests run on and gives them short ways to write rows,
 * read them back and make files to load. The constructor sets the user globals, then writes
 * statuses, nodes and rooms, and opens the room query last, so that it finds its rows. It adds no
 * members and no field rows: a test adds its own members, and either writes its own field rows or
 * takes the descriptor's defaults.
 */
#include "residents/tests/FamilyFixture.h"

#include "core/Globals.h"
#include "platform/db/Database.h"
#include "residents/FamilyDescriptor.h"
#include "rooms/tests/RoomTestSupport.h"
#include "shell/ShellState.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace familytest {

// saved_ is built before the body runs, so it takes the globals as they stood before the
// assignments below.
FamilyFixture::FamilyFixture()
    : rooms(nullptr), saved_(CurrentUserId, CurrentUserName, CurrentUserIsAdmin, FamilyTitle, FamilyProgramName, WorkDate)
{
    CurrentUserId = QStringLiteral("T01");
    CurrentUserName = QStringLiteral("测试员");
    CurrentUserIsAdmin = true;
    FamilyTitle = QStringLiteral("家庭成员");
    FamilyProgramName = QStringLiteral("家庭成员查询");
    ServerToday();

    zq::Database& db = t.db();
    roomtest::AddStatus(db, QStringLiteral("S1"), QStringLiteral("未审核"), QStringLiteral("初始状态"));
    roomtest::AddStatus(db, QStringLiteral("S2"), QStringLiteral("入住"), QStringLiteral("中间状态"));
    roomtest::AddStatus(db, QStringLiteral("S3"), QStringLiteral("售出"), QStringLiteral("完成状态"));
    roomtest::AddNode(db, QStringLiteral("001"), QStringLiteral("东区"), 1);
    roomtest::AddNode(db, QStringLiteral("001001"), QStringLiteral("A栋"), 1);
    roomtest::AddNode(db, QStringLiteral("002"), QStringLiteral("西区"), 2);
    // Each room's sixth value begins with its node's code, 001001 giving 001001001, so sorting
    // yields F1, F2, F3 and a test can count its steps.
    roomtest::AddRoom(db, {"F1", "001001", "101", "张三", "入住", "001001001", "A栋"});
    roomtest::AddRoom(db, {"F2", "001001", "102", "李四", "入住", "001001002", "A栋"});
    roomtest::AddRoom(db, {"F3", "002", "201", "王五", "售出", "002001", "西区"});

    rooms.Name = QStringLiteral("Query");
    rooms.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    rooms.ActiveStatus = true;
    rooms.SetStatusEditEndValue(QStringLiteral("售出"));
    rooms.SetSQL(QStringLiteral("SELECT ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ADD, STATUS, ROOM_ORDER"
                                " FROM ZQ_ROOM_TABLE ORDER BY ROOM_ORDER"));
    rooms.Open();
}

void FamilyFixture::WriteFieldTable(const std::vector<Slot>& rows)
{
    zq::Database& db = t.db();
    // Clearing first makes the call a replacement, so a test may call it again, and an empty list
    // leaves no rows.
    db.Exec(QStringLiteral("DELETE FROM SYS_CLIENT_FAMILY_FIELD_TABLE"));
    for (const Slot& s : rows) {
        QString type, width, displayWidth, findType;
        // The descriptor supplies type and widths; the find type it also returns is dropped, as
        // the insert takes the slot's own.
        FamilyDescriptor().GetFieldTypeInfo(QString::fromLatin1(s.column), type, width, displayWidth, findType);
        db.Exec(QStringLiteral("INSERT INTO SYS_CLIENT_FAMILY_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE,"
                               " FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER)"
                               " VALUES (:N, :C, :T, :W, :DW, :F, :O, :S)"),
                {{QStringLiteral("N"), QString::fromLatin1(s.column)},
                 {QStringLiteral("C"), QString::fromUtf8(s.caption)},
                 {QStringLiteral("T"), type},
                 {QStringLiteral("W"), width.toInt()},
                 {QStringLiteral("DW"), displayWidth.toInt()},
                 {QStringLiteral("F"), QString::fromLatin1(s.findType)},
                 {QStringLiteral("O"), QString::fromUtf8(s.orderType)},
                 {QStringLiteral("S"), s.slot}});
    }
}

void FamilyFixture::SeedFieldTable()
{
    std::vector<Slot> rows;
    // Slot holds bare pointers, so the bytes must live until WriteFieldTable has read them.
    // Earlier pointers survive the vector's growth, because moving a QByteArray leaves its heap
    // data where it is.
    static std::vector<QByteArray> keep;
    for (const TRecordCardFieldRow& r : FamilyDescriptor().DefaultRows) {
        keep.push_back(r.FieldName.toLatin1());
        keep.push_back(r.FindType.toLatin1());
        keep.push_back(r.DisplayName.toUtf8());
        // The arrays were pushed as name, find type and caption, hence size - 3, size - 2 and the
        // back.
        rows.push_back({keep[keep.size() - 3].constData(), keep[keep.size() - 2].constData(), r.Order,
                        keep.back().constData()});
    }
    WriteFieldTable(rows);
}

void FamilyFixture::AddMember(const QString& id, const QString& room, const QString& name,
                              const std::vector<std::pair<QString, QString>>& more)
{
    QString columns = QStringLiteral("FAMILY_RECORD_ID, ROOM_RECORD_ID, FAMILY_NAME");
    QString values = QStringLiteral(":ID, :ROOM, :NAME");
    zq::Params params{{QStringLiteral("ID"), id}, {QStringLiteral("ROOM"), room}, {QStringLiteral("NAME"), name}};
    // Column names become SQL text while values are bound: the first extra column gets :P0, the
    // next :P1. Numbers are passed as text too.
    for (size_t i = 0; i < more.size(); ++i) {
        const QString p = QStringLiteral("P%1").arg(i);
        columns += QStringLiteral(", ") + more[i].first;
        values += QStringLiteral(", :") + p;
        params.ParamByName(p).SetAsString(more[i].second);
    }
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_FAMILY_TABLE (%1) VALUES (%2)").arg(columns, values), params);
}

QStringList FamilyFixture::FieldRows()
{
    QStringList out;
    const zq::ResultRows rows = t.db().Select(
        QStringLiteral("SELECT FIELD_NAME, FIELD_ORDER, FIELD_ORDER_TYPE FROM SYS_CLIENT_FAMILY_FIELD_TABLE ORDER BY FIELD_ORDER"));
    // A row without an order type ends in a colon, as in FAMILY_NAME:1:, and one that may sort
    // reads FAMILY_NAME:1:是.
    for (const auto& r : rows.rows)
        out << r[0].toString().trimmed() + QLatin1Char(':') + r[1].toString() + QLatin1Char(':') + r[2].toString().trimmed();
    return out;
}

std::unique_ptr<TZQQuery> FamilyFixture::OpenFieldTable()
{
    auto q = std::make_unique<TZQQuery>(nullptr);
    q->SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    q->SetSQL(FamilyDescriptor().FieldTableSelect());
    q->Open();
    return q;
}

QStringList FamilyFixture::Members(const QString& column, const QString& room)
{
    QString sql = QStringLiteral("SELECT %1 FROM ZQ_CLIENT_FAMILY_TABLE").arg(column);
    zq::Params params;
    // Without a room the WHERE is left out and the members of every room come back.
    if (!room.isEmpty()) {
        sql += QStringLiteral(" WHERE ROOM_RECORD_ID = :ROOM");
        params.ParamByName(QStringLiteral("ROOM")).SetAsString(room);
    }
    QStringList out;
    for (const auto& r : t.db().Select(sql + QStringLiteral(" ORDER BY FAMILY_RECORD_ID"), params).rows)
        out << r[0].toString();
    return out;
}

QStringList FamilyFixture::Column(const zq::Dataset& ds, const QString& column)
{
    return roomtest::Column(ds, column);
}

void FamilyFixture::GoToRoom(const QString& recordId)
{
    for (rooms.First(); !rooms.Eof(); rooms.Next())
        if (rooms.FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString() == recordId) return;
    // The failure does not stop the test, which goes on with the query past its last room.
    ADD_FAILURE() << "no room " << recordId.toStdString();
}

QString FamilyFixture::SourceFile(const QString& name, const QByteArray& content)
{
    const QString path = QDir(sources_.path()).filePath(name);
    // f closes on return, so the content is written out before the caller uses the path. The same
    // name again overwrites the earlier file.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

QByteArray FamilyFixture::Picture(const char* format)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace familytest

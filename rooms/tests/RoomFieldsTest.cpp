/*
 * Checks how the table of room card fields gets its default rows and how captions are taken from
 * such rows. Seeding is expected to write only into an empty table and to report whether it did,
 * including when two connections try it together. The stored rows are flattened to short texts so
 * that a whole layout is compared at once. Captions live in a global that later reads update, so
 * the caption test saves and restores it.
 */
#include "rooms/RoomFields.h"

#include "platform/db/Database.h"
#include "recordcard/RecordCardFieldTable.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The table as "slot:column:caption" texts, in slot order.
QStringList stored(zq::Database& db)
{
    // The sort flag is joined straight to the caption without a separator. A null flag adds
    // nothing, giving 1:ROOM_ID:房号, while a flag that was written would lengthen the text and fail
    // the comparison.
    QStringList out;
    const zq::ResultRows rows =
        db.Select(QStringLiteral("SELECT FIELD_ORDER, FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER_TYPE FROM "
                                 "SYS_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER"));
    for (const auto& r : rows.rows)
        out << QStringLiteral("%1:%2:%3%4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
    return out;
}

// The slot numbers have gaps: 3 is unused, and after 13 the list jumps to 21 for the note.
// Positions in this list are therefore not slot numbers.
const QStringList kRental = {
    "1:ROOM_ID:房号",           "2:CLIENT_NAME:租户名称",       "4:ROOM_TEXT_FIELD1:物业类型",
    "5:ROOM_BUILD_AREA:建筑面积", "6:ROOM_INSIDE_AREA:套内面积",  "7:ROOM_PUBLIC_AREA:公摊面积",
    "8:ROOM_TEXT_FIELD2:租金",    "9:ROOM_TEXT_FIELD3:合同编号",  "10:ROOM_DATE_FIELD1:合同起日",
    "11:ROOM_DATE_FIELD2:合同止日", "12:ROOM_TEXT_FIELD4:联系电话", "13:ROOM_TEXT_FIELD11:联系地址",
    "21:ROOM_TEXT_NOTE:备注",
};

// The built-up and public areas trade places. Index 3 holds slot 5 and index 5 holds slot 7, while
// the inside area stays in slot 6 between them.
QStringList reversed()
{
    QStringList r = kRental;
    r[3] = QStringLiteral("5:ROOM_PUBLIC_AREA:公摊面积");
    r[5] = QStringLiteral("7:ROOM_BUILD_AREA:建筑面积");
    return r;
}

TEST(RoomFieldSeeding, AnEmptyTableGetsItsListOnceAndATableWithRowsNothing)
{
    struct Case {
        const char* name;
        TRoomFieldSeed seed;
        QStringList rows;
    };
    const Case cases[] = {
        {"the rental list", TRoomFieldSeed::Rental, kRental},
        {"the rental list with the areas reversed", TRoomFieldSeed::RentalReversedAreas, reversed()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own database, since seeding works only once per table.
        zqtest::TestDatabase t;
        EXPECT_TRUE(SeedRoomFieldTable(c.seed));
        EXPECT_EQ(stored(t.db()), c.rows) << "no sort flag written";
        EXPECT_FALSE(SeedRoomFieldTable(c.seed)) << "the second window finds rows";
        // Asking for the other list is refused as well: what counts is that rows exist, not which
        // list they came from.
        EXPECT_FALSE(SeedRoomFieldTable(c.seed == TRoomFieldSeed::Rental ? TRoomFieldSeed::RentalReversedAreas
                                                                          : TRoomFieldSeed::Rental));
        EXPECT_EQ(stored(t.db()), c.rows);
    }

    // An office that laid out its own card keeps it, however few its rows.
    zqtest::TestDatabase t;
    t.db().Exec(QStringLiteral("INSERT INTO SYS_ROOM_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                               "FIELD_ORDER) VALUES ('ROOM_ID', '铺位号', 'String', 1)"));
    EXPECT_FALSE(SeedRoomFieldTable());
    EXPECT_EQ(stored(t.db()), QStringList{QStringLiteral("1:ROOM_ID:铺位号")});
}

TEST(RoomFieldSeeding, TwoWorkstationsLeaveOneSet)
{
    zqtest::TestDatabase t;
    zq::Database& second = t.openSecond();
    // The seeding goes through the second connection, chosen by name, and the next call uses the
    // default one, so the rows must be committed to be seen.
    EXPECT_TRUE(SeedRoomFieldTable(TRoomFieldSeed::RentalReversedAreas, second.Name()));
    EXPECT_FALSE(SeedRoomFieldTable(TRoomFieldSeed::Rental)) << "the other workstation's rows are seen";
    EXPECT_EQ(stored(t.db()), reversed());

    // Both find the table empty at once: only a server lets the second in before the first
    // commits (SQLite's write lock holds it back).
    if (t.db().dialect() != zq::Dialect::Postgres) return;
    t.db().ExecRaw(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE"));
    bool otherSeeded = false;
    // The callback lets the other workstation seed while this call is under way. The outer call
    // must then give way quietly: it returns false, throws nothing and leaves the other's rows as
    // the only set.
    EXPECT_NO_THROW(EXPECT_FALSE(SeedRoomFieldTable(TRoomFieldSeed::Rental, QStringLiteral("ZQRoomDataBase"), [&] {
        otherSeeded = SeedRoomFieldTable(TRoomFieldSeed::RentalReversedAreas, second.Name());
    })));
    EXPECT_TRUE(otherSeeded);
    EXPECT_EQ(stored(t.db()), reversed()) << "one set, the other workstation's";
}

TEST(RoomFieldCaptions, FollowTheRowsOfTheirColumnsOnly)
{
    // The captions are global to the process, so they are kept aside here and put back at the end;
    // otherwise later tests would see these ones.
    const TRoomFieldCaptions saved = RoomFieldCaptions;
    RoomFieldCaptions = {};
    std::vector<TRecordCardFieldRow> rows = RoomFieldDefaultRows(TRoomFieldSeed::Rental);
    // The column name is in lower case on purpose, as is client_name among the lookups: case must
    // not matter on either side.
    rows.push_back({QStringLiteral("room_text_field12"), QStringLiteral("车位"), {}, {}, 0, 0, 14, {}});
    SetRoomFieldCaptions(rows);
    struct Case {
        const char* column;
        const char* caption;
    };
    // An empty caption is the answer for a column without a row, such as ROOM_TEXT_FIELD5, and
    // also for ROOM_BUILD_AREA, which has a row in the list but no caption kept for it.
    const Case cases[] = {
        {"ROOM_ID", "房号"},           {"client_name", "租户名称"},       {"ROOM_TEXT_FIELD1", "物业类型"},
        {"ROOM_TEXT_FIELD11", "联系地址"}, {"ROOM_TEXT_FIELD12", "车位"},     {"ROOM_TEXT_FIELD5", ""},
        {"ROOM_BUILD_AREA", ""},        {"ROOM_TEXT_FIELD13", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(RoomFieldCaption(QString::fromLatin1(c.column)), QString::fromUtf8(c.caption));
    }
    // A later read of a table without the row of a column keeps the column's caption.
    SetRoomFieldCaptions({{QStringLiteral("ROOM_ID"), QStringLiteral("铺位号"), {}, {}, 0, 0, 1, {}}});
    EXPECT_EQ(RoomFieldCaptions.RoomId, QStringLiteral("铺位号"));
    // The array counts from zero, so index 11 is ROOM_TEXT_FIELD12. Its caption came from the
    // first set of rows and survives the second, which names only ROOM_ID.
    EXPECT_EQ(RoomFieldCaptions.TextField[11], QStringLiteral("车位"));
    RoomFieldCaptions = saved;
}

} // namespace

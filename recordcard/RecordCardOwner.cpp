/*
 * Answers what the statements, tree, headings and checks need to know about a record's owner,
 * mostly by switching on the descriptor's owner kind. The SQL pieces share their aliases: A is the
 * main table, B the room, estate or building joined to it, C a building's estate.
 * OwnerSelectColumns, OwnerFrom and OwnerNodeCondition must therefore change together. Headings
 * and row checks read the current row through textOf. Kind None falls out of each switch to the
 * return behind it.
 */
#include "recordcard/RecordCardOwner.h"

#include "core/TreeCodes.h"
#include "platform/db/Dataset.h"

namespace {

// A closed dataset and a column it lacks both read as an empty string, so one function can serve
// datasets with different column sets.
QString textOf(const zq::Dataset& record, const char* column)
{
    if (!record.Active()) return {};
    const zq::Field* f = record.FindField(QString::fromLatin1(column));
    return f ? f->AsString() : QString();
}

} // namespace

QString OwnerLinkColumn(const TRecordCardDescriptor& d)
{
    // A column named by the descriptor wins over the kind's default. OwnerFrom uses it on the A
    // side of the join only; the key of the joined table stays the same.
    if (!d.OwnerLinkColumn.isEmpty()) return d.OwnerLinkColumn;
    switch (d.Owner) {
    case TCardOwnerKind::Room: return QStringLiteral("ROOM_RECORD_ID");
    case TCardOwnerKind::Estate: return QStringLiteral("ROOM_TYPE_ID");
    case TCardOwnerKind::Building: return QStringLiteral("EDIFICE_RECORD_ID");
    case TCardOwnerKind::None: break;
    }
    return {};
}

QStringList OwnerColumns(TCardOwnerKind kind)
{
    switch (kind) {
    case TCardOwnerKind::Room:
        return {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_ID"), QStringLiteral("CLIENT_NAME"),
                QStringLiteral("ROOM_ADD"), QStringLiteral("ROOM_TYPE_ID")};
    case TCardOwnerKind::Estate: return {QStringLiteral("ROOM_TYPE_ID"), QStringLiteral("ROOM_TYPE_NAME")};
    case TCardOwnerKind::Building:
        return {QStringLiteral("EDIFICE_RECORD_ID"), QStringLiteral("EDIFICE_NAME"), QStringLiteral("ROOM_TYPE_ID"),
                QStringLiteral("ROOM_TYPE_NAME")};
    case TCardOwnerKind::None: break;
    }
    return {};
}

QStringList OwnerPresetColumns(TCardOwnerKind kind)
{
    // A building's own columns are held back: the new record gets ROOM_TYPE_ID and ROOM_TYPE_NAME,
    // and OwnerMissing keeps reporting it until EDIFICE_RECORD_ID is filled.
    if (kind == TCardOwnerKind::Building) return OwnerColumns(TCardOwnerKind::Estate);
    return OwnerColumns(kind);
}

bool NodePresetsEstate(TCardOwnerKind kind) { return kind == TCardOwnerKind::Estate || kind == TCardOwnerKind::Building; }

QString OwnerSelectColumns(const TRecordCardDescriptor& d)
{
    switch (d.Owner) {
    case TCardOwnerKind::Room: return QStringLiteral("B.ROOM_TYPE_ID,B.ROOM_ID,B.CLIENT_NAME,B.ROOM_ORDER,B.ROOM_ADD");
    case TCardOwnerKind::Estate: return QStringLiteral("B.ROOM_TYPE_NAME,B.ORDER_ID");
    case TCardOwnerKind::Building: return QStringLiteral("B.EDIFICE_NAME,B.ROOM_TYPE_ID,C.ROOM_TYPE_NAME");
    case TCardOwnerKind::None: break;
    }
    return {};
}

QString OwnerFrom(const TRecordCardDescriptor& d)
{
    const QString link = OwnerLinkColumn(d);
    switch (d.Owner) {
    case TCardOwnerKind::Room:
        // An inner join written with a comma, so a record without its room row is not listed. The
        // join condition takes up the WHERE, which is what OwnerFromHasWhere reports.
        return QStringLiteral(" FROM %1 A,ZQ_ROOM_TABLE B WHERE A.%2 = B.ROOM_RECORD_ID").arg(d.MainTable, link);
    case TCardOwnerKind::Estate:
        // A record whose estate was deleted still lists, with an empty estate name.
        return QStringLiteral(" FROM %1 A LEFT JOIN ZQ_ROOM_TYPE_TABLE B ON A.%2 = B.ROOM_TYPE_ID").arg(d.MainTable, link);
    case TCardOwnerKind::Building:
        // The building join is inner, so a record whose building row is gone drops out; the estate
        // join is outer, so a building without an estate row still lists, with a null
        // ROOM_TYPE_NAME.
        return QStringLiteral(" FROM %1 A INNER JOIN ZQ_EDIFICE_TABLE B ON A.%2 = B.EDIFICE_RECORD_ID"
                              " LEFT JOIN ZQ_ROOM_TYPE_TABLE C ON B.ROOM_TYPE_ID = C.ROOM_TYPE_ID")
            .arg(d.MainTable, link);
    case TCardOwnerKind::None: break;
    }
    return QStringLiteral(" FROM %1 A").arg(d.MainTable);
}

// Keep in step with OwnerFrom. After the kinds that end in a LEFT JOIN, a condition added with "
// AND " instead of " WHERE " would extend the ON clause and filter out no records.
bool OwnerFromHasWhere(const TRecordCardDescriptor& d) { return d.Owner == TCardOwnerKind::Room; }

QString OwnerNodeCondition(const TRecordCardDescriptor& d, const QString& code, int level)
{
    switch (d.Owner) {
    case TCardOwnerKind::Room:
    case TCardOwnerKind::Building: return RoomTypeChildCondition(code, level, QStringLiteral("B"));
    // On the record's own column: a range of its index, and the same rows as on the
    // joined estate's.
    case TCardOwnerKind::Estate: return RoomTypeChildCondition(code, level, QStringLiteral("A"));
    case TCardOwnerKind::None: break;
    }
    return {};
}

bool OwnerTreeHasEstatesOnly(const TRecordCardDescriptor& d)
{
    return d.Owner == TCardOwnerKind::Estate || d.Owner == TCardOwnerKind::Building;
}

bool OwnerHasTree(const TRecordCardDescriptor& d) { return d.Owner != TCardOwnerKind::None; }

QString OwnerHeading(const TRecordCardDescriptor& d, const zq::Dataset& record)
{
    if (!record.Active()) return {};
    switch (d.Owner) {
    case TCardOwnerKind::Estate: return textOf(record, "ROOM_TYPE_NAME");
    case TCardOwnerKind::Building:
        return textOf(record, "ROOM_TYPE_NAME") + QStringLiteral(" ") + textOf(record, "EDIFICE_NAME");
    // A room-owned record's room; the rooms' own cards (no owner) show their own address line.
    case TCardOwnerKind::Room:
    case TCardOwnerKind::None: break;
    }
    return textOf(record, "CLIENT_ROOM_ADD");
}

QString OwnerListHeading(const TRecordCardDescriptor& d, const zq::Dataset& owner)
{
    // The two parts are joined without a separator: ROOM_ADD "5-" and ROOM_ID "301" give "5-301".
    if (d.Owner == TCardOwnerKind::Room) return textOf(owner, "ROOM_ADD") + textOf(owner, "ROOM_ID");
    return OwnerHeading(d, owner);
}

bool OwnerMissing(const TRecordCardDescriptor& d, const zq::Dataset& record)
{
    // Text of blanks alone counts as empty. So does a closed dataset, which therefore reports a
    // missing owner for each kind but None.
    auto empty = [&record](const char* column) { return textOf(record, column).trimmed().isEmpty(); };
    switch (d.Owner) {
    case TCardOwnerKind::Room: return empty("ROOM_ID") || empty("ROOM_RECORD_ID");
    case TCardOwnerKind::Estate: return empty("ROOM_TYPE_ID");
    case TCardOwnerKind::Building: return empty("EDIFICE_RECORD_ID");
    case TCardOwnerKind::None: break;
    }
    return false;
}

bool OwnerEstateGone(const TRecordCardDescriptor& d, const zq::Dataset& record)
{
    // Without a current row there is nothing to judge. This must come before the ROOM_TYPE_ID
    // test, which would read an empty text there and answer true.
    if (d.Owner != TCardOwnerKind::Estate || !record.Active() || record.IsEmpty()) return false;
    if (textOf(record, "ROOM_TYPE_ID").trimmed().isEmpty()) return true;
    // Null is what the outer join leaves when no estate matched, so an estate stored with an
    // empty, non-null name is not taken for a deleted one. A dataset without the column answers
    // false.
    const zq::Field* name = record.FindField(QStringLiteral("ROOM_TYPE_NAME"));
    return name && name->IsNull();
}

QString OwnerRequiredText(const TRecordCardDescriptor& d)
{
    // The descriptor's text is an optional function, called only when set. Otherwise a room has
    // its own wording and the other kinds share the second one.
    if (d.OwnerRequiredText) return d.OwnerRequiredText();
    return d.Owner == TCardOwnerKind::Room ? QStringLiteral("必须选择一个物业") : QStringLiteral("必须选择一个物业项目");
}

QString OwnerPickerName(const TRecordCardDescriptor& d)
{
    // Building has no default picker, so a building-owned card has one only when its descriptor
    // names it.
    if (!d.OwnerPickerName.isEmpty()) return d.OwnerPickerName;
    switch (d.Owner) {
    case TCardOwnerKind::Room: return QStringLiteral("SelectRegionRoomForm");
    case TCardOwnerKind::Estate: return QStringLiteral("SelectRegionRootForm");
    case TCardOwnerKind::Building:
    case TCardOwnerKind::None: break;
    }
    return {};
}

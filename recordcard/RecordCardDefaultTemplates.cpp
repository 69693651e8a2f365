/*
 * Turns a module's print rows into default templates. The module's field rows are read once; each
 * print row then gets its own column set built from them, and the template takes its print fields,
 * sums and value widths from that set. Blank captions are filled in last, by a helper that can
 * also be called on its own.
 */
#include "recordcard/RecordCardDefaultTemplates.h"

#include "recordcard/RecordCardLists.h"
#include "recordcard/StoredFieldRows.h"
#include "shell/Enrolment.h"

using zq::reports::TDefaultTemplate;

void NameRoomColumns(std::vector<TPrintFields>& fields)
{
    // Before the enrolment has laid out the room card its captions are not there yet: the
    // room's columns take those the enrolment gives them.
    for (TPrintFields& f : fields) {
        // A caption of spaces counts as blank; any other caption is kept untouched.
        if (!f.Caption.trimmed().isEmpty()) continue;
        // The loop does not stop at a match, so if several rows name the column, the last one
        // decides, even with an empty DisplayName.
        for (const TRoomFieldRow& r : EnrolRoomFieldRows(TRoomFieldVariant::General))
            if (r.FieldName.compare(f.FieldName, Qt::CaseInsensitive) == 0) f.Caption = r.DisplayName;
        // Reached only when the enrolment rows gave ROOM_ADD no usable caption. Other columns stay
        // blank in that case.
        if (f.Caption.trimmed().isEmpty() && f.FieldName.compare(QLatin1String("ROOM_ADD"), Qt::CaseInsensitive) == 0)
            f.Caption = QStringLiteral("物业位置");
    }
}

std::vector<TDefaultTemplate> RecordCardDefaultTemplates(zq::Database& db, const TRecordCardDescriptor& d,
                                                         const std::vector<TRecordCardPrintRow>& rows)
{
    const std::vector<TRecordCardFieldRow> fields = StoredOrDefaultFieldRows(db, d, d.DefaultRows);
    std::vector<TDefaultTemplate> out;
    for (const TRecordCardPrintRow& row : rows) {
        const TRecordCardColumns columns = BuildRecordCardColumns(db, d, fields, row.Window);
        TDefaultTemplate t;
        t.PrintId = row.PrintId;
        const bool list = (row.Window == TRecordListKind::OwnerList || row.Window == TRecordListKind::StatisticsList) &&
                          !d.PrintTemplateTable.isEmpty();
        t.Place = list ? TDefaultTemplate::Store::Table : TDefaultTemplate::Store::DatabaseFolder;
        if (list) t.Table = d.PrintTemplateTable;
        // Without print fields the template keeps an empty list, and NameRoomColumns then has
        // nothing to do.
        if (columns.PrintFields) t.Fields = *columns.PrintFields;
        NameRoomColumns(t.Fields);
        t.Summed = zq::reports::SummedColumns(columns.Rules);
        t.ValueWidths = zq::reports::ValueWidthsOf(columns.Rules);
        out.push_back(std::move(t));
    }
    return out;
}

#include "recordcard/RecordCardDefaultTemplates.h"

#include "recordcard/RecordCardLists.h"
#include "recordcard/StoredFieldRows.h"

using zq::reports::TDefaultTemplate;

std::vector<TDefaultTemplate> RecordCardDefaultTemplates(zq::Database& db, const TRecordCardDescriptor& d,
                                                         const std::vector<TRecordCardPrintRow>& rows)
{
    const std::vector<TRecordCardFieldRow> fields = StoredOrDefaultFieldRows(db, d, d.DefaultRows);
    std::vector<TDefaultTemplate> out;
    for (const TRecordCardPrintRow& row : rows) {
        const TRecordCardColumns columns = BuildRecordCardColumns(db, d, fields, row.Window);
        TDefaultTemplate t;
        t.PrintId = row.PrintId;
        const bool list = row.Window == TRecordListKind::OwnerList || row.Window == TRecordListKind::StatisticsList;
        t.Place = list ? TDefaultTemplate::Store::Table : TDefaultTemplate::Store::DatabaseFolder;
        if (list) t.Table = d.PrintTemplateTable;
        if (columns.PrintFields) t.Fields = *columns.PrintFields;
        t.Summed = zq::reports::SummedColumns(columns.Rules);
        out.push_back(std::move(t));
    }
    return out;
}

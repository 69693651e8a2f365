#include "framework/print/ExcelFooters.h"

#include "framework/grids/FooterSum.h"

TExcelFieldArray ExcelFooterSums(const TExcelFieldArray& columns, bool serial, const TZQNDBGrid& grid,
                                 const QStringList& summed)
{
    // The sheet writes footer entry i into the column after the i-th: the column of
    // list entry i when the serial number stands first, of entry i + 1 without it.
    const int shift = serial ? 0 : 1;
    TExcelFieldArray footers(columns.size());
    for (int j = 0; j < int(columns.size()); ++j) {
        const QString& field = columns[j].Value;
        const int at = j - shift;
        if (at < 0 || field.isEmpty() || !summed.contains(field, Qt::CaseInsensitive)) continue;
        footers[at].Value = GetFooterSum(grid, field);
        footers[at].Name = field;
    }
    return footers;
}

QStringList ExcelColumnsContaining(const TExcelFieldArray& columns, const QStringList& parts)
{
    QStringList fields;
    for (const TExcelFieldName& c : columns)
        for (const QString& part : parts)
            if (c.Value.contains(part, Qt::CaseInsensitive)) {
                fields << c.Value;
                break;
            }
    return fields;
}

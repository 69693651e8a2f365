#include "framework/grids/WholeValues.h"

#include "platform/db/Field.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

// The cell's and the header's own margins around the text.
constexpr int kCellMargin = 8;
constexpr int kCaptionMargin = 12;

QString widestDateOf(const zq::Field& field)
{
    return field.DataType() == zq::FieldType::DateTime ? QStringLiteral("0000-00-00 00:00:00")
                                                       : QStringLiteral("0000-00-00");
}

} // namespace

bool ShowsWholeValues(const zq::Field& field)
{
    switch (field.DataType()) {
    case zq::FieldType::Date:
    case zq::FieldType::DateTime:
    case zq::FieldType::Integer:
    case zq::FieldType::Float:
    case zq::FieldType::Numeric:
        return true;
    default:
        // The room's place, alone or with its number (the ledgers' 物业地址).
        return field.FieldName().compare(QLatin1String("ROOM_ADD"), Qt::CaseInsensitive) == 0 ||
               field.FieldName().compare(QLatin1String("CLIENT_ROOM_ADD"), Qt::CaseInsensitive) == 0;
    }
}

void WidenToWholeValues(QTableView& view, const std::function<const zq::Field*(int)>& fieldOf,
                        const std::function<int(int)>& ownNeed)
{
    QAbstractItemModel* model = view.model();
    if (!model) return;
    QHeaderView* header = view.horizontalHeader();
    const QFontMetrics cells(view.font());
    const QFontMetrics captions(header->font());
    const int rows = std::min(model->rowCount(), kWholeValueRows);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) <= 0) continue;
        const zq::Field* field = fieldOf(c);
        if (!field || !ShowsWholeValues(*field)) continue;
        if (const int own = ownNeed ? ownNeed(c) : -1; own >= 0) {
            if (header->sectionSize(c) < own) header->resizeSection(c, own);
            continue;
        }
        int need = captions.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + kCaptionMargin;
        if (field->DataType() == zq::FieldType::Date || field->DataType() == zq::FieldType::DateTime)
            need = std::max(need, cells.horizontalAdvance(widestDateOf(*field)) + kCellMargin);
        for (int r = 0; r < rows; ++r)
            need = std::max(need, cells.horizontalAdvance(model->index(r, c).data().toString()) + kCellMargin);
        if (header->sectionSize(c) < need) header->resizeSection(c, need);
    }
}

// The default template of the employee register's catalogue row: the register's columns
// as the employee field table gives them, or as the register seeds it at its first opening.
#include "recordcard/StoredFieldRows.h"
#include "reports/DefaultTemplates.h"
#include "staff/EmployeeCard.h"

namespace {

using zq::reports::TDefaultTemplate;

const zq::reports::DefaultTemplateRegistrar staff([](zq::Database& db) {
    const TRecordCardDescriptor& card = EmployeeCard();
    std::vector<TPrintFields> fields;
    QStringList summed;
    for (const TRecordCardFieldRow& r : StoredOrDefaultFieldRows(db, card, card.DefaultRows)) {
        fields.push_back({r.FieldName, r.DisplayName, QStringLiteral("M"), true, true});
        if (r.FieldType.compare(QLatin1String("Float"), Qt::CaseInsensitive) == 0) summed << r.FieldName;
    }
    return std::vector<TDefaultTemplate>{{QStringLiteral("200700000010"), TDefaultTemplate::Store::DatabaseFolder, {}, fields, summed}};
});

} // namespace

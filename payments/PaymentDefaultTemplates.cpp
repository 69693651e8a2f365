// The default templates of the payment registers' catalogue rows, from the columns their
// windows hand the catalogue.
#include "payments/BillLists.h"
#include "payments/BillStatistics.h"
#include "payments/TPayMoneyDetailForm.h"
#include "platform/db/Database.h"
#include "reports/DefaultTemplates.h"
#include "rooms/RoomPrintFields.h"

#include <QSet>

namespace {

using zq::reports::TDefaultTemplate;
constexpr auto kProgramFolder = TDefaultTemplate::Store::ProgramFolder;

std::vector<TPrintFields> Columns(const TFieldsDataArray& rules, const QString& stopBefore = {})
{
    std::vector<TPrintFields> fields;
    for (const TFieldsData& r : *rules) {
        if (r.FieldName == stopBefore) break;
        fields.push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
    }
    return fields;
}

QSet<QString> NamesOf(const TFieldsDataArray& rules)
{
    QSet<QString> names;
    for (const TFieldsData& r : *rules) names.insert(r.FieldName);
    return names;
}

std::vector<TPrintFields> WithRoom(std::vector<TPrintFields> fields)
{
    for (const TPrintFields& f : RoomHeadPrintFields()) fields.push_back(f);
    return fields;
}

// The receipt: the lines' shown columns up to the creator, the bill above them. The counter
// prints it too, on the lines as the line table holds them, so only the table's own
// columns are shown; the bill is either bill list's, so only its columns both lists hold.
std::vector<TPrintFields> ReceiptFields(zq::Database& db)
{
    QSet<QString> stored;
    for (const zq::TableColumn& c : db.Columns(QStringLiteral("ZQ_CLIENT_PAY_DETAIL_TABLE"))) stored.insert(c.name);
    std::vector<TPrintFields> fields;
    const TFieldsDataArray lines = BillEditorLineFieldsData();
    for (const TFieldsData& r : *lines) {
        if (r.FieldName == QLatin1String("CREATE_NAME")) break;
        if (r.Visible && stored.contains(r.FieldName)) fields.push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
    }
    const QSet<QString> roomList = NamesOf(BillFieldsData(false));
    for (TPrintFields f : Columns(BillFieldsData(true), QStringLiteral("PAY_RECORD_ID"))) {
        if (!roomList.contains(f.FieldName)) continue;
        f.Alias = QStringLiteral("M");
        f.Master = true;
        f.Detail = false;
        fields.push_back(f);
    }
    return fields;
}

const zq::reports::DefaultTemplateRegistrar payments([](zq::Database& db) {
    std::vector<TDefaultTemplate> d;
    d.push_back({QStringLiteral("200700000009"), kProgramFolder, {},
                 Columns(BillFieldsData(true), QStringLiteral("PAY_RECORD_ID")), BillAmountColumns()});
    d.push_back({QStringLiteral("200700000015"), kProgramFolder, {}, *BillSumPrintFields(), BillAmountColumns()});
    // The line statistics as they open: the sums by item. Both views sum on paper what their
    // grids sum under them (the count of charges and the amount due among them), more than
    // their exports carry.
    const TPrintFieldsArray lineSums = PrintFieldsOf(LineSumFieldsData());
    d.push_back({QStringLiteral("200700000014"), kProgramFolder, {}, *lineSums, zq::reports::SummedColumns(LineSumFieldsData())});
    // Its line view, kept in a template table of its own.
    const TPrintFieldsArray lineList = LineListPrintFields();
    d.push_back({QStringLiteral("200100000023"), TDefaultTemplate::Store::Table, QStringLiteral("SYS_PRINT_MONEY_TABLE"),
                 *lineList, zq::reports::SummedColumns(LineListFieldsData())});
    // The drill-downs of both statistics: the bills of a row, and the lines of a row.
    d.push_back({QStringLiteral("200100000024"), kProgramFolder, {}, *BillSumDrillPrintFields(), BillAmountColumns()});
    const TPrintFieldsArray drillLines = LineSumDrillPrintFields();
    d.push_back({QStringLiteral("200100000025"), kProgramFolder, {}, *drillLines, AmountAndCountColumns(*drillLines)});
    d.push_back({QStringLiteral("200700000016"), kProgramFolder, {}, WithRoom(Columns(BillFieldsData(false))), BillAmountColumns()});
    // A room's bill lines, of one item or of the whole room: the columns both hold.
    const QSet<QString> wholeRoom = NamesOf(BillLineFieldsData(false, true));
    std::vector<TPrintFields> lines;
    for (const TPrintFields& f : Columns(BillLineFieldsData(false, false)))
        if (wholeRoom.contains(f.FieldName)) lines.push_back(f);
    d.push_back({QStringLiteral("200700000018"), kProgramFolder, {}, WithRoom(lines), AmountAndCountColumns(lines)});
    TDefaultTemplate receipt{QStringLiteral("200700000023"), kProgramFolder, {}, ReceiptFields(db),
                             zq::reports::SummedColumns(BillEditorLineFieldsData())};
    // The bill's amount under its lines, in figures and in capitals.
    receipt.TotalField = QStringLiteral("CLIENT_PAY_MONEY");
    receipt.TotalCaption = QStringLiteral("交费金额");
    d.push_back(std::move(receipt));
    return d;
});

} // namespace

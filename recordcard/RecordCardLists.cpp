/*
 * Turns a module's descriptor and its field-table rows into what the record windows run on: grid,
 * find, print and sort rules, SQL statements, the query's check and insert rules, and the actions
 * on a record. FieldRowsOf reads the rows, BuildRecordCardColumns makes rules of them,
 * AskRecordOrder picks from their sort expressions, and the order text ends the statement of
 * RecordSelect. The statements name the record A and its owner B, so conditions and order texts
 * that name a table must use these letters. Captions and layout-reset flags are kept per module
 * for the life of the process.
 */
#include "recordcard/RecordCardLists.h"

#include "core/Colors.h"
#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/SaveTexts.h"
#include "core/TZQQuery.h"
#include "core/TreeCodes.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/TZQChild.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/RecordCardFactories.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/RecordCardOwner.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"
#include "reports/TSelectPrintTableForm.h"

#include <QLabel>
#include <QRegularExpression>

#include <map>
#include <memory>
#include <tuple>

namespace {

// These texts are both shown and stored in STATUS, so a changed wording would no longer match the
// rows already stored.
const QString kUnverified = QStringLiteral("未审核");
const QString kVerified = QStringLiteral("已审核");
const QString kRoomTable = QStringLiteral("ZQ_ROOM_TABLE");

// What is not set here, such as Visible, Footer or AltText, keeps the default of TFieldsData until
// a caller changes it.
TFieldsData rule(const QString& field, const QString& caption, int width, const QString& kind, const QString& findKind,
                 const QString& alias)
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = caption;
    r.Width = width;
    r.Kind = kind;
    r.FindKind = findKind;
    r.Alias = alias;
    return r;
}

// A table name cannot be bound as a parameter, so DropModuleLayouts lets only names of this shape
// into its DELETE: LAYOUT_1 passes, "LAYOUT 1" and "1LAYOUT" do not.
bool isIdentifier(const QString& name)
{
    static const QRegularExpression id(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return id.match(name).hasMatch();
}

// Joining with NULL gives NULL, so without COALESCE a room that has no resident would lose its
// whole address. ROOM_ADD 'N-', ROOM_ID '101' and an empty CLIENT_NAME give 'N-101 '. The text
// begins with a comma because it is appended to a select list. refreshCalculated builds the same
// line in code and must change together with it.
const QString kRoomAddress =
    QStringLiteral(",COALESCE(B.ROOM_ADD,'') || COALESCE(B.ROOM_ID,'') || ' ' || COALESCE(B.CLIENT_NAME,'') AS CLIENT_ROOM_ADD");

// The calculated texts of a row: the room address line of a room-owned record and each
// date-time pair.
QString calculatedColumns(const TRecordCardDescriptor& d, const QString& gap)
{
    // Each piece brings its own leading comma, so the result can follow any select list, also when
    // it is empty. A record with neither date nor time gets the gap alone. The gap is put between
    // quotes as it stands and so must hold no apostrophe.
    QString out = d.Owner == TCardOwnerKind::Room ? kRoomAddress : QString();
    for (const TRecordCardDateTime& pair : d.DateTimePairs)
        out += QStringLiteral(",COALESCE(CAST(A.%1 AS VARCHAR(10)),'') || '%2' || COALESCE(A.%3,'') AS %4")
                   .arg(pair.DateColumn, gap, pair.TimeColumn, pair.Column);
    return out;
}

void refreshCalculated(const TRecordCardDescriptor& d, zq::Dataset& ds, const QString& gap)
{
    // Outside editing, the texts the statement computed stand. PrepareRecordQuery hooks this
    // function to the source columns, not to the calculated ones, so the writes below do not call
    // it again.
    if (!ds.Editing()) return;
    auto text = [&ds](const QString& name) {
        const zq::Field* f = ds.FindField(name);
        return f ? f->AsString() : QString();
    };
    if (zq::Field* f = ds.FindField(QStringLiteral("CLIENT_ROOM_ADD")))
        f->SetAsString(text(QStringLiteral("ROOM_ADD")) + text(QStringLiteral("ROOM_ID")) + QStringLiteral(" ") +
                       text(QStringLiteral("CLIENT_NAME")));
    for (const TRecordCardDateTime& pair : d.DateTimePairs)
        if (zq::Field* f = ds.FindField(pair.Column))
            f->SetAsString(text(pair.DateColumn) + gap + text(pair.TimeColumn));
}

// Per room under the tree and the find condition: the count of the records and the sums of
// the number columns.
QString statisticsSelect(const TRecordCardDescriptor& d, const QString& findCondition, const QString& nodeCondition,
                         const QString& orderText)
{
    // Each record counts, also one whose room has no number.
    QString select = QStringLiteral("SELECT B.ROOM_RECORD_ID,B.ROOM_ID,B.CLIENT_NAME,B.ROOM_ORDER,B.ROOM_ADD,COUNT(A.%1) AS %2NUMBER")
                         .arg(d.RecordIdColumn, d.ColumnPrefix);
    // SQLite adds binary fractions: each sum is rounded back to the eight decimals the
    // columns hold, so that 0.1 and 0.2 make 0.3 on both backends.
    for (const QString& column : d.NumberColumns())
        select += QStringLiteral(",ROUND(SUM(A.%1), 8) AS %1").arg(column);
    // The two conditions are added with AND, so OwnerFrom must already carry a WHERE for a module
    // that has statistics; RecordSelect asks OwnerFromHasWhere instead.
    select += kRoomAddress + OwnerFrom(d);
    if (!findCondition.isEmpty()) select += QStringLiteral(" AND ") + findCondition;
    if (!nodeCondition.isEmpty()) select += QStringLiteral(" AND ") + nodeCondition;
    // PostgreSQL refuses a selected column that is neither grouped nor aggregated, so a room
    // column added to the select list must be added here too. The address line needs no entry,
    // being built from grouped columns.
    return select + QStringLiteral(" GROUP BY B.ROOM_RECORD_ID,B.ROOM_ID,B.CLIENT_NAME,B.ROOM_ORDER,B.ROOM_ADD ") + orderText;
}

struct ModuleState {
    QHash<QString, QString> captions;
    TLayoutResetFlags flags;
};

// Descriptors with the same Stem share one state. The first use creates an empty one, and std::map
// keeps the returned reference valid when other modules are added later.
ModuleState& stateOf(const TRecordCardDescriptor& d)
{
    static std::map<QString, ModuleState> states;
    return states[d.Stem];
}

QString titleOf(const TRecordCardDescriptor& d) { return d.TitleText(); }

// Restores a dataset event when it goes out of scope.
struct KeepEvent {
    // A reference to the dataset's own event, so the dataset must outlive this object.
    zq::DatasetEvent& slot;
    zq::DatasetEvent saved;
    explicit KeepEvent(zq::DatasetEvent& s) : slot(s), saved(s) {}
    ~KeepEvent() { slot = saved; }
};

} // namespace

// ---------------------------------------------------------------- columns

std::vector<TRecordCardFieldRow> FieldRowsOf(zq::Dataset& q)
{
    std::vector<TRecordCardFieldRow> rows;
    // A closed dataset gives no rows instead of an error.
    if (!q.Active()) return rows;
    auto text = [&q](const char* name) {
        const zq::Field* f = q.FindField(QString::fromLatin1(name));
        return f ? f->AsString() : QString();
    };
    auto number = [&](const char* name) { return int(text(name).trimmed().toDouble()); };
    // The loop moves the dataset's own cursor and leaves it at the end; a caller that needs its
    // old position must restore it.
    q.First();
    for (int i = 0; i < q.RecordCount(); ++i) {
        TRecordCardFieldRow r;
        // Upper case and trimmed, as StoreDisplayNames keys its captions by upper-case names. The
        // display name keeps its blanks.
        r.FieldName = text("FIELD_NAME").trimmed().toUpper();
        r.DisplayName = text("FIELD_DISPLAY_NAME");
        r.FieldType = text("FIELD_TYPE");
        r.FindType = text("FIELD_FIND_TYPE").trimmed();
        r.Width = number("FIELD_WIDTH");
        r.DisplayWidth = number("FIELD_DISPLAY_WIDTH");
        r.Order = number("FIELD_ORDER");
        r.OrderType = text("FIELD_ORDER_TYPE").trimmed();
        rows.push_back(r);
        q.Next();
    }
    return rows;
}

// Puts the dataset's shown fields in the order of the rules. The index advances only for a rule
// that is visible, has a width other than -2 and finds its field: of the rules X, Y and Z with no
// field for Y, X gets index 0 and Z gets 1, so no gap is left.
void OrderFieldsByRules(zq::Dataset& ds, const TFieldsDataArray& rules)
{
    if (!rules) return;
    int index = 0;
    for (const TFieldsData& r : *rules)
        if (zq::Field* f = ds.FindField(r.FieldName); f && r.Visible && r.Width != -2) f->SetIndex(index++);
}

QString DisplayNameOf(const QString& roomColumn, const QString& fallback)
{
    // The installer lays out the default templates without the program's database open.
    zq::Database* db = zq::Database::Find(QStringLiteral("ZQRoomDataBase"));
    return db ? DisplayNameOf(*db, roomColumn, fallback) : fallback;
}

QString DisplayNameOf(zq::Database& db, const QString& roomColumn, const QString& fallback)
{
    const zq::ResultRows rows = db.Select(QStringLiteral("SELECT  *  FROM  SYS_ROOM_FIELD_TABLE  ORDER BY FIELD_ORDER"));
    const int name = rows.columnIndex(QStringLiteral("FIELD_NAME"));
    const int caption = rows.columnIndex(QStringLiteral("FIELD_DISPLAY_NAME"));
    // A result without either column gives the fallback; an error of the Select itself goes on to
    // the caller.
    if (name < 0 || caption < 0) return fallback;
    // The names are compared here and not in the statement, so blanks around a stored name or
    // another casing do not hide it.
    for (const auto& row : rows.rows)
        if (row[size_t(name)].toString().trimmed().compare(roomColumn, Qt::CaseInsensitive) == 0) {
            // The first matching row decides: when its caption is empty the fallback is returned,
            // and later rows are not tried.
            const QString text = row[size_t(caption)].toString();
            return text.isEmpty() ? fallback : text;
        }
    return fallback;
}

// Gives the module's own map, not a copy, so changes made through it last. The keys
// StoreDisplayNames writes are in upper case and the map tells case apart, so a look-up needs the
// upper-case name.
QHash<QString, QString>& RecordCardCaptions(const TRecordCardDescriptor& d) { return stateOf(d).captions; }

void StoreDisplayNames(const TRecordCardDescriptor& d, const QString& column, const QString& caption)
{
    stateOf(d).captions.insert(column.toUpper(), caption);
}

TLayoutResetFlags& LayoutResetFlags(const TRecordCardDescriptor& d) { return stateOf(d).flags; }

namespace {

// A field-table row's rules: its column, and for a date-time pair the stored date column
// that the find dialog searches under the pair's caption.
void addRowRules(const TRecordCardDescriptor& d, const TRecordCardFieldRow& row, std::vector<TFieldsData>& rules)
{
    // A column the catalogue does not know gives a null pointer, hence the test of `k` before its
    // use.
    const TRecordCardKind* k = d.KindOfColumn(row.FieldName);
    TFieldsData r = rule(row.FieldName, row.DisplayName, row.DisplayWidth, FieldTypeToFindType(row.FieldType), row.FindType,
                         QStringLiteral("A"));
    if (k && k->Kind == TCardColumnKind::Number) r.Footer = QStringLiteral("@Sum");
    // Comes after the sum on purpose of order: a key column that is also a number shows the count
    // and not a sum.
    if (row.FieldName.compare(d.KeyColumn, Qt::CaseInsensitive) == 0) r.Footer = QStringLiteral("@Count");
    const TRecordCardDateTime* pair = d.DateTimeOfColumn(row.FieldName);
    // The joined text of a pair cannot be searched as a date. Its own rule therefore loses the
    // find kind, and a second, hidden rule on the stored date column is searched under the same
    // caption. Width -2 keeps that second rule out of OrderFieldsByRules and out of the print
    // list. After a pair, the last entry of `rules` is the date rule and not the column's own.
    if (pair) r.FindKind.clear();
    rules.push_back(r);
    if (pair) {
        TFieldsData date = rule(pair->DateColumn, row.DisplayName, -2, QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("A"));
        date.Visible = false;
        rules.push_back(date);
    }
}

void addAuditRules(const TRecordCardDescriptor& d, std::vector<TFieldsData>& rules)
{
    const QString A = QStringLiteral("A");
    // The verify columns go with STATUS: a module without a status gets no rules that name them.
    if (d.HasStatus) {
        rules.push_back(rule(QStringLiteral("VERIFY_NAME"), QStringLiteral("审核人员"), 0, QStringLiteral("C"), QStringLiteral("T"), A));
        rules.push_back(rule(QStringLiteral("VERIFY_DATE"), QStringLiteral("审核日期"), 0, QStringLiteral("D"), QStringLiteral("D"), A));
    }
    // Width 0 is not the -2 of a search-only rule: OrderFieldsByRules still gives these columns a
    // place, and the print list of the register and the lists takes them.
    rules.push_back(rule(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), 0, QStringLiteral("C"), QStringLiteral("T"), A));
    rules.push_back(rule(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), 0, QStringLiteral("D"), QStringLiteral("D"), A));
    rules.push_back(rule(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), 0, QStringLiteral("C"), QStringLiteral("T"), A));
    rules.push_back(rule(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), 0, QStringLiteral("D"), QStringLiteral("D"), A));
}

TFieldsData statusRule()
{
    TFieldsData status = rule(QStringLiteral("STATUS"), QStringLiteral("状态"), 8, QStringLiteral("C"), QStringLiteral("B"),
                              QStringLiteral("A"));
    // Built from the two constants, so that the choices stay equal to the stored values.
    status.AltText = kUnverified + QStringLiteral(";") + kVerified;
    status.Footer = QStringLiteral("合计");
    return status;
}

// The statistics: the grid shows the room's address, the count and the sums the grouped
// statement has; the other rules serve the find dialog, which searches the records.
TRecordCardColumns statisticsColumns(const TRecordCardDescriptor& d, const std::vector<TRecordCardFieldRow>& rows,
                                     const QString& roomId, const QString& clientName)
{
    TRecordCardColumns out;
    std::vector<TFieldsData> rules;
    std::vector<TPrintFields> print;
    // The print list is filled by hand beside the rules, because the rules also hold columns that
    // only the find dialog uses and that the grouped statement does not return.
    auto printed = [&print](const TFieldsData& r) { print.push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true}); };
    const QString B = QStringLiteral("B");
    if (d.HasStatus) {
        TFieldsData status = statusRule();
        // The grouped statement has no STATUS column, so this rule stays hidden and serves the
        // search. The caption of the totals row moves to the address column, which is shown.
        status.Footer.clear();
        status.Required = true;
        status.Visible = false;
        rules.push_back(status);
    }
    TFieldsData address = rule(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址"), 35, QStringLiteral("C"), {}, {});
    address.Footer = QStringLiteral("合计");
    rules.push_back(address);
    printed(address);
    // The address line already contains both, so they are hidden in the grid; they are printed all
    // the same, as `printed` does not look at Visible.
    for (const auto& [column, caption, width] :
         {std::tuple{QStringLiteral("ROOM_ID"), roomId, 20}, std::tuple{QStringLiteral("CLIENT_NAME"), clientName, 30}}) {
        TFieldsData r = rule(column, caption, width, QStringLiteral("C"), QStringLiteral("T"), B);
        r.Visible = false;
        rules.push_back(r);
        printed(r);
    }
    // Must equal the name statisticsSelect gives its COUNT: the prefix DEMAND_ makes DEMAND_NUMBER
    // in both places.
    const QString count = d.ColumnPrefix + QStringLiteral("NUMBER");
    TFieldsData number = rule(count, QStringLiteral("次数"), 8, QStringLiteral("N"), {}, {});
    number.Footer = QStringLiteral("@Sum");
    rules.push_back(number);
    printed(number);
    out.SortCaptions << QStringLiteral("物业位置") << QStringLiteral("次数");
    // Captions and expressions belong together by position, so whatever is appended to one list
    // needs its partner in the other. The room columns used here stand in the GROUP BY, which lets
    // the statement sort by them.
    out.SortExpressions << QStringLiteral("B.ROOM_ORDER,B.ROOM_ID") << count;
    const QStringList sums = d.NumberColumns();
    for (const TRecordCardFieldRow& row : rows) {
        addRowRules(d, row, rules);
        // A column that is not summed is searchable but is neither printed nor sorted by, since
        // the grouped statement does not return it.
        if (!sums.contains(row.FieldName, Qt::CaseInsensitive)) continue;
        // The last rule is the column's own as long as a summed column is not a date-time pair,
        // for which addRowRules adds a second rule.
        printed(rules.back());
        out.SortCaptions << row.DisplayName;
        // Without the letter A the name means the sum in the select list; A.X would mean the
        // single records' column, which is not grouped.
        out.SortExpressions << row.FieldName;
    }
    addAuditRules(d, rules);
    out.Rules = out.FindRules = MakeRules<TFieldsData>(rules);
    out.PrintFields = MakeRules<TPrintFields>(print);
    return out;
}

} // namespace

TRecordCardColumns BuildRecordCardColumns(const TRecordCardDescriptor& d, const std::vector<TRecordCardFieldRow>& rows,
                                          TRecordListKind kind)
{
    // Only this overload records the captions for the module. The one that is given a database
    // leaves the stored captions alone.
    for (const TRecordCardFieldRow& row : rows) StoreDisplayNames(d, row.FieldName, row.DisplayName);
    return BuildRecordCardColumns(zq::Database::ByName(QStringLiteral("ZQRoomDataBase")), d, rows, kind);
}

TRecordCardColumns BuildRecordCardColumns(zq::Database& db, const TRecordCardDescriptor& d,
                                          const std::vector<TRecordCardFieldRow>& rows, TRecordListKind kind)
{
    const QString roomId = DisplayNameOf(db, QStringLiteral("ROOM_ID"), d.RoomIdCaptionFallback);
    const QString clientName = DisplayNameOf(db, QStringLiteral("CLIENT_NAME"), d.ClientNameCaptionFallback);
    // Stays empty when no row describes the key column; should several do so, the last one's
    // caption stands.
    QString keyCaption;
    for (const TRecordCardFieldRow& row : rows)
        if (row.FieldName.compare(d.KeyColumn, Qt::CaseInsensitive) == 0) keyCaption = row.DisplayName;
    if (kind == TRecordListKind::Statistics) {
        TRecordCardColumns out = statisticsColumns(d, rows, roomId, clientName);
        out.KeyCaption = keyCaption;
        return out;
    }

    TRecordCardColumns out;
    out.KeyCaption = keyCaption;
    std::vector<TFieldsData> rules;
    QStringList printedHidden; // hidden in the grid, printed all the same
    if (d.HasStatus) rules.push_back(statusRule());
    const bool room = d.Owner == TCardOwnerKind::Room;
    // The register sorts by the room's address too; the lists by their sortable columns alone.
    if (room && kind == TRecordListKind::Register) {
        out.SortCaptions << QStringLiteral("物业地址");
        // The key column comes last so that the records of one room have an order among
        // themselves: with the key DEMAND_ID this gives B.ROOM_ORDER,B.ROOM_ID,A.DEMAND_ID.
        out.SortExpressions << QStringLiteral("B.ROOM_ORDER,B.ROOM_ID,A.") + d.KeyColumn;
    }
    const QString estateCaption = QStringLiteral("物业项目");
    if (d.Owner == TCardOwnerKind::Estate) {
        // Searched, not shown: the tree shows the estate.
        TFieldsData estate = rule(QStringLiteral("ROOM_TYPE_NAME"), estateCaption, 0, QStringLiteral("C"),
                                  QStringLiteral("T"), QStringLiteral("B"));
        estate.Visible = false;
        rules.push_back(estate);
    } else if (d.Owner == TCardOwnerKind::Building) {
        rules.push_back(rule(QStringLiteral("ROOM_TYPE_NAME"), estateCaption, 0, QStringLiteral("C"), {}, {}));
        rules.push_back(rule(QStringLiteral("EDIFICE_NAME"),
                             d.BuildingNameCaption ? d.BuildingNameCaption() : QStringLiteral("楼号名称"), 0,
                             QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("B")));
    }

    for (const TRecordCardFieldRow& row : rows) {
        addRowRules(d, row, rules);
        // Only this exact text makes a column sortable. A table seeded with withOrderType off has
        // empty flags, so none of its columns is offered until a flag is set.
        if (row.OrderType == QStringLiteral("是")) {
            const TRecordCardDateTime* pair = d.DateTimeOfColumn(row.FieldName);
            out.SortCaptions << row.DisplayName;
            // A pair sorts by its stored date column, followed by the key for records of the same
            // date, as the joined text is not a column of A. A pair on VISIT_DATE with the key
            // VISIT_ID gives A.VISIT_DATE,A.VISIT_ID.
            out.SortExpressions << (pair ? QStringLiteral("A.") + pair->DateColumn + QStringLiteral(",A.") + d.KeyColumn
                                         : QStringLiteral("A.") + row.FieldName);
        }
        // The address columns follow the key column, wherever the field table puts it. Without a
        // row for the key column the rules hold no address at all.
        if (room && row.FieldName.compare(d.KeyColumn, Qt::CaseInsensitive) == 0) {
            // The grid shows the address alone; the room's parts are printed, the number
            // and the resident also searched.
            rules.push_back(rule(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址"), 20, QStringLiteral("C"), {}, {}));
            const TFieldsData parts[] = {
                rule(QStringLiteral("ROOM_ADD"), QStringLiteral("物业位置"), 20, QStringLiteral("C"), {}, QStringLiteral("B")),
                rule(QStringLiteral("ROOM_ID"), roomId, 20, QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("B")),
                rule(QStringLiteral("CLIENT_NAME"), clientName, 30, QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("B"))};
            // The names are remembered in printedHidden, because the print loop below drops a
            // hidden rule it does not find there.
            for (TFieldsData part : parts) {
                part.Visible = false;
                printedHidden << part.FieldName;
                rules.push_back(part);
            }
        }
    }
    addAuditRules(d, rules);
    out.Rules = out.FindRules = MakeRules<TFieldsData>(rules);

    std::vector<TPrintFields> print;
    for (const TFieldsData& r : *out.Rules) {
        // At most 45 columns are printed, taken in rule order: of 50 that qualify, the last five
        // are left out. Hidden rules, such as the estate of an estate-owned record, drop out
        // unless printedHidden names them, and so do the search-only date rules of width -2.
        if ((!r.Visible && !printedHidden.contains(r.FieldName)) || r.Width == -2 || print.size() >= 45) continue;
        print.push_back({r.FieldName, r.Caption, kind == TRecordListKind::Register ? d.RegisterPrintAlias : QStringLiteral("M"),
                         true, true});
    }
    out.PrintFields = MakeRules<TPrintFields>(print);
    return out;
}

// ---------------------------------------------------------------- statements

QString StatisticsListCondition(const QString& findCondition, const QString& nodeCondition, const QString& roomRecordId)
{
    // Repeats the conditions the statistics were counted under, so that the list shows the records
    // behind the count, and narrows them to one room. With the find condition F, no tree condition
    // and room 12, the result is F AND  A.ROOM_RECORD_ID = '12'. With both conditions empty the
    // room's part stands alone, without a leading AND.
    QStringList parts;
    if (!findCondition.isEmpty()) parts << findCondition;
    if (!nodeCondition.isEmpty()) parts << nodeCondition;
    QString condition = parts.join(QStringLiteral(" AND "));
    if (!condition.isEmpty()) condition += QStringLiteral(" AND ");
    return condition + QStringLiteral(" A.ROOM_RECORD_ID = ") + zq::QuoteLiteral(roomRecordId);
}

QString RecordSelect(const TRecordCardDescriptor& d, TRecordListKind kind, const QString& findCondition,
                     const QString& nodeCondition, const QString& roomRecordId, const QString& orderText)
{
    if (kind == TRecordListKind::Statistics) return statisticsSelect(d, findCondition, nodeCondition, orderText);
    if (kind == TRecordListKind::OwnerList && !d.OwnerListJoinsOwner) {
        // The records alone, without their owner's columns.
        TRecordCardDescriptor alone = d;
        // With no owner, calculatedColumns leaves out the room address, whose B columns this
        // statement does not join. The change is made on a copy, and the link column below still
        // comes from `d`, which knows its owner.
        alone.Owner = TCardOwnerKind::None;
        return QStringLiteral("SELECT A.*") + calculatedColumns(alone, d.ListDateTimeGap) +
               QStringLiteral(" FROM %1 A WHERE A.%2 = ").arg(d.MainTable, OwnerLinkColumn(d)) +
               zq::QuoteLiteral(roomRecordId) + QStringLiteral(" ") + orderText;
    }
    // The register puts the owner's columns first, the lists after the record's.
    const QString owner = OwnerSelectColumns(d);
    QString select = QStringLiteral("SELECT ");
    if (kind == TRecordListKind::Register)
        select += owner.isEmpty() ? QStringLiteral("A.*") : owner + QStringLiteral(",A.*");
    else
        select += owner.isEmpty() ? QStringLiteral("A.*") : QStringLiteral("A.*,") + owner;
    select += calculatedColumns(d, d.DateTimeGap(kind));
    select += OwnerFrom(d);

    QStringList conditions;
    QString tail;
    switch (kind) {
    case TRecordListKind::Register:
        if (!findCondition.isEmpty()) conditions << findCondition;
        if (!nodeCondition.isEmpty()) conditions << nodeCondition;
        break;
    case TRecordListKind::OwnerList:
        // The find and tree conditions are not applied here: the list shows the owner's records
        // whatever the window behind it is filtered by.
        conditions << QStringLiteral("A.") + OwnerLinkColumn(d) + QStringLiteral(" = ") + zq::QuoteLiteral(roomRecordId);
        tail = QStringLiteral("  ");
        break;
    case TRecordListKind::StatisticsList:
        conditions << QStringLiteral(" ") + StatisticsListCondition(findCondition, nodeCondition, roomRecordId);
        break;
    // Never reached, as the statistics returned at the top; the case is listed so that the switch
    // covers each kind and a compiler can warn when a new one is added.
    case TRecordListKind::Statistics: break;
    }
    // OwnerFrom may already hold a WHERE of its own, and a second one would be a syntax error.
    if (!conditions.isEmpty())
        select += (OwnerFromHasWhere(d) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
                  conditions.join(QStringLiteral(" AND "));
    // Only the per-owner list puts blanks before the order text. For the register and the list
    // behind a statistics row `orderText` must itself begin with one, or it runs into the last
    // word of the statement.
    return select + tail + orderText;
}

// ---------------------------------------------------------------- the query

TCheckDataArray RecordCheckRules(const TRecordCardDescriptor& d, const QString& keyCaption, bool numbering,
                                 TRecordListKind kind)
{
    std::vector<TCheckData> rules;
    if (d.KeyUniqueness != TKeyUniqueness::None) {
        TCheckData key;
        key.FieldName = d.KeyColumn;
        // The statement stops after WHERE; the entries in Fields name the columns the condition
        // compares.
        key.Sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(d.KeyColumn, d.MainTable);
        key.Fields[0] = {d.KeyColumn, d.KeyColumn, {}, {}, QStringLiteral("C")};
        key.Unique = true;
        // A clashing key may be drawn anew only when the program numbers the records; a key the
        // user typed is kept and reported.
        key.NoRegenerate = !numbering;
        // The owner's link becomes a second compared column, so two owners may each have a record
        // number 5, but one owner may not have it twice.
        if (d.KeyUniqueness == TKeyUniqueness::UniqueInOwner) {
            const QString link = OwnerLinkColumn(d);
            key.Fields[1] = {link, link, {}, {}, QStringLiteral("C")};
            key.Message = keyCaption + QStringLiteral("重复");
        } else {
            key.Message = keyCaption + (kind == TRecordListKind::Register ? QStringLiteral("编号重复") : QStringLiteral("重复"));
        }
        rules.push_back(key);
    }
    // The record id is checked whatever the key's uniqueness is, because updates, status changes
    // and attachments find their record by it.
    TCheckData id;
    id.FieldName = d.RecordIdColumn;
    id.Sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(d.RecordIdColumn, d.MainTable);
    id.Fields[0] = {d.RecordIdColumn, d.RecordIdColumn, {}, {}, QStringLiteral("C")};
    id.Unique = true;
    id.Message = QStringLiteral("纪录编号重复");
    rules.push_back(id);
    return MakeRules<TCheckData>(rules);
}

TInsertDataArray RecordInsertRules(const TRecordCardDescriptor& d, TRecordListKind kind, bool numbering)
{
    TInsertData id;
    id.FieldName = d.RecordIdColumn;
    id.Kind = QStringLiteral("T");
    id.Length = 12;
    const bool list = kind != TRecordListKind::Register;
    // The two cases treat an empty list prefix differently. With numbering,
    // OwnerListNumberedPrefix is used as it is, even when empty; without it, an empty
    // OwnerListRecordIdPrefix falls back to RecordIdPrefix. Each kind other than the register
    // counts as a list here.
    if (numbering)
        id.Prefix = list ? d.OwnerListNumberedPrefix : d.NumberedPrefix;
    else
        id.Prefix = list && !d.OwnerListRecordIdPrefix.isEmpty() ? d.OwnerListRecordIdPrefix : d.RecordIdPrefix;
    // The user's name and the work date are copied as they stand now. A window that stays open
    // across a change of either needs its rules built again.
    std::vector<TInsertData> rules{id, FixedValueRule(QStringLiteral("CREATE_NAME"), CurrentUserName),
                                   FixedValueRule(QStringLiteral("CREATE_DATE"), WorkDate)};
    if (d.HasStatus) rules.push_back(FixedValueRule(QStringLiteral("STATUS"), kUnverified));
    // Without numbering the key column gets no rule, so its value has to come from the user's
    // entry.
    if (numbering) {
        TInsertData key;
        key.FieldName = d.KeyColumn;
        key.Kind = QStringLiteral("Y");
        key.Length = d.KeyNumberWidth;
        rules.push_back(key);
    }
    return MakeRules<TInsertData>(rules);
}

TInsertData FixedValueRule(const QString& field, const QString& value)
{
    TInsertData d;
    d.FieldName = field;
    d.Kind = QStringLiteral("A");
    d.Value = value;
    return d;
}

TEditDataArray RecordEditRules()
{
    // Like the insert rules, these hold the name and date of the moment they are built.
    return MakeRules<TEditData>({{QStringLiteral("EDIT_NAME"), {}, CurrentUserName}, {QStringLiteral("EDIT_DATE"), {}, WorkDate}});
}

void PrepareRecordQuery(TZQQuery& query, const TRecordCardDescriptor& d, TRecordListKind kind)
{
    query.SetTableName(d.MainTable);
    // The columns come from the table in the database, not from the select list, so the joined
    // owner columns and the calculated texts are never written back to the main table. Rows are
    // found by the record id, which leaves the key column free to be edited. The query needs its
    // database name before this runs.
    if (query.UpdateObject) {
        QStringList columns;
        for (const zq::TableColumn& c : zq::Database::ByName(query.DatabaseName()).Columns(d.MainTable)) columns << c.name;
        *query.UpdateObject = zq::UpdateSql::ForTable(d.MainTable, columns, {d.RecordIdColumn});
    }
    query.ActiveStatus = d.HasStatus;
    if (d.HasStatus) query.SetStatusEditValue(kUnverified);
    const QString gap = d.DateTimeGap(kind);
    // The handlers below keep this pointer and not a copy, so the descriptor must live as long as
    // the query uses them.
    const TRecordCardDescriptor* desc = &d;
    // The window's own handler is kept and called at the end, when the change handlers are already
    // in place. Preparing the same query twice would wrap the first handler in the second, so both
    // would run.
    zq::DatasetEvent windowAfterOpen = query.AfterOpen;
    query.AfterOpen = [desc, gap, windowAfterOpen](zq::Dataset& ds) {
        // The calculated texts follow their columns while a row is edited.
        QStringList sources{QStringLiteral("ROOM_ADD"), QStringLiteral("ROOM_ID"), QStringLiteral("CLIENT_NAME")};
        for (const TRecordCardDateTime& pair : desc->DateTimePairs) sources << pair.DateColumn << pair.TimeColumn;
        zq::Dataset* set = &ds;
        // Hooked on each open, when the result's fields are there to be found; a source the
        // statement does not return is skipped. An OnChange that one of these fields already had
        // is replaced.
        for (const QString& name : sources)
            if (zq::Field* f = ds.FindField(name)) f->OnChange = [desc, gap, set](zq::Field&) { refreshCalculated(*desc, *set, gap); };
        if (windowAfterOpen) windowAfterOpen(ds);
    };
}

bool SeedRecordFieldTable(const TRecordCardDescriptor& d, bool markSortable)
{
    return TRecordCardFieldTable(d).Seed(markSortable);
}

QString EmptyDatesLast(const TRecordCardDescriptor& d, const QString& orderText, bool sums)
{
    static const QRegularExpression head(QStringLiteral("^\\s*ORDER\\s+BY\\s+"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(orderText);
    // A text that does not begin with ORDER BY, an empty one included, is returned unchanged.
    if (!m.hasMatch()) return orderText;
    QStringList dates;
    for (const TRecordCardKind& k : d.Catalogue)
        if (k.Kind == TCardColumnKind::Date) dates << k.Column;
    for (const TRecordCardDateTime& pair : d.DateTimePairs) dates << pair.DateColumn;
    // The statistics' sums are named as their columns; a room whose records leave a column
    // empty has an empty sum.
    if (sums) dates << d.NumberColumns();
    // The terms must be plain columns, since a comma inside a function call would split it as
    // well. With VISIT_DATE as a date column, "ORDER BY A.VISIT_DATE DESC,A.VISIT_ID" becomes
    // "ORDER BY A.VISIT_DATE DESC NULLS LAST,A.VISIT_ID".
    QStringList terms = orderText.mid(m.capturedEnd()).split(QLatin1Char(','));
    for (QString& term : terms) {
        QStringList words = term.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A term is a column with at most a direction after it. A longer one, such as a term that
        // already says NULLS LAST, stays as it is, so a second pass adds nothing.
        if (words.isEmpty() || words.size() > 2) continue;
        // Takes what follows the last dot: A.VISIT_DATE gives VISIT_DATE, and a name without a dot
        // is taken whole.
        const QString column = words.front().section(QLatin1Char('.'), -1);
        if (!dates.contains(column, Qt::CaseInsensitive)) continue;
        // SQLite puts empty values first, PostgreSQL last: both are told.
        term = words.join(QLatin1Char(' ')) + QStringLiteral(" NULLS LAST");
    }
    return orderText.left(m.capturedEnd()) + terms.join(QLatin1Char(','));
}

bool AskRecordOrder(const TRecordCardColumns& columns, QString& orderText, const QString& defaultOrder)
{
    bool asked = false;
    // The user is asked only when no order is set yet and there is more than one to choose from.
    // The result tells that the question was asked, not that it was answered: when the pick comes
    // back empty, the default order is used and the function still returns true.
    if (orderText.isEmpty() && columns.SortCaptions.size() > 1) {
        orderText = PickOrderBy(columns.SortCaptions, columns.SortExpressions, QString(), QStringLiteral("排序方式选择"));
        asked = true;
    }
    if (orderText.isEmpty()) orderText = defaultOrder;
    return asked;
}

void PrepareRecordTree(TZQTreeView& tree, const TRecordCardDescriptor& d, const QString& rootCaption)
{
    tree.setVisible(OwnerHasTree(d));
    tree.DataBaseName = QStringLiteral("ZQRoomDataBase");
    tree.HookEvents();
    // The node statements end in an equals sign, to be completed with the id of a node. The first
    // lists the children of a node; the one for index 1, set below, counts them, which decides
    // about the expand mark.
    tree.SetNodeQuery(0, QStringLiteral("SELECT ROOM_TYPE_ID,ROOM_TYPE_NAME,ORDER_ID FROM ZQ_ROOM_TYPE_TABLE WHERE PRIOR_ID = "),
                      QStringLiteral("0"), QString(), QStringLiteral("C"), QStringLiteral(" ORDER BY ORDER_ID"));
    // The extra condition compares the root's code with the node asked about. For the root it
    // reads 'G001' = 'G001' and the estates are counted; for an estate with the code G002 it reads
    // 'G001' = 'G002', so the count is 0.
    if (OwnerTreeHasEstatesOnly(d))
        // Only the root has children: the estates, which get no expand mark of their own.
        tree.SetNodeQuery(1, QStringLiteral("SELECT Count(ROOM_TYPE_ID) FROM ZQ_ROOM_TYPE_TABLE WHERE PRIOR_ID = 'G001'"
                                            " AND 'G001' = "),
                          QStringLiteral("0"), QString(), QStringLiteral("C"), QString());
    else
        tree.SetNodeQuery(1, QStringLiteral("SELECT Count(ROOM_TYPE_ID) FROM ZQ_ROOM_TYPE_TABLE WHERE PRIOR_ID = "),
                          QStringLiteral("0"), QString(), QStringLiteral("C"), QString());
    // Must stay the same code as in the estates-only count above, or the root would count no
    // children there.
    tree.RootNodeId = QStringLiteral("G001");
    tree.RootNodeName = rootCaption;
}

QString WholeTreeCondition(const TUserRights& rights)
{
    // An empty condition is skipped when the statement is built, so at the root these users see
    // the records of all regions. The other condition names B and so needs a statement that joins
    // the owner.
    if (CurrentUserIsAdmin || rights.Currency) return {};
    // A region code none has: the root lists nothing.
    return QStringLiteral(" (B.ROOM_TYPE_ID = 'GROOM_TYPE_ID') ");
}

// ---------------------------------------------------------------- actions

QString StoredStatus(const TRecordCardDescriptor& d, TZQQuery& query, bool* found)
{
    // Set before the first way out, so each early return reports "not found". The flag tells a
    // record that is gone from one whose status is empty, as both give an empty text; a database
    // error counts as not found.
    if (found) *found = false;
    if (!query.Active() || query.IsEmpty()) return {};
    try {
        const zq::ResultRows rows = query.Db().Select(
            QStringLiteral("SELECT STATUS FROM %1 WHERE %2 = :ID").arg(d.MainTable, d.RecordIdColumn),
            {{QStringLiteral("ID"), query.FieldByName(d.RecordIdColumn).AsString()}});
        if (rows.isEmpty()) return {};
        if (found) *found = true;
        return rows.rows.front().front().toString();
    } catch (const zq::DbError&) {
        return {};
    }
}

namespace {

void refuseVerify(const QString& stored, bool found)
{
    if (!found)
        ShowHintBox(DeletedByOtherText);
    else
        ShowHintBox(QStringLiteral("该记录的状态已经被其他用户审核成 ") + stored +
                    QStringLiteral("，请重新打开窗口刷新数据后再审核"));
}

} // namespace

bool VerifyRecord(const TRecordCardDescriptor& d, TZQQuery& query, bool reReadFirst)
{
    // A record being added or edited is not stored as it shows: its verify would write it
    // past every check of its card. Only a stored record, browsed, is verified.
    if (!query.Active() || query.IsEmpty() || query.Editing()) return false;
    const QString loaded = query.FieldByName(QStringLiteral("STATUS")).AsString();
    TSetStatusForm picker;
    picker.ComboBox1->addItems({kUnverified, kVerified});
    picker.CurrentStatus = loaded;
    if (ExecModal(picker) != QDialog::Accepted) return false;
    const QString chosen = picker.Chosen();
    // Nothing chosen, or the status the record already has: no write. Only this comparison trims.
    // `loaded` itself keeps its blanks, because below it is compared with the stored text, which
    // comes untrimmed from the same column.
    if (chosen.isEmpty() || chosen == loaded.trimmed()) return false;
    // An optional early check that spares the write when the row has visibly changed. It cannot
    // replace the condition in the write, since another user may still come between the two.
    if (reReadFirst) {
        bool found = false;
        const QString stored = StoredStatus(d, query, &found);
        if (!found || stored != loaded) {
            refuseVerify(stored, found);
            return false;
        }
    }
    // One conditional write: whoever changed the row since it was read wins, also between
    // the check above and this write.
    const TZQQuery::StatusResult result = query.ChangeStatus({chosen, true, {}, true});
    if (result.written) return true;
    // The write changed nothing, so the row is read once more to tell the user why. When the
    // stored status still equals the loaded one, no other user's change is to blame and no message
    // is shown here.
    bool found = false;
    const QString stored = StoredStatus(d, query, &found);
    if (!found || stored != loaded) refuseVerify(stored, found);
    return false;
}

bool DeleteRecordWithAttachments(const TRecordCardDescriptor& d, TZQQuery& query)
{
    if (!query.Active() || query.IsEmpty()) return false;
    zq::Database& db = query.Db();
    std::vector<QString> files;
    // Puts the window's handler back on each way out, exceptions included. That matters because
    // the handler set below refers to locals of this function and must not be called after it
    // returns.
    KeepEvent keep(query.BeforeDelete);
    const zq::DatasetEvent window = keep.saved;
    query.BeforeDelete = [&](zq::Dataset& ds) {
        // The window's handler runs first, so it can stop the delete before an attachment row is
        // touched.
        if (window) window(ds);
        const QString id = ds.FieldByName(d.RecordIdColumn).AsString();
        for (const TAttachmentDescriptor& store : {d.FileStore(), d.PictureStore()}) {
            if (!store.Present()) continue;
            const zq::Params key{{QStringLiteral("ID"), id}};
            try {
                const zq::ResultRows rows = db.Select(QStringLiteral("SELECT %1,%2 FROM %3 WHERE  %4 = :ID")
                                                          .arg(store.RowIdColumn(), store.TitleColumn(), store.Table, store.OwnerIdColumn),
                                                      key);
                // The file ids must be read before the rows that hold them are deleted. A row
                // without a title adds no file to the list, though the row itself is deleted with
                // the others.
                for (const auto& row : rows.rows)
                    if (!row[1].toString().isEmpty()) files.push_back(row[0].toString());
                db.Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :ID").arg(store.Table, store.OwnerIdColumn), key);
            } catch (const std::exception&) {
                ShowHintBox(store.DeleteFailureText());
                // Stops the record's delete as well. When the pictures fail after the documents'
                // rows were deleted, those rows come back with the transaction.
                zq::Abort();
            }
        }
    };
    // Asked before anything is held; the attachment rows and the record go in one
    // transaction, the files only once it is committed, so that a refused delete keeps
    // every file its rows name.
    if (!query.DeleteInOneTransaction()) return false;
    for (const QString& id : files) attachments::Remove(id);
    return true;
}

void OpenRecordPrint(const TRecordCardDescriptor& d, TZQQuery& query, const TPrintFieldsArray& columns,
                     const QString& printKey, bool templatesInTable, QWidget* owner, const TRecordPrintMaster* master,
                     const TRecordPrintSource& source)
{
    if (!query.Active()) zq::Abort();
    const QString title = titleOf(d);
    // The name under which the print statement addresses the window's query; without an owner the
    // print key stands in for it.
    const QString form = owner ? owner->objectName() : printKey;
    std::unique_ptr<TSelectPrintTableForm> select(CreateForm<TSelectPrintTableForm>(owner));
    if (master) {
        // The owner's row above its records.
        select->MasterCaption = QStringLiteral("设置") + title + QStringLiteral("报表(主从报表模版)");
        select->NewTemplateKind = 2;
        if (master->Fields)
            for (TPrintFields f : *master->Fields) {
                // Both loops change copies, so the callers' column arrays stay as they are. M
                // marks the fields of the owner's row and D those of its records.
                f.Alias = QStringLiteral("M");
                f.Master = true;
                select->MasterFields.push_back(f);
            }
        if (columns)
            for (TPrintFields f : *columns) {
                f.Alias = QStringLiteral("D");
                f.Master = false;
                f.Detail = true;
                select->DetailFields.push_back(f);
            }
        // The Excel columns are the records' alone; the owner appears there only through the
        // heading line added next.
        for (const TPrintFields& f : select->DetailFields) select->ExcelColumns.push_back({f.FieldName, QString(), f.Caption});
        select->ExcelTitleLines.push_back({master->HeadingLine, QString(), QString()});
        select->DataSetStatement1 = master->Statement;
        // The D must be the alias given to the detail fields above. For a window named
        // RegisterForm the text is "D,RegisterForm.Query".
        select->DataSetStatement2 = QStringLiteral("D,") + form + QStringLiteral(".Query");
    } else {
        select->MasterCaption = QStringLiteral("设置") + title + QStringLiteral("报表(报表模版)");
        if (columns) select->MasterFields = *columns;
        for (const TPrintFields& f : select->MasterFields) select->ExcelColumns.push_back({f.FieldName, QString(), f.Caption});
        select->NewTemplateKind = 1;
        select->DataSetStatement2 = source.Alias + QLatin1Char(',') + form + QLatin1Char('.') + source.Component;
    }
    select->setWindowTitle(select->MasterCaption);
    select->PrintIndex = printKey;
    // A module without a template table of its own keeps its lists' templates in the
    // database folder too.
    if (templatesInTable && !d.PrintTemplateTable.isEmpty())
        select->TemplateTable = d.PrintTemplateTable;
    else
        select->TemplateFolder = DatabaseFolder;
    select->ExcelSerial = true;
    select->Button_Excel->setEnabled(true);
    // The export works on the window's own dataset and not on a copy, so it takes the rows that
    // are loaded there.
    select->ZQExcel.DataSet = &query;
    select->ZQExcel.ReportName = title + QStringLiteral("报表");
    select->SourceDataSet = &query;
    // Keeps the window's controls from following the dataset while the dialog runs through its
    // records. The object's destructor ends this when the function is left, also by an exception.
    const zq::ControlsOff controlsOff(query);
    ExecModal(*select);
}

void OpenRecordAttachments(const TRecordCardDescriptor& d, TZQQuery& query, bool pictures, const TUserRights& rights,
                           const QString& keyCaption, QWidget* owner)
{
    const TAttachmentDescriptor store = pictures ? d.PictureStore() : d.FileStore();
    // A module without this kind of attachment does nothing here, without a message; the missing
    // record below is told to the user.
    if (!store.Present()) return;
    if (!query.Active() || query.IsEmpty()) {
        ShowHintBox(store.NoRecordText());
        return;
    }
    // The list needs `store` for its whole life. As a local declared earlier, `store` is destroyed
    // after the list; moving it below this line would break that.
    const std::unique_ptr<TSelectAttachmentForm> list = MakeAttachmentList(d, store, owner);
    list->OwnerRecordId = query.FieldByName(d.RecordIdColumn).AsString();
    list->OwnerNumber = query.FieldByName(d.KeyColumn).AsString();
    list->OwnerHeading = OwnerHeading(d, query);
    list->KeyCaption = keyCaption;
    list->Rights = rights;
    if (!store.Options.WalkHeaderColumn.isEmpty()) list->OwnerDataSet = &query;
    // Equal minimum and maximum fix the height, so the window can no longer be resized vertically;
    // 0 leaves the form's own height.
    if (store.Options.ListHeight > 0) {
        list->setMinimumHeight(store.Options.ListHeight);
        list->setMaximumHeight(store.Options.ListHeight);
    }
    ExecModal(*list);
}

std::unique_ptr<TModulePicker> CreateRecordPicker(const QString& name, QWidget* owner)
{
    if (name.isEmpty()) return nullptr;
    // A tree picker of that name goes before a row picker. Callers must be ready for a null
    // pointer, which an empty name gives.
    if (std::unique_ptr<TTreePicker> tree = CreateTreePicker(name, owner)) return tree;
    return CreateRowPicker(name, owner);
}

// The room card is reached by its registered name alone, so this code does not depend on its
// class, and a program without that window can hide or skip the call.
bool RoomCardAvailable() { return IsWindowRegistered(QStringLiteral("ShowRoomForm")); }

void ShowRoomCard(zq::Dataset& query, QWidget* owner)
{
    if (!query.Active() || query.IsEmpty() || !RoomCardAvailable()) return;
    TWindowContext context;
    context.Owner = owner;
    context.DataSet = &query;
    // FindField is tested for null, so a query that lacks one of these columns still opens the
    // card, with that id left unset.
    if (const zq::Field* f = query.FindField(QStringLiteral("ROOM_RECORD_ID"))) context.RoomRecordId = f->AsString();
    if (const zq::Field* f = query.FindField(QStringLiteral("ROOM_ID"))) context.RoomId = f->AsString();
    ShowModalWindow(QStringLiteral("ShowRoomForm"), context);
}

bool RunFieldSetup(const TRecordCardDescriptor& d, zq::Dataset& fieldQuery, QWidget* owner)
{
    if (!CurrentUserIsAdmin) {
        ShowHintBox(QStringLiteral("只有系统管理员才能设置"));
        return false;
    }
    const std::unique_ptr<TSetRecordCardFieldForm> setup = MakeFieldSetup(d, owner);
    // Must be set before the window is run, as it works on the caller's open field query.
    setup->FieldQuery = &fieldQuery;
    ExecModal(*setup);
    // The result of ExecModal is not used: changes the user saved before closing the window count,
    // however it was closed.
    return setup->Changed;
}

void DropModuleLayouts(const TRecordCardDescriptor& d, bool fromOwnerList)
{
    zq::Database& db = zq::Database::ByName(QStringLiteral("ZQRoomDataBase"));
    QStringList done;
    // Windows may share a layout table, so `done` keeps it from being emptied twice. A name that
    // is empty, not a plain identifier or not in the database is skipped.
    for (const TRecordCardWindow* w : {&d.OwnerList, &d.StatisticsList, &d.Statistics, &d.Register}) {
        const QString table = w->LayoutTable;
        if (table.isEmpty() || done.contains(table) || !isIdentifier(table) || !db.HasTable(table)) continue;
        done << table;
        // Without a WHERE, so each layout stored in the table goes.
        ExecSql(QStringLiteral("ZQRoomDataBase"), QStringLiteral("DELETE FROM ") + table);
    }
    TLayoutResetFlags& flags = LayoutResetFlags(d);
    // Raised even when no table was emptied. The register's flag follows only when the call comes
    // from the per-owner list.
    flags.Lists = true;
    if (fromOwnerList) flags.Register = true;
}

TBusyPanel::TBusyPanel(QWidget* grid)
{
    // Without a grid, or with one that has no parent, no panel is made and the work goes on
    // unannounced.
    if (!grid || !grid->parentWidget()) return;
    panel_ = new QLabel(QStringLiteral("正在处理数据......"), grid->parentWidget());
    panel_->setObjectName(QStringLiteral("PanelShow"));
    panel_->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("隶书"));
    font.setPixelSize(35);
    font.setBold(true);
    panel_->setFont(font);
    // A label does not fill its background by default, so the grid would show through around the
    // text.
    panel_->setAutoFillBackground(true);
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::Window, ColorFromBgr(0xF1E16D));
    panel_->setPalette(palette);
    // A widget's geometry is relative to its parent. The panel has the same parent as the grid, so
    // these numbers place it exactly over the grid.
    panel_->setGeometry(grid->geometry());
    panel_->show();
    panel_->raise();
    // Paints at once. The paint event queued by show would wait for the event loop, which the work
    // that follows keeps busy until it is over.
    panel_->repaint();
}

// The panel disappears when the object goes out of scope, also when the work ends in an exception.
TBusyPanel::~TBusyPanel() { delete panel_; }

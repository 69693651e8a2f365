#include "fees/ChargeItems.h"

#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/SaveTexts.h"
#include "core/TZQQuery.h"
#include "core/TreeCodes.h"
#include "fees/ChargeItemAttachments.h"
#include "fees/FeeRules.h"
#include "recordcard/RecordCardLists.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlText.h"
#include "recordcard/AttachmentStore.h"

#include <optional>

namespace {

// The columns in the order the lists show them.
const QString kListHead = QStringLiteral(
    "SELECT A.CHARGE_ITEM_NAME, B.CHARGE_TYPE_NAME, A.CHARGE_CYCLE, A.CHARGE_PRICE, A.CHARGE_EXPLAIN, A.CHARGE_MODULUS, "
    "A.CHARGE_MIN_NUMBER, A.NOTE, A.CREATE_NAME, A.CREATE_DATE, A.EDIT_NAME, A.EDIT_DATE, A.CHARGE_ITEM_RECORD_ID, "
    "A.CHARGE_ITEM_ORDER, A.CHARGE_TYPE_ID, A.CALCULATE_EXP FROM ZQ_CHARGE_ITEM_TABLE A "
    "LEFT JOIN ZQ_CHARGE_TYPE_TABLE B ON A.CHARGE_TYPE_ID = B.CHARGE_TYPE_ID");
const QString kListOrder = QStringLiteral(" ORDER BY A.CHARGE_ITEM_ORDER, A.CHARGE_ITEM_NAME");

// The tables that name an item, and what the refusal calls their rows.
struct NameUse {
    const char* table;
    const char* rows;
};
const NameUse kNameUses[] = {
    {"ZQ_CLIENT_PAY_DETAIL_TABLE", "收费记录"},
    {"ZQ_CLIENT_OUGHT_MONEY_TABLE", "应收费用记录"},
    {"ZQ_ROOM_CHARGE_ITEM_TABLE", "物业固定收费项目"},
    {"ZQ_TOTAL_METER_TABLE", "总表抄表数据"},
    {"ZQ_MONTH_TOTAL_METER_TABLE", "总表抄表数据"},
};

// The rows deleted with an item, in this order, and the hint of a failure: its documents,
// its pictures (both with their stored files) and its note.
struct ItemRows {
    QString table;
    const char* failure;
    std::optional<TAttachmentDescriptor> store;
};
std::vector<ItemRows> ItemRowsInOrder()
{
    return {{ChargeItemFileStore().Table, "电子文档记录删除过程发生错误", ChargeItemFileStore()},
            {ChargeItemPictureStore().Table, "图片文件记录删除过程发生错误", ChargeItemPictureStore()},
            {QStringLiteral("ZQ_CHARGE_ITEM_NOTE_TABLE"), "说明删除过程发生错误", std::nullopt}};
}

// Inside the delete's transaction, before any row of the item goes: the item as stored now
// decides, not the list. Its row is held until the commit (PostgreSQL; SQLite's write
// transaction keeps every other writer out), so that no rename or assignment of its name
// slips in between this look and the delete. Refused (a hint, zq::EAbort) when another
// workstation deleted or renamed it, or when some row names it.
void RefuseStoredItemInUse(zq::Database& db, const QString& id, const QString& listedName)
{
    const zq::ResultRows stored =
        db.Select(QStringLiteral("SELECT CHARGE_ITEM_NAME FROM ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_RECORD_ID = :ID") +
                      zq::RowLockClause(db.dialect()),
                  {{QStringLiteral("ID"), id}});
    if (stored.isEmpty()) {
        ShowHintBox(DeletedByOtherText);
        zq::Abort();
    }
    // Renamed meanwhile: the rows the clerk was shown as free may name the new name.
    if (stored.rows.front().front().toString() != listedName) {
        ShowHintBox(ChangedByOtherText);
        zq::Abort();
    }
    if (ChargeItemNameInUse(listedName, false)) zq::Abort();
}

} // namespace

QStringList ChargeCycles()
{
    QStringList out;
    for (int n = 1; n <= 12; ++n) out << QStringLiteral("%1个月").arg(n);
    return out;
}

TFieldsDataArray ChargeItemFieldsData()
{
    TFieldsData name = FeeColumn(QStringLiteral("CHARGE_ITEM_NAME"), ChargeItemCaption);
    name.Footer = QStringLiteral("合计:");
    name.Required = true;
    TFieldsData type = FeeColumn(QStringLiteral("CHARGE_TYPE_NAME"), ChargeTypeCaption);
    type.Footer = QStringLiteral("@Count");
    return MakeRules<TFieldsData>({
        name,
        type,
        FeeColumn(QStringLiteral("CHARGE_CYCLE"), QStringLiteral("收费周期")),
        FeeColumn(QStringLiteral("CHARGE_PRICE"), QStringLiteral("收费价格"), QStringLiteral("N")),
        FeeColumn(QStringLiteral("CHARGE_EXPLAIN"), QStringLiteral("收费说明")),
        FeeColumn(QStringLiteral("CHARGE_MODULUS"), QStringLiteral("分摊系数"), QStringLiteral("N")),
        FeeColumn(QStringLiteral("CHARGE_MIN_NUMBER"), QStringLiteral("最小用量"), QStringLiteral("N")),
        FeeColumn(QStringLiteral("NOTE"), QStringLiteral("备注")),
        FeeColumn(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员")),
        FeeColumn(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
        FeeColumn(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员")),
        FeeColumn(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D")),
        FeeColumn(QStringLiteral("CHARGE_ITEM_RECORD_ID"), QStringLiteral("纪录编号")),
        FeeColumn(QStringLiteral("CHARGE_ITEM_ORDER"), QStringLiteral("序号"), QStringLiteral("N")),
        FeeColumn(QStringLiteral("CHARGE_TYPE_ID"), QString(), QStringLiteral("C"), false),
        FeeColumn(QStringLiteral("CALCULATE_EXP"), QString(), QStringLiteral("N"), false),
    });
}

void SetUpChargeItemQuery(TZQQuery& query)
{
    query.SetTableName(ChargeItemTable);
    query.SetSQL(kListHead + QStringLiteral(" WHERE 1 = 0"));
    if (query.UpdateObject)
        *query.UpdateObject = zq::UpdateSql::ForTable(
            ChargeItemTable,
            {"CHARGE_ITEM_RECORD_ID", "CHARGE_TYPE_ID", "CHARGE_ITEM_NAME", "CHARGE_CYCLE", "CHARGE_PRICE",
             "CHARGE_EXPLAIN", "CHARGE_MODULUS", "CHARGE_MIN_NUMBER", "CALCULATE_EXP", "CHARGE_ITEM_ORDER", "NOTE",
             "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"},
            {"CHARGE_ITEM_RECORD_ID"});
    query.SetFieldsData(ChargeItemFieldsData());
    query.SetCheckData(MakeRules<TCheckData>({
        FeeUniqueCheck(ChargeItemTable, {QStringLiteral("CHARGE_ITEM_NAME")},
                       ChargeItemCaption + QStringLiteral("重复,已有该") + ChargeItemCaption + QStringLiteral("记录")),
        FeeUniqueCheck(ChargeItemTable, {QStringLiteral("CHARGE_ITEM_RECORD_ID")}, QStringLiteral("纪录编号重复")),
    }));
    // Runs as the save writes the row, after the checks and before the table is touched.
    zq::DatasetEvent window = query.BeforePost;
    query.BeforePost = [&query, window](zq::Dataset& ds) {
        RefuseRenameInUse(query);
        if (window) window(ds);
    };
}

void SetChargeItemInsertRules(TZQQuery& query)
{
    std::vector<TInsertData> rules = {FeeStamp(QStringLiteral("CHARGE_ITEM_RECORD_ID"), QStringLiteral("E")),
                                      FeeCounter(QStringLiteral("CHARGE_ITEM_ORDER"))};
    for (TInsertData& d : FeeCreatedBy()) rules.push_back(d);
    query.SetInsertData(MakeRules<TInsertData>(std::move(rules)));
    query.SetEditData(RecordEditRules());
}

void RefreshChargeItemQuery(TZQQuery& query, const QString& categoryCode, int level)
{
    if (query.Editing()) return;
    QString sql = kListHead;
    const QString subtree = ChargeTypeChildCondition(categoryCode, level, QStringLiteral("A"));
    if (!subtree.isEmpty()) sql += QStringLiteral(" WHERE") + subtree;
    query.CloseQuery();
    query.SetSQL(sql + kListOrder);
    query.OpenWithHooks();
}

bool ChargeItemNameInUse(const QString& itemName, bool rename)
{
    for (const NameUse& use : kNameUses) {
        const Decimal n = QueryNumberFmt(
            zq::kMainDatabase, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CHARGE_ITEM_NAME = :NAME").arg(use.table),
            {{QStringLiteral("NAME"), itemName}});
        if (n > Decimal(0)) {
            ShowHintBox(QStringLiteral("有该") + ChargeItemCaption + QStringLiteral("的") + QString::fromUtf8(use.rows) +
                        QStringLiteral("，该") + ChargeItemCaption +
                        (rename ? QStringLiteral("名称不能修改") : QStringLiteral("不能删除")));
            return true;
        }
    }
    return false;
}

void RefuseRenameInUse(TZQQuery& query)
{
    if (query.State() != zq::DatasetState::Edit) return;
    const zq::Field& name = query.FieldByName(QStringLiteral("CHARGE_ITEM_NAME"));
    const QString old = name.OldValue().toString();
    if (old.isEmpty() || old == name.AsString()) return;
    if (ChargeItemNameInUse(old, true)) zq::Abort();
}

void DeleteChargeItem(TZQQuery& query)
{
    if (!query.Active() || query.IsEmpty()) zq::Abort();
    const QString name = query.FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString();
    const QString id = query.FieldByName(QStringLiteral("CHARGE_ITEM_RECORD_ID")).AsString();
    // Refused before the question when the list already shows it in use; the delete looks
    // again at what is stored.
    if (ChargeItemNameInUse(name, false)) zq::Abort();
    zq::Database& db = query.Db();
    QStringList files;
    const std::vector<ItemRows> rowsInOrder = ItemRowsInOrder();
    // The rows of the item go after the question and before the item, in the item's
    // transaction: a declined question or any failure keeps them all.
    zq::DatasetEvent window = query.BeforeDelete;
    struct Restore {
        TZQQuery& q;
        zq::DatasetEvent e;
        ~Restore() { q.BeforeDelete = std::move(e); }
    } restore{query, window};
    query.BeforeDelete = [&](zq::Dataset& ds) {
        RefuseStoredItemInUse(db, id, name);
        if (window) window(ds);
        files.clear();
        const zq::Params item{{QStringLiteral("ID"), id}};
        for (const ItemRows& rows : rowsInOrder) {
            try {
                if (rows.store) {
                    const zq::ResultRows stored = db.Select(QStringLiteral("SELECT %1, %2 FROM %3 WHERE CHARGE_ITEM_RECORD_ID = :ID")
                                                                .arg(rows.store->RowIdColumn(), rows.store->TitleColumn(), rows.table),
                                                            item);
                    for (const auto& r : stored.rows)
                        if (!r[1].toString().trimmed().isEmpty()) files << r[0].toString();
                }
                db.Exec(QStringLiteral("DELETE FROM %1 WHERE CHARGE_ITEM_RECORD_ID = :ID").arg(rows.table), item);
            } catch (const std::exception&) {
                ShowHintBox(QStringLiteral("该") + ChargeItemCaption + QString::fromUtf8(rows.failure));
                zq::Abort();
            }
        }
    };
    // The question before the transaction; what the delete refuses inside it is told after.
    if (!query.DeleteInOneTransaction()) zq::Abort();
    // Only now that the rows are gone for good; a file that cannot go stays behind unused.
    for (const QString& rowId : files) attachments::Remove(rowId);
}

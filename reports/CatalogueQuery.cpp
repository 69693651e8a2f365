/*
 * Sets up a query over the table of print templates so that rows can be added, renamed and deleted
 * through it. PrepareCatalogueQuery supplies the statements, the duplicate check and a first set
 * of stamping rules. StampCatalogueQuery then puts the session's user and dates on the query and
 * builds the rules again, because they hold the values found at the time they were made.
 */
#include "reports/CatalogueQuery.h"

#include "core/ColumnRules.h"
#include "core/Globals.h"

TSessionValues TSessionValues::Current()
{
    TSessionValues v;
    v.DateText = WorkDate;
    v.ImeName = CurrentImeName;
    v.UserName = CurrentUserName;
    v.BrowseColor = DefaultBrowseColor;
    v.FocusColor = DefaultFocusColor;
    v.EditColor = DefaultEditColor;
    return v;
}

void PrepareCatalogueQuery(TZQQuery& query, zq::UpdateSql& update, const QString& sql)
{
    query.SetTableName(QStringLiteral("SYS_PRINT_NAME_TABLE"));
    query.SetSQL(sql);
    // Changes are held in the query until applied, and then go through the three statements below.
    query.CachedUpdates = true;
    update.InsertSQL = {QStringLiteral("insert into SYS_PRINT_NAME_TABLE"),
                        QStringLiteral("  (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID, EDIT_NAME, EDIT_DATE)"),
                        QStringLiteral("values"),
                        QStringLiteral("  (:PRINT_INDEX, :PRINT_NAME, :PRINT_TYPE, :PRINT_ID, :EDIT_NAME, :EDIT_DATE)")};
    // A rename touches the name (and who renamed it), never the key, the register or the kind.
    update.ModifySQL = {QStringLiteral("update SYS_PRINT_NAME_TABLE"),
                        QStringLiteral("set"),
                        QStringLiteral("  PRINT_NAME = :PRINT_NAME,"),
                        QStringLiteral("  EDIT_NAME = :EDIT_NAME,"),
                        QStringLiteral("  EDIT_DATE = :EDIT_DATE"),
                        QStringLiteral("where"),
                        QStringLiteral("  PRINT_ID = :OLD_PRINT_ID")};
    update.DeleteSQL = {QStringLiteral("delete from SYS_PRINT_NAME_TABLE"), QStringLiteral("where"),
                        QStringLiteral("  PRINT_ID = :OLD_PRINT_ID")};
    update.KeyFields = {QStringLiteral("PRINT_ID")};
    // The query keeps a pointer to the caller's object, so `update` must live as long as the query
    // uses it.
    query.UpdateObject = &update;

    TCheckData unique;
    unique.FieldName = QStringLiteral("PRINT_ID");
    // Ends at WHERE on purpose: the condition is completed from the field entry below.
    unique.Sql = QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE ");
    unique.Fields[0] = {QStringLiteral("PRINT_ID"), QStringLiteral("PRINT_ID"), {}, {}, QStringLiteral("C")};
    unique.Unique = true;
    unique.Message = QStringLiteral("报表模板记录编号重复");
    query.SetCheckData(MakeRules<TCheckData>({unique}));
    SetCatalogueInsertRules(query);
}

void SetCatalogueInsertRules(TZQQuery& query)
{
    TInsertData id;
    id.FieldName = QStringLiteral("PRINT_ID");
    id.Caption = QStringLiteral("序号");
    id.Kind = QStringLiteral("T");
    id.Prefix = QStringLiteral("BX");
    std::vector<TInsertData> rules{id};
    // Adds a rule that writes a fixed value into a column of a new row.
    auto stamp = [&](const char* field, const QString& value) {
        TInsertData d;
        d.FieldName = QString::fromLatin1(field);
        d.Kind = QStringLiteral("A");
        d.Value = value;
        // A fixed value that is empty refuses the row: without a user logged on the
        // stamp is left out.
        if (!value.isEmpty())
            rules.push_back(d);
    };
    stamp("EDIT_NAME", query.UserName);
    stamp("EDIT_DATE", query.WorkDate);
    query.SetInsertData(MakeRules<TInsertData>(std::move(rules)));
    // Unlike the insert stamps, these are set even when the user name or date is empty.
    query.SetEditData(MakeRules<TEditData>({{QStringLiteral("EDIT_NAME"), {}, query.UserName},
                                            {QStringLiteral("EDIT_DATE"), {}, query.WorkDate}}));
}

void StampCatalogueQuery(TZQQuery& query, const TSessionValues& session)
{
    // The three values must be in place before the rules are rebuilt, or the rules would carry the
    // previous user and date.
    query.UserName = session.UserName;
    query.WorkDate = session.DateText;
    // Year and month without the dash: "2026-12-01" gives "2026" and "12", so "202612".
    query.WorkMonth = session.DateText.left(4) + session.DateText.mid(5, 2);
    SetCatalogueInsertRules(query);
}

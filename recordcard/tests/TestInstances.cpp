#include "recordcard/tests/TestInstances.h"

#include "platform/db/Database.h"
#include "platform/db/Schema.h"

namespace rctest {

namespace {

TRecordCardFieldRow row(const char* name, const char* caption, const char* type, const char* find, int width,
                        int displayWidth, int order, const char* orderType = "")
{
    return {QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(type), QString::fromLatin1(find),
            width, displayWidth, order, QString::fromUtf8(orderType)};
}

TRecordCardDescriptor buildRepairs()
{
    TRecordCardDescriptor d;
    d.Stem = QStringLiteral("TestDemand");
    d.ColumnPrefix = QStringLiteral("DEMAND_");
    d.MainTable = QStringLiteral("ZQ_TEST_DEMAND_TABLE");
    d.RecordIdColumn = QStringLiteral("DEMAND_RECORD_ID");
    d.KeyColumn = QStringLiteral("DEMAND_ID");
    d.KeyIsNumber = true;
    d.NoteColumn = QStringLiteral("DEMAND_TEXT_NOTE");
    d.SlotCount = 33;
    d.Owner = TCardOwnerKind::Room;
    d.OwnerLinkColumn = QStringLiteral("ROOM_RECORD_ID");
    d.DateTimePairs = {{QStringLiteral("DEMAND_DATE_TIME"), QStringLiteral("DEMAND_DATE"), QStringLiteral("DEMAND_TIME")},
                       {QStringLiteral("TRANSACT_DATE_TIME"), QStringLiteral("TRANSACT_DATE"), QStringLiteral("TRANSACT_TIME")}};
    TStandardCatalogue c;
    c.Prefix = d.ColumnPrefix;
    c.PickTablePattern = QStringLiteral("ZQ_TEST_DEMAND_TEXT_FIELD%1_TABLE");
    c.DateColumns = 2;
    c.DateTimePairs = d.DateTimePairs;
    c.KeyColumn = d.KeyColumn;
    c.NoteColumn = d.NoteColumn;
    c.SlotCount = d.SlotCount;
    d.Catalogue = BuildCatalogue(c);
    d.HasStatus = d.StatusReRead = d.OwnerChosenOnCard = d.Widening = true;
    d.FieldTable = QStringLiteral("SYS_TEST_DEMAND_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_TEST_DEMAND_FILE_TABLE");
    d.Title = TTitleSelector::Repair;
    d.NumberingSetting = QStringLiteral("物业报修编号");
    d.DefaultSort = QStringLiteral(" ORDER BY DEMAND_DATE,DEMAND_ID");
    d.Register = {QStringLiteral("TestDemandForm"), QStringLiteral("SYS_TEST_DEMAND_TABLE"), QStringLiteral("TestDemandForm")};
    d.DefaultRows = {
        row("DEMAND_ID", "报修编号", "String", "T", 20, 13, 1, "是"),
        row("DEMAND_DATE_TIME", "报修时间", "String", "D", 17, 17, 2, "是"),
        row("TRANSACT_DATE_TIME", "完工时间", "String", "D", 17, 17, 3),
        row("DEMAND_TEXT_FIELD1", "维修人员", "String", "DT", 50, 40, 4),
        row("DEMAND_TEXT_FIELD11", "保修内容", "String", "DT", 160, 60, 5),
        row("DEMAND_TEXT_FIELD12", "处理结果", "String", "DT", 160, 60, 9),
        row("DEMAND_NUMBER_FIELD1", "材料费用", "Float", "T", 10, 10, 13),
        row("DEMAND_NUMBER_FIELD2", "人工费用", "Float", "T", 10, 10, 14),
        row("DEMAND_NUMBER_FIELD3", "应收费用", "Float", "T", 10, 10, 15),
        row("DEMAND_TEXT_NOTE", "备注", "String", "T", 160, 80, 33),
    };
    d.DesignerDefaults = {
        {1, row("DEMAND_ID", "报修编号", "String", "T", 20, 13, 1), true, true},
        // Offered only where the table has rows but none for slot 2: the column may stand
        // in another slot then.
        {2, row("DEMAND_DATE_TIME", "报修时间", "String", "D", 17, 17, 2), true, false},
        {33, row("DEMAND_TEXT_NOTE", "备注", "String", "T", 160, 80, 33), true, true},
    };
    d.SetupHint = QStringLiteral("备注字段、字符字段11 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");
    return d;
}

TRecordCardDescriptor buildFamilies()
{
    TRecordCardDescriptor d;
    d.Stem = QStringLiteral("TestDetail");
    d.ColumnPrefix = QStringLiteral("FAMILY_");
    d.MainTable = QStringLiteral("ZQ_TEST_FAMILY_TABLE");
    d.RecordIdColumn = QStringLiteral("FAMILY_RECORD_ID");
    d.KeyColumn = QStringLiteral("FAMILY_NAME");
    d.KeyIsNumber = false;
    d.NoteColumn = QStringLiteral("FAMILY_TEXT_FIELD13");
    d.SlotCount = 21;
    d.Owner = TCardOwnerKind::Room;
    d.OwnerLinkColumn = QStringLiteral("ROOM_RECORD_ID");
    TStandardCatalogue c;
    c.Prefix = d.ColumnPrefix;
    c.PickTablePattern = QStringLiteral("ZQ_TEST_FAMILY_TEXT_FIELD%1_TABLE");
    c.DateColumns = 4;
    c.KeyColumn = d.KeyColumn;
    c.KeyIsNumber = false;
    c.NoteColumn = d.NoteColumn;
    c.SlotCount = d.SlotCount;
    d.Catalogue = BuildCatalogue(c);
    d.FieldTable = QStringLiteral("SYS_TEST_FAMILY_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_TEST_FAMILY_FILE_TABLE");
    d.PictureTable = QStringLiteral("ZQ_TEST_FAMILY_PICTURE_TABLE");
    d.Title = TTitleSelector::Family;
    d.DefaultSort = QStringLiteral(" ORDER BY FAMILY_NAME");
    d.DefaultRows = {
        row("FAMILY_NAME", "成员名称", "String", "T", 50, 20, 1),
        row("FAMILY_TEXT_FIELD1", "性别", "String", "DT", 50, 4, 2),
        row("FAMILY_DATE_FIELD1", "出生日期", "Date", "D", 0, 10, 3),
        row("FAMILY_TEXT_FIELD2", "与户主关系", "String", "DT", 50, 20, 4),
        row("FAMILY_TEXT_FIELD3", "工作职业", "String", "DT", 50, 20, 5),
        row("FAMILY_TEXT_FIELD4", "身份证号", "String", "T", 50, 20, 6),
        row("FAMILY_TEXT_FIELD5", "联系电话", "String", "T", 50, 20, 7),
        row("FAMILY_TEXT_FIELD13", "备注", "String", "T", 160, 80, 21),
    };
    d.DesignerDefaults = {
        {1, row("FAMILY_NAME", "成员名称", "String", "T", 50, 20, 1), true, true},
        {21, row("FAMILY_TEXT_FIELD13", "备注", "String", "T", 160, 80, 21), true, true},
    };
    return d;
}

QString fieldTable(const QString& name)
{
    return QStringLiteral("CREATE TABLE %1 (FIELD_NAME VARCHAR(30) NOT NULL, FIELD_DISPLAY_NAME VARCHAR(20),"
                          " FIELD_TYPE VARCHAR(10), FIELD_WIDTH INTEGER, FIELD_DISPLAY_WIDTH INTEGER,"
                          " FIELD_FIND_TYPE VARCHAR(10), FIELD_ORDER_TYPE VARCHAR(10), FIELD_ORDER INTEGER,"
                          " PRIMARY KEY (FIELD_NAME));\n")
        .arg(name);
}

QString pickTables(const TRecordCardDescriptor& d)
{
    QString text;
    for (const TRecordCardKind& k : d.Catalogue) {
        if (k.PickTable.isEmpty()) continue;
        // The long columns' lists hold values as long as the columns.
        const int width = k.Column.endsWith(QLatin1String("11")) || k.Column.endsWith(QLatin1String("12")) ? 160 : 50;
        text += QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(%3) NOT NULL, EDIT_NAME VARCHAR(20), EDIT_DATE DATE,"
                               " CREATE_NAME VARCHAR(20), CREATE_DATE DATE, PRIMARY KEY (%2));\n")
                    .arg(k.PickTable, k.Column)
                    .arg(width);
    }
    return text;
}

} // namespace

const TRecordCardDescriptor& Repairs()
{
    static const TRecordCardDescriptor d = buildRepairs();
    return d;
}

const TRecordCardDescriptor& Families()
{
    static const TRecordCardDescriptor d = buildFamilies();
    return d;
}

void ApplyTables(zq::Database& db)
{
    zq::Schema::Apply(db, {fieldTable(Repairs().FieldTable) + fieldTable(Families().FieldTable) + pickTables(Repairs()) +
                           pickTables(Families())});
}

void RefuseInserts(zq::Database& db, const QString& table, const QString& column, const QString& value)
{
    const QString name = QStringLiteral("REFUSE_") + table;
    if (db.dialect() == zq::Dialect::Sqlite) {
        db.ExecRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN NEW.%3 = %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(name, table, column, zq::QuoteLiteral(value)));
    } else {
        db.ExecRaw(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF NEW.%2 = %3 THEN RAISE EXCEPTION "
                                  "'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(name, column, zq::QuoteLiteral(value)));
        db.ExecRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, table));
    }
}

} // namespace rctest

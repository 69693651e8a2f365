/*
 * Builds five record-card descriptors for the tests and derives from them the SQL for the tables
 * those descriptors name. Each accessor builds its descriptor on the first call and hands out the
 * same constant object from then on, so table creation and row insertion work from the same column
 * names. ApplyTables joins the CREATE statements for all five instances into one script; it has to
 * run before records are added or refusal triggers are set on those tables. The Add functions
 * insert single rows, and estates, rooms and buildings go into tables that ApplyTables does not
 * create. The Refuse functions install triggers that make later writes fail, with separate SQL for
 * SQLite and for PL/pgSQL.
 */
#include "recordcard/tests/TestInstances.h"
#include "recordcard/DescriptorBuilders.h"

#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "framework/windows/WindowRegistry.h"
#include "recordcard/RecordCardOwner.h"
#include "tests/support/TestRows.h"

namespace rctest {

namespace {

// The order of assignments matters in two places. The catalogue is computed from the descriptor as
// filled so far, so the prefix, columns, slot count and date-time pairs come before it.
// StatisticsList and StatisticsProgramName are copies, so their sources have to be set first, and
// a later change to a source would not reach them.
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
    // Each pair starts with a combined name, used in the field rows, followed by the two columns
    // that really store the value. DEMAND_DATE_TIME is therefore no column of the table: mainTable
    // creates DEMAND_DATE and DEMAND_TIME instead.
    d.DateTimePairs = {{QStringLiteral("DEMAND_DATE_TIME"), QStringLiteral("DEMAND_DATE"), QStringLiteral("DEMAND_TIME")},
                       {QStringLiteral("TRANSACT_DATE_TIME"), QStringLiteral("TRANSACT_DATE"), QStringLiteral("TRANSACT_TIME")}};
    // The %1 in the pick table pattern is deliberately still open here; it is not an argument
    // someone forgot to fill.
    d.Catalogue = BuildCatalogue(CatalogueLayout(d, QStringLiteral("ZQ_TEST_DEMAND_TEXT_FIELD%1_TABLE")));
    d.HasStatus = d.StatusReRead = d.OwnerChosenOnCard = d.Widening = true;
    d.FieldTable = QStringLiteral("SYS_TEST_DEMAND_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_TEST_DEMAND_FILE_TABLE");
    d.PictureTable = QStringLiteral("ZQ_TEST_DEMAND_PICTURE_TABLE");
    d.Title = TTitleSelector::Repair;
    d.NumberingSetting = QStringLiteral("物业报修编号");
    d.DefaultSort = QStringLiteral(" ORDER BY DEMAND_DATE,DEMAND_ID");
    d.Register = {QStringLiteral("TestDemandForm"), QStringLiteral("SYS_TEST_DEMAND_TABLE"), QStringLiteral("TestDemandForm")};
    d.OwnerList = {QStringLiteral("SelectTestDemandForm"), QStringLiteral("SYS_SELECT_TEST_DEMAND_TABLE"),
                   QStringLiteral("SelectTestDemandForm")};
    d.StatisticsList = d.OwnerList;
    d.Statistics = {QStringLiteral("TestDemandQueryForm"), QStringLiteral("SYS_TEST_DEMAND_QUERY_TABLE"),
                    QStringLiteral("TestDemandQueryForm")};
    d.FileList = {QStringLiteral("SelectClientFileForm"), QStringLiteral("SYS_SELECT_TEST_DEMAND_FILE_TABLE"), {}};
    d.ComposeName = QStringLiteral("测试程序组");
    d.ProgramName = [] { return QStringLiteral("测试登记"); };
    d.StatisticsProgramName = d.ProgramName;
    d.RecordIdPrefix = QStringLiteral("A");
    d.FilePrefix = QStringLiteral("B");
    d.PicturePrefix = QStringLiteral("E");
    // Shares its layout table with FileList. That works because the form name is part of the
    // layout table's primary key, so the rows of the two windows stay apart.
    d.PictureList = {QStringLiteral("SelectTestDemandPictureForm"), QStringLiteral("SYS_SELECT_TEST_DEMAND_FILE_TABLE"), {}};
    // Unlike DefaultSort, this one qualifies its columns with A, so it only fits a query that
    // gives the main table that alias. The leading space lets either text be appended straight to
    // a statement.
    d.OwnerListSort = QStringLiteral(" ORDER BY A.DEMAND_DATE,A.DEMAND_ID");
    d.PrintTemplateTable = QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE");
    // The last number in each row is its slot. Slots may be skipped, as in 5, 9, 13, and the note
    // takes 33, the same as SlotCount. The widths 160 for fields 11 and 12 and 50 for field 1
    // match the column sizes mainTable creates.
    d.DefaultRows = {
        CardFieldRow("DEMAND_ID", "报修编号", "String", "T", 20, 13, 1, "是"),
        CardFieldRow("DEMAND_DATE_TIME", "报修时间", "String", "D", 17, 17, 2, "是"),
        CardFieldRow("TRANSACT_DATE_TIME", "完工时间", "String", "D", 17, 17, 3),
        CardFieldRow("DEMAND_TEXT_FIELD1", "维修人员", "String", "DT", 50, 40, 4),
        CardFieldRow("DEMAND_TEXT_FIELD11", "保修内容", "String", "DT", 160, 60, 5),
        CardFieldRow("DEMAND_TEXT_FIELD12", "处理结果", "String", "DT", 160, 60, 9),
        CardFieldRow("DEMAND_NUMBER_FIELD1", "材料费用", "Float", "T", 10, 10, 13),
        CardFieldRow("DEMAND_NUMBER_FIELD2", "人工费用", "Float", "T", 10, 10, 14),
        CardFieldRow("DEMAND_NUMBER_FIELD3", "应收费用", "Float", "T", 10, 10, 15),
        CardFieldRow("DEMAND_TEXT_NOTE", "备注", "String", "T", 160, 80, 33),
    };
    // The leading number of each entry repeats the slot given at the end of its row, so change
    // both together.
    d.DesignerDefaults = {
        {1, CardFieldRow("DEMAND_ID", "报修编号", "String", "T", 20, 13, 1), true, true},
        // Offered only where the table has rows but none for slot 2: the column may stand
        // in another slot then.
        {2, CardFieldRow("DEMAND_DATE_TIME", "报修时间", "String", "D", 17, 17, 2), true, false},
        {33, CardFieldRow("DEMAND_TEXT_NOTE", "备注", "String", "T", 160, 80, 33), true, true},
    };
    // The limits told to the user, 160 characters for the note and text fields 11 and 12 and 50
    // for the other text fields, have to agree with the column widths in mainTable and pickTables.
    d.SetupHint = QStringLiteral("备注字段、字符字段11 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");
    return d;
}

// The counterpart to the repairs: the key is a name, so mainTable makes it VARCHAR(50) and puts no
// unique index on it, and two members may carry the same name.
TRecordCardDescriptor buildFamilies()
{
    TRecordCardDescriptor d;
    d.Stem = QStringLiteral("TestDetail");
    d.ColumnPrefix = QStringLiteral("FAMILY_");
    d.MainTable = QStringLiteral("ZQ_TEST_FAMILY_TABLE");
    d.RecordIdColumn = QStringLiteral("FAMILY_RECORD_ID");
    d.KeyColumn = QStringLiteral("FAMILY_NAME");
    d.KeyIsNumber = false;
    // The note uses a numbered text column here. Its name ends in neither 11 nor 12, so it gets
    // its 160 characters in mainTable only through being catalogued as the note, not through the
    // rule for long text columns.
    d.NoteColumn = QStringLiteral("FAMILY_TEXT_FIELD13");
    d.SlotCount = 21;
    d.Owner = TCardOwnerKind::Room;
    d.OwnerLinkColumn = QStringLiteral("ROOM_RECORD_ID");
    // The layout is held in a variable so that the number of date columns can be changed before
    // the catalogue is built from it. Changing c after BuildCatalogue would have no effect on the
    // descriptor.
    TStandardCatalogue c = CatalogueLayout(d, QStringLiteral("ZQ_TEST_FAMILY_TEXT_FIELD%1_TABLE"));
    c.DateColumns = 4;
    d.Catalogue = BuildCatalogue(c);
    d.FieldTable = QStringLiteral("SYS_TEST_FAMILY_FIELD_TABLE");
    d.FileTable = QStringLiteral("ZQ_TEST_FAMILY_FILE_TABLE");
    d.PictureTable = QStringLiteral("ZQ_TEST_FAMILY_PICTURE_TABLE");
    d.Title = TTitleSelector::Family;
    // All four windows of this instance name the same layout table and differ only in the form
    // name, which keeps their rows apart. ApplyTables must therefore create that table once, not
    // once per window.
    d.Register = {QStringLiteral("TestDetailForm"), QStringLiteral("SYS_TEST_FAMILY_LAYOUT_TABLE"), {}};
    d.OwnerList = {QStringLiteral("SelectTestDetailForm"), QStringLiteral("SYS_TEST_FAMILY_LAYOUT_TABLE"), {}};
    d.FileList = {QStringLiteral("SelectTestDetailFileForm"), QStringLiteral("SYS_TEST_FAMILY_LAYOUT_TABLE"), {}};
    d.PictureList = {QStringLiteral("SelectTestDetailPictureForm"), QStringLiteral("SYS_TEST_FAMILY_LAYOUT_TABLE"), {}};
    d.FilePrefix = QStringLiteral("C");
    d.PicturePrefix = QStringLiteral("D");
    d.HasStatisticsWindow = false;
    d.DefaultSort = QStringLiteral(" ORDER BY FAMILY_NAME");
    d.DefaultRows = {
        CardFieldRow("FAMILY_NAME", "成员名称", "String", "T", 50, 20, 1),
        CardFieldRow("FAMILY_TEXT_FIELD1", "性别", "String", "DT", 50, 4, 2),
        CardFieldRow("FAMILY_DATE_FIELD1", "出生日期", "Date", "D", 0, 10, 3),
        CardFieldRow("FAMILY_TEXT_FIELD2", "与户主关系", "String", "DT", 50, 20, 4),
        CardFieldRow("FAMILY_TEXT_FIELD3", "工作职业", "String", "DT", 50, 20, 5),
        CardFieldRow("FAMILY_TEXT_FIELD4", "身份证号", "String", "T", 50, 20, 6),
        CardFieldRow("FAMILY_TEXT_FIELD5", "联系电话", "String", "T", 50, 20, 7),
        CardFieldRow("FAMILY_TEXT_FIELD13", "备注", "String", "T", 160, 80, 21),
    };
    d.DesignerDefaults = {
        {1, CardFieldRow("FAMILY_NAME", "成员名称", "String", "T", 50, 20, 1), true, true},
        {21, CardFieldRow("FAMILY_TEXT_FIELD13", "备注", "String", "T", 160, 80, 21), true, true},
    };
    return d;
}

// The shape the estate, building and ownerless instances share: 33 slots with status,
// one date-time pair, documents only, under a fixed title.
TRecordCardDescriptor ownedBy(TCardOwnerKind owner, const QString& stem, const QString& prefix, const QString& keyColumn,
                              bool keyIsNumber)
{
    TRecordCardDescriptor d;
    d.Stem = stem;
    d.ColumnPrefix = prefix;
    // Cuts off the first four characters, so a stem has to start with a four-letter prefix such as
    // "Test". A stem of four characters or fewer would leave nothing and give "ZQ_TEST__TABLE".
    // The rest must differ between instances, as the record, field and file tables are all named
    // from it.
    const QString upper = stem.mid(4).toUpper(); // "TestEvent" → "EVENT"
    d.MainTable = QStringLiteral("ZQ_TEST_%1_TABLE").arg(upper);
    d.RecordIdColumn = prefix + QStringLiteral("RECORD_ID");
    d.KeyColumn = keyColumn;
    d.KeyIsNumber = keyIsNumber;
    d.NoteColumn = prefix + QStringLiteral("TEXT_NOTE");
    d.SlotCount = 33;
    // The link column is not set here. mainTable and AddRecord ask OwnerLinkColumn(d) for it, and
    // an empty answer means a table without an owner column.
    d.Owner = owner;
    d.DateTimePairs = {{prefix + QStringLiteral("START_DATE_TIME"), prefix + QStringLiteral("START_DATE"),
                        prefix + QStringLiteral("START_TIME")}};
    // arg() replaces the lowest-numbered marker, so this call fills %1 and leaves %2 open: for
    // "EVENT" the pattern becomes "ZQ_TEST_EVENT_TEXT_FIELD%2_TABLE". A later single arg() then
    // fills %2, since it has become the lowest one.
    d.Catalogue = BuildCatalogue(CatalogueLayout(d, QStringLiteral("ZQ_TEST_%1_TEXT_FIELD%2_TABLE").arg(upper)));
    d.HasStatus = d.OwnerChosenOnCard = d.Widening = true;
    d.FieldTable = QStringLiteral("SYS_TEST_%1_FIELD_TABLE").arg(upper);
    d.FileTable = QStringLiteral("ZQ_TEST_%1_FILE_TABLE").arg(upper);
    d.FixedTitle = QStringLiteral("测试") + stem.mid(4);
    // For the prefix "EVENT_" and the key "EVENT_ID" this gives " ORDER BY
    // EVENT_START_DATE,EVENT_ID".
    d.DefaultSort = QStringLiteral(" ORDER BY %1START_DATE,%2").arg(prefix, keyColumn);
    d.OwnerListSort = QStringLiteral(" ORDER BY A.%1START_DATE,A.%2").arg(prefix, keyColumn);
    d.Register = {stem + QStringLiteral("Form"), QStringLiteral("SYS_TEST_OWNED_LAYOUT_TABLE"), {}};
    d.OwnerList = d.StatisticsList = {QStringLiteral("Select") + stem + QStringLiteral("Form"),
                                      QStringLiteral("SYS_TEST_OWNED_LAYOUT_TABLE"), {}};
    d.FileList = {QStringLiteral("Select") + stem + QStringLiteral("FileForm"), QStringLiteral("SYS_TEST_OWNED_LAYOUT_TABLE"), {}};
    d.ComposeName = QStringLiteral("测试程序组");
    d.ProgramName = [] { return QStringLiteral("测试登记"); };
    d.RecordIdPrefix = QStringLiteral("A");
    d.FilePrefix = QStringLiteral("B");
    d.HasStatisticsWindow = false;
    d.HasOwnerList = owner == TCardOwnerKind::Building;
    // CardFieldRow is given a plain character pointer. The byte array made by toLatin1() lives
    // until the end of this whole assignment, so the pointer is valid during the call; keeping
    // constData() in a variable beforehand would leave it dangling. The other rows are written out
    // as aggregates because their column names are already QStrings.
    d.DefaultRows = {
        CardFieldRow(keyColumn.toLatin1().constData(), "编号", "String", "T", 20, 13, 1, "是"),
        {prefix + QStringLiteral("START_DATE_TIME"), QStringLiteral("开始时间"), QStringLiteral("String"), QStringLiteral("D"), 17,
         17, 2, QStringLiteral("是")},
        {prefix + QStringLiteral("TEXT_FIELD1"), QStringLiteral("内容"), QStringLiteral("String"), QStringLiteral("T"), 50, 20, 3, {}},
        {prefix + QStringLiteral("TEXT_NOTE"), QStringLiteral("备注"), QStringLiteral("String"), QStringLiteral("T"), 160, 80, 33, {}},
    };
    return d;
}

// A special column picked from a row picker, placed before the note.
void addSpecial(TRecordCardDescriptor& d, const QString& label, const QString& column, const QString& picker,
                std::function<QString(TRowPicker&)> value, bool neverWidens)
{
    TRecordCardKind k = PickedColumn(label, column, picker, std::move(value));
    k.WhenShown = TInputModeRule::Pick;
    k.NeverWidens = neverWidens;
    // Relies on the note being the last catalogue entry: "…, text, note" becomes "…, text,
    // special, note". The catalogue must already be built and must not be empty, since end() - 1
    // would otherwise point before its start.
    d.Catalogue.insert(d.Catalogue.end() - 1, k);
}

// FIELD_NAME alone is the primary key, so a column can be described by one row only and cannot
// stand in two slots at once. The statement ends with a semicolon and a newline, as those of the
// other builders do, so that the texts can simply be joined.
QString fieldTable(const QString& name)
{
    return QStringLiteral("CREATE TABLE %1 (FIELD_NAME VARCHAR(30) NOT NULL, FIELD_DISPLAY_NAME VARCHAR(20),"
                          " FIELD_TYPE VARCHAR(10), FIELD_WIDTH INTEGER, FIELD_DISPLAY_WIDTH INTEGER,"
                          " FIELD_FIND_TYPE VARCHAR(10), FIELD_ORDER_TYPE VARCHAR(10), FIELD_ORDER INTEGER,"
                          " PRIMARY KEY (FIELD_NAME));\n")
        .arg(name);
}

// The main table of an instance: the columns its catalogue names, the owner link, the
// audit columns and, with status, the verification.
QString mainTable(const TRecordCardDescriptor& d)
{
    // Empty for an instance without an owner. The link column, its index and its part in the
    // primary key are then all left out.
    const QString link = OwnerLinkColumn(d);
    QStringList columns{d.RecordIdColumn + QStringLiteral(" VARCHAR(16) NOT NULL")};
    if (!link.isEmpty()) columns << link + QStringLiteral(" VARCHAR(16) NOT NULL");
    for (const TRecordCardKind& k : d.Catalogue) {
        switch (k.Kind) {
        case TCardColumnKind::Text:
            // A text column's width hangs on the end of its name: DEMAND_TEXT_FIELD11 gets 160,
            // DEMAND_TEXT_FIELD1 gets 50. pickTables repeats this test, so the two have to be
            // changed together or a listed value may not fit its column.
            columns << k.Column + (k.Column.endsWith(QLatin1String("11")) || k.Column.endsWith(QLatin1String("12"))
                                       ? QStringLiteral(" VARCHAR(160)")
                                       : QStringLiteral(" VARCHAR(50)"));
            break;
        case TCardColumnKind::Date: columns << k.Column + QStringLiteral(" DATE"); break;
        case TCardColumnKind::Number: columns << k.Column + QStringLiteral(" NUMERIC(20,8)"); break;
        case TCardColumnKind::DateTime:
            // One catalogue entry becomes two table columns. An entry without a matching pair in
            // DateTimePairs adds none, so the pairs have to cover every date-time column in the
            // catalogue.
            if (const TRecordCardDateTime* pair = d.DateTimeOf(k))
                columns << pair->DateColumn + QStringLiteral(" DATE") << pair->TimeColumn + QStringLiteral(" VARCHAR(10)");
            break;
        case TCardColumnKind::Key:
            // Even a number key is stored as text, which is why the Add functions take the key as
            // a string. KeyIsNumber only decides the width here, and the unique index further
            // down.
            columns << k.Column + QStringLiteral(" VARCHAR(%1)").arg(d.KeyIsNumber ? 20 : 50);
            break;
        case TCardColumnKind::Note:
        case TCardColumnKind::Special: columns << k.Column + QStringLiteral(" VARCHAR(160)"); break;
        // Any other kind adds no column. A new kind that stores a value needs its own case above,
        // or inserts naming its column will fail.
        default: break;
        }
    }
    if (d.HasStatus)
        columns << QStringLiteral("STATUS VARCHAR(16)") << QStringLiteral("VERIFY_NAME VARCHAR(20)")
                << QStringLiteral("VERIFY_DATE DATE");
    // The primary key clause goes last in the list, after all the columns. With an owner it covers
    // the record id and the link together.
    columns << QStringLiteral("EDIT_NAME VARCHAR(20)") << QStringLiteral("EDIT_DATE DATE")
            << QStringLiteral("CREATE_NAME VARCHAR(20)") << QStringLiteral("CREATE_DATE DATE")
            << (link.isEmpty() ? QStringLiteral("PRIMARY KEY (%1)").arg(d.RecordIdColumn)
                               : QStringLiteral("PRIMARY KEY (%1, %2)").arg(d.RecordIdColumn, link));
    QString text = QStringLiteral("CREATE TABLE %1 (%2);\n").arg(d.MainTable, columns.join(QStringLiteral(", ")));
    // With an owner, the primary key alone would let the same record id occur under two owners.
    // This index makes the id unique across the whole table.
    text += QStringLiteral("CREATE UNIQUE INDEX %1_RECORD ON %1 (%2);\n").arg(d.MainTable, d.RecordIdColumn);
    // Number keys are unique in the whole table, not per owner, so a test cannot reuse a number in
    // another room. Name keys get no such index and may repeat.
    if (d.KeyIsNumber) text += QStringLiteral("CREATE UNIQUE INDEX %1_KEY ON %1 (%2);\n").arg(d.MainTable, d.KeyColumn);
    if (!link.isEmpty()) text += QStringLiteral("CREATE INDEX %1_OWNER ON %1 (%2);\n").arg(d.MainTable, link);
    return text;
}

QString attachmentTable(const TAttachmentDescriptor& a)
{
    // An absent store yields an empty text, which adds nothing when the statements are joined.
    if (!a.Present()) return {};
    return QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(16) NOT NULL, %3 VARCHAR(16) NOT NULL, %4 VARCHAR(255), %5 INTEGER,"
                          " NOTE VARCHAR(255), EDIT_NAME VARCHAR(20), EDIT_DATE DATE, CREATE_NAME VARCHAR(20),"
                          " CREATE_DATE DATE, PRIMARY KEY (%2, %3));\n"
                          "CREATE UNIQUE INDEX %1_ID ON %1 (%3);\n")
        .arg(a.Table, a.OwnerIdColumn, a.RowIdColumn(), a.TitleColumn(), a.OrderColumn());
}

// The key spans user, form, grid and field, so one table can serve many windows and users. Several
// instances rely on this by naming the same layout table.
QString layoutTable(const QString& name)
{
    return QStringLiteral("CREATE TABLE %1 (USE_ID VARCHAR(20) NOT NULL, FORM_NAME VARCHAR(40) NOT NULL,"
                          " DBGRID_NAME VARCHAR(40) NOT NULL, FIELD_NAME VARCHAR(40) NOT NULL, FIELD_WIDTH INTEGER,"
                          " FIELD_ORDER INTEGER, PRIMARY KEY (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME));\n")
        .arg(name);
}

QString pickTables(const TRecordCardDescriptor& d)
{
    QString text;
    for (const TRecordCardKind& k : d.Catalogue) {
        // Columns without a pick list need no table. Each remaining entry must name a table of its
        // own, because a second CREATE TABLE with the same name would fail.
        if (k.PickTable.isEmpty()) continue;
        // The long columns' lists hold values as long as the columns.
        const int width = k.Column.endsWith(QLatin1String("11")) || k.Column.endsWith(QLatin1String("12")) ? 160 : 50;
        // The first arg() takes both strings and fills %1 and each %2; the second then fills %3,
        // the lowest marker left, with the number. The value itself is the primary key, so a list
        // holds each value once.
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
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Initialisation of a local static is thread-safe in C++.
    static const TRecordCardDescriptor d = buildRepairs();
    return d;
}

const TRecordCardDescriptor& Families()
{
    static const TRecordCardDescriptor d = buildFamilies();
    return d;
}

const TRecordCardDescriptor& Events()
{
    // The lambda runs at once, so the extra settings and the special column are in place before
    // the descriptor becomes constant.
    static const TRecordCardDescriptor d = [] {
        TRecordCardDescriptor e = ownedBy(TCardOwnerKind::Estate, QStringLiteral("TestEvent"), QStringLiteral("EVENT_"),
                                          QStringLiteral("EVENT_ID"), true);
        e.AddAtRoot = true;
        addSpecial(e, QStringLiteral("人员字段"), QStringLiteral("EVENT_EMPLOYEE_NAME"), QStringLiteral("SelectEmployeeForm"),
                   [](TRowPicker& p) { return p.ChosenText(QStringLiteral("EMPLOYEE_NAME")); }, true);
        return e;
    }();
    return d;
}

const TRecordCardDescriptor& Works()
{
    static const TRecordCardDescriptor d = [] {
        TRecordCardDescriptor w = ownedBy(TCardOwnerKind::Building, QStringLiteral("TestWork"), QStringLiteral("WORK_"),
                                          QStringLiteral("WORK_NAME"), false);
        w.OwnerPickerName = QStringLiteral("SelectEdifictForm");
        w.OwnerRequiredText = [] { return QStringLiteral("必须选择一个物业"); };
        addSpecial(w, QStringLiteral("物业位置字段"), QStringLiteral("WORK_ROOM_ADD"), QStringLiteral("SelectRegionRoomForm"),
                   [](TRowPicker& p) {
                       // Trimming removes the separating space when one part is missing: "A-101"
                       // without a client gives "A-101" rather than "A-101 ", and two empty parts
                       // give an empty text.
                       return (p.ChosenText(QStringLiteral("ROOM_ADD")) + QStringLiteral(" ") +
                               p.ChosenText(QStringLiteral("CLIENT_NAME")))
                           .trimmed();
                   },
                   false);
        return w;
    }();
    return d;
}

const TRecordCardDescriptor& Notes()
{
    static const TRecordCardDescriptor d = ownedBy(TCardOwnerKind::None, QStringLiteral("TestNote"), QStringLiteral("NOTE_"),
                                                   QStringLiteral("NOTE_ID"), true);
    return d;
}

// The pointers refer to the static descriptors, so they stay valid after the vector is gone and
// must not be deleted.
std::vector<const TRecordCardDescriptor*> OwnedInstances() { return {&Repairs(), &Events(), &Works(), &Notes()}; }

void ApplyTables(zq::Database& db)
{
    QString records = mainTable(Repairs()) + mainTable(Families()) + attachmentTable(Repairs().FileStore()) + attachmentTable(Repairs().PictureStore()) +
                      attachmentTable(Families().FileStore()) + attachmentTable(Families().PictureStore());
    // The layout tables are listed by hand, each one once, because several windows share them. A
    // descriptor that names a new layout table needs its name added here too.
    for (const char* name : {"SYS_TEST_DEMAND_TABLE", "SYS_SELECT_TEST_DEMAND_TABLE", "SYS_TEST_DEMAND_QUERY_TABLE",
                             "SYS_SELECT_TEST_DEMAND_FILE_TABLE", "SYS_TEST_FAMILY_LAYOUT_TABLE", "SYS_TEST_OWNED_LAYOUT_TABLE"})
        records += layoutTable(QString::fromLatin1(name));
    QString owned;
    // Only the document store is created for these three, since ownedBy sets no picture table. An
    // instance that gains pictures needs its PictureStore() added here.
    for (const TRecordCardDescriptor* d : {&Events(), &Works(), &Notes()})
        owned += fieldTable(d->FieldTable) + pickTables(*d) + mainTable(*d) + attachmentTable(d->FileStore());
    // Everything goes in as a single script. None of the statements says IF NOT EXISTS, so
    // executing them again on a database that already has the tables fails.
    zq::Schema::Apply(db, {fieldTable(Repairs().FieldTable) + fieldTable(Families().FieldTable) + pickTables(Repairs()) +
                           pickTables(Families()) + records + owned});
}

// The code given here is what AddRoom and AddBuilding expect as their estate, and what a child
// node passes as its parent. The table is not among those ApplyTables creates, so it has to exist
// already.
void AddEstate(zq::Database& db, const QString& code, const QString& name, const QString& parent, int order)
{
    zqtest::InsertRow(db, QStringLiteral("ZQ_ROOM_TYPE_TABLE"),
                      {{QStringLiteral("ROOM_TYPE_ID"), code},
                       {QStringLiteral("ROOM_TYPE_NAME"), name},
                       {QStringLiteral("PRIOR_ID"), parent},
                       {QStringLiteral("ORDER_ID"), qint64(order)}});
}

void AddRoom(zq::Database& db, const QString& recordId, const QString& typeId, const QString& roomId,
             const QString& client, const QString& order, const QString& address)
{
    zqtest::InsertRow(db, QStringLiteral("ZQ_ROOM_TABLE"),
                      {{QStringLiteral("ROOM_RECORD_ID"), recordId},
                       {QStringLiteral("ROOM_TYPE_ID"), typeId},
                       {QStringLiteral("ROOM_ID"), roomId},
                       {QStringLiteral("CLIENT_NAME"), client},
                       {QStringLiteral("ROOM_ORDER"), order},
                       {QStringLiteral("ROOM_ADD"), address}});
}

void AddDemand(zq::Database& db, const QString& recordId, const QString& room, const QString& key, const QString& status,
               const QList<QPair<QString, zq::Value>>& more)
{
    QList<QPair<QString, zq::Value>> values{{QStringLiteral("DEMAND_RECORD_ID"), recordId},
                                            {QStringLiteral("ROOM_RECORD_ID"), room},
                                            {QStringLiteral("DEMAND_ID"), key},
                                            {QStringLiteral("STATUS"), status}};
    // The extra columns are appended without checking for repeats, so they should not name one of
    // the four above. A date and time must be given as DEMAND_DATE and DEMAND_TIME, because the
    // combined name is no column.
    values += more;
    zqtest::InsertRow(db, Repairs().MainTable, values);
}

// The building starts out with the status "未审核". Its record id is the value to pass as owner when
// AddRecord adds a record of Works().
void AddBuilding(zq::Database& db, const QString& recordId, const QString& estate, const QString& name)
{
    zqtest::InsertRow(db, QStringLiteral("ZQ_EDIFICE_TABLE"),
                      {{QStringLiteral("EDIFICE_RECORD_ID"), recordId},
                       {QStringLiteral("ROOM_TYPE_ID"), estate},
                       {QStringLiteral("EDIFICE_NAME"), name},
                       {QStringLiteral("STATUS"), QStringLiteral("未审核")}});
}

void AddRecord(zq::Database& db, const TRecordCardDescriptor& d, const QString& recordId, const QString& owner,
               const QString& key, const QString& status)
{
    QList<QPair<QString, zq::Value>> values{{d.RecordIdColumn, recordId}, {d.KeyColumn, key}};
    // Status and owner are written only where mainTable created the columns; naming a missing one
    // would make the insert fail. For Families() the status argument is dropped, for Notes() the
    // owner.
    if (d.HasStatus) values << qMakePair(QStringLiteral("STATUS"), zq::Value(status));
    if (!OwnerLinkColumn(d).isEmpty()) values << qMakePair(OwnerLinkColumn(d), zq::Value(owner));
    zqtest::InsertRow(db, d.MainTable, values);
}

void RefuseInserts(zq::Database& db, const QString& table, const QString& column, const QString& value)
{
    // The trigger is named after the table alone, so a second call for the same table fails, even
    // with another column or value.
    const QString name = QStringLiteral("REFUSE_") + table;
    if (db.dialect() == zq::Dialect::Sqlite) {
        // ABORT undoes the failing statement but leaves earlier work in the same transaction in
        // place. Rows whose column is NULL get through, because the comparison is then not true.
        db.ExecRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN NEW.%3 = %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(name, table, column, zq::QuoteLiteral(value)));
    } else {
        // PostgreSQL triggers call a function, so it has to be created first. RETURN NEW lets all
        // other rows in; returning NULL from a BEFORE trigger would silently skip them. Unlike in
        // SQLite, the exception leaves the surrounding transaction unusable until it is rolled
        // back, at least to a savepoint.
        db.ExecRaw(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF NEW.%2 = %3 THEN RAISE EXCEPTION "
                                  "'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(name, column, zq::QuoteLiteral(value)));
        db.ExecRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, table));
    }
}

void RefuseDeletes(zq::Database& db, const QString& table)
{
    // The different prefix lets one table refuse both inserts and deletes without a clash of
    // names.
    const QString name = QStringLiteral("REFUSE_DELETE_") + table;
    if (db.dialect() == zq::Dialect::Sqlite) {
        db.ExecRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(name, table));
    } else {
        // No RETURN is needed, as the function always leaves through the exception. The trigger
        // below fires per row, so a delete that matches no rows still succeeds.
        db.ExecRaw(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql")
                       .arg(name));
        db.ExecRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, table));
    }
}

} // namespace rctest

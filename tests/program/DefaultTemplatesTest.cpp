// The templates the installer lays out: every catalogue row of a register of the program
// prints, and a template a user saved is never replaced.
#include "framework/windows/tests/FormSupport.h"
#include "fees/MeterRegister.h"
#include "fees/TotalMeterHistory.h"
#include "payments/BillStatistics.h"
#include "core/Globals.h"
#include "platform/db/Dataset.h"
#include "platform/db/InstallSteps.h"
#include "platform/os/Cp936.h"
#include "reports/DefaultTemplates.h"
#include "reports/ReportStream.h"
#include "reports/TReportRunTime.h"
#include "reports/TReportCell.h"
#include "reports/TReportLine.h"
#include "reports/TReportTemplate.h"
#include "records/complaints/ClientTruckDescriptor.h"
#include "records/maintenance/ProjectDescriptor.h"
#include "records/repairs/ClientDemandDescriptor.h"
#include "reports/TPreviewForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "reports/TemplateStore.h"
#include "residents/FamilyDescriptor.h"
#include "roomboard/TShowRoomDetailForm.h"
#include "rooms/tests/RoomTestSupport.h"
#include "reports/TextMeasurer.h"
#include "shell/Enrolment.h"
#include "staff/EmployeeCard.h"
#include "tests/support/PdfText.h"
#include "tests/support/PreviewLines.h"
#include "tests/support/Responders.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/TestDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zq::reports;

namespace {

// The catalogue rows whose registers the program does not have yet.
const QSet<QString> kWithoutRegister{};

const QString kAmount = QStringLiteral("4321.75");

QString ProgramFolder(const zqtest::TestDatabase& t) { return QFileInfo(QDir::cleanPath(t.databaseFolder())).dir().absolutePath(); }

// Where the register's catalogue finds the default: the template's bytes, empty when none.
QByteArray StoredTemplate(zqtest::TestDatabase& t, const TDefaultTemplate& d)
{
    if (d.Place == TDefaultTemplate::Store::Table) return ReadTemplateRow(t.db(), d.Table, d.PrintId).value_or(QByteArray());
    QFile f(TemplateFilePath(d.Place == TDefaultTemplate::Store::ProgramFolder ? ProgramFolder(t) : t.databaseFolder(), d.PrintId));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One row of the register's data: every field the template names, the summed ones an amount.
std::unique_ptr<zq::Dataset> OneRow(const TDefaultTemplate& d)
{
    QStringList columns;
    QSet<QString> seen;
    for (const TPrintFields& f : d.Fields) {
        if (seen.contains(f.FieldName)) continue;
        seen.insert(f.FieldName);
        columns << (d.Summed.contains(f.FieldName) ? kAmount : QStringLiteral("'") + f.Caption + QStringLiteral("'")) +
                       QStringLiteral(" AS ") + f.FieldName;
    }
    auto ds = std::make_unique<zq::Dataset>();
    ds->SetSQL(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")));
    ds->Open();
    return ds;
}

class DefaultTemplates : public ::testing::Test {
protected:
    // The office enrolled, then what the installer lays out beside the tables.
    void enrol()
    {
        const TEnrolResult enrolled = RunEnrolment(
            t.db(), {QStringLiteral("阳光物业管理公司"), {}, {}, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A1"),
                     QStringLiteral("管理员"), QStringLiteral("secret")},
            TRoomFieldVariant::General);
        ASSERT_TRUE(enrolled.Ok) << enrolled.Detail.toStdString();
        zq::RunInstallSteps(t.db());
    }

    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
};

// Each catalogue row of a register the program has prints from its default with one row of
// the register's data: the title, the company and the register's sum are on the page.
TEST_F(DefaultTemplates, EveryCatalogueRowOfARegisterPrintsFromItsDefault)
{
    const QStringList laidOut = zq::RunInstallSteps(t.db());
    const std::vector<TDefaultTemplate> defaults = RegisteredDefaultTemplates(t.db());
    QTemporaryDir pdfs;
    for (const TCatalogueRow& row : EnrolCatalogueRows()) {
        SCOPED_TRACE((row.PrintId + QLatin1Char(' ') + row.PrintName).toStdString());
        const auto d = std::find_if(defaults.begin(), defaults.end(), [&](const auto& x) { return x.PrintId == row.PrintId; });
        if (kWithoutRegister.contains(row.PrintId)) {
            EXPECT_EQ(d, defaults.end());
            continue;
        }
        ASSERT_NE(d, defaults.end()) << "no default for a register the program has";
        EXPECT_EQ(laidOut.filter(row.PrintId).size(), 1);
        QByteArray bytes = StoredTemplate(t, *d);
        ASSERT_FALSE(bytes.isEmpty()) << "not where the register's catalogue looks";

        QWidget owner;
        TReportRunTime engine(&owner);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        ASSERT_TRUE(engine.LoadFromStream(in, 0));
        const std::unique_ptr<zq::Dataset> data = OneRow(*d);
        for (const TPrintFields& f : d->Fields) engine.AddDataSet(f.Alias, data.get());
        engine.DefaultDataSet = data.get();
        engine.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("阳光物业管理公司"));
        const QString pdf = pdfs.filePath(row.PrintId + QStringLiteral(".pdf"));
        {
            QPdfWriter writer(pdf);
            ASSERT_TRUE(engine.PrintToDevice(writer));
        }
        // The CJK font's ToUnicode map writes 车 as its radical (U+2ECB), which looks the same.
        const QString text = zqtest::PdfText(pdf).replace(QChar(0x2ECB), QChar(0x8F66));
        EXPECT_TRUE(text.contains(row.PrintName)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("阳光物业管理公司"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("第1/1页"))) << text.toStdString();
        // The amount stands in its row and again in the sums line under it.
        if (!d->Summed.isEmpty()) {
            EXPECT_GE(text.count(kAmount), 2) << text.toStdString();
        }
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    }
}

// Every key a window of the program hands its template catalogue has a catalogue row once
// the office is enrolled, and each of those rows its default template where the window's
// catalogue looks: no print button opens an empty catalogue on a fresh installation.
TEST_F(DefaultTemplates, EveryKeyAWindowHandsItsCatalogueHasItsRowsAndTheirTemplates)
{
    struct Key {
        const char* window;
        QString key;
    };
    const Key keys[] = {
        {"TChargeItemForm", QStringLiteral("ChargeItemForm")},
        {"TRoomChargeItemNameForm, fixed items", QStringLiteral("RoomChargeItemNameForm1")},
        {"TRoomChargeItemNameForm, total meters", QStringLiteral("RoomChargeItemNameForm2")},
        {"TSelectEditTotalMeterForm", QStringLiteral("SelectEditTotalMeter")},
        {"TSelectRoomChargeItemEditForm", QStringLiteral("SelectRoomChargeItemEdit")},
        {"TRoomForm", QStringLiteral("RoomForm")},
        {"TClientOughtMoneyForm", QStringLiteral("ClientOughtMoneyForm")},
        {"TSumClientOughtMoneyForm", QStringLiteral("SumClientOughtMoney")},
        {"TSelectClientOughtChargeItemForm", QStringLiteral("SelectClientOughtChargeItem")},
        {"TClientPayMoneyForm", QStringLiteral("ClientPayMoneyForm")},
        {"TSelectClientPayMoneyBillForm", QStringLiteral("SelectClientPayMoneyBill")},
        {"TSelectClientPayMoneyForm", QStringLiteral("SelectClientPayMoneyOught")},
        {"TPayMoneyDetailForm, TPOSPayForm", QStringLiteral("SelectClientPayMoneyDetail")},
        {"TSumClientPayMoneyBillForm", QStringLiteral("SumClientPayMoneyBill")},
        {"TShowClientPayMoneyBillForm", QStringLiteral("ShowClientPayMoneyBill")},
        {"TSumClientPayChargeItemNameForm, sums", QStringLiteral("SumClientPayChargeItem")},
        {"TSumClientPayChargeItemNameForm, lines", QStringLiteral("SumClientPayChargeItem2")},
        {"TShowClientPayMoneyForm", QStringLiteral("ShowClientPayMoneyForm")},
        {"TQueryClientFamilyForm", residents::QueryName},
        {"TSelectClientDetailForm", residents::MemberListName},
        {"TRoomSumForm", QStringLiteral("RoomSumForm")},
        {"TShowRoomDetailForm", QStringLiteral("ShowRoomDetailForm")},
        {"TEmployeeForm", EmployeeCard().Register.PrintKey},
        {"TClientDemandForm", QStringLiteral("ClientDemandForm")},
        {"TClientDemandQueryForm", QStringLiteral("ClientDemandQueryForm")},
        {"TSelectClientDemandForm", ClientDemandDescriptor().OwnerList.PrintKey},
        {"TClientTruckForm", QStringLiteral("ClientTruckForm")},
        {"TClientTruckQueryForm", QStringLiteral("ClientTruckQueryForm")},
        {"TSelectClientTruckForm", ClientTruckDescriptor().OwnerList.PrintKey},
        {"TClientSecurityForm", QStringLiteral("ClientSecurityForm")},
        {"TClientParkingSpaceForm", QStringLiteral("ClientParkingSpaceForm")},
        {"TRoomProjectForm, buildings", QStringLiteral("RoomProjectForm1")},
        {"TRoomProjectForm, projects", ProjectDescriptor().Register.PrintKey},
        {"TSelectEdificeProjectForm", ProjectDescriptor().OwnerList.PrintKey},
    };
    ASSERT_NO_FATAL_FAILURE(enrol());
    const std::vector<TDefaultTemplate> defaults = RegisteredDefaultTemplates(t.db());
    for (const Key& k : keys) {
        SCOPED_TRACE((QString::fromLatin1(k.window) + QLatin1Char(' ') + k.key).toStdString());
        ASSERT_FALSE(k.key.isEmpty());
        const zq::ResultRows rows = t.db().Select(QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :KEY"),
                                                  {{QStringLiteral("KEY"), k.key}});
        EXPECT_FALSE(rows.isEmpty()) << "the catalogue says 没有报表模版记录";
        for (const auto& row : rows.rows) {
            const QString id = row.front().toString();
            SCOPED_TRACE(id.toStdString());
            const auto d = std::find_if(defaults.begin(), defaults.end(), [&](const auto& x) { return x.PrintId == id; });
            ASSERT_NE(d, defaults.end());
            EXPECT_FALSE(StoredTemplate(t, *d).isEmpty()) << "not where the window's catalogue looks";
        }
    }
}

// On a fresh installation the list of a status's rooms, one of the drill-downs that had no
// catalogue row, prints: its print button lists the installed default, whose preview shows
// the rooms listed.
TEST_F(DefaultTemplates, TheListOfAStatussRoomsPreviewsItsRoomsFromItsDefault)
{
    const zqtest::SavedGlobals saved{DataRootFolder, CompanyName};
    DataRootFolder = t.programFolder();
    CompanyName = QStringLiteral("阳光物业管理公司");
    ASSERT_NO_FATAL_FAILURE(enrol());
    roomtest::AddNode(t.db(), QStringLiteral("G001001"), QStringLiteral("阳光小区"), 1);
    roomtest::AddRoom(t.db(), {QStringLiteral("E1"), QStringLiteral("G001001"), QStringLiteral("1101"), QStringLiteral("张三"),
                               QStringLiteral("未审核"), {}, {}});
    zq::Dataset fields;
    fields.SetSQL(QStringLiteral("SELECT * FROM SYS_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER"));
    fields.Open();

    QWidget owner;
    std::unique_ptr<TShowRoomDetailForm> list(CreateForm<TShowRoomDetailForm>(&owner));
    list->Title = QStringLiteral("未审核 的物业");
    list->FieldQuery = &fields;
    list->Rights.Print = true;
    QStringList names, page;
    answers.onDialog([&](QDialog& d) {
        auto& rooms = dynamic_cast<TShowRoomDetailForm&>(d);
        ASSERT_TRUE(formtest::ShowActive(&rooms));
        answers.onDialog([&](QDialog& c) {
            auto& catalogue = dynamic_cast<TSelectPrintTableForm&>(c);
            ASSERT_TRUE(formtest::ShowActive(&catalogue));
            names = catalogue.TemplateNames();
            catalogue.SetItemIndex(0);
            answers.onDialog([&](QDialog& p) {
                auto& preview = dynamic_cast<TPreviewForm&>(p);
                for (const QString& line : zqtest::PreviewLines(preview)) page << line.split(u'|');
                preview.close();
            });
            QTest::mouseClick(catalogue.Button_Pre, Qt::LeftButton);
            catalogue.reject();
        });
        QTest::mouseClick(rooms.Button_Print, Qt::LeftButton);
        rooms.reject();
    });
    ExecModal(*list);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(names, QStringList{QStringLiteral("物业资料")});
    EXPECT_TRUE(page.contains(QStringLiteral("物业资料"))) << page.join(u'|').toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("1101"))) << page.join(u'|').toStdString();
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

// The texts of every cell of a stored template.
QStringList CellTexts(QByteArray bytes)
{
    TReportTemplate t;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ReadTemplate(in, 0, t);
    QStringList texts;
    for (int i = 0; i < t.LineCount(); ++i)
        for (int c = 0; c < t.Line(i)->CellCount(); ++c) texts << t.Line(i)->Cell(c)->Text();
    return texts;
}

class DefaultTemplatesOfAnEnrolment : public DefaultTemplates, public ::testing::WithParamInterface<TRoomFieldVariant> {};

// The installer lays the defaults out before the office is enrolled. Once the enrolment has
// written the room card of its kind of estate, every default the office has not changed
// heads the room columns as that card does, as the screens do; a template of the office's
// own stays as it was.
TEST_P(DefaultTemplatesOfAnEnrolment, TheDefaultsTakeTheCaptionsOfTheRoomCardTheEnrolmentWrites)
{
    const bool lease = GetParam() == TRoomFieldVariant::Lease;
    ASSERT_FALSE(zq::RunInstallSteps(t.db()).isEmpty());
    const QString own = TemplateFilePath(ProgramFolder(t), QStringLiteral("200700000011"));
    {
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("a room list of the office's own");
    }
    const TEnrolResult enrolled = RunEnrolment(
        t.db(), {QStringLiteral("阳光物业管理公司"), {}, {}, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A1"),
                 QStringLiteral("管理员"), QStringLiteral("secret")},
        GetParam());
    ASSERT_TRUE(enrolled.Ok) << enrolled.Detail.toStdString();
    EXPECT_FALSE(enrolled.CatalogueIncomplete) << enrolled.Detail.toStdString();

    // The room drill-down of the board, as the room card's captions give it.
    const QStringList general{QStringLiteral("住户名称"), QStringLiteral("产权状况"), QStringLiteral("入住日期")};
    const QStringList leased{QStringLiteral("租户名称"), QStringLiteral("租金"), QStringLiteral("合同编号")};
    const std::vector<TDefaultTemplate> defaults = RegisteredDefaultTemplates(t.db());
    const auto drill = std::find_if(defaults.begin(), defaults.end(), [](const auto& d) { return d.PrintId == "200100000026"; });
    ASSERT_NE(drill, defaults.end());
    const QStringList cells = CellTexts(StoredTemplate(t, *drill));
    for (const QString& caption : lease ? leased : general) EXPECT_TRUE(cells.contains(caption)) << caption.toStdString();
    for (const QString& caption : lease ? general : leased) EXPECT_FALSE(cells.contains(caption)) << caption.toStdString();

    // Every default: stored as the enrolled office lays it out, its room columns under the
    // card's captions.
    QHash<QString, QString> card;
    for (const auto& row : t.db().Select(QStringLiteral("SELECT FIELD_NAME, FIELD_DISPLAY_NAME FROM SYS_ROOM_FIELD_TABLE")).rows)
        card.insert(row[0].toString().trimmed().toUpper(), row[1].toString());
    ASSERT_FALSE(card.isEmpty());
    for (const TCatalogueRow& row : EnrolCatalogueRows()) {
        SCOPED_TRACE((row.PrintId + QLatin1Char(' ') + row.PrintName).toStdString());
        const auto d = std::find_if(defaults.begin(), defaults.end(), [&](const auto& x) { return x.PrintId == row.PrintId; });
        ASSERT_NE(d, defaults.end());
        if (row.PrintId == QLatin1String("200700000011")) continue;
        EXPECT_EQ(StoredTemplate(t, *d), DefaultTemplateStream(*d, row.PrintName, row.PrintType)) << "laid out before the enrolment";
        for (const TPrintFields& f : d->Fields) {
            const QString name = f.FieldName.toUpper();
            if (card.contains(name)) {
                EXPECT_EQ(f.Caption, card.value(name)) << name.toStdString();
            }
        }
    }
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a room list of the office's own"));
}

INSTANTIATE_TEST_SUITE_P(EstateKinds, DefaultTemplatesOfAnEnrolment,
                         ::testing::Values(TRoomFieldVariant::General, TRoomFieldVariant::Lease),
                         [](const auto& info) { return info.param == TRoomFieldVariant::Lease ? "Leased" : "General"; });

// A second installer run lays out nothing over what is there: neither a user's template in
// a file nor one in a template table, nor the defaults of the first run.
TEST_F(DefaultTemplates, ASecondInstallerRunKeepsWhatIsThere)
{
    ASSERT_FALSE(zq::RunInstallSteps(t.db()).isEmpty());
    const QString file = TemplateFilePath(ProgramFolder(t), QStringLiteral("200700000023"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("a receipt of the office's own");
    }
    WriteTemplateRow(t.db(), QStringLiteral("SYS_PRINT_EMPLOYEE_TABLE"), QStringLiteral("200700000007"), "a list of the office's own");
    EXPECT_EQ(zq::RunInstallSteps(t.db()), QStringList());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a receipt of the office's own"));
    EXPECT_EQ(ReadTemplateRow(t.db(), QStringLiteral("SYS_PRINT_EMPLOYEE_TABLE"), QStringLiteral("200700000007")),
              QByteArray("a list of the office's own"));
}

// Each default's columns are as wide as their captions and their values: no caption, date,
// time, item name, amount, ID number or room line is broken over two lines, and no column
// goes without its caption. The receipt shows the bill's address and collector, and its
// total in figures and in capitals.
TEST_F(DefaultTemplates, EveryColumnHoldsItsCaptionAndItsValuesOnOneLine)
{
    const std::vector<TDefaultTemplate> defaults = RegisteredDefaultTemplates(t.db());
    TextMeasurer& m = Measurer();
    auto oneLine = [&](const TReportCell& c, const QString& text) {
        const int width = c.CellWidth - 2 * c.LeftMargin;
        return m.TextHeight(c.LogFont, text, width) <= m.TextHeight(c.LogFont, QStringLiteral("X"), 100000);
    };
    // The fields every table holds as numbers.
    QSet<QString> numbers, texts;
    for (const QString& table : t.db().Tables())
        for (const zq::TableColumn& c : t.db().Columns(table)) {
            const QString type = c.type.toUpper();
            (type.startsWith(QLatin1String("NUMERIC")) || type.contains(QLatin1String("INT")) ? numbers : texts).insert(c.name);
        }
    numbers -= texts;
    ASSERT_TRUE(numbers.contains(QStringLiteral("CHARGE_MONTH_NUMBER")));
    // The lists whose column rules are at hand here: the grid's sums.
    const QHash<QString, TFieldsDataArray> screenSums{
        {QStringLiteral("200700000014"), LineSumFieldsData()},   {QStringLiteral("200100000023"), LineListFieldsData()},
        {QStringLiteral("200100000027"), FixedItemListFieldsData()}, {QStringLiteral("200100000028"), TotalMeterFieldsData()},
        {QStringLiteral("200100000029"), MonthMeterFieldsData()},
    };
    for (const TCatalogueRow& row : EnrolCatalogueRows()) {
        SCOPED_TRACE((row.PrintId + QLatin1Char(' ') + row.PrintName).toStdString());
        const auto d = std::find_if(defaults.begin(), defaults.end(), [&](const auto& x) { return x.PrintId == row.PrintId; });
        ASSERT_NE(d, defaults.end());
        TReportTemplate tmpl;
        LayOutDefaultTemplate(*d, row.PrintName, row.PrintType, tmpl);
        int detail = -1;
        for (int i = 0; i < tmpl.LineCount() && detail < 0; ++i)
            if (tmpl.Line(i)->CellCount() > 0 && tmpl.Line(i)->Cell(0)->Text().startsWith(u'#')) detail = i;
        ASSERT_GT(detail, 0);
        const TReportLine* captions = tmpl.Line(detail - 1);
        const TReportLine* values = tmpl.Line(detail);
        ASSERT_EQ(captions->CellCount(), values->CellCount());
        QStringList shown;
        SCOPED_TRACE(QStringLiteral("%1 columns, letter %2, page %3").arg(values->CellCount()).arg(values->Cell(0)->LogFont.lfHeight).arg(tmpl.PageWidth).toStdString());
        for (int i = 0; i < values->CellCount(); ++i) {
            const TReportCell& head = *captions->Cell(i);
            const TReportCell& cell = *values->Cell(i);
            const QString field = cell.Text().section(u'.', 1);
            const QString caption = head.Text();
            SCOPED_TRACE((field + QLatin1Char(' ') + caption).toStdString());
            EXPECT_FALSE(caption.trimmed().isEmpty()) << "a column without its caption";
            EXPECT_TRUE(oneLine(head, caption)) << "caption over two lines, width " << cell.CellWidth;
            EXPECT_TRUE(oneLine(cell, QStringLiteral("1101"))) << "a room number over two lines, width " << cell.CellWidth;
            const bool timed = field.contains(QLatin1String("DATE_TIME")) || caption.endsWith(QStringLiteral("时间"));
            if (timed) {
                EXPECT_TRUE(oneLine(cell, QStringLiteral("2026-12-01 21:30")));
            } else if (field.contains(QLatin1String("DATE")) || caption.endsWith(QStringLiteral("日期"))) {
                EXPECT_TRUE(oneLine(cell, QStringLiteral("2026-12-01")));
            }
            if (field.endsWith(QLatin1String("ITEM_NAME"))) {
                EXPECT_TRUE(oneLine(cell, QStringLiteral("物业管理费")));
            }
            if (d->Summed.contains(field, Qt::CaseInsensitive)) {
                EXPECT_TRUE(oneLine(cell, QStringLiteral("1234567.89")));
            }
            // Every list's room line and ID number, the widest values of their kind.
            if (field == QLatin1String("CLIENT_ROOM_ADD")) {
                EXPECT_TRUE(oneLine(cell, QStringLiteral("东区一号楼1101 张三"))) << "width " << cell.CellWidth;
            }
            if (caption.trimmed() == QStringLiteral("身份证号")) {
                EXPECT_TRUE(oneLine(cell, QStringLiteral("44030119900307123X"))) << "width " << cell.CellWidth;
            }
            // Values as wide as their columns hold them: a bill's number, a telephone number
            // with its area code, the place of a room.
            if (field == QLatin1String("CLIENT_PAY_ID")) {
                EXPECT_TRUE(oneLine(cell, QStringLiteral("202612310001"))) << "width " << cell.CellWidth;
            }
            if (caption.contains(QStringLiteral("电话"))) {
                EXPECT_TRUE(oneLine(cell, QStringLiteral("0755-12345678"))) << "width " << cell.CellWidth;
            }
            if (field == QLatin1String("ROOM_ADD")) {
                EXPECT_TRUE(oneLine(cell, QStringLiteral("阳光小区1栋"))) << "width " << cell.CellWidth;
            }
            // Numbers stand right-aligned, as the grids show them.
            if (numbers.contains(field) || d->Summed.contains(field, Qt::CaseInsensitive)) {
                EXPECT_EQ(cell.HorzAlign, 2) << "a number not right-aligned";
            }
            shown << field;
        }
        // The sums under the columns are those the window's grid shows under its own.
        if (screenSums.contains(row.PrintId)) {
            const TReportLine* sums = detail + 1 < tmpl.LineCount() ? tmpl.Line(detail + 1) : nullptr;
            ASSERT_NE(sums, nullptr);
            const QStringList footed = SummedColumns(screenSums.value(row.PrintId));
            for (int i = 0; i < values->CellCount() && i < sums->CellCount(); ++i) {
                const QString field = values->Cell(i)->Text().section(u'.', 1);
                SCOPED_TRACE(field.toStdString());
                EXPECT_EQ(sums->Cell(i)->Text().startsWith(QStringLiteral("`SUM(")), footed.contains(field));
            }
        }
        // The family's lists keep the ID number and the repair and complaint lists the room line.
        const QHash<QString, QString> kept{{QStringLiteral("200100000017"), QStringLiteral("FAMILY_TEXT_FIELD4")},
                                           {QStringLiteral("200100000018"), QStringLiteral("FAMILY_TEXT_FIELD4")},
                                           {QStringLiteral("200100000014"), QStringLiteral("CLIENT_ROOM_ADD")},
                                           {QStringLiteral("200100000015"), QStringLiteral("CLIENT_ROOM_ADD")}};
        if (kept.contains(row.PrintId)) {
            EXPECT_TRUE(shown.contains(kept.value(row.PrintId))) << shown.join(u'|').toStdString();
        }
        if (row.PrintId == QLatin1String("200700000023")) {
            QStringList codes, formats;
            for (int i = 0; i < tmpl.LineCount(); ++i)
                for (int c = 0; c < tmpl.Line(i)->CellCount(); ++c) {
                    codes << tmpl.Line(i)->Cell(c)->Text();
                    if (!tmpl.Line(i)->Cell(c)->DisplayFormat.isEmpty())
                        formats << tmpl.Line(i)->Cell(c)->Text() + QLatin1Char(' ') +
                                       zq::FromCp936(tmpl.Line(i)->Cell(c)->DisplayFormat);
                }
            EXPECT_TRUE(codes.contains(QStringLiteral("@M.CLIENT_ROOM_ADD"))) << codes.join(u'|').toStdString();
            EXPECT_TRUE(codes.contains(QStringLiteral("@M.EMPLOYEE_NAME_PAY"))) << codes.join(u'|').toStdString();
            EXPECT_GE(codes.count(QStringLiteral("@M.CLIENT_PAY_MONEY")), 2) << "the total in figures and in capitals";
            EXPECT_EQ(formats, QStringList{QStringLiteral("@M.CLIENT_PAY_MONEY 大写金额")});
        }
    }
}

} // namespace

// The installer's default templates previewed as a clerk has them: from a window's print
// button, over the rows that window holds and hands its catalogue.
#include "fees/TRoomChargeItemNameForm.h"
#include "fees/TSelectEditTotalMeterForm.h"
#include "fees/tests/FixedItemFixture.h"
#include "framework/windows/WindowRegistry.h"
#include "reports/TPreviewForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "tests/support/EnrolledCatalogue.h"
#include "tests/support/PreviewLines.h"
#include "tests/support/SavedGlobals.h"

#include <QPointer>
#include <QRadioButton>

namespace {

using Column = QPair<QString, zq::Value>;

// The meter register over two estates' rooms with their fixed items, three total meters
// and two months of one meter's history, on an installation whose defaults are laid out.
class MeterDefaults : public FixedItemTest {
protected:
    void SetUp() override
    {
        FixedItemTest::SetUp();
        DataRootFolder = t.programFolder();
        DatabaseFolder = t.databaseFolder();
        CompanyName = QStringLiteral("阳光物业管理公司");
        zqtest::InstallEnrolledCatalogue(t.db());
        fixedtest::AddNode(t.db(), "001", "阳光小区");
        fixedtest::AddNode(t.db(), "001001", "1栋");
        fixedtest::AddRoom(t.db(), "R01", "001001", "阳光小区1栋", "101");
        fixedtest::AddRoom(t.db(), "R02", "001001", "阳光小区1栋", "102");
        feetest::AddItem(t.db(), "水费", "", "2");
        const QList<Column> common{{"CHARGE_TYPE_ID", "001"}, {"CHARGE_PRICE", 2}, {"CHARGE_MONTH_NUMBER", 1}};
        for (const auto& [room, usage] : {std::pair{"R01", 10}, std::pair{"R02", 25}})
            fixedtest::AddFixed(t.db(), room, QStringLiteral("水费"),
                                common + QList<Column>{{"CHARGE_MOVE_DATA", usage}, {"CHARGE_SUM_DATA", usage},
                                                       {"CHARGE_MONEY", usage * 2}, {"CHARGE_END_DATE", "2024-01-31"}});
        zqtest::InsertRow(t.db(), "ZQ_TOTAL_METER_TABLE",
                          {{"ROOM_TYPE_ID", "001"}, {"CHARGE_ITEM_NAME", "水费"}, {"CHARGE_TYPE_ID", "001"},
                           {"CHARGE_MOVE_DATA", 100}});
        for (const char* month : {"2024年01月", "2024年02月"})
            zqtest::InsertRow(t.db(), "ZQ_MONTH_TOTAL_METER_TABLE",
                              {{"ROOM_TYPE_ID", "001"}, {"CHARGE_MONTH", QString::fromUtf8(month)},
                               {"CHARGE_ITEM_NAME", "水费"}, {"CHARGE_TYPE_ID", "001"}, {"CHARGE_START_DATA", 100},
                               {"CHARGE_END_DATA", 160}, {"CHARGE_MOVE_DATA", 60}, {"STATUS", "未审核"}});
    }
    void TearDown() override { delete form.data(); }

    // Answers the catalogue: its one template previewed, the preview's cells kept in `page`.
    std::function<void(QDialog&)> previewTheDefault(QStringList& names, QStringList& page)
    {
        return [this, &names, &page](QDialog& d) {
            auto& catalogue = dynamic_cast<TSelectPrintTableForm&>(d);
            show(&catalogue);
            names = catalogue.TemplateNames();
            catalogue.SetItemIndex(0);
            answers.onDialog([&page](QDialog& p) {
                auto& preview = dynamic_cast<TPreviewForm&>(p);
                for (const QString& line : zqtest::PreviewLines(preview)) page << line.split(u'|');
                preview.close();
            });
            fixedtest::Click(catalogue.Button_Pre);
            catalogue.reject();
        };
    }

    QPointer<TRoomChargeItemNameForm> form;
    const zqtest::SavedGlobals saved{DataRootFolder, DatabaseFolder, CompanyName};
};

// Each of the register's lists and a total meter's history prints its rows from its
// default: the page shows them and their sums, and no error is shown.
TEST_F(MeterDefaults, EachListOfTheMeterRegisterPreviewsItsRowsFromItsDefault)
{
    answers.onDialog(fixedtest::AllData);
    form = static_cast<TRoomChargeItemNameForm*>(CreateModuleWindow("RoomChargeItemNameForm", {}));
    ASSERT_NE(form.data(), nullptr);
    show(form);
    ASSERT_EQ(answers.pendingAnswers(), 0);
    struct Case {
        const char* name;
        // Presses the print button that opens the catalogue `answer` answers.
        std::function<void(const std::function<void(QDialog&)>& answer)> print;
        QString title;
        QStringList shown; // cells the page holds
    };
    const Case cases[] = {
        {"the fixed items",
         [&](const auto& answer) {
             fixedtest::Click(form->RadioButton1);
             answers.onDialog(answer);
             press(form, Qt::Key_F11);
         },
         QStringLiteral("物业收费项目"),
         {QStringLiteral("阳光小区1栋"), QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("水费"),
          QStringLiteral("35")}},
        {"the total meters",
         [&](const auto& answer) {
             fixedtest::Click(form->RadioButton2);
             answers.onDialog(answer);
             press(form, Qt::Key_F11);
         },
         QStringLiteral("总表走表量"), {QStringLiteral("阳光小区"), QStringLiteral("水费"), QStringLiteral("100")}},
        {"a total meter's history",
         [&](const auto& answer) {
             fixedtest::Click(form->RadioButton2);
             ASSERT_TRUE(form->QyTotalMeter.Locate(QStringLiteral("ROOM_TYPE_ID"), {QStringLiteral("001")}));
             answers.onDialog([&](QDialog& d) {
                 auto& history = dynamic_cast<TSelectEditTotalMeterForm&>(d);
                 show(&history);
                 answers.onDialog(answer);
                 press(&history, Qt::Key_F11);
                 history.reject();
             });
             fixedtest::Click(form->SpeedButton3);
         },
         QStringLiteral("总表历史数据"),
         {QStringLiteral("2024年01月"), QStringLiteral("2024年02月"), QStringLiteral("60"), QStringLiteral("120")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        QStringList names, page;
        c.print(previewTheDefault(names, page));
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(names, QStringList{c.title});
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        EXPECT_TRUE(page.contains(c.title)) << page.join(u'|').toStdString();
        for (const QString& cell : c.shown) EXPECT_TRUE(page.contains(cell)) << cell.toStdString() << " in " << page.join(u'|').toStdString();
    }
}

} // namespace

// Where the complaints depart from the repair requests, each case run on the complaints
// and, where the difference shows there too, on the repair requests.
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/TreeCodes.h"
#include "core/TZQQuery.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"
#include "recordcard/TSetTitleNameForm.h"
#include "records/complaints/TClientTruckForm.h"
#include "records/complaints/tests/ComplaintFixture.h"
#include "records/repairs/tests/MainWindowFixture.h"
#include "reports/TSelectPrintTableForm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using complainttest::Complaints;
using repairtest::Column;
using repairtest::Repairs;
using zqtest::ScopedResponder;

class ComplaintTwin : public complainttest::ComplaintFixture {
protected:
    // The register of a module, its estate 东区 selected; opening find and sort answered.
    std::unique_ptr<TRecordCardRegisterForm> openRegister(const TRecordCardDescriptor& d, ScopedResponder& answers,
                                                          int sort = 1)
    {
        answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(sort));
        auto form = Open<TRecordCardRegisterForm>(d.RegisterName());
        if (form) form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0)->child(0));
        return form;
    }
};

// The five default rows: their grid, a count under the number and no sums, the three sorts,
// the complaint time sorted by its date and the number.
TEST_F(ComplaintTwin, TheRegisterSeedsTheFiveRowsAndShowsTheirColumnsAndSorts)
{
    AddComplaint(QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("TS003"), QStringLiteral("2024-05-03"));
    AddComplaint(QStringLiteral("A2"), QStringLiteral("R2"), QStringLiteral("TS001"), QStringLiteral("2024-05-09"));
    AddComplaint(QStringLiteral("A3"), QStringLiteral("R1"), QStringLiteral("TS002"), QStringLiteral("2024-05-01"));
    ScopedResponder answers;
    QStringList offered;
    answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(3, &offered));
    auto form = Open<TClientTruckForm>(QStringLiteral("ClientTruckForm"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("物业投诉管理窗口"));
    EXPECT_EQ(offered, (QStringList{"按物业地址排序", "按投诉编号排序", "按投诉时间排序"}));
    EXPECT_EQ(repairtest::OrderOf(form->Query.SQL()), QStringLiteral("A.TRUCK_DATE,A.TRUCK_ID"));
    EXPECT_EQ(Column(form->Query, QStringLiteral("TRUCK_ID")), (QStringList{"TS002", "TS003", "TS001"}));
    const QStringList shown = repairtest::ShownCaptions(*form->DBGrid1);
    EXPECT_EQ(shown.mid(0, 7), (QStringList{"状态", "投诉编号", "物业地址", "投诉时间", "投诉原因", "处理结果", "备注"}));
    EXPECT_EQ(shown.size(), 13);
    EXPECT_EQ(repairtest::FooterOf(*form->DBGrid1, QStringLiteral("STATUS")), QStringLiteral("合计"));
    EXPECT_EQ(repairtest::FooterOf(*form->DBGrid1, QStringLiteral("TRUCK_ID")), QStringLiteral("3"));
    EXPECT_EQ(repairtest::FooterOf(*form->DBGrid1, QStringLiteral("TRUCK_TEXT_FIELD1")), QString());
    EXPECT_EQ(Stored(QStringLiteral("SELECT FIELD_NAME || ':' || FIELD_ORDER || ':' || COALESCE(FIELD_ORDER_TYPE, '') FROM "
                                    "SYS_CLIENT_TRUCK_FIELD_TABLE ORDER BY FIELD_ORDER")),
              (QStringList{"TRUCK_ID:1:是", "TRUCK_DATE_TIME:2:是", "TRUCK_TEXT_FIELD1:3:", "TRUCK_TEXT_FIELD2:5:",
                           "TRUCK_TEXT_NOTE:33:"}));
    // The register's layouts are kept under the repair register's form name, in the
    // complaints' own table.
    EXPECT_EQ(form->DBGrid1->FormName, QStringLiteral("ClientDemandForm"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

// A rename in the set-up: each module writes its own two programs, and the complaint
// register takes its "资料管理窗口" caption; the set-up's hint stands where each module puts it.
TEST_F(ComplaintTwin, ARenameWritesEachModulesProgramsAndRetitlesItsRegister)
{
    struct Case {
        const TRecordCardDescriptor* d;
        const char* renamed;
        const char* programs[2];
        const char* caption;
        int hintTop;
    };
    const Case cases[] = {
        {&Repairs(), "业主报修", {"1", "3"}, "业主报修管理窗口", 206},
        {&Complaints(), "业主投诉", {"2", "4"}, "业主投诉资料管理窗口", 218},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renamed);
        Seed(*c.d);
        ScopedResponder answers;
        auto form = openRegister(*c.d, answers);
        ASSERT_TRUE(form);
        answers.onDialog([&](QDialog& dialog) {
            auto& setup = dynamic_cast<TSetRecordCardFieldForm&>(dialog);
            EXPECT_EQ(setup.Label10->y(), c.hintTop);
            EXPECT_TRUE(setup.Label10->isVisibleTo(&setup));
            EXPECT_GE(setup.Panel3->height(), c.hintTop + setup.Label10->height()) << "the hint is inside the preview";
            answers.onDialog([&](QDialog& t) {
                auto& title = dynamic_cast<TSetTitleNameForm&>(t);
                title.ZQEdit1->clear();
                formtest::TypeText(title.ZQEdit1, QString::fromUtf8(c.renamed));
                QTest::mouseClick(title.Button_ok, Qt::LeftButton);
            });
            QTest::mouseClick(setup.BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(form->Button_Set, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(c.d->TitleText(), QString::fromUtf8(c.renamed));
        EXPECT_EQ(GetProgramName(QStringLiteral("3"), QString::fromLatin1(c.programs[0]), QString()),
                  QString::fromUtf8(c.renamed) + QStringLiteral("管理"));
        EXPECT_EQ(GetProgramName(QStringLiteral("3"), QString::fromLatin1(c.programs[1]), QString()),
                  QString::fromUtf8(c.renamed) + QStringLiteral("统计"));
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(form->FindFormDialog1.Caption, QString::fromUtf8(c.renamed) + QStringLiteral("资料"));
    }
}

// The complaint card over the five default rows: the complaint time in slot 2, the reason
// widened over slot 4, the result over the rest of row 2, the note pulled up to row 3.
TEST_F(ComplaintTwin, TheDefaultRowsLayOutTheComplaintCard)
{
    Seed(Complaints());
    AddComplaint(QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("TS001"), QStringLiteral("2024-05-01"));
    struct Place {
        const char* name;
        int x, y, width;
    };
    const Place places[] = {
        {"ZQDBEdit_TRUCK_ID", 63, 10, 135},          {"ZQDBComboEdit_TRUCK_DATE", 264, 10, 96},
        {"ZQDBEdit_TRUCK_TIME", 360, 10, 39},        {"ZQDBEdit_TEXT_FIELD1", 465, 10, 336},
        {"ZQDBEdit_TEXT_FIELD2", 63, 30, 738},       {"ZQDBEdit_TEXT_NOTE", 63, 50, 738},
    };
    ScopedResponder answers;
    auto form = openRegister(Complaints(), answers);
    ASSERT_TRUE(form);
    answers.onDialog([&](QDialog& dialog) {
        auto& card = dynamic_cast<TEditRecordCardForm&>(dialog);
        ASSERT_TRUE(rctest::Activate(&card));
        for (const Place& p : places) {
            SCOPED_TRACE(p.name);
            QWidget* e = card.Editor(QString::fromLatin1(p.name));
            ASSERT_TRUE(e);
            EXPECT_TRUE(e->isVisibleTo(&card));
            EXPECT_EQ(e->geometry(), QRect(p.x, p.y, p.width, 20));
        }
        EXPECT_EQ(card.SlotLabel(33)->y(), 54);
        EXPECT_EQ(card.SlotLabel(2)->text(), QStringLiteral("投诉时间"));
        EXPECT_FALSE(card.SlotLabel(4)->isVisibleTo(&card));
        EXPECT_EQ(card.Editor(QStringLiteral("ZQDBComboEdit_FINISH_DATE"))->y() >= 229, true) << "the finish pair is not placed";
    });
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// The complaint date is required while the card shows its pair, under the pair's caption;
// moved off the card it is not; a repair card never asks for its date.
TEST_F(ComplaintTwin, TheComplaintDateIsRequiredOnlyWhileItsPairIsOnTheCard)
{
    struct Case {
        const char* name;
        const TRecordCardDescriptor* d;
        const char* pairOrder; // the date-time row's FIELD_ORDER
        const char* caption;
        const char* refusal;   // empty: saved
    };
    const Case cases[] = {
        {"complaints, the pair in slot 2", &Complaints(), "2", "投诉时间", "必须输入投诉时间"},
        {"complaints, the pair in slot 6 renamed", &Complaints(), "6", "受理时间", "必须输入受理时间"},
        {"complaints, the pair moved off the card", &Complaints(), "0", "投诉时间", ""},
        {"repairs", &Repairs(), "2", "报修时间", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRecordCardDescriptor& d = *c.d;
        t.db().Exec(QStringLiteral("DELETE FROM %1").arg(d.FieldTable));
        t.db().Exec(QStringLiteral("DELETE FROM %1").arg(d.MainTable));
        Seed(d);
        t.db().Exec(QStringLiteral("UPDATE %1 SET FIELD_ORDER = %2, FIELD_DISPLAY_NAME = '%3' WHERE FIELD_NAME = '%4'")
                        .arg(d.FieldTable, QString::fromLatin1(c.pairOrder), QString::fromUtf8(c.caption),
                             d.DateTimePairs.front().Column));
        AddRecord(d, QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("K001"));
        ASSERT_TRUE(SetParameter(d.NumberingSetting, QStringLiteral("否")));
        ScopedResponder answers;
        auto form = openRegister(d, answers);
        ASSERT_TRUE(form);
        bool stillEditing = false;
        answers.onDialog([&](QDialog& dialog) {
            auto& card = dynamic_cast<TEditRecordCardForm&>(dialog);
            ASSERT_TRUE(rctest::Activate(&card));
            formtest::TypeText(card.KeyEditor, QStringLiteral("K002"));
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            stillEditing = card.CardQuery->Editing();
            if (stillEditing) {
                auto* date = card.Editor(QStringLiteral("ZQDBComboEdit_") + d.DateTimePairs.front().DateColumn);
                EXPECT_TRUE(date && date->hasFocus()) << "the focus waits in the date";
                QTest::mouseClick(card.button_cancel, Qt::LeftButton);
            }
        });
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        const QString refusal = QString::fromUtf8(c.refusal);
        EXPECT_EQ(answers.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        EXPECT_EQ(stillEditing, !refusal.isEmpty());
        EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'K002'").arg(d.MainTable, d.KeyColumn)),
                  QStringList{refusal.isEmpty() ? QStringLiteral("1") : QStringLiteral("0")});
    }
}

// "审核" in one room's complaints first drops a change of the list's record still open,
// then verifies it.
TEST_F(ComplaintTwin, TheRoomListsVerifyDropsAnOpenChangeFirst)
{
    Seed(Complaints());
    AddComplaint(QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("TS001"), QStringLiteral("2024-05-01"));
    ScopedResponder answers;
    ShowRoomList(Complaints(), answers, [&](QDialog& d) {
        auto& list = dynamic_cast<TSelectRecordCardForm&>(d);
        ASSERT_EQ(list.Query.RecordCount(), 1);
        list.Query.EditRecord();
        list.Query.FieldByName(QStringLiteral("TRUCK_TEXT_FIELD1")).SetAsString(QStringLiteral("未保存"));
        answers.onDialog(repairtest::PickOtherStatus);
        // The button is answered as it stands (while the list browses it is enabled).
        list.button_checkClick(&list);
        EXPECT_FALSE(list.Query.Editing());
    });
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(Stored(QStringLiteral("SELECT STATUS || '|' || COALESCE(TRUCK_TEXT_FIELD1, '') FROM ZQ_CLIENT_TRUCK_TABLE")),
              QStringList{"已审核|"});
}

// The date-time texts: one blank in the list behind a statistics row of the complaints (a
// single blank for neither part), two in one room's list; two in both repair lists.
TEST_F(ComplaintTwin, EachListJoinsTheDateAndTheTimeWithItsOwnGap)
{
    struct Case {
        const TRecordCardDescriptor* d;
        TRecordListKind kind;
        QStringList texts; // the dated record's, the undated one's
    };
    const Case cases[] = {
        {&Complaints(), TRecordListKind::StatisticsList, {"2024-05-01 08:30", " "}},
        {&Complaints(), TRecordListKind::OwnerList, {"2024-05-01  08:30", "  "}},
        {&Repairs(), TRecordListKind::StatisticsList, {"2024-05-01  08:30", "  "}},
        {&Repairs(), TRecordListKind::Register, {"2024-05-01 08:30", " "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d->Stem.toStdString() + " " + std::to_string(int(c.kind)));
        const TRecordCardDescriptor& d = *c.d;
        const TRecordCardDateTime& pair = d.DateTimePairs.front();
        t.db().Exec(QStringLiteral("DELETE FROM %1").arg(d.MainTable));
        AddRecord(d, QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("K1"), QStringLiteral("未审核"),
                  {{pair.DateColumn, QStringLiteral("2024-05-01")}, {pair.TimeColumn, QStringLiteral("08:30")}});
        AddRecord(d, QStringLiteral("A2"), QStringLiteral("R1"), QStringLiteral("K2"));
        TZQQuery query;
        PrepareRecordQuery(query, d, c.kind);
        query.SetSQL(RecordSelect(d, c.kind, QString(), QString(), QStringLiteral("R1"),
                                  QStringLiteral(" ORDER BY A.") + d.KeyColumn));
        query.Open();
        EXPECT_EQ(Column(query, pair.Column), c.texts);
    }
}

// With an empty room field table the complaints name neither the room number nor the
// resident, in the statistics or elsewhere, so the find dialog offers neither; the
// repair requests call the resident "客户名称".
TEST_F(ComplaintTwin, WithoutRoomFieldsTheComplaintsNameNeitherRoomColumn)
{
    t.db().Exec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE"));
    struct Case {
        const TRecordCardDescriptor* d;
        const char* roomId;
        const char* client;
    };
    for (const Case& c : {Case{&Complaints(), "", ""}, Case{&Repairs(), "", "客户名称"}}) {
        SCOPED_TRACE(c.d->Stem.toStdString());
        for (TRecordListKind kind : {TRecordListKind::Statistics, TRecordListKind::Register}) {
            const TRecordCardColumns columns = BuildRecordCardColumns(*c.d, c.d->DefaultRows, kind);
            QString roomId = QStringLiteral("<none>"), client = QStringLiteral("<none>");
            for (const TFieldsData& r : *columns.FindRules) {
                if (r.FieldName == QLatin1String("ROOM_ID")) roomId = r.Caption;
                if (r.FieldName == QLatin1String("CLIENT_NAME")) client = r.Caption;
            }
            EXPECT_EQ(roomId, QString::fromUtf8(c.roomId));
            EXPECT_EQ(client, QString::fromUtf8(c.client));
        }
    }
}

// A complaint's documents: the serial number last in the list, and a complaint's first
// document numbered 1 whatever the documents of the room's repair requests.
TEST_F(ComplaintTwin, AComplaintsDocumentsAreNumberedOnTheirOwnAndListTheSerialLast)
{
    Seed(Complaints());
    AddComplaint(QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("TS001"), QStringLiteral("2024-05-01"));
    AddRequest(QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("BX001"));
    for (int n = 1; n <= 3; ++n)
        t.db().Exec(QStringLiteral("INSERT INTO ZQ_DEMAND_MASTER_FILE_TABLE (FILE_RECORD_ID, DEMAND_RECORD_ID, FILE_ORDER,"
                                   " FILE_TITLE_NAME) VALUES ('B%1', 'A1', %1, 'r%1.doc')")
                        .arg(n));
    ScopedResponder answers;
    auto form = openRegister(Complaints(), answers);
    ASSERT_TRUE(form);
    QTemporaryDir sources;
    const QString path = QDir(sources.path()).filePath(QStringLiteral("投诉单.doc"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("complaint");
    file.close();
    answers.onDialog([&](QDialog& dialog) {
        auto& files = dynamic_cast<TSelectAttachmentForm&>(dialog);
        ASSERT_TRUE(rctest::Activate(&files));
        EXPECT_EQ(files.windowTitle(), QStringLiteral("物业投诉电子文档保存浏览窗口"));
        EXPECT_EQ(repairtest::ShownCaptions(*files.DBGrid),
                  (QStringList{"文件名称", "备注", "修改人员", "修改日期", "建档人员", "建档日期", "序号"}));
        repairtest::AttachDocument(files, answers, path);
    });
    QTest::mouseClick(form->button_File, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(Stored(QStringLiteral("SELECT FILE_TITLE_NAME || '|' || FILE_ORDER FROM ZQ_TRUCK_MASTER_FILE_TABLE")),
              QStringList{"投诉单.doc|1"});
}

// A template added from the complaints behind a statistics row is filed under the
// complaints' list key in their own template table, which their room list offers; the
// repair lists keep theirs. Every column they print may stand as a value and in a row.
TEST_F(ComplaintTwin, EachModulesListsFileTheirTemplatesUnderTheirOwnKey)
{
    struct Case {
        const TRecordCardDescriptor* d;
        const char* key;
        const char* table;
    };
    for (const Case& c : {Case{&Complaints(), "SelectClientTruckForm", "SYS_PRINT_CLIENT_TRUCK_TABLE"},
                          Case{&Repairs(), "SelectClientDemandForm", "SYS_PRINT_CLIENT_DEMAND_TABLE"}}) {
        SCOPED_TRACE(c.key);
        const TRecordCardDescriptor& d = *c.d;
        Seed(d);
        AddRecord(d, QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("K1"));
        int catalogues = 0;
        auto expectCatalogue = [&](ScopedResponder& answers) {
            answers.onDialog([&](QDialog& dialog) {
                auto& catalogue = dynamic_cast<TSelectPrintTableForm&>(dialog);
                ++catalogues;
                EXPECT_EQ(catalogue.PrintIndex, QString::fromLatin1(c.key));
                EXPECT_EQ(catalogue.TemplateTable, QString::fromLatin1(c.table));
                EXPECT_FALSE(catalogue.MasterFields.empty());
                for (const TPrintFields& f : catalogue.MasterFields)
                    EXPECT_TRUE(f.Master && f.Detail) << f.FieldName.toStdString();
            });
        };
        ScopedResponder answers;
        answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(1));
        auto statistics = Open<TRecordCardQueryForm>(d.StatisticsName());
        ASSERT_TRUE(statistics);
        answers.onDialog(repairtest::SortBy(1));
        answers.onDialog([&](QDialog& dialog) {
            auto& list = dynamic_cast<TSelectRecordCardForm&>(dialog);
            expectCatalogue(answers);
            QTest::mouseClick(list.Button_Print, Qt::LeftButton);
        });
        QTest::mouseClick(statistics->button_List, Qt::LeftButton);
        ShowRoomList(d, answers, [&](QDialog& dialog) {
            expectCatalogue(answers);
            QTest::mouseClick(dynamic_cast<TSelectRecordCardForm&>(dialog).Button_Print, Qt::LeftButton);
        });
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(catalogues, 2) << answers.dialogs().join(u'|').toStdString();
    }
}

} // namespace

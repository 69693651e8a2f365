#include "records/repairs/tests/RepairFixture.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/windows/WindowRegistry.h"
#include "tests/support/Responders.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "records/repairs/ClientDemandDescriptor.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace repairtest {

const TRecordCardDescriptor& Repairs() { return ClientDemandDescriptor(); }

RepairFixture::RepairFixture()
{
    RepairTitle = QStringLiteral("物业报修");
    ComplaintTitle = QStringLiteral("物业投诉");
    for (int program = 1; program <= 4; ++program) roomtest::GrantRights(t.db(), 3, program, "YYYYYYY");
    rctest::AddRoom(t.db(), QStringLiteral("R4"), QStringLiteral("002"), QStringLiteral("X"), QStringLiteral("赵六"),
                    QStringLiteral("0004"), QStringLiteral("西区车库"));
    t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET ROOM_ID = NULL WHERE ROOM_RECORD_ID = 'R4'"));
}

RepairFixture::~RepairFixture()
{
    // The module's process-wide captions and flags start afresh with the next test.
    RecordCardCaptions(Repairs()).clear();
    LayoutResetFlags(Repairs()) = {};
}

void RepairFixture::Seed() { Seed(Repairs()); }

void RepairFixture::Seed(const TRecordCardDescriptor& d) { ASSERT_TRUE(TRecordCardFieldTable(d).Seed(true)); }

void RepairFixture::AddRequest(const QString& recordId, const QString& room, const QString& key, const QString& status,
                               const QList<QPair<QString, zq::Value>>& more)
{
    AddRecord(Repairs(), recordId, room, key, status, more);
}

void RepairFixture::AddRecord(const TRecordCardDescriptor& d, const QString& recordId, const QString& room,
                              const QString& key, const QString& status, const QList<QPair<QString, zq::Value>>& more)
{
    QStringList columns{d.RecordIdColumn, QStringLiteral("ROOM_RECORD_ID"), d.KeyColumn, QStringLiteral("STATUS")};
    zq::Params params{{QStringLiteral("P0"), recordId},
                      {QStringLiteral("P1"), room},
                      {QStringLiteral("P2"), key},
                      {QStringLiteral("P3"), status}};
    for (const auto& [column, value] : more) {
        params.ParamByName(QStringLiteral("P%1").arg(columns.size())).SetValue(value);
        columns << column;
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral(":P%1").arg(i);
    t.db().Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(d.MainTable, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                params);
}

QWidget* RepairFixture::OpenModuleWindow(const QString& name)
{
    TWindowContext context;
    context.Owner = &main;
    QWidget* form = CreateModuleWindow(name, context);
    EXPECT_TRUE(form) << name.toStdString();
    if (form) {
        EXPECT_TRUE(formtest::ShowActive(form));
    }
    return form;
}

void RepairFixture::ShowRoomList(const TRecordCardDescriptor& d, zqtest::ScopedResponder& answers,
                                 const std::function<void(QDialog&)>& act)
{
    zq::Dataset rooms;
    rooms.SetSQL(QStringLiteral("SELECT ROOM_RECORD_ID, ROOM_ID, CLIENT_NAME, ROOM_ADD, ROOM_TYPE_ID FROM ZQ_ROOM_TABLE"
                                " ORDER BY ROOM_ORDER"));
    rooms.Open();
    TWindowContext context;
    context.Owner = &main;
    context.RoomDataSet = &rooms;
    context.Rights.Add = context.Rights.Edit = context.Rights.Verify = context.Rights.Print = true;
    answers.onDialog(SortBy(1));
    answers.onDialog(act);
    ShowModalWindow(d.OwnerListName(), context);
}

void ExpectReadOnlyListBehindRow(QWidget& statistics, zqtest::ScopedResponder& answers, int entry,
                                 const QStringList& sorts, const QString& order, const QString& keyColumn,
                                 const QStringList& keys)
{
    QStringList offered;
    answers.onDialog(SortBy(entry, &offered));
    answers.onDialog([&](QDialog& d) {
        auto& list = dynamic_cast<TSelectRecordCardForm&>(d);
        ASSERT_TRUE(rctest::Activate(&list));
        EXPECT_EQ(offered, sorts);
        EXPECT_EQ(OrderOf(list.Query.SQL()), order);
        EXPECT_EQ(Column(list.Query, keyColumn), keys);
        QStringList shown;
        for (QPushButton* b : list.findChildren<QPushButton*>())
            if (b->isVisibleTo(&list)) shown << b->text();
        shown.sort();
        EXPECT_EQ(shown, (QStringList{"关闭[F12]", "打印[F11]", "电子文档"}));
        answers.onDialog([](QDialog& card) {
            auto& c = dynamic_cast<TEditRecordCardForm&>(card);
            for (QPushButton* b : {c.Button_add, c.button_edit, c.button_delete, c.Button_Verify})
                EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        });
        emit list.DBGrid->doubleClicked(list.DBGrid->model()->index(0, 0));
        answers.onDialog([](QDialog& docs) {
            EXPECT_FALSE(dynamic_cast<TSelectAttachmentForm&>(docs).button_add->isEnabled())
                << "the register's program grants no adding";
        });
        QTest::mouseClick(list.button_File, Qt::LeftButton);
    });
    QTest::mouseClick(dynamic_cast<TRecordCardQueryForm&>(statistics).button_List, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

void RepairFixture::SetNumbering(bool on)
{
    ASSERT_TRUE(SetParameter(QStringLiteral("物业报修编号"), on ? QStringLiteral("是") : QStringLiteral("否")));
}

QStringList RepairFixture::Stored(const QString& sql)
{
    QStringList out;
    for (const auto& row : t.db().Select(sql).rows) out << row.front().toString();
    return out;
}

std::function<void(QDialog&)> FindWhere(const QString& caption, const QString& relation, const QString& value)
{
    return [=](QDialog& d) {
        auto& find = dynamic_cast<TZQFindForm&>(d);
        find.ComboBox1->setCurrentIndex(find.ComboBox1->findText(caption));
        ASSERT_GE(find.ComboBox1->currentIndex(), 0) << caption.toStdString();
        if (!find.DateEdit->isVisibleTo(&find)) {
            rctest::FindWhere(caption, relation, value)(d);
            return;
        }
        // A date column takes its value in the date box.
        find.ComboBox2->setCurrentIndex(find.ComboBox2->findText(relation));
        find.DateEdit->setText(value);
        QTest::mouseClick(find.DownButton, Qt::LeftButton);
        QTest::mouseClick(find.SureButton, Qt::LeftButton);
    };
}

std::function<void(QDialog&)> SortBy(int entry, QStringList* offered)
{
    return [entry, offered](QDialog& d) {
        if (offered)
            for (const QRadioButton* b : dynamic_cast<TSelectItemQueryForm&>(d).RadioGroup->findChildren<QRadioButton*>())
                *offered << b->text();
        rctest::SortBy(entry)(d);
    };
}

void PickOtherStatus(QDialog& d)
{
    auto& picker = dynamic_cast<TSetStatusForm&>(d);
    QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
}

QStringList Column(const zq::Dataset& ds, const QString& field) { return roomtest::Column(ds, field); }

QString OrderOf(const QString& sql)
{
    const int at = sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    if (at < 0) return {};
    return sql.mid(at + 10).remove(QStringLiteral(" NULLS LAST")).trimmed();
}

QStringList ShownCaptions(const TZQNDBGrid& grid)
{
    QStringList out;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!grid.isColumnHidden(column))
            out << grid.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return out;
}

QString FooterOf(const TZQNDBGrid& grid, const QString& field)
{
    const int column = grid.ColumnOfField(field);
    return column < 0 ? QStringLiteral("<none>") : grid.FooterValue(column);
}

void Shot(QWidget* widget, const QString& name, const QString& module)
{
    QDir().mkpath(formtest::ShotPath(module));
    EXPECT_TRUE(widget->grab().save(formtest::ShotPath(QStringLiteral("%1/%2.png").arg(module, name))));
}

} // namespace repairtest

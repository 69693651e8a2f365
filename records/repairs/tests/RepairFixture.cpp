/*
 * Sets up the repair module for its tests and holds the window checks they share. The constructor
 * adds titles, rights and a fourth room to what the module fixture provides, and the other members
 * pass the repair descriptor on to that base. The free functions either return a handler for one
 * dialog or drive a statistics window through the list, card and documents behind it. Handlers run
 * later, while their dialog is open, so whatever they refer to has to live until then.
 */
#include "records/repairs/tests/RepairFixture.h"

#include "core/Globals.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/windows/WindowRegistry.h"
#include "tests/support/Responders.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "records/repairs/ClientDemandDescriptor.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QPushButton>
#include <QTest>

namespace repairtest {

const TRecordCardDescriptor& Repairs() { return ClientDemandDescriptor(); }

RepairFixture::RepairFixture() : ModuleFixture({&Repairs()})
{
    // Both titles are global and a test may rename the module, so they are set again for every
    // fixture.
    RepairTitle = QStringLiteral("物业报修");
    ComplaintTitle = QStringLiteral("物业投诉");
    // Grants all seven rights for programs 1 to 4 of group 3. Titles and menu checks look the
    // register up as program 1 and the statistics as program 3.
    for (int program = 1; program <= 4; ++program) roomtest::GrantRights(t.db(), 3, program, "YYYYYYY");
    rctest::AddRoom(t.db(), QStringLiteral("R4"), QStringLiteral("002"), QStringLiteral("X"), QStringLiteral("赵六"),
                    QStringLiteral("0004"), QStringLiteral("西区车库"));
    // The room is added with the placeholder number "X", which is then replaced by NULL, because
    // R4 stands for a room without a number.
    t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET ROOM_ID = NULL WHERE ROOM_RECORD_ID = 'R4'"));
}

RepairFixture::~RepairFixture() = default;

void RepairFixture::Seed() { Seed(Repairs()); }

void RepairFixture::AddRequest(const QString& recordId, const QString& room, const QString& key, const QString& status,
                               const QList<QPair<QString, zq::Value>>& more)
{
    AddRecord(Repairs(), recordId, room, key, status, more);
}

void RepairFixture::ShowRoomList(const TRecordCardDescriptor& d, zqtest::ScopedResponder& answers,
                                 const std::function<void(QDialog&)>& act)
{
    // The dataset is local and the context only points to it. That holds because the list is shown
    // modally and is closed before this function returns.
    zq::Dataset rooms;
    rooms.SetSQL(QStringLiteral("SELECT ROOM_RECORD_ID, ROOM_ID, CLIENT_NAME, ROOM_ADD, ROOM_TYPE_ID FROM ZQ_ROOM_TABLE"
                                " ORDER BY ROOM_ORDER"));
    rooms.Open();
    TWindowContext context;
    context.Owner = &main;
    context.RoomDataSet = &rooms;
    context.Rights.Add = context.Rights.Edit = context.Rights.Verify = context.Rights.Print = true;
    // The list asks for its order before it can be used, so this answer goes ahead of `act`.
    answers.onDialog(SortBy(1));
    answers.onDialog(act);
    ShowModalWindow(d.OwnerListName(), context);
}

// The checks run inside the handler of the list, and the card and the documents are opened from
// there in turn. A statistics window of another type makes the cast to a reference throw, which
// fails the test.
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
        // Only buttons that would show with the list are collected, and they are sorted so that
        // the order in which findChildren returns them does not matter.
        QStringList shown;
        for (QPushButton* b : list.findChildren<QPushButton*>())
            if (b->isVisibleTo(&list)) shown << b->text();
        shown.sort();
        EXPECT_EQ(shown, (QStringList{"关闭[F12]", "打印[F11]", "电子文档"}));
        // Queued just before the signal that opens the card; the documents' answer follows in the
        // same way, so each handler meets its own dialog.
        answers.onDialog([](QDialog& card) {
            auto& c = dynamic_cast<TEditRecordCardForm&>(card);
            for (QPushButton* b : {c.Button_add, c.button_edit, c.button_delete, c.Button_Verify})
                EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        });
        // Emits the grid's signal for the first row directly, so the test does not depend on where
        // that row is painted.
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

void RepairFixture::SetNumbering(bool on) { SetSwitch(QStringLiteral("物业报修编号"), on); }

// The arguments are captured by copy, because the handler runs after the caller's temporary
// strings are gone.
std::function<void(QDialog&)> FindWhere(const QString& caption, const QString& relation, const QString& value)
{
    return [=](QDialog& d) {
        auto& find = dynamic_cast<TZQFindForm&>(d);
        // The column is chosen first, since it decides whether the date box is visible. An unknown
        // caption gives index -1 and stops the handler at the assertion.
        find.ComboBox1->setCurrentIndex(find.ComboBox1->findText(caption));
        ASSERT_GE(find.ComboBox1->currentIndex(), 0) << caption.toStdString();
        // Any column without the date box is left to the general handler, which is called at once
        // on the same dialog.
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

} // namespace repairtest

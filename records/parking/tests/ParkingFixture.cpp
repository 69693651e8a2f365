/*
 * Sets up the parking module for its tests and supplies the steps they share: adding spaces,
 * opening the register, choosing an estate and answering the card and colour windows. Most of the
 * work is passed to ModuleFixture with the parking descriptor. The helpers that answer windows are
 * run by a ScopedResponder while the window is open.
 */
#include "records/parking/tests/ParkingFixture.h"

#include "core/Globals.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TSelectEditForm.h"
#include "framework/inputs/TZQDBEdit.h"
#include "records/parking/ClientParkingSpaceDescriptor.h"
#include "records/parking/TClientParkingSpaceForm.h"
#include "rooms/tests/RoomTestSupport.h"


namespace parkingtest {

const TRecordCardDescriptor& Parking() { return ClientParkingSpaceDescriptor(); }

// The initializer saves the global title before the body replaces it; the destructor puts it back,
// so a test that renames the module does not affect the next one.
ParkingFixture::ParkingFixture() : ModuleFixture({&Parking()}), savedTitle_(ParkingTitle)
{
    ParkingTitle = QStringLiteral("停车位");
    roomtest::GrantRights(t.db(), 3, 6, "YYYYYYY");
}

ParkingFixture::~ParkingFixture()
{
    ParkingTitle = savedTitle_;
}

void ParkingFixture::Seed() { ModuleFixture::Seed(Parking()); }

void ParkingFixture::AddSpace(const QString& recordId, const QString& estate, const QString& key, const QString& status,
                              const QList<QPair<QString, zq::Value>>& more)
{
    AddRecord(Parking(), recordId, estate, key, status, more);
}

std::unique_ptr<TClientParkingSpaceForm> ParkingFixture::OpenRegister(const std::function<void(TClientParkingSpaceForm&)>& beforeShow)
{
    return Open<TClientParkingSpaceForm>(QStringLiteral("ClientParkingSpaceForm"), beforeShow);
}

std::unique_ptr<TClientParkingSpaceForm> ParkingFixture::OpenAt(int estate,
                                                               const std::function<void(TClientParkingSpaceForm&)>& beforeShow)
{
    // This responder lives until the function returns, so callers create their own afterwards for
    // the windows they open themselves. The find is answered before the sort, in the order the
    // register asks.
    zqtest::ScopedResponder answers;
    // Over fewer than two sortable rows no order is asked.
    answers.onDialog(rctest::AllRecords).onDialog(SortBy(1));
    auto form = OpenRegister(beforeShow);
    if (form) SelectEstate(*form, estate);
    return form;
}

QString ParkingFixture::StoredOf(const QString& recordId, const char* column)
{
    // The column name goes into the SQL as it is, so it must be a real column. When no space
    // matches, value(0) gives an empty string instead of failing.
    return Stored(QStringLiteral("SELECT %1 FROM ZQ_CLIENT_PARKING_SPACE_TABLE WHERE PARKING_RECORD_ID = '%2'")
                      .arg(QString::fromLatin1(column), recordId))
        .value(0);
}

std::function<void(QDialog&)> OnCard(const std::function<void(TEditRecordCardForm&)>& check)
{
    // The check is captured by copy because the returned function runs later, when the argument
    // may be gone. If the window is not a card, the ASSERT returns before the check is called.
    return [check](QDialog& d) {
        auto* card = dynamic_cast<TEditRecordCardForm*>(&d);
        ASSERT_TRUE(card) << d.objectName().toStdString();
        ASSERT_TRUE(rctest::Activate(card));
        check(*card);
    };
}

void AddWhiteColour(QDialog& d)
{
    // A cast to a reference throws std::bad_cast when another window is open, so the keys below
    // are not sent to the wrong one.
    auto& list = dynamic_cast<TSelectEditForm&>(d);
    ASSERT_TRUE(formtest::ShowActive(&list));
    EXPECT_EQ(list.windowTitle(), QStringLiteral("车身颜色数据选择编辑窗口"));
    formtest::Press(&list, Qt::Key_F5);
    list.ZQDBEdit1->setFocus();
    formtest::TypeText(list.ZQDBEdit1, QStringLiteral("白色"));
    formtest::Press(&list, Qt::Key_F8);
    formtest::Press(&list, Qt::Key_F3);
}

void SelectEstate(TClientParkingSpaceForm& form, int estate)
{
    QTreeWidgetItem* root = form.TreeView1->topLevelItem(0);
    // Index 0 is the first estate below the root. A non-negative index must name an existing
    // child, and the tree must already hold its root.
    form.TreeView1->setCurrentItem(estate < 0 ? root : root->child(estate));
}

} // namespace parkingtest

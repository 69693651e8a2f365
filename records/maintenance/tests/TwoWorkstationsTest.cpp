// A building deleted on one workstation while the other adds a project to it: each
// transaction claims the building first, so the second waits for the first and sees what it
// committed; no project is left without its building.
#include "records/maintenance/BuildingClaim.h"

#include "core/TZQQuery.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Database.h"
#include "records/maintenance/TEditEdificeProjectForm.h"
#include "records/maintenance/TRoomProjectForm.h"
#include "records/maintenance/tests/ManagerFixture.h"

#include <QPushButton>
#include <QTest>

#include <chrono>
#include <future>
#include <thread>

namespace {

using mwtest::OnProjectCard;
using zqtest::ScopedResponder;
using namespace std::chrono_literals;

// Each test runs a rival transaction on a second connection in its own thread, while the main
// thread clicks through the window under test.
class TwoWorkstations : public mwtest::ManagerFixture {
protected:
    TwoWorkstations()
    {
        AddBuilding(QStringLiteral("B1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("001001"));
        manager();
    }
    // The other workstation runs `work` in a transaction of its own that claimed B1 first,
    // tells when it holds the claim, and commits a moment later.
    std::thread otherWorkstation(std::function<void(zq::Database&)> work, std::promise<void>& claimed)
    {
        // The connection is opened before the thread starts. The thread keeps references to it and
        // to `claimed`, so the fixture and the promise must both outlive the join.
        zq::Database& other = t.openSecond();
        return std::thread([&other, work, &claimed] {
            other.StartTransaction();
            ClaimBuilding(other, QStringLiteral("B1"));
            work(other);
            // Set only after the claim and the work have run, so whoever wakes on it knows that B1
            // is claimed and the change is written but not yet committed.
            claimed.set_value();
            // The pause keeps the transaction open while the main thread clicks. Without it the
            // commit could come first, and the test would pass with no waiting at all.
            std::this_thread::sleep_for(300ms);
            other.Commit();
        });
    }
    int projects() { return count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_PROJECT_TABLE")); }
    int buildings() { return count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_TABLE")); }
};

TEST_F(TwoWorkstations, ADeleteWaitsForAProjectBeingAddedAndIsRefused)
{
    std::promise<void> claimed;
    std::thread other = otherWorkstation(
        [](zq::Database& db) {
            // A failed ASSERT returns from this lambda only, so the promise is still set and the
            // main thread does not wait for ever.
            ASSERT_EQ(ProjectCountOfBuilding(db, QStringLiteral("B1")), 0);
            db.Exec(QStringLiteral("INSERT INTO ZQ_EDIFICE_PROJECT_TABLE (PROJECT_RECORD_ID, EDIFICE_RECORD_ID, PROJECT_NAME, STATUS) "
                                   "VALUES ('N1', 'B1', '外墙', '未审核')"));
        },
        claimed);
    // Without this wait the click could claim B1 first and find no project to refuse the delete
    // for.
    claimed.get_future().wait();
    ScopedResponder answers;
    answers.answerYes();
    QTest::mouseClick(manager().button_delete, Qt::LeftButton);
    other.join();
    EXPECT_EQ(answers.texts().last(), QStringLiteral("有该物业的维修工程资料，该物业不能删除"));
    EXPECT_EQ(buildings(), 1);
    EXPECT_EQ(projects(), 1);
}

TEST_F(TwoWorkstations, AProjectSavedWhileItsBuildingIsBeingDeletedIsRefused)
{
    std::promise<void> claimed;
    // Declared outside the dialog handler, because the thread is joined only after the card has
    // closed.
    std::thread other;
    ScopedResponder answers;
    showProjects();
    answers.onDialog(OnProjectCard([&](TEditEdificeProjectForm& card) {
        QTest::mouseClick(card.Button_add, Qt::LeftButton);
        ASSERT_TRUE(card.CardQuery->Editing());
        mwtest::Type(card.KeyEditor, QStringLiteral("外墙"));
        for (const auto& [column, value] : {std::pair{"EDIFICE_RECORD_ID", "B1"}, {"ROOM_TYPE_ID", "001"}})
            card.CardQuery->FieldByName(QString::fromLatin1(column)).SetAsString(QString::fromLatin1(value));
        // Started once the card is already adding and filled in, so the building still existed
        // when the add began and disappears just before the save.
        other = otherWorkstation(
            [](zq::Database& db) {
                ASSERT_EQ(ProjectCountOfBuilding(db, QStringLiteral("B1")), 0);
                db.Exec(QStringLiteral("DELETE FROM ZQ_EDIFICE_TABLE WHERE EDIFICE_RECORD_ID = 'B1'"));
            },
            claimed);
        claimed.get_future().wait();
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_TRUE(card.CardQuery->Editing()) << "still being added";
    }));
    QTest::mouseClick(manager().button_add, Qt::LeftButton);
    // If an ASSERT left the handler early, no thread was started, and joining an empty std::thread
    // would throw.
    if (other.joinable()) other.join();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("该物业已被删除,不能保存维修工程资料")});
    EXPECT_EQ(buildings(), 0);
    EXPECT_EQ(projects(), 0);
}

} // namespace

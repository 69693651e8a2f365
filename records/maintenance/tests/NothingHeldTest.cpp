// While the clerk reads a question or a refusal of the manager, this workstation holds
// nothing in the database: another workstation writes the very rows at once.
#include "core/MessageHooks.h"
#include "core/TZQQuery.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "records/maintenance/ProjectDescriptor.h"
#include "records/maintenance/TEditEdificeProjectForm.h"
#include "records/maintenance/TRoomProjectForm.h"
#include "records/maintenance/tests/ManagerFixture.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

using mwtest::OnProjectCard;
using zqtest::ScopedResponder;

// Lets a second connection write to the database at the moment the manager shows a message box.
// The writes run inside the message responder, so the manager's own code is still waiting for the
// answer; a lock it held then would delay or refuse them. Each case names the text of the box, the
// writes to run at it and the action that leads there. The time and the outcome of the writes are
// kept and checked after the action has ended.
class NothingHeld : public mwtest::ManagerFixture {
protected:
    // The building is added once and serves all cases; the projects are replaced for each of them.
    NothingHeld() : other(t.openSecond())
    {
        // A write that waits for a lock gives up after two seconds instead of for good.
        if (other.dialect() == zq::Dialect::Postgres) other.ExecRaw(QStringLiteral("SET lock_timeout = 2000"));
        AddBuilding(QStringLiteral("B1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("001001"));
    }

    // Answers every box: at the one whose text is `at`, the other workstation runs its
    // writes (the time each took and whether it was refused are kept), and a question is
    // answered Yes.
    void writeWhileShown(const QString& at, const QStringList& writes)
    {
        // The text and the writes are copied into the responder, because it runs long after this
        // function has returned.
        SetMessageResponder([this, at, writes](const MessageRequest& r) {
            shown << r.text;
            // The text has to match exactly. Other boxes on the way, such as the question before a
            // refusal, are recorded and answered but trigger no write.
            if (r.text == at)
                for (const QString& sql : writes) {
                    QElapsedTimer clock;
                    clock.start();
                    try {
                        other.Exec(sql);
                        took << clock.elapsed();
                    } catch (const zq::DbError& e) {
                        // A refused write still gets an entry, so that took stays in step with the
                        // writes: a refusal followed by a write of 3 ms gives -1, 3.
                        took << -1;
                        refusals << QString::fromUtf8(e.what());
                    }
                }
            return r.kind == MessageKind::Question ? MessageAnswer::Yes : MessageAnswer::Ok;
        });
    }

    // The second workstation's connection; it belongs to the test database, not to this class.
    zq::Database& other;
    QStringList shown;
    QList<qint64> took;
    // Holds the refused writes' errors alone, so its positions do not match those of took.
    QStringList refusals;
};

TEST_F(NothingHeld, AnotherWorkstationWritesWhileAQuestionOrARefusalIsShown)
{
    // Both rows are written in every case, because a lock on the building would hinder others as
    // much as one on the project.
    const QString renameBuilding = QStringLiteral("UPDATE ZQ_EDIFICE_TABLE SET EDIFICE_NAME = '2号楼' WHERE EDIFICE_RECORD_ID = 'B1'");
    const QString renameProject = QStringLiteral("UPDATE ZQ_EDIFICE_PROJECT_TABLE SET PROJECT_NAME = '屋面' WHERE PROJECT_RECORD_ID = 'P1'");
    const QString note = ProjectDescriptor().NoteColumn;
    const struct {
        const char* name;
        QString at;
        QStringList writes;
        std::function<void(ScopedResponder&)> act;
    } cases[] = {
        {"the delete's question, over a project", QStringLiteral("请确认是否删除 ?"), {renameProject, renameBuilding},
         [&](ScopedResponder&) {
             // The project list is brought up first, since the delete button acts on the grid that
             // is shown.
             showProjects();
             QTest::mouseClick(manager().button_delete, Qt::LeftButton);
         }},
        {"the refused delete of a building with projects", QStringLiteral("有该物业的维修工程资料，该物业不能删除"),
         {renameBuilding, renameProject},
         [&](ScopedResponder&) {
             // On the building grid the current row is B1, which P1 keeps from being deleted.
             QTest::mouseClick(manager().RadioButton1, Qt::LeftButton);
             QTest::mouseClick(manager().button_delete, Qt::LeftButton);
         }},
        {"the project card's refused save", QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"),
         {renameBuilding, renameProject},
         [&](ScopedResponder& answers) {
             showProjects();
             answers.onDialog(OnProjectCard([&](TEditEdificeProjectForm& card) {
                 QTest::mouseClick(card.button_edit, Qt::LeftButton);
                 ASSERT_TRUE(card.CardQuery->Editing());
                 card.CardQuery->FieldByName(note).SetAsString(QStringLiteral("这里改的"));
                 // Verified meanwhile on the other workstation: the save is refused.
                 other.Exec(QStringLiteral("UPDATE ZQ_EDIFICE_PROJECT_TABLE SET STATUS = '已审核' WHERE PROJECT_RECORD_ID = 'P1'"));
                 QTest::mouseClick(card.button_save, Qt::LeftButton);
                 EXPECT_TRUE(card.CardQuery->Editing()) << "the edit stays for the clerk";
             }));
             QTest::mouseClick(manager().button_edit, Qt::LeftButton);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        took.clear();
        refusals.clear();
        // The window goes before its rows are replaced, so the next one reads the new P1 and
        // carries over no open edit.
        closeManager();
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_EDIFICE_PROJECT_TABLE"));
        // The case before may have deleted, renamed or verified the project, so each starts with
        // an unverified one of the same name.
        AddProject(QStringLiteral("P1"), QStringLiteral("B1"), QStringLiteral("外墙"));
        ScopedResponder answers;
        answers.onDialog(mwtest::ChooseFirstSort);
        // Called after the ScopedResponder has been made, so that this responder is the one in
        // force for messages while the other still answers the dialogs.
        writeWhileShown(c.at, c.writes);
        manager(false);
        c.act(answers);
        EXPECT_TRUE(shown.contains(c.at)) << shown.join(QLatin1Char('|')).toStdString();
        // Stops here if the writes did not run exactly once, which also keeps the index below
        // within both lists.
        ASSERT_EQ(took.size(), c.writes.size());
        for (int i = 0; i < took.size(); ++i) {
            SCOPED_TRACE(c.writes[i].toStdString());
            EXPECT_GE(took[i], 0) << refusals.join(QLatin1Char('|')).toStdString();
            // One second is half the lock timeout, so a write that had to wait and then got
            // through after 1.5 seconds fails as well.
            EXPECT_LT(took[i], 1000);
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_TABLE")), 1) << "the building with a project stays";
}

} // namespace

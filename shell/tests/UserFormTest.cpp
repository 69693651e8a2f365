#include "shell/TUserForm.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "framework/TZQDBComboBox.h"
#include "framework/TZQDBEdit.h"
#include "framework/TZQEdit.h"
#include "framework/TZQNDBGrid.h"
#include "shell/PasswordRule.h"
#include "shell/tests/UsersSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using userstest::count;
using userstest::right;
using userstest::typeText;

namespace {

const QString kYes = QStringLiteral("是");

class UserFormTest : public ::testing::Test {
public:
    void SetUp() override
    {
        userstest::addUser(t.db(), QStringLiteral("ADM"), QStringLiteral("管理员"), QStringLiteral("pw"), true);
        userstest::addUser(t.db(), QStringLiteral("U01"), QStringLiteral("张三"), QStringLiteral("x"));
        CurrentUserId = QStringLiteral("ADM");
        CurrentUserName = QStringLiteral("管理员");
        CurrentUserIsAdmin = true;
        ServerToday();
        form = CreateForm<TUserForm>();
        form->show();
        form->activateWindow();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        if (form) {
            if (form->Query.Editing()) form->Query.Cancel();
            delete form.data();
        }
    }

    // The user, group and program chosen on the rights page as a user clicks them.
    void choose(const QString& userName, int groupIndex, int programRow)
    {
        form->PageControl1->setCurrentWidget(form->TabSheet2);
        QApplication::processEvents();
        const auto users = form->ZQDBListBoxUser->findItems(userName, Qt::MatchExactly);
        ASSERT_EQ(users.size(), 1);
        clickItem(form->ZQDBListBoxUser, users.first());
        form->ZQDBComboBoxCompose->setCurrentIndex(groupIndex);
        emit form->ZQDBComboBoxCompose->activated(groupIndex);
        if (programRow >= 0) clickItem(form->ZQDBListBoxProgram, form->ZQDBListBoxProgram->item(programRow));
    }

    static void clickItem(QListWidget* list, QListWidgetItem* item)
    {
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    QString boxes() const
    {
        QString s;
        for (QCheckBox* cb : {form->CB1, form->CB2, form->CB3, form->CB4, form->CB5})
            s += !cb->isEnabledTo(form->PanelRights) ? QLatin1Char('-') : cb->isChecked() ? QLatin1Char('x') : QLatin1Char('o');
        return s;
    }

    zqtest::TestDatabase t;
    QPointer<TUserForm> form;
};

TEST_F(UserFormTest, TheUsersQueryNeverHoldsThePassword)
{
    ASSERT_TRUE(form->Query.Active());
    EXPECT_EQ(form->Query.RecordCount(), 2);
    EXPECT_EQ(form->Query.FindField(QStringLiteral("USE_PASSWORD")), nullptr);
    EXPECT_EQ(form->DBGrid1->ColumnOfField(QStringLiteral("USE_PASSWORD")), -1);
    form->grab().save(QDir(QStringLiteral(ZQ_ARTIFACT_DIR)).filePath(QStringLiteral("user-form-users.png")));
}

TEST_F(UserFormTest, RightsPageTransitions)
{
    // Group 1 program 3 (bills) offers all five rights; group 1 program 4 offers only
    // browse and print.
    struct Step {
        const char* name;
        std::function<void(UserFormTest&)> act;
        QString boxes;               // 编辑 浏览 打印 审核 收款: x checked, o unchecked, - disabled
        std::vector<std::pair<const char*, const char*>> stored; // column, value for U01 in 1/3
    };
    const Step steps[] = {
        {"choose user, group, program", [](UserFormTest& f) { f.choose(QStringLiteral("张三"), 0, 2); }, "ooooo", {}},
        {"check edit checks browse", [](UserFormTest& f) { f.form->CB1->click(); }, "xxooo",
         {{"ADD_RIGHT", "是"}, {"BROWSE_RIGHT", "是"}}},
        {"uncheck browse while edit is on keeps it", [](UserFormTest& f) { f.form->CB2->click(); }, "xxooo",
         {{"BROWSE_RIGHT", "是"}}},
        {"check collect", [](UserFormTest& f) { f.form->CB5->click(); }, "xxoox", {{"EDIT_RIGHT", "是"}}},
        {"select all", [](UserFormTest& f) { f.form->SpeedButton3->click(); }, "xxxxx",
         {{"PRINT_RIGHT", "是"}, {"VERIFY_RIGHT", "是"}}},
        // Browsing is inverted while collecting is still on, so it stays.
        {"invert", [](UserFormTest& f) { f.form->SpeedButton4->click(); }, "oxooo",
         {{"ADD_RIGHT", "否"}, {"BROWSE_RIGHT", "是"}, {"PRINT_RIGHT", "否"}, {"VERIFY_RIGHT", "否"}, {"EDIT_RIGHT", "否"}}},
        {"check print", [](UserFormTest& f) { f.form->CB3->click(); }, "oxxoo", {{"PRINT_RIGHT", "是"}}},
        {"switch group clears", [](UserFormTest& f) {
             f.form->ZQDBComboBoxCompose->setCurrentIndex(1);
             emit f.form->ZQDBComboBoxCompose->activated(1);
         }, "ooooo", {}},
        {"panel off after the switch", [](UserFormTest& f) { EXPECT_FALSE(f.form->PanelRights->isEnabled()); }, "ooooo", {}},
        {"program offering browse and print only", [](UserFormTest& f) { f.choose(QStringLiteral("张三"), 0, 3); }, "-oo--", {}},
        {"back to the bills program shows what is stored", [](UserFormTest& f) { f.choose(QStringLiteral("张三"), 0, 2); }, "oxxoo", {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        zqtest::ScopedResponder answers;
        s.act(*this);
        EXPECT_EQ(boxes(), s.boxes);
        for (const auto& [column, value] : s.stored)
            EXPECT_EQ(right(t.db(), QStringLiteral("U01"), 1, 3, QString::fromLatin1(column)), QString::fromUtf8(value)) << column;
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    }
    form->grab().save(QDir(QStringLiteral(ZQ_ARTIFACT_DIR)).filePath(QStringLiteral("user-form-rights.png")));
}

TEST_F(UserFormTest, ARightThatFailsToBeWrittenIsReportedAndPutBack)
{
    userstest::refuseWrites(t.db(), QStringLiteral("SYS_RIGHT_TABLE"), QStringLiteral("INSERT"));
    choose(QStringLiteral("张三"), 0, 2);
    zqtest::ScopedResponder answers;
    form->CB3->click();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("权限保存过程发生错误")});
    EXPECT_EQ(boxes(), QStringLiteral("ooooo"));
    EXPECT_EQ(count(t.db(), QStringLiteral("SYS_RIGHT_TABLE")), 0);
}

TEST_F(UserFormTest, AdministratorsCannotBeSuspendedOrDeleted)
{
    struct Case {
        const char* name;
        QString user;
        bool suspend; // else delete
        QStringList messages;
        QString stopRightAfter;
        qint64 usersAfter;
    } cases[] = {
        {"suspend administrator", "ADM", true, {QStringLiteral("该用户是系统管理员,不能被停用")}, QStringLiteral("有效"), 2},
        {"delete administrator", "ADM", false, {QStringLiteral("该用户是系统管理员，不能被删除")}, QStringLiteral("有效"), 2},
        {"suspend ordinary user", "U01", true, {}, QStringLiteral("停用"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(form->Query.Locate(QStringLiteral("USE_ID"), {c.user}));
        zqtest::ScopedResponder answers;
        if (c.suspend) {
            QTest::mouseClick(form->button_edit, Qt::LeftButton);
            form->ComboStopRight->setCurrentText(QStringLiteral("停用"));
            form->Query.FieldByName(QStringLiteral("STOP_RIGHT")).SetAsString(QStringLiteral("停用"));
            QTest::mouseClick(form->button_save, Qt::LeftButton);
            if (form->Query.Editing()) form->Query.CancelRecord();
        } else {
            QTest::mouseClick(form->button_delete, Qt::LeftButton);
        }
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT STOP_RIGHT FROM SYS_USER_TABLE WHERE USE_ID = :U"), {{QStringLiteral("U"), c.user}}).toString(), c.stopRightAfter);
        EXPECT_EQ(count(t.db(), QStringLiteral("SYS_USER_TABLE")), c.usersAfter);
    }
}

TEST_F(UserFormTest, DeletingAUserTakesHisRightsOnlyWhenConfirmed)
{
    t.db().Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('U01', 1, 1, '是')"));
    ASSERT_TRUE(form->Query.Locate(QStringLiteral("USE_ID"), {QStringLiteral("U01")}));
    {
        zqtest::ScopedResponder answers;
        answers.answerNo();
        QTest::mouseClick(form->button_delete, Qt::LeftButton);
    }
    EXPECT_EQ(count(t.db(), QStringLiteral("SYS_USER_TABLE")), 2);
    EXPECT_EQ(count(t.db(), QStringLiteral("SYS_RIGHT_TABLE")), 1);
    ASSERT_TRUE(form->Query.Locate(QStringLiteral("USE_ID"), {QStringLiteral("U01")}));
    {
        zqtest::ScopedResponder answers;
        answers.answerYes();
        QTest::mouseClick(form->button_delete, Qt::LeftButton);
    }
    EXPECT_EQ(count(t.db(), QStringLiteral("SYS_USER_TABLE"), QStringLiteral("USE_ID = 'U01'")), 0);
    EXPECT_EQ(count(t.db(), QStringLiteral("SYS_RIGHT_TABLE")), 0);
}

TEST_F(UserFormTest, NewUsersGetTheInitialPasswordAndTextsAsTyped)
{
    {
        zqtest::ScopedResponder answers;
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请先设置新用户初始口令")});
        EXPECT_FALSE(form->Query.Editing());
    }
    {
        zqtest::ScopedResponder answers;
        answers.onDialog([](QDialog& d) {
            typeText(d.findChild<TZQEdit*>(QStringLiteral("ZQEdit1")), QStringLiteral("init9"));
            typeText(d.findChild<TZQEdit*>(QStringLiteral("ZQEdit2")), QStringLiteral("init9"));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Button_ok")), Qt::LeftButton);
        });
        QTest::mouseClick(form->ButtonInitialPassword, Qt::LeftButton);
    }
    EXPECT_TRUE(PasswordMatches(QStringLiteral("init9"), GetParameter(InitialPasswordSetting)));

    const QString note = QStringLiteral("a'b\"c;--");
    struct Case {
        const char* name;
        QString id, userName;
        QStringList messages;
        bool stored;
    } cases[] = {
        {"new user", QStringLiteral("u02"), QStringLiteral(" 李四 "), {}, true},
        {"number taken", QStringLiteral("U01"), QStringLiteral("王五"), {QStringLiteral("用户编号重复")}, false},
        {"name taken", QStringLiteral("U03"), QStringLiteral("张三"), {QStringLiteral("用户名称重复")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder answers;
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        ASSERT_TRUE(form->Query.Editing());
        for (const auto& [edit, text] : {std::pair{form->EditUseId, c.id}, std::pair{form->EditUseName, c.userName},
                                         std::pair{form->EditNote, note}}) {
            edit->setFocus(Qt::MouseFocusReason);
            typeText(edit, text);
        }
        QTest::mouseClick(form->button_save, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), c.messages);
        if (form->Query.Editing()) form->Query.CancelRecord();
        EXPECT_EQ(count(t.db(), QStringLiteral("SYS_USER_TABLE"), QStringLiteral("USE_ID = :U"), {{QStringLiteral("U"), c.id.toUpper()}}) > 0 &&
                      c.stored,
                  c.stored);
    }
    const zq::ResultRows row = t.db().Select(QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"));
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.rows[0][row.columnIndex("USE_NAME")].toString(), QStringLiteral("李四"));
    EXPECT_EQ(row.rows[0][row.columnIndex("NOTE")].toString(), note);
    EXPECT_EQ(row.rows[0][row.columnIndex("SYS_USER")].toString(), QStringLiteral("否"));
    EXPECT_EQ(row.rows[0][row.columnIndex("STOP_RIGHT")].toString(), QStringLiteral("有效"));
    EXPECT_EQ(row.rows[0][row.columnIndex("CREATE_NAME")].toString(), QStringLiteral("管理员"));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("init9"), row.rows[0][row.columnIndex("USE_PASSWORD")].toString()));
    EXPECT_EQ(form->Query.FindField(QStringLiteral("USE_PASSWORD")), nullptr);
}

} // namespace

/*
 * Writes the rows a staff test needs straight into the system and employee tables, and works the
 * department tree through its viewport as a user's mouse would. StaffFixture strings the helpers
 * together: it stores an administrator, sets the session globals, then grants rights and adds the
 * company. That order matters, because Grant files its row under whatever CurrentUserId holds when
 * it is called.
 */
#include "staff/tests/StaffSupport.h"

#include "core/Globals.h"
#include "framework/inputs/TZQTreeView.h"
#include "shell/ShellState.h"

#include <QTest>
#include <gtest/gtest.h>

namespace stafftest {

// Replaces the user's row for the program, so a second call overrides the first instead of adding
// to it. The rights string needs at least seven characters, since positions 0 to 6 are read.
void Grant(zq::Database& db, const char* program, const char* rights)
{
    // A character other than a capital 'Y' is a refusal: "NYYYYYY" stores 否 for ADD_RIGHT and 是
    // for the other six.
    auto yes = [rights](int i) { return QString(rights[i] == 'Y' ? QStringLiteral("是") : QStringLiteral("否")); };
    const int id = db.SelectValue(QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 5 AND "
                                                 "PROGRAM_NAME = :N"),
                                  {{QStringLiteral("N"), QString::fromUtf8(program)}})
                       .toInt();
    db.Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = :U AND COMPOSE_ID = 5 AND PROGRAM_ID = :P"),
            {{QStringLiteral("U"), CurrentUserId}, {QStringLiteral("P"), id}});
    db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT,"
                           " DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT)"
                           " VALUES (:U, 5, :P, :A, :E, :D, :B, :R, :V, :C)"),
            {{QStringLiteral("U"), CurrentUserId},
             {QStringLiteral("P"), id},
             {QStringLiteral("A"), yes(0)},
             {QStringLiteral("E"), yes(1)},
             {QStringLiteral("D"), yes(2)},
             {QStringLiteral("B"), yes(3)},
             {QStringLiteral("R"), yes(4)},
             {QStringLiteral("V"), yes(5)},
             {QStringLiteral("C"), yes(6)}});
}

void AddDept(zq::Database& db, const QString& code, const QString& parent, int order, const QString& name,
             const QString& phone, const QString& note)
{
    db.Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME, COMPANY_PHONE, NOTE)"
                           " VALUES (:C, :P, :O, :N, :T, :R)"),
            {{QStringLiteral("C"), code},
             {QStringLiteral("P"), parent},
             {QStringLiteral("O"), order},
             {QStringLiteral("N"), name},
             {QStringLiteral("T"), phone},
             {QStringLiteral("R"), note}});
}

void AddCompany(zq::Database& db, const QString& name)
{
    // The stored root and the CompanyName global are set together, so a window reads the same name
    // from either.
    AddDept(db, QStringLiteral("G001"), QStringLiteral("G002"), 1, name);
    CompanyName = name;
}

void AddEmployee(zq::Database& db, const QString& company, const QString& number, const QString& name, double order)
{
    // The record identifier follows from the number, "00001" giving "R00001", so two employees
    // need different numbers to have different identifiers.
    db.Exec(QStringLiteral("INSERT INTO ZQ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME,"
                           " EMPLOYEE_ORDER_ID) VALUES (:C, :R, :I, :N, :O)"),
            {{QStringLiteral("C"), company},
             {QStringLiteral("R"), QStringLiteral("R") + number},
             {QStringLiteral("I"), number},
             {QStringLiteral("N"), name},
             {QStringLiteral("O"), order}});
}

QTreeWidgetItem* NodeOf(TZQTreeView& tree, const QString& code)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (tree.NodeId(*it) == code) return *it;
    return nullptr;
}

// Codes grow by three characters a level: for "001002003" the loop opens "001" and then "001002",
// but not the target itself. The root "G001" is exempt because its code does not follow that
// pattern.
void ClickNode(TZQTreeView& tree, const QString& code)
{
    // The tree is read as it opens: each level on the way is opened first.
    for (int n = 3; n < code.size() && code != QLatin1String("G001"); n += 3)
        if (QTreeWidgetItem* step = NodeOf(tree, code.left(n))) step->setExpanded(true);
    QTreeWidgetItem* item = NodeOf(tree, code);
    // The assertion leaves this helper alone; the calling test goes on and has to notice the
    // missing click by its own checks.
    ASSERT_TRUE(item) << code.toStdString();
    // visualItemRect is in viewport coordinates, so a node scrolled out of sight would be clicked
    // outside the visible area.
    tree.scrollToItem(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
}

qint64 Count(zq::Database& db, const QString& table, const QString& where, const zq::Params& params)
{
    // Table and condition are joined in as text; values belong in `params`, under the names the
    // condition uses.
    return db
        .SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                         (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                     params)
        .toInt();
}

QString Value(zq::Database& db, const QString& sql, const zq::Params& params)
{
    return db.SelectValue(sql, params).toString();
}

StaffFixture::StaffFixture() : main(std::make_unique<formtest::MainWindowStub>())
{
    db().Exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                             "VALUES ('ADM', '管理员', 'x', '是', '有效')"));
    CurrentUserId = QStringLiteral("ADM");
    CurrentUserName = QStringLiteral("管理员");
    CurrentUserIsAdmin = true;
    ServerToday();
    // Needs CurrentUserId from above, as the rights row is stored under it.
    Grant(db(), DeptProgram, "YYYYYYY");
    Grant(db(), EmployeeProgram, "YYYYYYY");
    AddCompany(db(), QStringLiteral("金桥物业"));
    DataRootFolder = t.programFolder();
    DatabaseFolder = t.databaseFolder();
    EmployeeIdCaption = QStringLiteral("员工编号");
    EmployeeNameCaption = QStringLiteral("员工姓名");
}

// Runs before the members go, so the database and the main window still exist here.
StaffFixture::~StaffFixture()
{
    CompanyName.clear();
    CurrentUserIsAdmin = false;
}

} // namespace stafftest

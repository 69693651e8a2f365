#pragma once

#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QString>

class QTreeWidgetItem;
class TZQTreeView;

#include <memory>

namespace stafftest {

// The rights of the logged-on user in the two staff programs, seven characters of 'Y'
// or 'N' in the order of the right columns (add, edit, delete, browse, print, verify,
// currency).
void Grant(zq::Database& db, const char* program, const char* rights);
inline const char* const DeptProgram = "单位部门资料录入编辑";
inline const char* const EmployeeProgram = "单位员工资料录入编辑";

// A department row under its parent.
void AddDept(zq::Database& db, const QString& code, const QString& parent, int order, const QString& name,
             const QString& phone = {}, const QString& note = {});
// The company root "G001", as the enrolment writes it.
void AddCompany(zq::Database& db, const QString& name);
// An employee of a department; the record identifier is "R" + the number.
void AddEmployee(zq::Database& db, const QString& company, const QString& number, const QString& name,
                 double order = 0);

// The node of a department tree with that code, among the nodes read so far; null for none.
QTreeWidgetItem* NodeOf(TZQTreeView& tree, const QString& code);
// Opens the levels on the way to the node and clicks it, as a user does.
void ClickNode(TZQTreeView& tree, const QString& code);

qint64 Count(zq::Database& db, const QString& table, const QString& where = {}, const zq::Params& params = {});
QString Value(zq::Database& db, const QString& sql, const zq::Params& params = {});

// One test's database with a logged-on administrator ("ADM", 管理员) holding every right
// in both staff programs, the company "金桥物业" and a main-window stand-in.
class StaffFixture {
public:
    StaffFixture();
    ~StaffFixture();

    zq::Database& db() { return t.db(); }

    zqtest::TestDatabase t;
    std::unique_ptr<formtest::MainWindowStub> main;
};

} // namespace stafftest

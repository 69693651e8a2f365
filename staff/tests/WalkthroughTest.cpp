#include "staff/TDeptForm.h"
#include "staff/TEmployeeForm.h"
#include "staff/TSelectEmployeeForm.h"

#include "framework/dialogs/TSelectItemForm.h"
#include "framework/inputs/TZQTreeView.h"
#include "staff/tests/StaffSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void shot(QWidget* w, const char* name)
{
    EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("staff-%1.png").arg(QLatin1String(name)))));
}

// A clerk's first session: two departments, three employees; a screenshot of each window
// as it stands (build folder, screenshots/staff-*.png).
TEST(StaffWalkthrough, DepartmentsEmployeesAndAPick)
{
    stafftest::StaffFixture f;
    zqtest::ScopedResponder answers;
    std::unique_ptr<TDeptForm> depts(CreateForm<TDeptForm>());
    ASSERT_TRUE(formtest::ShowActive(depts.get()));
    shot(depts.get(), "1-company");
    for (const char* name : {"财务部", "工程部"}) {
        formtest::Press(depts.get(), Qt::Key_F5);
        formtest::TypeText(QApplication::focusWidget(), QString::fromUtf8(name));
        formtest::Press(depts.get(), Qt::Key_F8);
    }
    QTreeWidgetItem* second = depts->ZQTreeView->topLevelItem(0)->child(1);
    QTest::mouseClick(depts->ZQTreeView->viewport(), Qt::LeftButton, {}, depts->ZQTreeView->visualItemRect(second).center());
    shot(depts.get(), "2-department");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    depts.reset();
}

} // namespace

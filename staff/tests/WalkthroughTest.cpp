/*
 * Walks one clerk's session through the real staff windows, where the result of one step is the
 * input of the next: departments, employees filed in them, a picture, a move and finally a pick.
 * Modal windows block the call that opens them, so the answer to each is queued before the key or
 * click that brings it up. Checks read the database directly between steps. The order of steps
 * cannot be changed freely, as the last pick depends on the earlier move.
 */
#include "staff/TDeptForm.h"
#include "staff/TEditEmployeeForm.h"
#include "staff/TEmployeeForm.h"
#include "staff/TSelectDeptForm.h"
#include "staff/TSelectEmployeeForm.h"

#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/FindValuePickers.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "staff/tests/StaffSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using stafftest::ClickNode;
using stafftest::Count;
using stafftest::Value;

// A picture that cannot be written fails the test but does not stop the walk. The name "1-company"
// becomes staff-1-company.png.
void shot(QWidget* w, const char* name)
{
    EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("staff-%1.png").arg(QLatin1String(name)))));
}

void typeInto(QWidget* input, const QString& text)
{
    input->setFocus();
    formtest::TypeText(input, text);
}

// A clerk's first session: two departments, three employees, one with a picture; one
// moved to the other department; one picked by another module. A screenshot of each
// window as it stands (build folder, screenshots/staff-*.png).
TEST(StaffWalkthrough, DepartmentsEmployeesAPictureAMoveAndAPick)
{
    // Declared first and so destroyed last: the windows and the responder are gone before the
    // database is.
    stafftest::StaffFixture f;
    zqtest::ScopedResponder answers;

    // The departments.
    std::unique_ptr<TDeptForm> depts(CreateForm<TDeptForm>());
    ASSERT_TRUE(formtest::ShowActive(depts.get()));
    shot(depts.get(), "1-company");
    // F5 starts a new department and F8 saves it. No code is typed; the later steps rely on 财务部
    // receiving "001" and 工程部 "002".
    for (const char* name : {"财务部", "工程部"}) {
        formtest::Press(depts.get(), Qt::Key_F5);
        typeInto(depts->ZQDBEditDeptName, QString::fromUtf8(name));
        formtest::Press(depts.get(), Qt::Key_F8);
    }
    ClickNode(*depts->ZQTreeView, QStringLiteral("002"));
    shot(depts.get(), "2-department");
    depts.reset();
    // The company root counts too: one root and two departments make 3.
    ASSERT_EQ(Count(f.db(), QStringLiteral("SYS_COMPANY_TABLE")), 3);

    // The register, its order chosen by the employees' numbers.
    answers.onDialog([](QDialog& d) {
        shot(&d, "3-order");
        auto& list = dynamic_cast<TSelectItemQueryForm&>(d);
        list.RadioGroup->SetItemIndex(1);
        list.Button_ok->click();
    });
    // The order window is answered while the register is being opened, which is why its answer was
    // queued first.
    std::unique_ptr<TEmployeeForm> staff(CreateForm<TEmployeeForm>());
    ASSERT_TRUE(formtest::ShowActive(staff.get()));
    struct Person {
        const char* dept;
        const char* number;
        const char* name;
    };
    const Person people[] = {{"001", "00001", "张会计"}, {"001", "00002", "李出纳"}, {"002", "00003", "赵工"}};
    for (const Person& p : people) {
        // The node clicked decides the department of the employee added next, so it comes before
        // F5.
        ClickNode(*staff->ZQTreeView, QString::fromLatin1(p.dept));
        // Capturing `p` by reference is sound because the card runs inside the F5 press below,
        // within the same turn of the loop.
        answers.onDialog([&](QDialog& d) {
            auto& card = dynamic_cast<TEditEmployeeForm&>(d);
            ASSERT_TRUE(formtest::ShowActive(&card));
            typeInto(card.KeyEditor, QString::fromLatin1(p.number));
            typeInto(card.NameEditor, QString::fromUtf8(p.name));
            // The field is filled in if the card has an editor for it; without one the walk goes
            // on.
            if (auto* sex = card.Editor(QStringLiteral("ZQDBComboEdit_EMPLOYEE_TEXT_FIELD1")))
                typeInto(sex, QStringLiteral("男"));
            if (QLatin1String(p.number) == QLatin1String("00003")) shot(&card, "4-card");
            formtest::Press(&card, Qt::Key_F8);
            // F8 must have ended the edit before F12 closes the card, otherwise the employee would
            // not be stored yet.
            EXPECT_FALSE(card.CardQuery->Editing());
            formtest::Press(&card, Qt::Key_F12);
        });
        formtest::Press(staff.get(), Qt::Key_F5);
    }
    EXPECT_EQ(Count(f.db(), QStringLiteral("ZQ_EMPLOYEE_TABLE")), 3);
    // The company root is chosen so that the picture of the register is not tied to the department
    // clicked last.
    ClickNode(*staff->ZQTreeView, QStringLiteral("G001"));
    shot(staff.get(), "5-register");

    // A picture of the engineer.
    QTemporaryDir sources;
    const QString photo = QDir(sources.path()).filePath(QStringLiteral("赵工.jpg"));
    {
        QImage image(120, 160, QImage::Format_RGB32);
        image.fill(QColor(80, 140, 200));
        ASSERT_TRUE(image.save(photo, "JPEG"));
    }
    // The picture is filed under the register's current row, so the engineer has to be that row
    // first.
    ASSERT_TRUE(staff->Query.Locate(QStringLiteral("EMPLOYEE_ID"), {zq::Value(QStringLiteral("00003"))}));
    // Three windows open inside one another here: the picture list, the picture card and the file
    // dialog. Each answer queues the next one just before the press that opens it.
    answers.onDialog([&](QDialog& d) {
        auto& list = dynamic_cast<TSelectAttachmentForm&>(d);
        ASSERT_TRUE(formtest::ShowActive(&list));
        answers.onDialog([&](QDialog& c) {
            auto& card = dynamic_cast<TEditAttachmentForm&>(c);
            ASSERT_TRUE(formtest::ShowActive(&card));
            answers.onDialog([&](QDialog& dialog) {
                static_cast<QFileDialog&>(dialog).selectFile(photo);
                dialog.accept();
            });
            card.ZQDBComboEdit1->ButtonClick();
            shot(&card, "6-picture-card");
            // Saves if the card is still in edit after the file was chosen; a card already
            // browsing is simply closed.
            if (card.CardQuery->Editing()) formtest::Press(&card, Qt::Key_F8);
            formtest::Press(&card, Qt::Key_F12);
        });
        QTest::mouseClick(list.button_add, Qt::LeftButton);
        shot(&list, "7-picture-list");
        formtest::Press(&list, Qt::Key_F12);
    });
    QTest::mouseClick(staff->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(Count(f.db(), QStringLiteral("ZQ_EMPLOYEE_MASTER_PICTURE_TABLE")), 1);

    // The cashier moves to the engineering department.
    ASSERT_TRUE(staff->Query.Locate(QStringLiteral("EMPLOYEE_ID"), {zq::Value(QStringLiteral("00002"))}));
    answers.onDialog([](QDialog& d) {
        auto& picker = dynamic_cast<TSelectDeptForm&>(d);
        ASSERT_TRUE(formtest::ShowActive(&picker));
        ClickNode(*picker.ZQTreeView, QStringLiteral("002"));
        shot(&d, "8-move");
        QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
    });
    QTest::mouseClick(staff->button_check, Qt::LeftButton);
    EXPECT_EQ(Value(f.db(), QStringLiteral("SELECT COMPANY_ID FROM ZQ_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = '00002'")),
              QStringLiteral("002"));
    shot(staff.get(), "9-moved");
    // The register is closed before the picker opens, so the pick reads what was stored and not
    // what that window held.
    staff.reset();

    // Another module picks the engineer.
    std::unique_ptr<TRowPicker> picker = CreateRowPicker(QStringLiteral("SelectEmployeeForm"), nullptr);
    ASSERT_TRUE(picker);
    answers.onDialog([&](QDialog& d) {
        auto& window = dynamic_cast<TSelectEmployeeForm&>(d);
        ASSERT_TRUE(formtest::ShowActive(&window));
        ClickNode(*window.ZQTreeView, QStringLiteral("002"));
        shot(&d, "10-pick");
        // After the move, "002" holds 00002 and 00003. Sorted by number, 00002 is the first row,
        // so F3 takes the cashier and not the engineer.
        QTest::keyClick(window.DBGrid, Qt::Key_F3);
    });
    QString value, id;
    PickEmployeeName(*picker, value, id);
    EXPECT_EQ(value, QStringLiteral("李出纳")) << "the first of 工程部 by number: the moved cashier";
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    // An answer left in the queue would mean that an expected window did not open.
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace

/*
 * Answers for the dialogs the designer opens, and helpers that show the window and work its grid
 * by mouse. An answer is a function that is queued in the responder and later receives the dialog
 * that came up; it casts it to the expected type, so a wrong dialog throws. Queue an answer before
 * the click that opens its dialog.
 */
#include "reports/tests/DesignerTestSupport.h"

#include "framework/dialogs/TSelectItemForm.h"
#include "framework/inputs/TZQEdit.h"
#include "reports/DesignerDialogs.h"
#include "reports/TReportControl.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zq::reports::test {

// Options count from 1, and 0 leaves the list without choosing. When shown is given it receives
// the option texts, and must live until the dialog has run.
Answer ChooseOption(int n, QStringList* shown)
{
    return [n, shown](QDialog& d) {
        auto& list = dynamic_cast<TSelectItemQueryForm&>(d);
        if (shown) {
            shown->clear();
            for (const QRadioButton* b : list.findChildren<QRadioButton*>())
                *shown << b->text();
        }
        if (n == 0) {
            d.reject();
            return;
        }
        list.RadioGroup->SetItemIndex(n - 1);
        QTest::mouseClick(list.Button_ok, Qt::LeftButton);
    };
}

Answer NewTableOf(const QString& rows, const QString& columns)
{
    return [rows, columns](QDialog& d) {
        auto& table = dynamic_cast<TfrmNewTable&>(d);
        // Emptied first, as typed keys would otherwise be added to what the boxes hold.
        table.Edit1->clear();
        table.Edit2->clear();
        QTest::keyClicks(table.Edit1, rows);
        QTest::keyClicks(table.Edit2, columns);
        QTest::mouseClick(table.BitBtn1, Qt::LeftButton);
    };
}

// An empty title stands for a user who leaves the dialog by its close button.
Answer TitleOf(const QString& title)
{
    return [title](QDialog& d) {
        auto& t = dynamic_cast<TSavePrintTableForm&>(d);
        if (title.isEmpty()) {
            QTest::mouseClick(t.Button_Close, Qt::LeftButton);
            return;
        }
        t.ZQEdit1->setText(title);
        QTest::keyClick(&t, Qt::Key_F3);
    };
}

Answer FileOf(const QString& path)
{
    return [path](QDialog& d) {
        auto& files = dynamic_cast<QFileDialog&>(d);
        files.selectFile(path);
        // Called through QDialog, because accept() is protected in QFileDialog; the virtual call
        // still reaches it.
        d.accept();
    };
}

Answer PressButton(QMessageBox::StandardButton button, QString* text)
{
    return [button, text](QDialog& d) {
        auto& box = dynamic_cast<QMessageBox&>(d);
        if (text)
            *text = box.windowTitle() + QLatin1Char('|') + box.text();
        // The box must offer this button, since button() returns null for one it lacks. The text
        // is copied before the click ends the box.
        box.button(button)->click();
    };
}

Answer Cancel()
{
    return [](QDialog& d) { d.reject(); };
}

std::unique_ptr<TCreportForm> ShowDesigner(const QString& folder, const QString& table)
{
    std::unique_ptr<TCreportForm> form(CreateForm<TCreportForm>());
    // Everything is set before show(), so the window first appears with its fields and target
    // known.
    form->PrintIndex = QStringLiteral("TestForm");
    form->PrintType = QStringLiteral("M");
    form->TemplateFolder = folder;
    form->TemplateTable = table;
    form->PrintFields = {{QStringLiteral("NAME"), QStringLiteral("户名"), QStringLiteral("M"), true, true},
                         {QStringLiteral("AMOUNT"), QStringLiteral("应收金额"), QStringLiteral("M"), true, false}};
    form->Session.UserName = QStringLiteral("测试员");
    form->Session.DateText = QStringLiteral("2024-05-06");
    form->show();
    WorkIn(*form);
    return form;
}

void WorkIn(TCreportForm& form)
{
    // A maximized window would not take the fixed size that the zoom tests count on.
    form.setWindowState(Qt::WindowNoState);
    form.resize(1200, 1300);
    // Active, as a window the user works in: its shortcuts take the keys.
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
}

QPoint CellPoint(const TReportControl& grid, const TReportCell* cell)
{
    const QRect r = cell->CellRect.ToQRect();
    // Cell rectangles are in unscaled page units: a centre at 200 is clicked at 200 * 90 / 100 =
    // 180 when the zoom is 90.
    return r.center() * grid.Zoom / 100;
}

void ClickCell(TReportControl& grid, const TReportCell* cell)
{
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, CellPoint(grid, cell));
}

void DragCells(TReportControl& grid, const TReportCell* from, const TReportCell* to)
{
    const QPoint a = CellPoint(grid, from);
    const QPoint b = CellPoint(grid, to);
    QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, a);
    // A stop halfway makes the movement a drag and not a jump.
    QTest::mouseMove(&grid, (a + b) / 2);
    QTest::mouseMove(&grid, b);
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, b);
}

void MakeTable(TCreportForm& form, zqtest::ScopedResponder& answers, int rows, int columns)
{
    answers.onDialog(NewTableOf(QString::number(rows), QString::number(columns)));
    QTest::mouseClick(form.SpeedButton23, Qt::LeftButton);
}

} // namespace zq::reports::test

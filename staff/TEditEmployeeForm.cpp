#include "staff/TEditEmployeeForm.h"

#include "core/MessageBoxes.h"
#include "core/TZQQuery.h"
#include "core/TreeCodes.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "recordcard/RecordCardLists.h"
#include "shell/ShellState.h"
#include "staff/EmployeeCard.h"
#include "staff/EmployeeRecords.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

const QString Undefined = QStringLiteral("未定义");
constexpr int ParkedTop = 1000;
constexpr int NoteBottomTop = 110;

} // namespace

TEditEmployeeForm::TEditEmployeeForm(QWidget* parent) : TEditRecordCardForm(EmployeeCard(), parent)
{
    // Centred on the main window both ways at every show, as the repair card.
    ZQChild->ShowTop = -1;
    DesignSize = QSize(807, 250);
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    // The position among the employees, beside the buttons: edited with the row, never
    // reached by Tab.
    Label22 = new QLabel(QStringLiteral("排列序号"), Panel2);
    Label22->setObjectName(QStringLiteral("Label22"));
    Label22->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZQDBEdit1 = new TZQDBEdit(Panel2);
    ZQDBEdit1->setObjectName(QStringLiteral("ZQDBEdit1"));
    ZQDBEdit1->SetEditType(etInteger);
    ZQDBEdit1->SetMaxLength(8);
    ZQDBEdit1->setFixedWidth(135);
    ZQDBEdit1->setFocusPolicy(Qt::ClickFocus);
    // The order input at the left of the button panel, the buttons in two rows beside it: in
    // one row with the input they would not fit the card's 807.
    delete Panel2->layout();
    Panel2->setMinimumSize(807, 72);
    const int labelWidth = std::max(48, Label22->sizeHint().width());
    Label22->setGeometry(60 - labelWidth, 4, labelWidth, 16);
    ZQDBEdit1->setGeometry(62, 2, 135, 20);
    QPushButton* const upper[] = {Button_add, button_edit, button_delete, button_save, button_cancel};
    QPushButton* const lower[] = {button1_first, button1_prior, button1_next, button1_last, button_close};
    for (int i = 0; i < 5; ++i) {
        upper[i]->setGeometry(216 + 75 * i, 9, 75, 27);
        lower[i]->setGeometry(216 + 75 * i, 37, 75, 27);
    }
    NameEditor = qobject_cast<TZQDBEdit*>(Editor(QStringLiteral("ZQDBEdit_EMPLOYEE_NAME")));
}

void TEditEmployeeForm::FormCreate()
{
    TEditRecordCardForm::FormCreate();
    ZQChild->RestoreTop = 160;
}

QString TEditEmployeeForm::CaptionText() const { return QStringLiteral("员工资料录入编辑窗口"); }

QString TEditEmployeeForm::RowDepartment() const
{
    if (!CardQuery || !CardQuery->Active() || CardQuery->IsEmpty()) return {};
    const QString code = CardQuery->FieldByName(QStringLiteral("COMPANY_ID")).AsString();
    return code.isEmpty() ? QString() : CompanyNamePath(code);
}

QString TEditEmployeeForm::HeaderText() const { return ZQ3DLabel1->Caption(); }

void TEditEmployeeForm::setHeader(const QString& text)
{
    ZQ3DLabel1->SetCaption(text);
    ZQ3DLabel1->resize(777, ZQ3DLabel1->height());
    ZQ3DLabel1->SetAlignment(Qt::AlignHCenter);
}

template <class Step>
void TEditEmployeeForm::keepingHeader(Step step)
{
    const QString header = HeaderText();
    struct Back {
        TEditEmployeeForm* f;
        QString text;
        ~Back() { f->setHeader(text); }
    } back{this, header};
    step();
}

void TEditEmployeeForm::FormShow()
{
    TEditRecordCardForm::FormShow();
    ZQDBEdit1->SetDataSet(CardQuery);
    ZQDBEdit1->SetDataField(QStringLiteral("EMPLOYEE_ORDER_ID"));
    keepSlotTwoForTheName();
    placeNoteRow();
    const QString department = RowDepartment();
    setHeader(department.isEmpty() ? CompanyDeptName : department);
}

void TEditEmployeeForm::keepSlotTwoForTheName()
{
    // Slot 2 is the name's: an editor another row put there waits out of sight, bound.
    const QRect slot2 = SlotGeometry(2);
    for (QWidget* e : Panel3->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (e == NameEditor || e == KeyEditor || qobject_cast<QLabel*>(e)) continue;
        if (e->pos() != slot2.topLeft()) continue;
        e->move(e->x(), ParkedTop);
        e->setFocusPolicy(Qt::NoFocus);
    }
    if (QLabel* label = SlotLabel(2)) {
        const QString caption = RecordCardCaptions(EmployeeCard()).value(QStringLiteral("EMPLOYEE_NAME"), EmployeeNameCaption);
        label->setText(caption.isEmpty() ? EmployeeNameCaption : caption);
        label->setVisible(true);
    }
}

void TEditEmployeeForm::placeNoteRow()
{
    QLabel* noteLabel = SlotLabel(Descriptor().LastSlot());
    if (!NoteEditor || !noteLabel || noteLabel->text() == Undefined) return;
    auto rowEmpty = [this](int row) {
        for (int n = 4 * (row - 1) + 1; n <= 4 * row; ++n)
            if (const QLabel* label = SlotLabel(n); label && label->text() != Undefined) return false;
        return true;
    };
    // The note takes the first empty row under a used one, looking from the bottom up to
    // row 3, else row 2 when rows 2 and 3 are both empty; row 1 holds the key and the name.
    int top = NoteBottomTop;
    bool decided = false;
    for (int k = 5; k >= 3 && !decided; --k) {
        if (rowEmpty(k) && !rowEmpty(k - 1)) {
            top = 10 + 20 * (k - 1);
            decided = true;
        }
    }
    if (!decided && rowEmpty(2) && rowEmpty(3)) top = 30;
    NoteEditor->move(63, top);
    noteLabel->move(noteLabel->x(), top + 4);
}

void TEditEmployeeForm::Button_addClick(QObject* Sender)
{
    TEditRecordCardForm::Button_addClick(Sender);
    TZQQuery& q = card();
    if (q.State() != zq::DatasetState::Insert) return;
    setHeader(CompanyDeptName);
    q.FieldByName(QStringLiteral("COMPANY_ID")).SetAsString(CompanyId);
    if (zq::Field* name = q.FindField(QStringLiteral("COMPANY_DEPT_NAME"))) name->SetAsString(CompanyDeptName);
    KeyEditor->setFocus();
}

void TEditEmployeeForm::button_saveClick(QObject* Sender)
{
    TZQQuery& q = card();
    if (!q.Editing()) return;
    // The text being typed reaches the row before the checks read it.
    if (!LeaveCardInputs()) return;
    const bool keyEmpty = KeyEditor->text().trimmed().isEmpty();
    if (!keyEmpty && NameEditor && NameEditor->text().trimmed().isEmpty() &&
        q.FieldByName(QStringLiteral("EMPLOYEE_NAME")).AsString().trimmed().isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入") + EmployeeNameCaption);
        NameEditor->setFocus();
        return;
    }
    keepingHeader([&] { TEditRecordCardForm::button_saveClick(Sender); });
}

void TEditEmployeeForm::button_deleteClick(QObject*)
{
    // The register's delete: the employee with the rows of the documents and pictures.
    keepingHeader([&] { DeleteEmployee(card()); });
}

void TEditEmployeeForm::button_cancelClick(QObject* Sender)
{
    keepingHeader([&] { TEditRecordCardForm::button_cancelClick(Sender); });
}

void TEditEmployeeForm::button1_firstClick(QObject* Sender)
{
    TEditRecordCardForm::button1_firstClick(Sender);
    setHeader(RowDepartment());
}

void TEditEmployeeForm::button1_priorClick(QObject* Sender)
{
    TEditRecordCardForm::button1_priorClick(Sender);
    setHeader(RowDepartment());
}

void TEditEmployeeForm::button1_nextClick(QObject* Sender)
{
    TEditRecordCardForm::button1_nextClick(Sender);
    setHeader(RowDepartment());
}

void TEditEmployeeForm::button1_lastClick(QObject* Sender)
{
    TEditRecordCardForm::button1_lastClick(Sender);
    setHeader(RowDepartment());
}

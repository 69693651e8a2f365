/*
 * Lets the user pick an employee, or a department when SelectDept is set, from a tree beside a
 * list. FormCreate prepares the column rules and the fixed parts of the statement; FormShow builds
 * the tree if needed and loads the list; after that a node change or the check box reloads it
 * through LoadEmployees. LoadedCompanyId remembers which department the open list belongs to, so
 * an unchanged one is not queried again, and SkipTreeLoad holds back loads while the first
 * selection is being made. EmployeePicker wraps the window for other modules, which get it through
 * the registrar.
 */
#include "staff/TSelectEmployeeForm.h"

#include "core/Colors.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/TreeCodes.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "shell/ShellState.h"
#include "staff/StaffRules.h"
#include "staff/StaffTree.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString Root = QStringLiteral("G001");

TFieldsData column(const QString& field, const QString& caption, bool shown, int width = 0)
{
    return staffrules::Column(field, caption, QStringLiteral("C"), false, shown, width);
}

// Placeholder items are left out, so a root holding nothing but a placeholder counts as 1, which
// FormShow treats as a bare root. The const_cast is there because QTreeWidgetItemIterator takes a
// non-const tree; the loop only reads.
int nodeCount(const TZQTreeView& tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(const_cast<TZQTreeView*>(&tree)); *it; ++it)
        if (!TZQTreeView::IsPlaceholder(*it)) ++n;
    return n;
}

// The employee picker as other modules keep it.
class EmployeePicker : public TRowPicker {
public:
    explicit EmployeePicker(QWidget* owner)
    {
        form_ = new TSelectEmployeeForm(owner);
        form_->Create();
    }
    // The form is also a child of the owner widget. If the owner has already destroyed it, the
    // QPointer is null and the delete does nothing, so it is not freed twice.
    ~EmployeePicker() override { delete form_.data(); }
    QDialog& Window() override
    {
        // The same form serves every pick, so the mode is set again each time: this picker needs
        // an employee row, not just a node.
        form_->SelectDept = false;
        return *form_;
    }
    QString ChosenText(const QString& column) const override
    {
        const zq::Dataset& list = form_->EmployeeList;
        // A closed or empty list and an unknown column all give an empty string, so a caller
        // cannot tell these cases apart from an empty field.
        if (!list.Active() || list.IsEmpty()) return {};
        const zq::Field* f = list.FindField(column);
        return f ? f->AsString() : QString();
    }

private:
    QPointer<TSelectEmployeeForm> form_;
};

const ModulePickerRegistrar pickerRegistrar(QStringLiteral("SelectEmployeeForm"), [](const TWindowContext& c) {
    return std::unique_ptr<TModulePicker>(std::make_unique<EmployeePicker>(c.Owner));
});

} // namespace

TSelectEmployeeForm::TSelectEmployeeForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SelectEmployeeForm"));
    setWindowTitle(QStringLiteral("人员选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(700, 450);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    ZQTreeView = new TZQTreeView(this);
    ZQTreeView->setObjectName(QStringLiteral("ZQTreeView"));
    ZQTreeView->setFixedWidth(272);
    ZQTreeView->setRootIsDecorated(false);
    ZQTreeView->setCursor(Qt::PointingHandCursor);
    ZQTreeView->setIndentation(19);
    ZQTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stafftree::SetImages(*ZQTreeView);
    top->addWidget(ZQTreeView);
    DBGrid = new TZQNDBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    top->addWidget(DBGrid, 1);
    outer->addLayout(top, 1);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setFixedHeight(41);
    auto* row = new QHBoxLayout(strip);
    CheckBox1 = new QCheckBox(QStringLiteral("不显示下级部门人员记录"), strip);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    row->addWidget(CheckBox1);
    row->addStretch(1);
    Button_OK = new QPushButton(QStringLiteral("确认[F3]"), strip);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setAutoDefault(false);
    Button_Cancel = new QPushButton(QStringLiteral("关闭[F12]"), strip);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    Button_Cancel->setAutoDefault(false);
    row->addWidget(Button_OK);
    row->addWidget(Button_Cancel);
    outer->addWidget(strip);

    EmployeeList.Name = QStringLiteral("EmployeeList");
    EmployeeList.CachedUpdates = true;
    EmployeeList.SqlType = urStandard;
    BindClick(Button_OK, [this](QObject*) { Button_OKClick(); });
    BindClick(Button_Cancel, [this](QObject*) { Button_CancelClick(); });
    // clicked follows the user's action, while a setChecked call from code does not emit it and so
    // would not reload the list.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Guarded(this, [this] { CheckBox1Click(); }); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { DBGridDblClick(); });
    // The window sees every key before its controls.
    for (QWidget* w : {static_cast<QWidget*>(ZQTreeView), static_cast<QWidget*>(DBGrid), static_cast<QWidget*>(CheckBox1),
                       static_cast<QWidget*>(Button_OK), static_cast<QWidget*>(Button_Cancel)})
        w->installEventFilter(this);
}

TSelectEmployeeForm::~TSelectEmployeeForm()
{
    // EmployeeList is a member and is destroyed before the base class deletes the child widgets.
    // The grid must let go of it here, or it would outlive the dataset it points to.
    DBGrid->SetDataSet(nullptr);
    EmployeeList.Close();
}

void TSelectEmployeeForm::FormCreate()
{
    // The field names must match the columns of SelectSql below, including the COMPANY_NAME alias.
    // The list and the grid both receive these same rules.
    ListFields = MakeRules<TFieldsData>({
        column(QStringLiteral("COMPANY_ID"), QStringLiteral("选择"), false),
        column(QStringLiteral("EMPLOYEE_ID"), EmployeeIdCaption, true),
        column(QStringLiteral("EMPLOYEE_NAME"), EmployeeNameCaption, true),
        column(QStringLiteral("COMPANY_NAME"), QStringLiteral("部门名称"), true, 32),
    });
    EmployeeList.SetFieldsData(ListFields);
    DBGrid->SetFieldsData(ListFields);
    DBGrid->RestoreOnRightClick = false;
    EmployeeList.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    DBGrid->SetDataSet(&EmployeeList);

    stafftree::Hook(*ZQTreeView, [this](QTreeWidgetItem* node) { ZQTreeViewExpanding(node); },
                    [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); });
    for (QWidget* w : {static_cast<QWidget*>(ZQTreeView), static_cast<QWidget*>(DBGrid)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, ColorFromBgr(0x00F1FAFE));
        w->setPalette(p);
    }

    // The department of each row is read with it; an employee whose department has no
    // row shows none.
    SelectSql = QStringLiteral(
        "SELECT COMPANY_ID,EMPLOYEE_ID,EMPLOYEE_NAME,(SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE D "
        "WHERE D.COMPANY_ID = ZQ_EMPLOYEE_TABLE.COMPANY_ID) AS COMPANY_NAME FROM ZQ_EMPLOYEE_TABLE ");
    // Kept apart from SelectSql because LoadEmployees puts the WHERE clause between the two.
    OrderSql = QStringLiteral(" ORDER BY EMPLOYEE_ID");
    CompanyId = Root;
    // The global company name, not the member of the same name that it fills.
    CompanyName = ::CompanyName;
    SelectDept = false;
    // Selecting the root during the first show reports a node change; with this set the change
    // only records the node, and FormShow does the loading.
    SkipTreeLoad = true;
}

void TSelectEmployeeForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TSelectEmployeeForm::FormShow()
{
    // A company without departments leaves the bare root: it is read again, in case
    // departments were added since.
    if (nodeCount(*ZQTreeView) < 2) CurrentNode = stafftree::BuildAndSelectRoot(*ZQTreeView, Root, stafftree::RootText(::CompanyName));
    // If the list is already open for the same department this returns at once, so showing the
    // window again without a change costs no query.
    LoadEmployees();
    // The first selection has been made: from now on a node change loads its employees.
    SkipTreeLoad = false;
    DBGrid->viewport()->update();
    DBGrid->setFocus();
}

void TSelectEmployeeForm::changeEvent(QEvent* event)
{
    // Activation also ends the holding back of loads, since from then on the user can change
    // nodes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) SkipTreeLoad = false;
    TZQWindow::changeEvent(event);
}

void TSelectEmployeeForm::ZQTreeViewExpanding(QTreeWidgetItem* node) { stafftree::SetChildQueries(*ZQTreeView, node, Root); }

void TSelectEmployeeForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    // Without a node the list is closed and the code goes back to the root. As the list is no
    // longer active, choosing the same department again passes the check in LoadEmployees and
    // queries afresh.
    if (!node) {
        EmployeeList.CloseQuery();
        CompanyId = Root;
        CurrentNode = nullptr;
        return;
    }
    CurrentNode = node;
    CompanyId = ZQTreeView->NodeId(node);
    CompanyName = ZQTreeView->NodeName(node);
    // The node, code and name above are recorded even when loading is held back, because the load
    // in FormShow relies on them.
    if (!SkipTreeLoad) LoadEmployees();
}

void TSelectEmployeeForm::LoadEmployees()
{
    // Replacing the statement would drop a row being edited, so the list stays as it is until the
    // edit ends.
    if (EmployeeList.Editing()) return;
    // Only the department is compared, not the check box; that is why CheckBox1Click clears
    // LoadedCompanyId first.
    if (EmployeeList.Active() && LoadedCompanyId == CompanyId) return;
    LoadedCompanyId = CompanyId;
    QString condition;
    // Parameters of the previous statement are dropped, so a COMPANY_ID bound while the box was
    // ticked does not linger when the next statement has no such parameter.
    EmployeeList.GetParams() = zq::Params();
    // Ticked, only rows with exactly this code are read: on the root that is COMPANY_ID = G001,
    // employees filed directly under the company. Unticked, a node below level 0 gets a condition
    // built from its code and level, and a level 0 node gets none, so the whole table is listed.
    if (CheckBox1->isChecked()) {
        condition = QStringLiteral(" COMPANY_ID = :COMPANY_ID ");
        EmployeeList.ParamByName(QStringLiteral("COMPANY_ID")).SetAsString(CompanyId);
    } else if (CurrentNode && stafftree::LevelOf(CurrentNode) > 0) {
        condition = CompanyChildCondition(CompanyId, stafftree::LevelOf(CurrentNode), QString());
    }
    const QString sql = condition.isEmpty() ? SelectSql + OrderSql : SelectSql + QStringLiteral(" WHERE ") + condition + OrderSql;
    EmployeeList.CloseQuery();
    EmployeeList.SetSQL(sql);
    EmployeeList.OpenWithHooks();
}

void TSelectEmployeeForm::CheckBox1Click()
{
    // Makes the stored code differ from CompanyId, so the reload is not skipped though the
    // department is the same.
    LoadedCompanyId.clear();
    LoadEmployees();
}

void TSelectEmployeeForm::DBGridDblClick() { ClickIfUsable(Button_OK); }

void TSelectEmployeeForm::Button_OKClick()
{
    // In department mode a current node is enough and the employee list may be empty; otherwise
    // the list must be open and hold at least one row. A failed check leaves the window open.
    if (SelectDept && !ZQTreeView->currentItem()) {
        ShowHintBox(QStringLiteral("必须选择一个部门[节点]"));
        return;
    }
    if (!SelectDept && (!EmployeeList.Active() || EmployeeList.IsEmpty())) {
        ShowHintBox(QStringLiteral("必须选择一个人员记录"));
        return;
    }
    accept();
}

void TSelectEmployeeForm::Button_CancelClick() { reject(); }

// Shared by eventFilter and keyPressEvent. Key_Return is the main Enter key and Key_Enter the one
// on the keypad, so both are listed.
bool TSelectEmployeeForm::FormKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ClickIfUsable(Button_OK);
        return true;
    case Qt::Key_F12:
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

bool TSelectEmployeeForm::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the key before the control sees it, so Enter confirms even while the
    // grid or the close button has the focus.
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event))) return true;
    return TZQWindow::eventFilter(watched, event);
}

void TSelectEmployeeForm::keyPressEvent(QKeyEvent* event)
{
    // Handles keys that reach the window itself; the base class gets only those FormKeyDown does
    // not use.
    if (FormKeyDown(event)) {
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}

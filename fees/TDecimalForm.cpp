/*
 * Shows the rounding rules of the fee names in a grid, with inputs above it bound to the same
 * Query, and lets the user change the decimal places and the rounding mode. The constructor builds
 * the controls, FormCreate sets the column rules and opens Query, and FormShow adds the stamping
 * rules. Saving does not go through TZQDForm's own save: button_saveClick validates the row,
 * checks the range and then writes it itself.
 */
#include "fees/TDecimalForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "core/TZQDataSource.h"
#include "fees/FeeRules.h"
#include "recordcard/RecordCardLists.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTable = QStringLiteral("ZQ_DECIMAL_TABLE");

} // namespace

TDecimalForm::TDecimalForm(QWidget* parent) : TZQDForm(parent)
{
    setObjectName(QStringLiteral("DecimalForm"));
    setWindowTitle(QStringLiteral("金额小数位数修改编辑窗口"));
    resize(560, 360);
    ComposeName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("金额小数位数修改编辑");
    Query.SetTableName(kTable);
    Query.SetSQL(QStringLiteral("SELECT  *  FROM  ZQ_DECIMAL_TABLE"));
    // FORM_NAME is the key by which a changed row is found again, which is one more reason its
    // input must stay read-only.
    UpdateSQL1 = zq::UpdateSql::ForTable(
        kTable, {"FORM_NAME", "DECIMAL_NUMBER", "SET_ABANDON", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"},
        {"FORM_NAME"});
    for (QWidget* b : {static_cast<QWidget*>(button_add), static_cast<QWidget*>(button_delete),
                       static_cast<QWidget*>(button_find), static_cast<QWidget*>(button_print),
                       static_cast<QWidget*>(button_check)})
        b->setVisible(false);

    auto* layout = new QVBoxLayout(Panel1);
    auto* inputs = new QGridLayout;
    // Read-only and out of the Tab order: a fee name is what the other windows ask for.
    ZQDBEdit1 = FeeEdit(Panel1, "ZQDBEdit1", &Query, QStringLiteral("FORM_NAME"), 3);
    ZQDBEdit2 = FeeEdit(Panel1, "ZQDBEdit2", &Query, QStringLiteral("DECIMAL_NUMBER"), 0, 1);
    ZQDBEdit2->SetEditType(etInteger);
    ZQDBComboBox1 = new TZQDBComboBox(Panel1);
    ZQDBComboBox1->setObjectName(QStringLiteral("ZQDBComboBox1"));
    ZQDBComboBox1->addItems({QStringLiteral("四舍五入"), QStringLiteral("五舍六入")});
    ZQDBComboBox1->SetDataSet(&Query);
    ZQDBComboBox1->SetDataField(QStringLiteral("SET_ABANDON"));
    inputs->addWidget(new QLabel(QStringLiteral("费用名称"), Panel1), 0, 0);
    inputs->addWidget(ZQDBEdit1, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("金额小数位数"), Panel1), 0, 2);
    inputs->addWidget(ZQDBEdit2, 0, 3);
    inputs->addWidget(new QLabel(QStringLiteral("进位方式"), Panel1), 0, 4);
    inputs->addWidget(ZQDBComboBox1, 0, 5);
    layout->addLayout(inputs);
    ZQDBGrid1 = new TZQNDBGrid(Panel1);
    ZQDBGrid1->setObjectName(QStringLiteral("ZQDBGrid1"));
    ZQDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ZQDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(ZQDBGrid1, 1);
    Query.DBNGride = ZQDBGrid1;
}

// The state handler holds this, so it has to be gone before the base class is destroyed.
TDecimalForm::~TDecimalForm() { DS.OnStateChange = {}; }

void TDecimalForm::FormCreate()
{
    TZQDForm::FormCreate();
    TFieldsData name = FeeColumn(QStringLiteral("FORM_NAME"), QStringLiteral("费用名称"));
    TFieldsData decimals = FeeColumn(QStringLiteral("DECIMAL_NUMBER"), QStringLiteral("金额小数位数"), QStringLiteral("N"));
    TFieldsData rule = FeeColumn(QStringLiteral("SET_ABANDON"), QStringLiteral("进位方式"));
    // Required is set through pointers to the three named rules, and it must happen before the
    // list below copies them; a later change would not reach the copies.
    for (TFieldsData* r : {&name, &decimals, &rule}) r->Required = true;
    auto fields = MakeRules<TFieldsData>({
        name,
        decimals,
        rule,
        FeeColumn(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C"), false),
        FeeColumn(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"), false),
        FeeColumn(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员")),
        FeeColumn(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D")),
    });
    Query.SetFieldsData(fields);
    // The grid takes the same rules as the query, so captions and column types are defined once
    // for both.
    ZQDBGrid1->SetFieldsData(fields);
    Query.SetCheckData(
        MakeRules<TCheckData>({FeeUniqueCheck(kTable, {QStringLiteral("FORM_NAME")}, QStringLiteral("费用名称重复"))}));
    ZQChild->DataBaseName = QStringLiteral("ZQRoomDataBase");
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
    Query.OpenWithHooks();
    // The grid is attached last, when its column rules are set and the query is open.
    ZQDBGrid1->SetDataSet(&Query);
}

void TDecimalForm::FormShow()
{
    TZQDForm::FormShow();
    Query.SetInsertData(MakeRules<TInsertData>(FeeCreatedBy()));
    Query.SetEditData(RecordEditRules());
    // Sets the key options for the starting state, which no state change may have announced yet.
    DSStateChange();
}

// Enter moves between inputs in both states; the up and down arrows do so only while no row is
// being edited.
void TDecimalForm::DSStateChange()
{
    // While a rule is typed the arrows stay with the rounding list.
    ZQChild->Options = Query.Editing() ? TMoveOptions(moEnter) : TMoveOptions(moEnter | moUpDn);
}

void TDecimalForm::button_editClick(QObject* Sender)
{
    TZQDForm::button_editClick(Sender);
    // The base class may decline to start the edit, so the focus moves only if the row really is
    // in edit state.
    if (Query.Editing()) ZQDBEdit2->setFocus();
}

// Calls the save of TZQAppForm and so bypasses that of TZQDForm, because the range check has to
// run between the column checks and the write.
void TDecimalForm::button_saveClick(QObject* Sender)
{
    requireWorkingOpen();
    if (!Query.Editing()) return;
    TZQAppForm::button_saveClick(Sender);
    // The column checks first, then the range; the save then skips what already ran.
    if (!Query.ValidateRecord()) zq::Abort();
    const Decimal decimals = MoneyTextToNumber(ZQDBEdit2->text());
    // 0, 1 and 2 pass. An input of 3 gets the "greater than two" message and -1 the "less than
    // zero" one; both return the focus to the input and abort before SaveRecord, so the row stays
    // open for correction.
    if (decimals < Decimal(0) || decimals > Decimal(2)) {
        ShowHintBox(decimals < Decimal(0) ? QStringLiteral("金额小数位数不能小于零") : QStringLiteral("金额小数位数不能大于二"));
        ZQDBEdit2->setFocus();
        zq::Abort();
    }
    // Set only after both checks have passed, since from here on SaveRecord no longer validates
    // the row.
    Query.SkipChecks = true;
    Query.SaveRecord();
}

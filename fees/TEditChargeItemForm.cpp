/*
 * Builds the card for one charge item and keeps its heading and formula panels in step with the
 * current row of CardQuery. The inputs write to the row's fields; FormShow attaches them to the
 * query, the base class moves, adds and cancels, and the overrides call RefreshTitle afterwards.
 * The formula has no input of its own: Button_ExpClick works while no edit is open and goes
 * through StoreFormula, which saves the row at once. TypeCode and TypeName preset the category of
 * a new row and are overwritten by the category picker, so the next row added starts in the
 * category picked last.
 */
#include "fees/TEditChargeItemForm.h"

#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "core/TreeCodes.h"
#include "fees/ChargeCalculation.h"
#include "fees/ChargeItems.h"
#include "fees/ChargeTypeTree.h"
#include "fees/FeeRules.h"
#include "fees/FormulaPanels.h"
#include "fees/TDefineSelectFieldForm.h"
#include "fees/TSelectChargeItemPriceEditForm.h"
#include "fees/TSelectChargeTypeForm.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/RowButtons.h"
#include "platform/db/AliasConfig.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TEditChargeItemForm::TEditChargeItemForm(QWidget* parent) : TZQBasePopEditShowForm(parent)
{
    setObjectName(QStringLiteral("EditChargeItemForm"));
    setWindowTitle(ChargeItemCaption + QStringLiteral("录入编辑窗口"));
    resize(620, 400);
    auto* grid = new QGridLayout(Panel1);
    Label_Title = new QLabel(Panel1);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setAlignment(Qt::AlignCenter);
    grid->addWidget(Label_Title, 0, 0, 1, 4);

    ZQDBComboEdit1 = new TZQDBComboEdit(Panel1);
    ZQDBComboEdit1->setObjectName(QStringLiteral("ZQDBComboEdit1"));
    // The input holds the category's name, while the row also carries CHARGE_TYPE_ID, which has no
    // input. The picker writes both, because a name typed by hand would leave the id behind.
    ZQDBComboEdit1->SetDataField(QStringLiteral("CHARGE_TYPE_NAME"));
    // Set only through the category picker, whose button works while editing.
    SetTag(ZQDBComboEdit1, 2);
    ZQDBComboEdit1->OnButtonClick = [this](QObject*) { ZQDBComboEdit1ButtonClick(); };
    ZQDBEdit1 = FeeEdit(Panel1, "ZQDBEdit1", nullptr, QStringLiteral("CHARGE_ITEM_NAME"), 0, 12);
    ZQDBComboBox1 = new TZQDBComboBox(Panel1);
    ZQDBComboBox1->setObjectName(QStringLiteral("ZQDBComboBox1"));
    ZQDBComboBox1->addItems(ChargeCycles());
    // Only the cycles of the list: a text of one's own is no cycle.
    ZQDBComboBox1->setEditable(false);
    ZQDBComboBox1->SetDataField(QStringLiteral("CHARGE_CYCLE"));
    ZQDBEdit2 = FeeEdit(Panel1, "ZQDBEdit2", nullptr, QStringLiteral("CHARGE_PRICE"));
    ZQDBEdit3 = FeeEdit(Panel1, "ZQDBEdit3", nullptr, QStringLiteral("CHARGE_EXPLAIN"), 0, 30);
    ZQDBEdit4 = FeeEdit(Panel1, "ZQDBEdit4", nullptr, QStringLiteral("CHARGE_MIN_NUMBER"));
    ZQDBEdit5 = FeeEdit(Panel1, "ZQDBEdit5", nullptr, QStringLiteral("CHARGE_MODULUS"));
    ZQDBEdit6 = FeeEdit(Panel1, "ZQDBEdit6", nullptr, QStringLiteral("CHARGE_ITEM_ORDER"));
    ZQDBEdit7 = FeeEdit(Panel1, "ZQDBEdit7", nullptr, QStringLiteral("NOTE"), 0, 160);
    for (TZQDBEdit* e : {ZQDBEdit2, ZQDBEdit4, ZQDBEdit5, ZQDBEdit6}) e->SetEditType(etFloat);
    struct Placed {
        QWidget* input;
        const char* caption;
    };
    // Two inputs share a grid row, each with its label to the left. 收费价格 has i = 3, so it goes to
    // row 1 + 3 / 2 = 2, label in column 2 and input in column 3. The nine entries fill rows 1 to
    // 5, above the formula panels in row 7; a longer list must not grow into that row.
    const Placed placed[] = {{ZQDBComboEdit1, "收费类别"}, {ZQDBEdit1, "收费项目"}, {ZQDBComboBox1, "收费周期"},
                             {ZQDBEdit2, "收费价格"},      {ZQDBEdit3, "收费说明"}, {ZQDBEdit4, "最小用量"},
                             {ZQDBEdit5, "分摊系数"},      {ZQDBEdit6, "序号"},     {ZQDBEdit7, "备注"}};
    int i = 0;
    for (const Placed& p : placed) {
        grid->addWidget(new QLabel(QString::fromUtf8(p.caption), Panel1), 1 + i / 2, (i % 2) * 2);
        grid->addWidget(p.input, 1 + i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    FormulaPanels = new TFormulaPanels(Panel1);
    grid->addWidget(FormulaPanels, 7, 0, 1, 3);
    Button_Exp = new QPushButton(QStringLiteral("计算公式选择"), Panel1);
    Button_Exp->setObjectName(QStringLiteral("Button_Exp"));
    // An auto-default button in a Qt dialog can be pressed by Enter from another input; without
    // this, Enter could open the formula choice.
    Button_Exp->setAutoDefault(false);
    grid->addWidget(Button_Exp, 7, 3);
    BindClick(Button_Exp, [this](QObject* s) { Button_ExpClick(s); });
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    // Starting or ending an edit changes what the formula button may do and which category the
    // heading shows, so both are redone on a state change.
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
}

void TEditChargeItemForm::FormShow()
{
    // The constructor names just the columns. The query is attached here, before the base class
    // shows the card and before StartAdd or StartEdit opens a row.
    for (TZQDBEdit* e : {ZQDBEdit1, ZQDBEdit2, ZQDBEdit3, ZQDBEdit4, ZQDBEdit5, ZQDBEdit6, ZQDBEdit7})
        e->SetDataSet(CardQuery);
    ZQDBComboEdit1->SetDataSet(CardQuery);
    ZQDBComboBox1->SetDataSet(CardQuery);
    TZQBasePopEditShowForm::FormShow();
    // StartAdd wins when both flags are set. StartEdit on a closed or empty list is passed over,
    // and the card merely opens.
    if (StartAdd) {
        Button_addClick(Button_add);
    } else if (StartEdit && CardQuery && CardQuery->Active() && !CardQuery->IsEmpty()) {
        button_editClick(button_edit);
        ZQDBEdit1->setFocus();
    }
    RefreshTitle();
}

void TEditChargeItemForm::DSStateChange()
{
    // The formula button copies the add button's state instead of working out its own.
    // Button_ExpClick still checks for an open edit itself.
    Button_Exp->setEnabled(Button_add->isEnabled());
    RefreshTitle();
}

void TEditChargeItemForm::RefreshTitle()
{
    QString code;
    QString formula;
    if (CardQuery && CardQuery->Active() && !CardQuery->IsEmpty()) {
        code = CardQuery->FieldByName(QStringLiteral("CHARGE_TYPE_ID")).AsString();
        formula = CardQuery->FieldByName(QStringLiteral("CALCULATE_EXP")).AsString();
    }
    // A row without a category, or an empty list, falls back to the category selected in the
    // register. The root is no category for an item, so it leaves the heading blank.
    if (code.isEmpty() && TypeCode != ChargeTypeRootId) code = TypeCode;
    Label_Title->setText(code.isEmpty() ? QString() : ChargeTypeNamePath(code));
    FormulaPanels->ShowFormula(formula, DefaultBrowseColor);
}

void TEditChargeItemForm::Button_addClick(QObject* Sender)
{
    TZQBasePopEditShowForm::Button_addClick(Sender);
    // Runs after the base class has opened the new row, since the fields written here belong to
    // that row. With the root or nothing selected the row starts without a category.
    if (!TypeCode.isEmpty() && TypeCode != ChargeTypeRootId) {
        card().FieldByName(QStringLiteral("CHARGE_TYPE_ID")).SetAsString(TypeCode);
        card().FieldByName(QStringLiteral("CHARGE_TYPE_NAME")).SetAsString(TypeName);
    }
    RefreshTitle();
    ZQDBEdit1->setFocus();
}

// Does not go through the base class: DeleteChargeItem does the whole removal, and the heading is
// then redrawn for the row that is current afterwards.
void TEditChargeItemForm::button_deleteClick(QObject*)
{
    DeleteChargeItem(card());
    RefreshTitle();
}

void TEditChargeItemForm::button_cancelClick(QObject* Sender)
{
    // Cancel first, heading second: the heading is read from the row, and before the cancel it
    // would still show a category picked during the dropped edit.
    TZQBasePopEditShowForm::button_cancelClick(Sender);
    RefreshTitle();
}

void TEditChargeItemForm::button1_firstClick(QObject* Sender)
{
    // The same order holds in the four moves: the base class changes the row, then RefreshTitle
    // reads it. The other way round would show the row just left.
    TZQBasePopEditShowForm::button1_firstClick(Sender);
    RefreshTitle();
}

void TEditChargeItemForm::button1_priorClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_priorClick(Sender);
    RefreshTitle();
}

void TEditChargeItemForm::button1_nextClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_nextClick(Sender);
    RefreshTitle();
}

void TEditChargeItemForm::button1_lastClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_lastClick(Sender);
    RefreshTitle();
}

void TEditChargeItemForm::ZQDBComboEdit1ButtonClick()
{
    // The category is written into the row's fields, so without an open edit the picker is not
    // even shown.
    if (!CardQuery || !CardQuery->Editing() || !ChargeTypePicker) return;
    if (ExecModal(*ChargeTypePicker) != QDialog::Accepted) return;
    // The pick also replaces the preset that Button_addClick gives to new rows.
    TypeCode = ChargeTypePicker->SelectedId;
    TypeName = ChargeTypePicker->SelectedName;
    card().FieldByName(QStringLiteral("CHARGE_TYPE_ID")).SetAsString(TypeCode);
    card().FieldByName(QStringLiteral("CHARGE_TYPE_NAME")).SetAsString(TypeName);
    RefreshTitle();
}

// Needs a current row and no open edit: SaveRecord stores the whole row, so input still being
// typed would be saved along with the formula.
void TEditChargeItemForm::StoreFormula(const QString& code)
{
    TZQQuery& q = card();
    q.EditRecord();
    q.FieldByName(QStringLiteral("CALCULATE_EXP")).SetAsString(code);
    q.SaveRecord();
    RefreshTitle();
}

void TEditChargeItemForm::Button_ExpClick(QObject*)
{
    if (!CardQuery || !CardQuery->Active() || CardQuery->IsEmpty()) {
        ShowHintBox(QStringLiteral("没有收费项目记录,不能显示计算公式"));
        return;
    }
    // StoreFormula would commit a half-finished edit, so the button does nothing until that edit
    // is saved or cancelled.
    if (CardQuery->Editing()) return;
    // The choice that changes nothing yet is preselected: Enter never deletes the formula.
    const int choice = PickOneOfThreeAt(QStringLiteral("操作选择窗口"), QStringLiteral("选择计算公式"),
                                        QStringLiteral("删除计算公式"), QStringLiteral("编辑按用量分段定价记录"), 1);
    TZQQuery& q = card();
    const QString formula = q.FieldByName(QStringLiteral("CALCULATE_EXP")).AsString();
    // A value other than 1, 2 or 3 changes nothing, and so does leaving the formula chooser
    // without OK.
    if (choice == 1) {
        if (const std::optional<QString> chosen = ChooseChargeFormula(this, formula)) StoreFormula(*chosen);
    } else if (choice == 2) {
        // A deleted formula is stored as the code 0, not as an empty text.
        StoreFormula(QStringLiteral("0"));
    } else if (choice == 3) {
        const QString id = q.FieldByName(QStringLiteral("CHARGE_ITEM_RECORD_ID")).AsString();
        std::unique_ptr<TSelectChargeItemPriceEditForm> tiers(CreateForm<TSelectChargeItemPriceEditForm>(this));
        tiers->ItemRecordId = id;
        tiers->ItemName = q.FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString();
        tiers->MinNumber = q.FieldByName(QStringLiteral("CHARGE_MIN_NUMBER")).AsString();
        tiers->ItemPrice = q.FieldByName(QStringLiteral("CHARGE_PRICE")).AsString();
        tiers->ItemExplain = q.FieldByName(QStringLiteral("CHARGE_EXPLAIN")).AsString();
        // Goes in as the wear part of the present formula and is read back after the window
        // closes, so a wear formula changed there reaches the stored code.
        tiers->WearCode = WearFormulaOf(formula);
        tiers->Rights = Rights;
        ExecModal(*tiers);
        // The bands are counted in the database instead of trusting how the window was closed:
        // bands saved there count even if it was then cancelled. With at least one band the item
        // switches to formula 106, and a wear code of 203 gives "106203".
        const Decimal bands = QueryNumberFmt(
            zq::kMainDatabase, QStringLiteral("SELECT COUNT(*) FROM ZQ_CHARGE_ITEM_PRICE_TABLE WHERE CHARGE_ITEM_RECORD_ID = :ID"),
            {{QStringLiteral("ID"), id}});
        if (bands > Decimal(0)) StoreFormula(QStringLiteral("106") + tiers->WearCode);
    }
}

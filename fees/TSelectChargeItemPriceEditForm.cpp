/*
 * Edits the usage bands of one charge item, each running from above its start up to and including
 * its end. The caller's fields come into play in FormShow, which binds the item to the query and
 * to the rule that fills the key of new rows. A new band takes its start from the end of the last
 * one, and a save checks the minimum usage and the band's own end before the base writes. Closing
 * can still change the outcome: with the add right it may replace WearCode by the code chosen
 * there.
 */
#include "fees/TSelectChargeItemPriceEditForm.h"

#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "core/TZQDataSource.h"
#include "fees/ChargeCalculation.h"
#include "fees/FeeRules.h"
#include "recordcard/RecordCardLists.h"
#include "fees/TDefineSelectFieldForm.h"
#include "fees/TSelectChargeItemCalculateExpForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/InputLeave.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/AliasConfig.h"
#include "recordcard/Cp936Limit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Shared by the query, its update statements and the duplicate check; the SELECT below spells the
// name out itself and has to follow a change here.
const QString kTable = QStringLiteral("ZQ_CHARGE_ITEM_PRICE_TABLE");

} // namespace

TSelectChargeItemPriceEditForm::TSelectChargeItemPriceEditForm(QWidget* parent) : TZQAppPopForm(parent)
{
    setObjectName(QStringLiteral("SelectChargeItemPriceEditForm"));
    setWindowTitle(QStringLiteral("按用量分段定价录入编辑窗口"));
    resize(620, 420);
    Query.SetTableName(kTable);
    // Sorting by start makes the last row the band with the highest start, which button_addClick
    // relies on to find the end to go on from.
    Query.SetSQL(QStringLiteral("SELECT * FROM ZQ_CHARGE_ITEM_PRICE_TABLE WHERE CHARGE_ITEM_RECORD_ID = :ITEM ORDER BY START_DATA"));
    UpdateSQL1 = zq::UpdateSql::ForTable(kTable,
                                         {"CHARGE_ITEM_RECORD_ID", "START_DATA", "END_DATA", "CHARGE_PRICE", "NOTE",
                                          "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"},
                                         {"CHARGE_ITEM_RECORD_ID", "START_DATA"});
    auto* header = new QVBoxLayout(Panel400);
    Label_Header = new QLabel(Panel400);
    Label_Header->setObjectName(QStringLiteral("Label_Header"));
    Label_Header->setAlignment(Qt::AlignCenter);
    header->addWidget(Label_Header);

    auto* inputs = new QGridLayout(Panel3);
    struct Input {
        TZQDBEdit** edit;
        const char* name;
        const char* field;
        const char* caption;
    };
    const Input list[] = {{&ZQDBEdit1, "ZQDBEdit1", "START_DATA", "用量大于"},
                          {&ZQDBEdit2, "ZQDBEdit2", "END_DATA", "小于等于"},
                          {&ZQDBEdit3, "ZQDBEdit3", "CHARGE_PRICE", "金额单价"},
                          {&ZQDBEdit4, "ZQDBEdit4", "NOTE", "备注"}};
    int column = 0;
    // Each entry holds the address of the member it fills, so the loop both creates and places the
    // inputs: captions in columns 0, 2, 4 and 6, inputs in columns 1, 3, 5 and 7 of one row.
    for (const Input& in : list) {
        *in.edit = FeeEdit(Panel3, in.name, &Query, QString::fromLatin1(in.field));
        inputs->addWidget(new QLabel(QString::fromUtf8(in.caption), Panel3), 0, column++);
        inputs->addWidget(*in.edit, 0, column++);
    }
    for (TZQDBEdit* e : {ZQDBEdit1, ZQDBEdit2, ZQDBEdit3}) e->SetEditType(etFloat);
    LimitToCp936(ZQDBEdit4, 60);
    button_find->setVisible(false);
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
}

void TSelectChargeItemPriceEditForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    // A band's start is part of its key: a band without one is refused by its caption.
    TFieldsData start = FeeColumn(QStringLiteral("START_DATA"), QStringLiteral("用量大于"), QStringLiteral("N"));
    start.Required = true;
    auto fields = MakeRules<TFieldsData>({
        start,
        FeeColumn(QStringLiteral("END_DATA"), QStringLiteral("小于等于"), QStringLiteral("N")),
        FeeColumn(QStringLiteral("CHARGE_PRICE"), QStringLiteral("收费价格"), QStringLiteral("N")),
        FeeColumn(QStringLiteral("NOTE"), QStringLiteral("备注")),
        FeeColumn(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员")),
        FeeColumn(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
        FeeColumn(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员")),
        FeeColumn(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D")),
        FeeColumn(QStringLiteral("CHARGE_ITEM_RECORD_ID"), QString(), QStringLiteral("C"), false),
    });
    Query.SetFieldsData(fields);
    DBGrid->SetFieldsData(fields);
    Query.SetCheckData(MakeRules<TCheckData>({FeeUniqueCheck(
        kTable, {QStringLiteral("CHARGE_ITEM_RECORD_ID"), QStringLiteral("START_DATA")},
        QStringLiteral("数据重复,重新输入\"用量大于\"数据"), QStringLiteral("CN"))}));
}

void TSelectChargeItemPriceEditForm::FormShow()
{
    TZQAppPopForm::FormShow();
    // Built at show time because the rule takes the value of ItemRecordId, which the caller sets
    // on the form beforehand.
    std::vector<TInsertData> rules = {FixedValueRule(QStringLiteral("CHARGE_ITEM_RECORD_ID"), ItemRecordId)};
    for (TInsertData& d : FeeCreatedBy()) rules.push_back(d);
    Query.SetInsertData(MakeRules<TInsertData>(std::move(rules)));
    Query.SetEditData(RecordEditRules());
    // The four texts go in with a single arg call, which replaces all markers in one pass: a "%2"
    // inside an item name stays as it is.
    Label_Header->setText(QStringLiteral("收费名称: %1    收费说明: %2    金额单价: %3    最小用量: %4")
                              .arg(ItemName, ItemExplain, ItemPrice, MinNumber));
    Query.CloseQuery();
    Query.GetParams().Clear();
    Query.ParamByName(QStringLiteral("ITEM")).SetAsString(ItemRecordId);
    Query.OpenWithHooks();
}

void TSelectChargeItemPriceEditForm::button_addClick(QObject* Sender)
{
    // A new band starts where the last one ends, so that the bands join; the first one
    // starts at no usage.
    QString start = QStringLiteral("0");
    // With bands from 0 to 10 and from 10 to 20 the proposed start is 20. The end is read before
    // the base call, after which the new row is the current one. If the last end is empty, no
    // start is proposed.
    if (Query.Active() && !Query.IsEmpty()) {
        Query.Last();
        start = Query.FieldByName(QStringLiteral("END_DATA")).AsString();
    }
    TZQAppPopForm::button_addClick(Sender);
    if (!start.isEmpty()) Query.FieldByName(QStringLiteral("START_DATA")).SetAsString(start);
    ZQDBEdit1->setFocus();
    // The proposed start is taken as it stands or typed over whole.
    ZQDBEdit1->selectAll();
}

void TSelectChargeItemPriceEditForm::button_saveClick(QObject* Sender)
{
    if (!LeaveInputs(*Panel2)) return;
    if (!Query.Editing()) return;
    const Decimal minimum = MoneyTextToNumber(MinNumber);
    const QString startText = Query.FieldByName(QStringLiteral("START_DATA")).AsString();
    // A band without a start is refused by the base save, naming the start.
    if (startText.trimmed().isEmpty()) {
        TZQAppPopForm::button_saveClick(Sender);
        return;
    }
    // A minimum of 0 sets no limit. With a minimum of 10 a start of 5 is refused, while 10 itself
    // passes.
    if (!minimum.isZero() && MoneyTextToNumber(startText) < minimum) {
        ShowHintBox(QStringLiteral("最小用量:") + MinNumber + QStringLiteral("\n起始用量:") + startText +
                    QStringLiteral("\n最小用量不能大于起始用量"));
        ZQDBEdit1->setFocus();
        return;
    }
    // A band ends above its start; an end of 0 leaves it open.
    const Decimal end = MoneyTextToNumber(Query.FieldByName(QStringLiteral("END_DATA")).AsString());
    // For a start of 20 an end of 15 or 20 is refused and 21 passes.
    if (!end.isZero() && end <= MoneyTextToNumber(startText)) {
        ShowHintBox(QStringLiteral("“小于等于”的用量必须大于“用量大于”的用量"));
        ZQDBEdit2->setFocus();
        ZQDBEdit2->selectAll();
        return;
    }
    TZQAppPopForm::button_saveClick(Sender);
}

void TSelectChargeItemPriceEditForm::button_closeClick(QObject* Sender)
{
    if (Query.Editing()) {
        ShowHintBox(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
        return;
    }
    if (!ItemName.isEmpty()) {
        if (Rights.Add) {
            // The wear formula is asked for when there are bands, or when the start input holds a
            // number other than 0. In other cases WearCode goes back as it came in.
            const bool bands = Query.Active() && !Query.IsEmpty();
            const bool typedStart = !MoneyTextToNumber(ZQDBEdit1->text()).isZero();
            if (bands || typedStart) {
                // A WearCode that is no number enters the chooser as 0. The result is written as a
                // plain number: "012" goes in as 12 and, if 12 is chosen again, comes back as
                // "12".
                const std::optional<int> wear = ChooseWearFormula(this, WearCode.toInt());
                WearCode = wear ? QString::number(*wear) : QString();
            }
        } else {
            const QString formula = QueryStringFmt(
                zq::kMainDatabase, QStringLiteral("SELECT CALCULATE_EXP FROM ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = :NAME"),
                {{QStringLiteral("NAME"), ItemName}});
            // Without the add right the stored formula is only displayed, and only if it has a
            // wear part; WearCode stays untouched.
            if (!WearFormulaOf(formula).isEmpty()) {
                std::unique_ptr<TSelectChargeItemCalculateExpForm> display(
                    CreateForm<TSelectChargeItemCalculateExpForm>(this));
                display->FormulaCode = formula;
                ExecModal(*display);
            }
        }
    }
    TZQAppPopForm::button_closeClick(Sender);
}

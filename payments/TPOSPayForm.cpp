/*
 * Takes the payment of one bill at the counter: it works out what is due, paid, carried over and
 * given back, checks the entries and passes them to CollectBill. Prepare has to run before the
 * dialog is shown, as it supplies the bill, the decimal rule and the first texts. From there the
 * inputs themselves hold the state: a changed text fires textChanged, whose handler writes the
 * next amount, and so on down to the balance and the change. Collecting and printing both read the
 * result back from the screen through shownCollection.
 */
#include "payments/TPOSPayForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "core/Rounding.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/PickDate.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "payments/DialogParts.h"
#include "payments/PaymentSettings.h"
#include "platform/db/Database.h"
#include "recordcard/TSelectEditForm.h"
#include "reports/TSelectPrintTableForm.h"

#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

// Shared by all dialogs of this class, so that the collector of one payment can be offered for the
// next bill that names none.
QString TPOSPayForm::LastCollector;

namespace {

using payments::DialogInput;
using payments::DialogLabel;

const QString kRoundHalfUp = QStringLiteral("四舍五入");

// A null dataset or an absent field gives an empty text, which lets Prepare fill the dialog
// without testing each field.
QString fieldText(const zq::Dataset* ds, const char* field)
{
    if (!ds) return {};
    const zq::Field* f = ds->FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

Decimal number(const TZQCustomEdit* e) { return MoneyTextToNumber(e->text()); }

} // namespace

TPOSPayForm::TPOSPayForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("POSPayForm"));
    setWindowTitle(QStringLiteral("物业收款结帐审核窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(520, 420);

    Label_Head = new QLabel(QStringLiteral("现金结帐"), this);
    Label_Head->setObjectName(QStringLiteral("Label_Head"));
    Label_Head->setGeometry(16, 10, 490, 22);
    QFont head = Label_Head->font();
    head.setPointSize(head.pointSize() + 3);
    head.setBold(true);
    Label_Head->setFont(head);

    // Two columns of label and input: the first input ends at 80 + 160 = 240, before the second
    // label at 270. The note is 414 wide so that it ends at 494, level with the second column's
    // inputs (334 + 160).
    constexpr int l1 = 16, e1 = 80, l2 = 270, e2 = 334, w = 160;
    Label1 = DialogLabel(this, "Label1", QStringLiteral("交费日期"), l1, 44);
    ZQEdit_PayDate = DialogInput<TZQComboEdit>(this, "ZQEdit_PayDate", e1, 44, w, etDate, 10);
    Label2 = DialogLabel(this, "Label2", QStringLiteral("付款方式"), l2, 44);
    ZQEdit_PayModel = DialogInput<TZQComboEdit>(this, "ZQEdit_PayModel", e2, 44, w, etString, 20);
    Label3 = DialogLabel(this, "Label3", QStringLiteral("收费人员"), l1, 76);
    ZQEdit_Employee = DialogInput<TZQComboEdit>(this, "ZQEdit_Employee", e1, 76, w, etString, 20);
    Label4 = DialogLabel(this, "Label4", QStringLiteral("交费金额"), l2, 76);
    ZQEdit_PayMoney = DialogInput<TZQEdit>(this, "ZQEdit_PayMoney", e2, 76, w, etFloat, 0, true);
    Label5 = DialogLabel(this, "Label5", QStringLiteral("前次结转"), l1, 108);
    ZQEdit_PriorSurplus = DialogInput<TZQEdit>(this, "ZQEdit_PriorSurplus", e1, 108, w, etFloat, 0, true);
    Label6 = DialogLabel(this, "Label6", QStringLiteral("应交金额"), l2, 108);
    ZQEdit_SumPayMoney = DialogInput<TZQEdit>(this, "ZQEdit_SumPayMoney", e2, 108, w, etFloat, 0, true);
    Label7 = DialogLabel(this, "Label7", QStringLiteral("实交金额"), l1, 140);
    ZQEdit_RealPayMoney = DialogInput<TZQEdit>(this, "ZQEdit_RealPayMoney", e1, 140, w, etFloat, payments::kAmountLength);
    Label8 = DialogLabel(this, "Label8", QStringLiteral("本次结存"), l2, 140);
    ZQEdit_CurrentSurplus = DialogInput<TZQEdit>(this, "ZQEdit_CurrentSurplus", e2, 140, w, etFloat, 0, true);
    Label9 = DialogLabel(this, "Label9", QStringLiteral("实收金额"), l1, 172);
    ZQEdit_Receive = DialogInput<TZQEdit>(this, "ZQEdit_Receive", e1, 172, w, etFloat, payments::kAmountLength);
    Label10 = DialogLabel(this, "Label10", QStringLiteral("找零金额"), l2, 172);
    ZQEdit_Change = DialogInput<TZQEdit>(this, "ZQEdit_Change", e2, 172, w, etFloat, 0, true);
    Label11 = DialogLabel(this, "Label11", QStringLiteral("备注"), l1, 204);
    ZQEdit_Note = DialogInput<TZQEdit>(this, "ZQEdit_Note", e1, 204, 414, etString, 160);
    for (TZQCustomComboEdit* e : {ZQEdit_PayDate, ZQEdit_PayModel, ZQEdit_Employee}) e->SetGlyphKind(gkEllipsis);

    Label_Rules = new QLabel(QStringLiteral("应交金额 = 交费金额 - 前次结转\n"
                                            "实交金额 = 应交金额经过分钱或角钱结存后的应交金额\n"
                                            "本次结存 = 实交金额 - 应交金额\n"
                                            "找零金额 = 实收金额 - 实交金额"),
                             this);
    Label_Rules->setObjectName(QStringLiteral("Label_Rules"));
    Label_Rules->setGeometry(l1, 240, 490, 80);

    Button_Ok = new QPushButton(QStringLiteral("结帐[F2-F4]"), this);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Ok->setGeometry(130, 350, 110, 30);
    // With autoDefault off, a focused Button_Cancel does not take Enter for itself; the key goes
    // on to keyPressEvent, which treats it as 结帐.
    Button_Ok->setAutoDefault(false);
    Button_Ok->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("取消结帐[Esc]"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    Button_Cancel->setGeometry(280, 350, 110, 30);
    Button_Cancel->setAutoDefault(false);

    // Chains the inputs the cashier fills in, then the buttons. The five amounts the form fills by
    // itself are left out of the chain.
    setTabOrder(ZQEdit_PayDate, ZQEdit_PayModel);
    setTabOrder(ZQEdit_PayModel, ZQEdit_Employee);
    setTabOrder(ZQEdit_Employee, ZQEdit_RealPayMoney);
    setTabOrder(ZQEdit_RealPayMoney, ZQEdit_Receive);
    setTabOrder(ZQEdit_Receive, ZQEdit_Note);
    setTabOrder(ZQEdit_Note, Button_Ok);
    setTabOrder(Button_Ok, Button_Cancel);

    // Each amount recomputes the ones after it as soon as its text changes; the change
    // follows what is paid too, so that the four rules hold on the screen at every moment.
    connect(ZQEdit_PayMoney, &QLineEdit::textChanged, this, [this] { CalculateSumPayMoney(); });
    connect(ZQEdit_PriorSurplus, &QLineEdit::textChanged, this, [this] { CalculateSumPayMoney(); });
    connect(ZQEdit_SumPayMoney, &QLineEdit::textChanged, this, [this] { CalculateRealPayMoney(); });
    // Two results depend on what is paid: the balance carried to the next bill and the change for
    // the cash received.
    connect(ZQEdit_RealPayMoney, &QLineEdit::textChanged, this, [this] {
        CalculateCurrentSurplus();
        CalculateChange();
    });
    connect(ZQEdit_Receive, &QLineEdit::textChanged, this, [this] { CalculateChange(); });
    // A typed amount is shown as it is kept once the cashier leaves it.
    for (TZQEdit* e : {ZQEdit_RealPayMoney, ZQEdit_Receive})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { showAsKept(e); });

    ZQEdit_PayModel->OnButtonClick = [this](QObject*) { PickPayModel(); };
    ZQEdit_PayDate->OnButtonClick = [this](QObject*) { PickPayDate(); };
    ZQEdit_Employee->OnButtonClick = [this](QObject*) { PickCollector(); };
    BindClick(Button_Ok, [this](QObject*) { Button_OkClick(); });
    BindClick(Button_Cancel, [this](QObject*) { Button_CancelClick(); });

    // Clearing an amount fires the handlers connected above, so each source comes before the
    // results derived from it. In another order a result already cleared could be written again by
    // its source.
    for (TZQCustomEdit* e : std::initializer_list<TZQCustomEdit*>{ZQEdit_PayMoney, ZQEdit_PriorSurplus, ZQEdit_SumPayMoney,
                                                                   ZQEdit_RealPayMoney, ZQEdit_CurrentSurplus,
                                                                   ZQEdit_Receive, ZQEdit_Change, ZQEdit_Note})
        e->clear();
}

TPOSPayForm::~TPOSPayForm() = default;

// window_ is set first, because the handlers started by the setText calls below read its decimal
// rule. It keeps the pointers it was given, so the bill, the lines and the picker must outlive the
// use of this dialog.
void TPOSPayForm::Prepare(const TBillStatusWindow& window)
{
    window_ = window;
    const TZQQuery* bill = window.Bill;
    const QString roomId = fieldText(bill, "ROOM_RECORD_ID");
    QString place;
    Decimal prior;
    if (bill) {
        zq::Database& db = bill->Db();
        place = RoomPlace(db, roomId);
        prior = StoredRoomBalance(db, roomId, fieldText(bill, "CLIENT_NAME"));
    }
    Label_Head->setText(place + QLatin1Char(' ') + fieldText(bill, "CLIENT_NAME"));
    ZQEdit_PayModel->setText(fieldText(bill, "CLIENT_PAY_MODEL"));
    ZQEdit_PayDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    ZQEdit_Employee->setText(fieldText(bill, "EMPLOYEE_NAME_PAY"));
    ZQEdit_PriorSurplus->setText(NumberForm(prior));
    // What the cashier types is held to the fee name's decimals, never finer than a fen.
    ZQEdit_RealPayMoney->SetAmountDecimals(window.Decimals.decimals, QStringLiteral("实交金额"));
    ZQEdit_Receive->SetAmountDecimals(window.Decimals.decimals, QStringLiteral("实收金额"));
    // Comes last, so that the total meets a prior balance already in place and an input that
    // already knows its decimals.
    showBillTotal();
}

// Also run after a refused collection. An unchanged total fires no textChanged, so the amounts
// typed by the cashier stay; a changed one runs through the chain and replaces what was typed as
// paid if the amount due changes.
void TPOSPayForm::showBillTotal()
{
    ZQEdit_PayMoney->setText(NumberForm(MoneyTextToNumber(fieldText(window_.Bill, "CLIENT_PAY_MONEY"))));
}

// Every amount is shown as the number it is computed with and stored as, in its shortest
// form: the stored bill reads back the texts the counter showed. What is due is rounded
// to fen by the fee name's rule and what is paid by the small-change carry-forward; the
// balance and the change are the exact differences of what is shown, so no rounding makes
// or loses money between the screen, the bill and the room.
void TPOSPayForm::CalculateSumPayMoney()
{
    // A positive prior balance lowers what is due and a negative one raises it: a bill of 100.56
    // with 0.20 carried over leaves 100.36, while a bill of 50 with -0.36 carried over makes
    // 50.36.
    const QString sum = RoundByRule(2, window_.Decimals.rule, number(ZQEdit_PayMoney) - number(ZQEdit_PriorSurplus));
    ZQEdit_SumPayMoney->setText(NumberForm(MoneyTextToNumber(sum)));
}

void TPOSPayForm::CalculateRealPayMoney()
{
    const Decimal sum = number(ZQEdit_SumPayMoney);
    // Kept for the comparison at the end, which tells whether setText changed anything.
    const QString before = ZQEdit_RealPayMoney->text();
    // The jiao carry-forward wins when both are on.
    if (CarryForwardJiao)
        ZQEdit_RealPayMoney->setText(NumberForm(MoneyTextToNumber(RoundByRule(0, kRoundHalfUp, sum))));
    else if (CarryForwardFen)
        ZQEdit_RealPayMoney->setText(NumberForm(MoneyTextToNumber(RoundByRule(1, kRoundHalfUp, sum))));
    else
        ZQEdit_RealPayMoney->setText(ZQEdit_SumPayMoney->text());
    // QLineEdit emits no textChanged for an equal text, so the balance is then computed by hand.
    // With the jiao carry-forward, a due amount going from 100.36 to 100.20 leaves 100 paid both
    // times, yet the balance must go from -0.36 to -0.2.
    if (ZQEdit_RealPayMoney->text() == before) CalculateCurrentSurplus();
}

// Positive when more is paid than is due. For 100.36 due, the jiao carry-forward pays 100 and
// leaves -0.36, the fen carry-forward pays 100.4 and leaves 0.04, and without either the balance
// is 0.
void TPOSPayForm::CalculateCurrentSurplus()
{
    ZQEdit_CurrentSurplus->setText(NumberForm(number(ZQEdit_RealPayMoney) - number(ZQEdit_SumPayMoney)));
}

void TPOSPayForm::CalculateChange()
{
    // No cash typed, no change to give.
    if (ZQEdit_Receive->text().trimmed().isEmpty()) {
        ZQEdit_Change->clear();
        return;
    }
    // Goes below zero while the cash typed is less than what is paid, as with 50 received for 100;
    // Button_OkClick refuses such an entry.
    ZQEdit_Change->setText(NumberForm(number(ZQEdit_Receive) - number(ZQEdit_RealPayMoney)));
}

// Rewrites a typed amount in its shortest form, 100.50 as 100.5 for instance. The text is set only
// where it differs, so that an amount already in that form does not start the handlers again.
void TPOSPayForm::showAsKept(TZQEdit* input)
{
    // An amount finer than the input takes stays as typed, for its refusal.
    if (input->text().trimmed().isEmpty() || !input->AmountFits()) return;
    const QString kept = NumberForm(number(input));
    if (input->text() != kept) input->setText(kept);
}

void TPOSPayForm::PickPayModel()
{
    std::unique_ptr<TSelectEditForm> pick(CreateForm<TSelectEditForm>(this));
    pick->SetupPickList(QStringLiteral("CLIENT_PAY_MODEL"), QStringLiteral("付款方式"),
                        QStringLiteral("ZQ_CLIENT_PAY_MODEL_TABLE"));
    if (ExecModal(*pick) == QDialog::Accepted) ZQEdit_PayModel->setText(pick->Value());
}

void TPOSPayForm::PickPayDate() { payments::PickDateInto(ZQEdit_PayDate); }

// Prefers the picker lent by the opening window, which stays that window's property. Without one,
// an own picker is made once and kept for later calls; if that fails too, the input is left alone.
void TPOSPayForm::PickCollector()
{
    TRowPicker* picker = window_.EmployeePicker;
    if (!picker) {
        if (!ownPicker_) ownPicker_ = CreateRowPicker(QStringLiteral("SelectEmployeeForm"), this);
        picker = ownPicker_.get();
    }
    if (!picker) return;
    if (ExecModal(picker->Window()) != QDialog::Accepted) return;
    ZQEdit_Employee->setText(picker->ChosenText(QStringLiteral("EMPLOYEE_NAME")));
}

// Checks run from the amounts to the payment method, the date and the cash. The first that fails
// shows its message, puts the focus on the input concerned and returns, so CollectBill is reached
// only when all have passed.
void TPOSPayForm::Button_OkClick()
{
    auto refuse = [](const QString& text, QWidget* focus) {
        ShowHintBox(text);
        focus->setFocus(Qt::OtherFocusReason);
    };
    // Enter collects without leaving the input: what was typed there is checked here.
    if (!ZQEdit_RealPayMoney->CheckTyped() || !ZQEdit_Receive->CheckTyped()) return;
    showAsKept(ZQEdit_RealPayMoney);
    showAsKept(ZQEdit_Receive);
    const Decimal surplus = number(ZQEdit_CurrentSurplus);
    // With AllowUnderpayment on, the balance is not limited at all. Otherwise the limit follows
    // the carry-forward in force, tested in the same order as in CalculateRealPayMoney.
    if (!AllowUnderpayment) {
        if (CarryForwardJiao) {
            // The limit itself is refused: with 100.36 due, paying 99.5 leaves -0.86 and passes,
            // while 99.36 leaves exactly -1 and does not.
            if (!(surplus > Decimal(-1)))
                return refuse(QStringLiteral("物业收费被设置成角钱结存,本次结存必须大于 -1"), ZQEdit_RealPayMoney);
        } else if (CarryForwardFen) {
            // The same strict comparison one decimal finer: -0.09 passes, -0.1 is refused.
            if (!(surplus > Decimal::fromUnits(-1, 1)))
                return refuse(QStringLiteral("物业收费被设置成分钱结存,本次结存必须大于 -0.1"), ZQEdit_RealPayMoney);
        } else if (surplus < Decimal(0)) {
            // Without a carry-forward nothing may stay owing, so the amount due is put back as
            // paid, which brings the balance to zero through textChanged.
            ShowHintBox(QStringLiteral("实交金额 必须等于或大于 应交金额"));
            ZQEdit_RealPayMoney->setText(ZQEdit_SumPayMoney->text());
            ZQEdit_RealPayMoney->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const QString model = ZQEdit_PayModel->text().trimmed();
    if (model.isEmpty()) return refuse(QStringLiteral("必须输入付款方式"), ZQEdit_PayModel);
    const QString dateText = ZQEdit_PayDate->text().trimmed();
    if (dateText.isEmpty()) return refuse(QStringLiteral("必须输入交费日期"), ZQEdit_PayDate);
    const QDate payDate = ParsePickedDate(dateText);
    if (!payDate.isValid()) return refuse(QStringLiteral("错误的日期格式"), ZQEdit_PayDate);
    // An empty cash input passes, since the cash received need not be entered; once entered, it
    // must cover what is paid.
    if (!ZQEdit_Receive->text().trimmed().isEmpty() && number(ZQEdit_Receive) < number(ZQEdit_RealPayMoney))
        return refuse(QStringLiteral("实收金额小于实交金额，不能结帐"), ZQEdit_Receive);

    const TBillCollection c = shownCollection();
    // Remembered before the attempt, so the name is kept even if the collection is refused.
    LastCollector = c.Collector;
    if (!CollectBill(window_, c)) {
        // Refused: a bill another user changed meanwhile has been read again; the counter
        // goes on with its total.
        showBillTotal();
        return;
    }
    collected_ = true;
    accept();
}

// Gathers the payment from the texts on the screen, so that what is stored or printed matches what
// the cashier sees. Cash received and change are not part of it.
TBillCollection TPOSPayForm::shownCollection() const
{
    TBillCollection c;
    const QDate payDate = ParsePickedDate(ZQEdit_PayDate->text().trimmed());
    // Button_OkClick has already checked the date, but PrintBill gets here without that check; a
    // text that is no date is then passed on as typed.
    c.PayDate = payDate.isValid() ? payDate.toString(Qt::ISODate) : ZQEdit_PayDate->text().trimmed();
    c.PayModel = ZQEdit_PayModel->text().trimmed();
    c.Collector = ZQEdit_Employee->text();
    c.Note = ZQEdit_Note->text();
    c.PayMoney = number(ZQEdit_PayMoney);
    c.PriorSurplus = number(ZQEdit_PriorSurplus);
    c.SumPayMoney = number(ZQEdit_SumPayMoney);
    c.RealPayMoney = number(ZQEdit_RealPayMoney);
    c.CurrentSurplus = number(ZQEdit_CurrentSurplus);
    return c;
}

void TPOSPayForm::Button_CancelClick() { reject(); }

void TPOSPayForm::PrintBill()
{
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->MasterCaption = QStringLiteral("设置物业收费单据(主从表报表模版)");
    print->PrintIndex = QStringLiteral("SelectClientPayMoneyDetail");
    print->NewTemplateKind = 2;
    print->DataSetStatement1 = window_.MasterDataName;
    print->DataSetStatement2 = window_.DetailDataName;
    print->TemplateFolder = DataRootFolder;
    print->TemplateTable.clear();
    print->SourceDataSet = window_.Lines;
    // Fields with the alias D belong to the bill's lines and go to the detail part of the
    // template, the others to the master part. Without a field list both parts stay empty.
    if (window_.PrintFields)
        for (const TPrintFields& f : *window_.PrintFields) {
            if (f.Alias == QLatin1String("D"))
                print->DetailFields.push_back(f);
            else
                print->MasterFields.push_back(f);
        }
    print->Button_Print->hide();
    if (window_.Lines) window_.Lines->DisableControls();
    // Declared before asCollected and therefore destroyed after it: the lines stay frozen until
    // the preview of the payment has ended, also if an exception leaves the print window.
    struct Thaw {
        zq::Dataset* lines;
        ~Thaw()
        {
            if (lines) lines->EnableControls();
        }
    } thaw{window_.Lines};
    // The receipt handed over the counter shows the payment as the bill will hold it
    // after 结帐, never the unpaid bill as stored.
    showAsKept(ZQEdit_RealPayMoney);
    showAsKept(ZQEdit_Receive);
    // Needs a name to last until ExecModal returns; an unnamed temporary would end with its own
    // statement, before the print window opens.
    const TCollectionPreview asCollected(window_, shownCollection());
    ExecModal(*print);
}

// The old text is selected, so the first digit typed replaces it.
void TPOSPayForm::focusReceive()
{
    ZQEdit_Receive->setFocus(Qt::OtherFocusReason);
    ZQEdit_Receive->selectAll();
}

void TPOSPayForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored.
    // The defaults below are meant for a show made by the program and must not refill inputs
    // emptied since.
    if (event->spontaneous()) return;
    payments::ColourInputs(this);
    // Only empty inputs get a default, so a collector or payment method that Prepare took from the
    // bill is kept.
    if (ZQEdit_Employee->text().isEmpty()) ZQEdit_Employee->setText(LastCollector);
    if (ZQEdit_PayModel->text().isEmpty()) ZQEdit_PayModel->setText(QStringLiteral("现金"));
    focusReceive();
}

void TPOSPayForm::changeEvent(QEvent* event)
{
    TZQWindow::changeEvent(event);
    // Also happens when a picker or message closes and this window becomes active again. The
    // isActiveWindow test leaves out the opposite change, when activation is lost.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) focusReceive();
}

// The handled keys end here with accept and do not reach the base class, so Escape goes through
// Button_Cancel and its handler. Other keys are passed on, and the base class decides whether they
// are accepted.
void TPOSPayForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ClickIfUsable(Button_Ok);
        break;
    case Qt::Key_Escape:
        ClickIfUsable(Button_Cancel);
        break;
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
        PrintBill();
        break;
    default:
        TZQWindow::keyPressEvent(event);
        return;
    }
    event->accept();
}

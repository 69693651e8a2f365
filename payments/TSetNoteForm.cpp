/*
 * Edits the late-fee rate and the small-change settings, and registers the dialog under a name so
 * that it can be opened without its class being known. Values travel from the process-wide
 * variables into the inputs in showEvent, and back in Button_SaveClick, which also hands them to
 * SetParameter. Nothing outside the window changes until then, so closing it drops the edits.
 */
#include "payments/TSetNoteForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "core/Settings.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "payments/DialogParts.h"
#include "payments/PaymentSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace {

// Switches go to the settings store as these two words, so whatever reads them back has to expect
// the same ones.
QString yesNo(bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); }

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(left, top, 150, 20);
    return c;
}

// Constructed during static initialisation, which is what ties the name to the class. The lambda
// runs later, when the window is asked for, and makes a new form for the owner in the context.
const ModuleRegistrar setNoteForm(QStringLiteral("SetNoteForm"),
                                  TModalWindow{[](const TWindowContext& c) -> QDialog* {
                                                   return CreateForm<TSetNoteForm>(c.Owner);
                                               },
                                               {}});

} // namespace

TSetNoteForm::TSetNoteForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SetNoteForm"));
    setWindowTitle(QStringLiteral("设置窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(330, 200);

    GroupBox1 = new QGroupBox(QStringLiteral("滞纳金设置"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(10, 8, 310, 60);
    Label1 = new QLabel(QStringLiteral("滞纳率"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 27, 50, 16);
    ZQEdit_Rate = new TZQEdit(GroupBox1);
    ZQEdit_Rate->setObjectName(QStringLiteral("ZQEdit_Rate"));
    ZQEdit_Rate->setGeometry(64, 24, 120, 22);
    ZQEdit_Rate->SetEditType(etFloat);
    ZQEdit_Rate->SetMaxLength(10);
    CheckBox_AutoAmercef = checkBox(GroupBox1, "CheckBox_AutoAmercef", QStringLiteral("自动计算滞纳金"), 196, 25);
    // Hidden but still live: showEvent ticks it from AutoLateFee and saving writes it back, so the
    // setting passes through unchanged.
    CheckBox_AutoAmercef->hide();

    GroupBox2 = new QGroupBox(QStringLiteral("物业费用余额设置"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(10, 76, 310, 60);
    CheckBox_Jiao = checkBox(GroupBox2, "CheckBox_Jiao", QStringLiteral("角零钱自动结转"), 12, 26);
    CheckBox_Fen = checkBox(GroupBox2, "CheckBox_Fen", QStringLiteral("分零钱自动结转"), 160, 26);

    RadioGroup1 = new QGroupBox(QStringLiteral("物业缴费单打印打印选择"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(10, 260, 310, 70);
    RadioButton1 = new QRadioButton(QStringLiteral("按报表一打印(不打印备注)"), RadioGroup1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(12, 20, 280, 20);
    RadioButton2 = new QRadioButton(QStringLiteral("按报表二打印(打印备注)"), RadioGroup1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(12, 42, 280, 20);

    Button_Save = payments::DialogButton(this, "Button_Save", QStringLiteral("保存F3"), 70, 156, 80);
    Button_Close = payments::DialogButton(this, "Button_Close", QStringLiteral("关闭F12"), 180, 156, 80);

    // Either carry-forward, or neither.
    connect(CheckBox_Jiao, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CheckBox_Fen->setChecked(false);
    });
    // The two handlers do not chase each other: with CheckBox_Jiao ticked, ticking CheckBox_Fen
    // unticks it, and its handler then gets false and does nothing. Both may be off.
    connect(CheckBox_Fen, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CheckBox_Jiao->setChecked(false);
    });
    BindClick(Button_Save, [this](QObject*) { Button_SaveClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
}

void TSetNoteForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // The values are loaded afresh when the program shows the window, so abandoned edits do not
    // reappear. A spontaneous show, such as a restore from minimised, must leave unsaved edits
    // alone.
    if (event->spontaneous()) return;
    ZQEdit_Rate->SetColor(DefaultEditColor);
    ZQEdit_Rate->SetFocusColor(DefaultFocusColor);
    ZQEdit_Rate->setText(NumberForm(LateFeeRate));
    CheckBox_AutoAmercef->setChecked(AutoLateFee);
    // Set one after the other, the pair would clear each other: both are shown as loaded.
    const QSignalBlocker jiao(CheckBox_Jiao);
    // The blockers last to the end of the method; after it, clicks exclude each other again.
    const QSignalBlocker fen(CheckBox_Fen);
    CheckBox_Jiao->setChecked(CarryForwardJiao);
    CheckBox_Fen->setChecked(CarryForwardFen);
    ZQEdit_Rate->setFocus(Qt::OtherFocusReason);
}

void TSetNoteForm::Button_SaveClick()
{
    // The rate is required only while the automatic calculation is ticked; otherwise an empty one
    // goes through.
    if (CheckBox_AutoAmercef->isChecked() && ZQEdit_Rate->text().trimmed().isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入滞纳率"));
        ZQEdit_Rate->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Each value is stored on its own: a failure shows the store's message and the others
    // are stored all the same.
    SetParameter(QStringLiteral("物业缴费单报表"), RadioButton1->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    // The store gets the rate as typed, while LateFeeRate below gets it parsed to a number, which
    // showEvent formats afresh next time.
    SetParameter(QStringLiteral("滞纳率"), ZQEdit_Rate->text());
    AutoLateFee = CheckBox_AutoAmercef->isChecked();
    SetParameter(QStringLiteral("自动计算滞纳金"), yesNo(AutoLateFee));
    LateFeeRate = MoneyTextToNumber(ZQEdit_Rate->text()).toDouble();
    CarryForwardJiao = CheckBox_Jiao->isChecked();
    SetParameter(QStringLiteral("角零钱自动结转"), yesNo(CarryForwardJiao));
    CarryForwardFen = CheckBox_Fen->isChecked();
    SetParameter(QStringLiteral("分零钱自动结转"), yesNo(CarryForwardFen));
    accept();
}

void TSetNoteForm::Button_CloseClick() { reject(); }

void TSetNoteForm::keyPressEvent(QKeyEvent* event)
{
    // Escape saves here. Left to QDialog it would reject the dialog and lose the edits, so the
    // event is accepted and not passed on.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F3) {
        ClickIfUsable(Button_Save);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F12) {
        ClickIfUsable(Button_Close);
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}

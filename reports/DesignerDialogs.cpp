/*
 * Builds the report designer's small dialogs: table size, cell borders, diagonals, colours, split
 * count, cell font, paper size and template title. They share a base that turns Enter and Escape
 * into button clicks, so a key and the mouse reach one handler, which runs inside Guarded. Where
 * input can be wrong, the OK handler checks it and calls accept when it passes; otherwise it shows
 * a message and the dialog stays open. The choices live in the widgets themselves, and accessors
 * such as Rows, Mask and SelectedFont work them out when asked. Nothing here changes a report
 * cell.
 */
#include "reports/DesignerDialogs.h"

#include "core/Colors.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "framework/inputs/TZQEdit.h"
#include "reports/TReportCell.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The parent owns the box and deletes it, so the forms keep plain pointers. The object name is
// read as Latin-1, so names passed here must stay within it.
QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The range goes in before the value, because QSpinBox clamps a value to the range in force, which
// starts as 0 to 99.
QSpinBox* SpinEdit(QWidget* parent, const char* name, int low, int high, int value)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

// The stretches at both ends keep the buttons centred. The row has no parent yet, so the caller
// has to add it to a layout, which then owns it.
QHBoxLayout* ButtonRow(const std::initializer_list<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    row->addStretch(1);
    return row;
}

// The window colour of the inputs, and the focus colour while they have the focus.
void PaintInput(TZQEdit* edit)
{
    // The constants at the line ends hold the same colours with blue in the high byte: $FDFDEE is
    // blue FD, green FD, red EE, hence the reversed order in QColor.
    edit->SetColor(QColor(0xEE, 0xFD, 0xFD));     // $FDFDEE
    edit->SetFocusColor(QColor(0xC7, 0xF7, 0xF8)); // $F8F7C7
}

} // namespace

// ---- the shared base ----

TDesignerDialog::TDesignerDialog(QWidget* parent) : QDialog(parent)
{
    // This replaces the whole flag set instead of adding to it, so a form that wants another flag
    // must repeat the title and close button hints.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

QPushButton* TDesignerDialog::MakeButton(const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default at first, and one with the focus would then take Enter
    // for itself. With that off, Enter on a focused cancel button is left to keyPressEvent, which
    // decides what it presses.
    b->setAutoDefault(false);
    return b;
}

// The connection holds its own copy of the handler and ends with the dialog. Binding a button a
// second time adds a handler and does not replace the first, so both would run.
void TDesignerDialog::Bind(QPushButton* button, std::function<void()> handler)
{
    connect(button, &QPushButton::clicked, this, [this, handler] { Guarded(this, handler); });
}

// An empty function stands for the plain accept or reject, so a form passes one only when it has
// something to check. The buttons are appended to the layout, so constructors call this after
// adding their other content. It also makes OK the Enter button and cancel the Escape button.
void TDesignerDialog::AddOkCancel(QBoxLayout* layout, std::function<void()> ok, std::function<void()> cancel)
{
    BitBtn1 = MakeButton("BitBtn1", QStringLiteral("确定"));
    BitBtn2 = MakeButton("BitBtn2", QStringLiteral("取消"));
    layout->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    EnterButton = BitBtn1;
    EscapeButton = BitBtn2;
    Bind(BitBtn1, ok ? std::move(ok) : std::function<void()>([this] { accept(); }));
    Bind(BitBtn2, cancel ? std::move(cancel) : std::function<void()>([this] { reject(); }));
}

void TDesignerDialog::Press(QPushButton* button)
{
    // A null, disabled or hidden button ignores the key, as it would the mouse. isVisibleTo asks
    // whether the button would show once the dialog does, so a dialog that is not on screen yet
    // does not count its buttons as hidden.
    if (button && button->isEnabled() && button->isVisibleTo(this))
        button->click();
}

void TDesignerDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Without an EnterButton the key goes on to QDialog, which finds no default button to press,
    // since MakeButton turned auto-default off.
    if (enter && EnterButton && event->modifiers() == Qt::NoModifier) {
        Press(EnterButton);
        return;
    }
    // Escape stops here even when no button is set for it. QDialog would otherwise reject at once
    // and bypass the handler of the button that Escape stands for.
    if (event->key() == Qt::Key_Escape) {
        if (EscapeButton)
            Press(EscapeButton);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- new table ----

TfrmNewTable::TfrmNewTable(QWidget* parent) : TDesignerDialog(parent)
{
    setObjectName(QStringLiteral("frmNewTable"));
    setWindowTitle(QStringLiteral("请输入表格的行列的数目"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Digits only; four of them keep a table one the grid can still lay out.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    Edit1 = new QLineEdit(QStringLiteral("10"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(QStringLiteral("6"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    for (QLineEdit* e : {Edit1, Edit2}) {
        // The pattern also accepts an empty text, so a field can be cleared while typing; the
        // check for that waits until OK. Both fields share one validator, which the dialog owns.
        e->setValidator(digits);
        e->setMaxLength(4);
    }
    grid->addWidget(new QLabel(QStringLiteral("行："), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("列："), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    layout->addLayout(grid);
    AddOkCancel(layout, [this] { BitBtn1Click(); });
}

// An empty field gives 0, which BitBtn1Click refuses; leading zeros do not matter, so 0012 is 12.
// With four digits at most the result lies between 0 and 9999.
int TfrmNewTable::Rows() const
{
    return Edit1->text().toInt();
}

int TfrmNewTable::Columns() const
{
    return Edit2->text().toInt();
}

// Rows are checked before columns, so with 0 in both fields only the message about rows appears.
// The focus then moves to the field to correct.
void TfrmNewTable::BitBtn1Click()
{
    // A table of no rows has no line to grow from, and one of no columns no width to share.
    if (Rows() < 1) {
        ShowHintBox(QStringLiteral("必须输入大于0的行数"));
        Edit1->setFocus();
        return;
    }
    if (Columns() < 1) {
        ShowHintBox(QStringLiteral("必须输入大于0的列数"));
        Edit2->setFocus();
        return;
    }
    accept();
}

// ---- borders ----

TBorderForm::TBorderForm(QWidget* parent) : TDesignerDialog(parent)
{
    setObjectName(QStringLiteral("BorderForm"));
    setWindowTitle(QStringLiteral("边框线"));
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("边框线"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    LeftLine = CheckBox(GroupBox1, "LeftLine", QStringLiteral("左边线"));
    TopLine = CheckBox(GroupBox1, "TopLine", QStringLiteral("上边线"));
    RightLine = CheckBox(GroupBox1, "RightLine", QStringLiteral("右边线"));
    BottomLine = CheckBox(GroupBox1, "BottomLine", QStringLiteral("下边线"));
    SpinEdit1 = SpinEdit(GroupBox1, "SpinEdit1", 1, 2, 1);
    SpinEdit2 = SpinEdit(GroupBox1, "SpinEdit2", 1, 2, 1);
    SpinEdit3 = SpinEdit(GroupBox1, "SpinEdit3", 1, 2, 1);
    SpinEdit4 = SpinEdit(GroupBox1, "SpinEdit4", 1, 2, 1);
    int row = 0;
    // The row number advances after the spin box is placed, so each side's box and width share a
    // row: left 0, top 1, right 2, bottom 3.
    for (auto [box, spin] : {std::pair{LeftLine, SpinEdit1}, std::pair{TopLine, SpinEdit2},
                             std::pair{RightLine, SpinEdit3}, std::pair{BottomLine, SpinEdit4}}) {
        grid->addWidget(box, row, 0);
        grid->addWidget(spin, row++, 1);
    }
    // MakeButton creates these as children of the dialog; adding them to the grid moves them under
    // GroupBox1.
    SpeedButton1 = MakeButton("SpeedButton1", QStringLiteral("添加全部"));
    SpeedButton2 = MakeButton("SpeedButton2", QStringLiteral("取消全部"));
    grid->addWidget(SpeedButton1, 0, 2);
    grid->addWidget(SpeedButton2, 1, 2);
    layout->addWidget(GroupBox1);
    AddOkCancel(layout);
    // Sets the four sides at once and leaves their widths alone. The two handlers below copy this
    // lambda, because the local one is gone by the time a button is clicked.
    auto all = [this](bool on) {
        for (QCheckBox* b : {LeftLine, TopLine, RightLine, BottomLine})
            b->setChecked(on);
    };
    Bind(SpeedButton1, [all] { all(true); });
    Bind(SpeedButton2, [all] { all(false); });
}

// Shows a cell's present borders as the starting point; without this call the form opens with no
// side ticked and widths of 1. The spin boxes clamp to 1 and 2, so a cell width of 0 shows as 1
// and one of 3 as 2.
void TBorderForm::PresetFrom(const TReportCell& cell)
{
    LeftLine->setChecked(cell.LeftLine);
    TopLine->setChecked(cell.TopLine);
    RightLine->setChecked(cell.RightLine);
    BottomLine->setChecked(cell.BottomLine);
    SpinEdit1->setValue(cell.LeftLineWidth);
    SpinEdit2->setValue(cell.TopLineWidth);
    SpinEdit3->setValue(cell.RightLineWidth);
    SpinEdit4->setValue(cell.BottomLineWidth);
}

// ---- diagonals ----

TDiagonalForm::TDiagonalForm(QWidget* parent) : TDesignerDialog(parent)
{
    setObjectName(QStringLiteral("DiagonalForm"));
    setWindowTitle(QStringLiteral("斜线设置"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("斜线"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(group);
    LeftDiagonal1 = CheckBox(group, "LeftDiagonal1", QStringLiteral("左斜线1"));
    LeftDiagonal2 = CheckBox(group, "LeftDiagonal2", QStringLiteral("左斜线2"));
    LeftDiagonal3 = CheckBox(group, "LeftDiagonal3", QStringLiteral("左斜线3"));
    RightDiagonal1 = CheckBox(group, "RightDiagonal1", QStringLiteral("右斜线1"));
    RightDiagonal2 = CheckBox(group, "RightDiagonal2", QStringLiteral("右斜线2"));
    RightDiagonal3 = CheckBox(group, "RightDiagonal3", QStringLiteral("右斜线3"));
    grid->addWidget(LeftDiagonal1, 0, 0);
    grid->addWidget(LeftDiagonal2, 1, 0);
    grid->addWidget(LeftDiagonal3, 2, 0);
    grid->addWidget(RightDiagonal1, 0, 1);
    grid->addWidget(RightDiagonal2, 1, 1);
    grid->addWidget(RightDiagonal3, 2, 1);
    layout->addWidget(group);
    AddOkCancel(layout);
}

// One bit for each ticked box: the left diagonals take bits 0 to 2 and the right ones bits 8 to
// 10. The first left and the second right diagonal together give 1 + 0x200 = 0x201; no tick gives
// 0.
quint32 TDiagonalForm::Mask() const
{
    quint32 mask = 0;
    const std::pair<QCheckBox*, quint32> bits[] = {{LeftDiagonal1, 1},      {LeftDiagonal2, 2},
                                                   {LeftDiagonal3, 4},      {RightDiagonal1, 0x100},
                                                   {RightDiagonal2, 0x200}, {RightDiagonal3, 0x400}};
    for (const auto& [box, bit] : bits)
        if (box->isChecked())
            mask |= bit;
    return mask;
}

// ---- colours ----

TColorForm::TColorForm(QWidget* parent) : TDesignerDialog(parent)
{
    setObjectName(QStringLiteral("ColorForm"));
    setWindowTitle(QStringLiteral("颜色设置"));
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QLabel(QStringLiteral("颜色设置"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setMinimumSize(180, 60);
    // A label does not paint its own background by default, so without this the chosen background
    // colour would not show in the sample.
    Panel1->setAutoFillBackground(true);
    QFont bold(QStringLiteral("楷体_GB2312"));
    bold.setBold(true);
    bold.setPointSize(14);
    Panel1->setFont(bold);
    // The sample's palette is the form's only store of the two colours: Choose writes it,
    // TextColor and BackColor read it. Pressing OK without choosing therefore gives a white
    // background and the dialog's own text colour.
    QPalette sample = Panel1->palette();
    sample.setColor(QPalette::Window, Qt::white);
    sample.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    Panel1->setPalette(sample);
    layout->addWidget(Panel1);
    SpeedButton1 = MakeButton("SpeedButton1", QStringLiteral("前景色"));
    SpeedButton2 = MakeButton("SpeedButton2", QStringLiteral("背景色"));
    layout->addLayout(ButtonRow({SpeedButton1, SpeedButton2}));
    AddOkCancel(layout);
    Bind(SpeedButton1, [this] { SpeedButton1Click(); });
    Bind(SpeedButton2, [this] { SpeedButton2Click(); });
}

// The role says which colour is chosen: WindowText for the foreground button, Window for the
// background one. The picker opens on the present colour, and a cancelled choice returns before
// the palette is touched.
void TColorForm::Choose(QPalette::ColorRole role)
{
    QColorDialog ColorDialog1(Panel1->palette().color(role), this);
    ColorDialog1.setObjectName(QStringLiteral("ColorDialog1"));
    ColorDialog1.setOption(QColorDialog::DontUseNativeDialog);
    if (ExecModal(ColorDialog1) != QDialog::Accepted || !ColorDialog1.selectedColor().isValid())
        return;
    QPalette sample = Panel1->palette();
    sample.setColor(role, ColorDialog1.selectedColor());
    Panel1->setPalette(sample);
}

void TColorForm::SpeedButton1Click()
{
    Choose(QPalette::WindowText);
}

void TColorForm::SpeedButton2Click()
{
    Choose(QPalette::Window);
}

quint32 TColorForm::TextColor() const
{
    return ColorToBgr(Panel1->palette().color(QPalette::WindowText));
}

quint32 TColorForm::BackColor() const
{
    return ColorToBgr(Panel1->palette().color(QPalette::Window));
}

// ---- vertical split ----

TVSplitForm::TVSplitForm(QWidget* parent) : TDesignerDialog(parent)
{
    setObjectName(QStringLiteral("VSplitForm"));
    setWindowTitle(QStringLiteral("横向拆分单元格"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("拆分个数"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* inside = new QHBoxLayout(group);
    // Two is the lowest count, since one part would be no split.
    VSplitCount = SpinEdit(group, "VSplitCount", 2, 50, 2);
    inside->addWidget(VSplitCount);
    layout->addWidget(group);
    AddOkCancel(layout);
}

// ---- the cell font ----

TCellFontDialog::TCellFontDialog(QWidget* parent) : TDesignerDialog(parent)
{
    setObjectName(QStringLiteral("FontDialog1"));
    setWindowTitle(QStringLiteral("字体"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    FaceBox = new QComboBox(this);
    FaceBox->setObjectName(QStringLiteral("FaceBox"));
    // Faces that scale to every size, as the cells print at any zoom.
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family))
            FaceBox->addItem(family);
    // The list holds the usual sizes as shortcuts; the box is editable, so others such as 13 can
    // be typed.
    SizeBox = new QComboBox(this);
    SizeBox->setObjectName(QStringLiteral("SizeBox"));
    SizeBox->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        SizeBox->addItem(QString::number(size));
    // Up to three digits, and also none, so the text can be empty or 0 for a moment; SelectedFont
    // covers both.
    SizeBox->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), SizeBox));
    grid->addWidget(new QLabel(QStringLiteral("字体:"), this), 0, 0);
    grid->addWidget(FaceBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("大小:"), this), 1, 0);
    grid->addWidget(SizeBox, 1, 1);
    layout->addLayout(grid);
    auto* effects = new QGroupBox(QStringLiteral("效果"), this);
    auto* boxes = new QGridLayout(effects);
    BoldBox = CheckBox(effects, "BoldBox", QStringLiteral("粗体"));
    ItalicBox = CheckBox(effects, "ItalicBox", QStringLiteral("斜体"));
    UnderlineBox = CheckBox(effects, "UnderlineBox", QStringLiteral("下划线"));
    StrikeOutBox = CheckBox(effects, "StrikeOutBox", QStringLiteral("删除线"));
    ColorButton = MakeButton("ColorButton", QStringLiteral("颜色..."));
    boxes->addWidget(BoldBox, 0, 0);
    boxes->addWidget(ItalicBox, 0, 1);
    boxes->addWidget(UnderlineBox, 1, 0);
    boxes->addWidget(StrikeOutBox, 1, 1);
    boxes->addWidget(ColorButton, 2, 0, 1, 2);
    layout->addWidget(effects);
    Sample = new QLabel(QStringLiteral("AaBbYyZz 微软中文"), this);
    Sample->setObjectName(QStringLiteral("Sample"));
    Sample->setAlignment(Qt::AlignCenter);
    Sample->setMinimumSize(220, 60);
    Sample->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(Sample);
    AddOkCancel(layout);
    Bind(ColorButton, [this] { ColorButtonClick(); });
    const auto refresh = [this] { ShowSample(); };
    connect(FaceBox, &QComboBox::currentTextChanged, this, refresh);
    connect(SizeBox, &QComboBox::currentTextChanged, this, refresh);
    for (QCheckBox* b : {BoldBox, ItalicBox, UnderlineBox, StrikeOutBox})
        connect(b, &QCheckBox::toggled, this, refresh);
    // This comes last because it leads to ShowSample, which reads the face, size and effect boxes
    // and writes to the sample label. All of them must exist by then.
    SetStart(font().family(), 9);
}

// A face missing from the list, because it is not installed or does not scale, is put at the top,
// so that it can still be selected and is not silently swapped for another. Sizes below 1 become
// 1. The effect boxes stay as they are.
void TCellFontDialog::SetStart(const QString& face, int points)
{
    if (FaceBox->findText(face) < 0)
        FaceBox->insertItem(0, face);
    FaceBox->setCurrentIndex(FaceBox->findText(face));
    SizeBox->setCurrentText(QString::number(qMax(1, points)));
    // The combo boxes signal only a change, so a face and size equal to those already shown would
    // not refresh the sample by themselves.
    ShowSample();
}

QFont TCellFontDialog::SelectedFont() const
{
    QFont f(FaceBox->currentText());
    const int points = SizeBox->currentText().toInt();
    // An empty text or 0 gives 9 points, because QFont takes no size below 1. Each keystroke
    // refreshes the sample, so typing 12 shows it at 1 point and then at 12.
    f.setPointSize(points >= 1 ? points : 9);
    f.setBold(BoldBox->isChecked());
    f.setItalic(ItalicBox->isChecked());
    f.setUnderline(UnderlineBox->isChecked());
    f.setStrikeOut(StrikeOutBox->isChecked());
    return f;
}

// A QFont carries no colour, so it is kept apart from SelectedFont in color_, in the form that
// ColorFromBgr reads.
void TCellFontDialog::SetColor(quint32 color)
{
    color_ = color;
    ShowSample();
}

void TCellFontDialog::ColorButtonClick()
{
    QColorDialog dialog(ColorFromBgr(color_), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Going through SetColor repaints the sample along with storing the colour; a cancelled dialog
    // changes neither.
    if (ExecModal(dialog) == QDialog::Accepted && dialog.selectedColor().isValid())
        SetColor(ColorToBgr(dialog.selectedColor()));
}

void TCellFontDialog::ShowSample()
{
    Sample->setFont(SelectedFont());
    QPalette p = Sample->palette();
    p.setColor(QPalette::WindowText, ColorFromBgr(color_));
    Sample->setPalette(p);
}

// ---- a paper of one's own ----

TSetPrintPaperForm::TSetPrintPaperForm(QWidget* parent) : TDesignerDialog(parent)
{
    setObjectName(QStringLiteral("SetPrintPaperForm"));
    setWindowTitle(QStringLiteral("自定义纸张大小设置窗口"));
    // Sets the flags anew over those of the base, with the fixed-size frame added.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    ZQEdit1 = new TZQEdit(this);
    ZQEdit1->setObjectName(QStringLiteral("ZQEdit1"));
    ZQEdit2 = new TZQEdit(this);
    ZQEdit2->setObjectName(QStringLiteral("ZQEdit2"));
    for (TZQEdit* e : {ZQEdit1, ZQEdit2}) {
        e->SetEditType(etInteger);
        // SelectedFont has no part here: the texts are limited to seven characters and turned into
        // numbers only when PaperWidth and PaperHeight are asked.
        e->SetMaxLength(7);
        PaintInput(e);
        e->installEventFilter(this);
    }
    grid->addWidget(new QLabel(QStringLiteral("纸张宽度"), this), 0, 0);
    grid->addWidget(ZQEdit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("纸张高度"), this), 1, 0);
    grid->addWidget(ZQEdit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("单位:毫米"), this), 2, 1);
    layout->addLayout(grid);
    // These buttons do not come from AddOkCancel, so no EnterButton is set here: Enter in a field
    // moves the focus through eventFilter and does not close the dialog.
    Button_ok = MakeButton("Button_ok", QStringLiteral("确定"));
    Button_Close = MakeButton("Button_Close", QStringLiteral("关闭"));
    layout->addLayout(ButtonRow({Button_ok, Button_Close}));
    // Escape presses OK, as the window was designed.
    EscapeButton = Button_ok;
    Bind(Button_ok, [this] { Button_okClick(); });
    Bind(Button_Close, [this] { reject(); });
    // The size hint comes from the finished layout, so this has to follow the last widget added.
    setFixedSize(sizeHint());
}

void TSetPrintPaperForm::showEvent(QShowEvent* event)
{
    TDesignerDialog::showEvent(event);
    ZQEdit1->setFocus();
}

// Enter in either field moves the focus on in tab order, which follows the order of creation:
// width, height, then OK. Returning true keeps the key from the edit and from the dialog's
// keyPressEvent; other events go on to the base.
bool TSetPrintPaperForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == ZQEdit1 || watched == ZQEdit2)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TDesignerDialog::eventFilter(watched, event);
}

// The number is in millimetres, the unit named under the fields, and is read afresh from the text
// at each call.
double TSetPrintPaperForm::PaperWidth() const
{
    return MoneyTextToNumber(ZQEdit1->text()).toDouble();
}

double TSetPrintPaperForm::PaperHeight() const
{
    return MoneyTextToNumber(ZQEdit2->text()).toDouble();
}

// Blanks alone count as empty. The width is checked first, so with both fields empty the message
// is about the width. Escape lands here too, so on an empty field it brings up the message and the
// dialog stays open.
void TSetPrintPaperForm::Button_okClick()
{
    if (ZQEdit1->text().trimmed().isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入纸张宽度"));
        ZQEdit1->setFocus();
        return;
    }
    if (ZQEdit2->text().trimmed().isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入纸张高度"));
        ZQEdit2->setFocus();
        return;
    }
    accept();
}

// ---- the template title ----

TSavePrintTableForm::TSavePrintTableForm(QWidget* parent) : TDesignerDialog(parent)
{
    setObjectName(QStringLiteral("SavePrintTableForm"));
    setWindowTitle(QStringLiteral("报表模板标题录入编辑选择窗口"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("报表模板标题"), this));
    ZQEdit1 = new TZQEdit(this);
    ZQEdit1->setObjectName(QStringLiteral("ZQEdit1"));
    ZQEdit1->SetMaxLength(50);
    ZQEdit1->setMinimumWidth(260);
    PaintInput(ZQEdit1);
    row->addWidget(ZQEdit1);
    layout->addLayout(row);
    Button_ok = MakeButton("Button_ok", QStringLiteral("确定[F3]"));
    Button_Close = MakeButton("Button_Close", QStringLiteral("关闭[F12]"));
    layout->addLayout(ButtonRow({Button_ok, Button_Close}));
    // Escape confirms here as well: with a title it accepts, and with an empty one it shows the
    // hint. Leaving without a title takes F12, the close button or the title bar.
    EscapeButton = Button_ok;
    Bind(Button_ok, [this] { Button_okClick(); });
    Bind(Button_Close, [this] { reject(); });
    setFixedSize(sizeHint());
}

void TSavePrintTableForm::showEvent(QShowEvent* event)
{
    TDesignerDialog::showEvent(event);
    ZQEdit1->setFocus();
}

// F3 and F12 are the keys named in the button captions. They go through Press and so run the same
// handlers as a click; other keys fall to the shared handling of Enter and Escape.
void TSavePrintTableForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        Press(Button_ok);
        return;
    }
    if (event->key() == Qt::Key_F12) {
        Press(Button_Close);
        return;
    }
    TDesignerDialog::keyPressEvent(event);
}

// A title of blanks alone is refused, but the trimming serves just this test: the text in the
// field keeps its outer blanks.
void TSavePrintTableForm::Button_okClick()
{
    if (ZQEdit1->text().trimmed().isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入报表模板标题"));
        ZQEdit1->setFocus();
        return;
    }
    accept();
}

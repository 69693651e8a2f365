/*
 * Lets the user define or clear one slot of a module's record card and writes the result to the
 * field table. The caller's texts go in through FormShow, which presets caption, kind and input
 * mode; later changes of the kind run through ZQComboBox1Change, and both leave the mode box to
 * applyMode. OK then splits by the caption: clearSlot for an empty one, defineSlot for the rest.
 * Both write the table first and change the public texts only after that succeeded, so a refused
 * attempt leaves them as they were.
 */
#include "recordcard/TSelectRecordCardFieldForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Errors.h"
#include "recordcard/Cp936Limit.h"
#include "recordcard/RecordCardFieldTable.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

const QString Typed = QStringLiteral("直接输入");
const QString Picked = QStringLiteral("选择输入");
const QString Undefined = QStringLiteral("未定义");

// "第一个字段才能是" for slot 1 and so on: the message of a column fixed in its slot.
QString fixedSlotMessage(int fixedSlot, int lastSlot, const QString& label)
{
    QString where;
    // The last slot is tested first and wins over the number: with 12 slots, 12 gives the "last
    // field" wording, 1 and 2 have their own words, and 3 gets the text with the number put in.
    if (fixedSlot == lastSlot)
        where = QStringLiteral("最后一个字段才能是");
    else if (fixedSlot == 1)
        where = QStringLiteral("第一个字段才能是");
    else if (fixedSlot == 2)
        where = QStringLiteral("第二个字段才能是");
    else
        where = QStringLiteral("第%1个字段才能是").arg(fixedSlot);
    return where + QLatin1Char('"') + label + QLatin1Char('"');
}

// The key's and the note's kinds are typed whichever instance's labels they are.
const QStringList& typedOnlyLabels()
{
    static const QStringList labels{QStringLiteral("编号字段"), QStringLiteral("名称字段"), QStringLiteral("备注字段")};
    return labels;
}

} // namespace

// The descriptor is kept by reference and has to outlive the window.
TSelectRecordCardFieldForm::TSelectRecordCardFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TZQWindow(parent), d_(descriptor)
{
    setObjectName(QStringLiteral("Select") + d_.Stem + QStringLiteral("FieldForm"));
    setWindowTitle(QStringLiteral("字段选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(369, 149);

    auto label = [this](const char* name, const QString& text, int left) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(left, 18, 100, 14);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("字段名称"), 34);
    Label3 = label("Label3", QStringLiteral("字段选择"), 135);
    Label4 = label("Label4", QStringLiteral("输入方式选择"), 236);

    ZQEdit1 = new TZQEdit(this);
    ZQEdit1->setObjectName(QStringLiteral("ZQEdit1"));
    ZQEdit1->SetEditType(etString);
    ZQEdit1->setGeometry(34, 32, 100, 20);
    // Six Chinese characters, as the caption column and the card's labels take them.
    LimitToCp936(ZQEdit1, 12);

    ZQComboBox1 = new TZQComboBox(this);
    ZQComboBox1->setObjectName(QStringLiteral("ZQComboBox1"));
    ZQComboBox1->setEditable(true);
    ZQComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ZQComboBox1->addItems(d_.KindLabels());
    ZQComboBox1->setMaxVisibleItems(d_.KindLabels().size());
    ZQComboBox1->setGeometry(135, 32, 100, 20);

    ZQComboBox2 = new TZQComboBox(this);
    ZQComboBox2->setObjectName(QStringLiteral("ZQComboBox2"));
    // Index 0 is typed and 1 is picked; FormShow and applyMode set the mode by these numbers, so
    // the order of the items is fixed.
    ZQComboBox2->setEditable(false);
    ZQComboBox2->addItems({Typed, Picked});
    ZQComboBox2->setGeometry(236, 32, 100, 20);

    CheckBox1 = new QCheckBox(QStringLiteral("是排序字段"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(34, 56, 97, 17);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(0, 149 - 52, 369, 52);
    Button_ok = new QPushButton(QStringLiteral("确定"), Panel1);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setAutoDefault(false);
    Button_ok->setGeometry(107, 13, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), Panel1);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    Button_Close->setGeometry(187, 13, 75, 25);

    setTabOrder(ZQEdit1, ZQComboBox1);
    setTabOrder(ZQComboBox1, ZQComboBox2);
    setTabOrder(ZQComboBox2, CheckBox1);
    setTabOrder(CheckBox1, Button_ok);
    setTabOrder(Button_ok, Button_Close);

    BindClick(Button_ok, [this](QObject*) { Button_okClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
    // Connected after the list was filled, so addItems above sets off no rule. The signal also
    // comes letter by letter while the user types.
    connect(ZQComboBox1, &QComboBox::currentTextChanged, this, [this] { ZQComboBox1Change(); });
    connect(ZQEdit1, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
}

void TSelectRecordCardFieldForm::FormCreate()
{
    for (QWidget* w : std::initializer_list<QWidget*>{ZQEdit1, ZQComboBox1, ZQComboBox2}) {
        w->setProperty("ColorOnFocus", DefaultFocusColor);
        w->setProperty("ExitColor", DefaultEditColor);
    }
}

void TSelectRecordCardFieldForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored; running FormShow then would overwrite what the user has entered.
    if (!event->spontaneous()) FormShow();
}

void TSelectRecordCardFieldForm::FormShow()
{
    ZQEdit1->setText(FieldDisplayName);
    const bool picked = FieldFindType == QLatin1String("DT") || FieldFindType == QLatin1String("D");
    // The kind box is preset without running its change rule: on show the column's own
    // rule holds, which differs for numbers.
    {
        const QSignalBlocker block(ZQComboBox1);
        // The stored find type decides first. applyMode keeps this index for a Free rule and
        // replaces it for Pick and Typed.
        ZQComboBox2->setCurrentIndex(picked ? 1 : 0);
        ZQComboBox1->setEnabled(true);
        ZQComboBox2->setEnabled(true);
        const TRecordCardKind* kind = d_.KindOfColumn(FieldName);
        if (kind) {
            ZQComboBox1->setCurrentIndex(ZQComboBox1->findText(kind->Label));
            // A locked kind box is more than display: clearSlot reads its enabled state to tell
            // whether the slot must keep a name.
            ZQComboBox1->setEnabled(!kind->LocksKind);
            applyMode(kind->WhenShown);
        } else {
            ZQComboBox1->setCurrentIndex(-1);
            ZQComboBox1->setEditText(QString());
        }
    }
    ZQEdit1->setFocus(Qt::OtherFocusReason);
}

void TSelectRecordCardFieldForm::applyMode(TInputModeRule rule)
{
    switch (rule) {
    case TInputModeRule::Pick:
        ZQComboBox2->setCurrentIndex(1);
        ZQComboBox2->setEnabled(false);
        break;
    case TInputModeRule::Typed:
        ZQComboBox2->setCurrentIndex(0);
        ZQComboBox2->setEnabled(false);
        break;
    case TInputModeRule::Free:
        ZQComboBox2->setEnabled(true);
        break;
    }
}

void TSelectRecordCardFieldForm::ZQComboBox1Change()
{
    const QString text = ZQComboBox1->currentText();
    // A catalogue label brings its own WhenChosen rule. In other texts the date and data words may
    // stand anywhere, while the typed-only labels have to match as a whole. The date test comes
    // first, so a text with both words is locked to picking.
    if (const TRecordCardKind* kind = d_.KindOfLabel(text)) {
        applyMode(kind->WhenChosen);
        return;
    }
    // A typed text that names no column still follows the words it carries.
    if (text.contains(QStringLiteral("日期字段")))
        applyMode(TInputModeRule::Pick);
    else if (text.contains(QStringLiteral("数据字段")) || typedOnlyLabels().contains(text))
        applyMode(TInputModeRule::Typed);
    else
        applyMode(TInputModeRule::Free);
}

int TSelectRecordCardFieldForm::slot() const
{
    // Compared as numbers, as the field table stores them; empty text is slot 0.
    const double n = MoneyTextToNumber(FieldOrder).toDouble();
    // A whole number passes, so "3" gives 3; "2.5" differs from its floor 2 and gives -1, which is
    // no slot.
    return std::floor(n) == n ? int(n) : -1;
}

void TSelectRecordCardFieldForm::refuse(const QString& text, QWidget* focus)
{
    ShowHintBox(text);
    if (focus && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
}

void TSelectRecordCardFieldForm::Button_okClick()
{
    // A caption of blanks counts as empty, so OK then clears the slot instead of defining it.
    const QString caption = ZQEdit1->text().trimmed();
    if (caption.isEmpty())
        clearSlot();
    else
        defineSlot(caption);
}

void TSelectRecordCardFieldForm::clearSlot()
{
    // The key and the note (and a name a module fixes) keep their slot, unless the module
    // lets the first and the last slot go like any other.
    const bool fixedSlotClearable = d_.KeyAndNoteClearable && (slot() == 1 || slot() == d_.LastSlot());
    // With a last slot of 12 in a module that sets KeyAndNoteClearable, slots 1 and 12 can be
    // cleared although their kind is locked, while a locked slot 5 is still refused.
    if (!ZQComboBox1->isEnabled() && !fixedSlotClearable) {
        refuse(QStringLiteral("该字段是关键字段,必须输入字段名称"), ZQEdit1);
        return;
    }
    TRecordCardFieldTable table(d_);
    if (!table.ClearSlot(FieldName, slot())) {
        ShowHintBox(QStringLiteral("设置保存错误"));
        return;
    }
    // Reached only after ClearSlot succeeded. FieldOrder keeps its value, because the slot itself
    // stays.
    FieldDisplayName = Undefined;
    FieldName.clear();
    FieldType.clear();
    FieldFindType.clear();
    FieldWidth.clear();
    FieldDisplayWidth.clear();
    accept();
}

void TSelectRecordCardFieldForm::defineSlot(const QString& caption)
{
    const QString kindText = ZQComboBox1->currentText();
    const int n = slot();
    if (kindText.trimmed().isEmpty()) return refuse(QStringLiteral("必须选择一个字段"), ZQComboBox1);
    if (ZQComboBox2->currentText().trimmed().isEmpty()) return refuse(QStringLiteral("必须选择输入方式"), ZQComboBox2);
    // Stays null for typed text that is no catalogue label. The column is then empty, and the type
    // lookup further down has to refuse it before kind->Kind is read, so the order of these checks
    // matters.
    const TRecordCardKind* kind = d_.KindOfLabel(kindText);
    if (kind && d_.IsFixed(*kind) && n != kind->FirstSlot)
        return refuse(fixedSlotMessage(kind->FirstSlot, d_.LastSlot(), kind->Label), ZQComboBox1);

    const QString column = d_.ColumnOfKind(kindText);
    TRecordCardFieldTable table(d_);
    if (table.CaptionUses(caption, column, FieldName, n) > 0) return refuse(QStringLiteral("字段名称重复"), ZQEdit1);
    // Holds a row when the column is already in the table. Its Order tells a slot being redefined
    // in place, which may go on, from a column that belongs to another slot.
    std::optional<TRecordCardFieldRow> present;
    try {
        present = table.RowOfColumn(column);
    } catch (const zq::DbError&) {
        ShowHintBox(QStringLiteral("数据库打开错误"));
        return;
    }
    QString type, width, displayWidth, findType;
    // The two refusals of the chosen column send the user back to the kind.
    if (!d_.GetFieldTypeInfo(column, type, width, displayWidth, findType))
        return refuse(QStringLiteral("字段类别错误"), ZQComboBox1);
    // The note may be taken from another slot: its row moves to the last one.
    if (present && present->Order != n && kind->Kind != TCardColumnKind::Note)
        return refuse(QStringLiteral("该字段已被定义为：") + present->DisplayName + QStringLiteral("\r\n不能重复定义"),
                      ZQComboBox1);

    // DT marks a text column filled by picking, and FormShow turns it back into the picked mode
    // when the slot is opened again. A find type of D already means picking and is kept.
    if (type == QLatin1String("String") && ZQComboBox2->currentText() == Picked && findType != QLatin1String("D"))
        findType = QStringLiteral("DT");
    TRecordCardFieldRow row;
    row.FieldName = column;
    row.DisplayName = caption;
    row.FieldType = type;
    row.FindType = findType;
    row.Width = width.toInt();
    row.DisplayWidth = displayWidth.toInt();
    row.Order = n;
    row.OrderType = CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否");
    // FieldName still holds the column the slot had before, so WriteSlot has to run before the
    // assignments below replace it.
    if (table.WriteSlot(row, FieldName) == TRecordCardFieldTable::WriteResult::DeleteFailed) {
        ShowHintBox(QStringLiteral("设置保存错误"));
        return;
    }
    FieldName = column;
    FieldDisplayName = caption;
    FieldType = type;
    FieldFindType = findType;
    FieldWidth = width;
    FieldDisplayWidth = displayWidth;
    accept();
}

void TSelectRecordCardFieldForm::Button_CloseClick() { reject(); }

void TSelectRecordCardFieldForm::keyPressEvent(QKeyEvent* event)
{
    // "确定" is the window's cancel button: Escape runs its checks, it never cancels.
    if (event->key() == Qt::Key_Escape) {
        // The base handler is skipped, because a QDialog closes on Escape. The click runs
        // Button_okClick, so with an empty caption Escape goes on to clearSlot.
        ClickIfUsable(Button_ok);
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}

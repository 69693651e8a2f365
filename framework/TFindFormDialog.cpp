/*
 * Collects search conditions in a modal dialog and keeps them twice, as query fragments in
 * Conditions and as readable lines in ListBox1. Row i of the list belongs to entry i of
 * Conditions, so adding, removing and clearing must treat both together. TFindFormDialog keeps one
 * form for its whole life: SetFieldsData empties it and hands over the rules, Execute copies in
 * the current settings and runs it, and ConditionText reads the lines afterwards. Confirm accepts
 * only with a condition present, while AllDataClick drops them and sets AllData.
 */
#include "framework/TFindFormDialog.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/TZQComboBox.h"
#include "framework/TZQCustomComboEdit.h"
#include "framework/TZQEdit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Looked up in ComboBox2 by findText, so it must match that list's entry exactly; without a match
// the index becomes -1 and nothing is chosen.
const QString kEqual = QStringLiteral("等于");
// The blanks count: AddCondition puts these before a line and RemoveCondition recognises them by
// startsWith, so both must use the same constants.
const QString kAnd = QStringLiteral(" 并且 ");
const QString kOr = QStringLiteral(" 或着 ");

QString up(const QString& s) { return s.trimmed().toUpper(); }

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

TZQFindForm::TZQFindForm(QWidget* parent) : TZQFindBaseForm(FindStyle::Multi, parent)
{
    // These flags leave a title bar without a system close button; the form's own button, F12 and
    // Escape still reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(427, 273);
    setWindowTitle(QStringLiteral("查找窗口"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    setFont(font);
    BuildInputs(this, 10, 8);
    auto* logic = new QGroupBox(QStringLiteral("查找逻辑"), this);
    logic->setGeometry(10, 58, 408, 33);
    AndButton = new QRadioButton(QStringLiteral("并且"), logic);
    AndButton->setObjectName("AndButton");
    AndButton->setGeometry(60, 12, 80, 18);
    OrButton = new QRadioButton(QStringLiteral("或者"), logic);
    OrButton->setObjectName("OrButton");
    OrButton->setGeometry(220, 12, 80, 18);
    auto button = [this](const QString& name, const QString& text, int x) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(x, 98, 75, 25);
        return b;
    };
    DownButton = button("DownButton", QStringLiteral("增加"), 10);
    ClearButton = button("ClearButton", QStringLiteral("清除"), 92);
    SureButton = button("SureButton", QStringLiteral("确认[F3]"), 174);
    AllDataButton = button("AllDataButton", QStringLiteral("全部数据"), 256);
    CloseButton = button("CloseButton", QStringLiteral("关闭[F12]"), 338);
    ClearButton->setEnabled(false);
    SureButton->setEnabled(false);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setGeometry(0, 138, 427, 135);
    connect(DownButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { AddCondition(); }); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { RemoveCondition(); });
    connect(SureButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { Confirm(); }); });
    connect(AllDataButton, &QPushButton::clicked, this, [this] { AllDataClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { ClearButton->setEnabled(!ListBox1->selectedItems().isEmpty()); });
    // Qt makes push buttons in a dialog auto-default, which would let Enter click one of them
    // while the user walks the inputs.
    for (QPushButton* b : {DownButton, ClearButton, SureButton, AllDataButton, CloseButton}) b->setAutoDefault(false);
    // The window sees the inputs' keys first: Enter walks the inputs, and in the value
    // list the arrows do too, even where the input would move its cursor.
    for (QWidget* w : {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(YearEdit),
                       static_cast<QWidget*>(MonthEdit), static_cast<QWidget*>(TextEdit), static_cast<QWidget*>(ComboBox3),
                       static_cast<QWidget*>(ComboBox3->lineEdit()), static_cast<QWidget*>(DateEdit)})
        w->installEventFilter(this);
}

void TZQFindForm::Empty()
{
    ComboBox1->clear();
    ComboBox2->clear();
    ComboBox3->clear();
    ClearValues();
    ListBox1->clear();
    Conditions.clear();
    SureButton->setEnabled(false);
    ClearButton->setEnabled(false);
}

void TZQFindForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PrepareShow();
}

// Checks come before changes: a missing column, a failed condition or a missing connective returns
// before either list grows, so the two stay in step.
void TZQFindForm::AddCondition()
{
    const TFieldsData* r = ChosenRule();
    if (ComboBox1->currentText().trimmed().isEmpty() || !r) {
        ShowHintBox(FindText::NoColumn);
        Focus(FindInput::Column);
        return;
    }
    const QString k = up(r->FindKind);
    const FindCondition c = BuildFindCondition(*r, Values(*r), SqlType, FindStyle::Multi);
    if (!c.ok()) {
        ShowHintBox(c.error);
        Focus(c.focus);
        return;
    }
    if (c.relationFixedEqual) {
        ComboBox2->setCurrentIndex(ComboBox2->findText(kEqual));
        ComboBox2->setEnabled(false);
    } else if (k == QLatin1String("BF")) {
        ComboBox2->setEnabled(true);
    }
    // A disabled relation box means the relation is fixed to equality, so the line says 等于
    // whatever the box shows.
    const QString relation = ComboBox2->isEnabled() ? QStringLiteral(" ") + ComboBox2->currentText() + QStringLiteral(" ")
                                                    : QStringLiteral(" 等于 ");
    const QString line = ComboBox1->currentText() + relation + ValueShown(*r);
    if (Conditions.isEmpty()) {
        Conditions << c.condition;
        ListBox1->addItem(QStringLiteral(" ") + line);
    } else {
        if (!AndButton->isChecked() && !OrButton->isChecked()) {
            ShowHintBox(FindText::NoLogic);
            AndButton->setFocus();
            return;
        }
        const bool andLogic = AndButton->isChecked();
        // The first condition is stored bare and later ones carry their connective, so joining the
        // entries in order gives the whole expression.
        Conditions << (andLogic ? QStringLiteral(" and ") : QStringLiteral(" or ")) + c.condition;
        const QString lead = andLogic ? kAnd : kOr;
        ListBox1->addItem((ComboBox2->isEnabled() ? lead : lead + QStringLiteral(" ")) + line);
    }
    SureButton->setEnabled(!Conditions.isEmpty());
}

// Takes the selected line and the condition with the same index. Removing the first one promotes
// the second, whose line loses its connective; removing a later one leaves the first line as it
// is.
void TZQFindForm::RemoveCondition()
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty()) return;
    const int i = ListBox1->row(selected.first());
    delete ListBox1->takeItem(i);
    if (i < Conditions.size()) Conditions.removeAt(i);
    ClearButton->setEnabled(false);
    if (Conditions.isEmpty()) {
        SureButton->setEnabled(false);
        return;
    }
    // The new first line loses its connective; its text keeps " and " until confirmed.
    QListWidgetItem* first = ListBox1->item(0);
    QString text = first->text();
    for (const QString& lead : {kAnd, kOr}) {
        if (text.startsWith(lead)) {
            text = text.mid(lead.size());
            while (text.startsWith(QLatin1Char(' '))) text = text.mid(1);
            first->setText(QStringLiteral(" ") + text);
            break;
        }
    }
}

void TZQFindForm::Confirm()
{
    AllData = false;
    if (Conditions.isEmpty()) {
        ShowHintBox(FindText::NoConditions);
        ComboBox1->setFocus();
        return;
    }
    QString& first = Conditions.first();
    // Removing four characters takes away " or " completely and leaves one blank of " and ", which
    // does no harm at the start of a condition: " and A" becomes " A".
    if (first.startsWith(QLatin1String(" or ")) || first.startsWith(QLatin1String(" and "))) first = first.mid(4);
    accept();
}

void TZQFindForm::AllDataClick()
{
    Conditions.clear();
    ListBox1->clear();
    AllData = true;
    accept();
}

// Returning true keeps the key from the input, returning false lets the input handle it. F3 and
// F12 are handed to keyPressEvent, so they work wherever the focus is.
bool TZQFindForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F3 || key->key() == Qt::Key_F12) {
        keyPressEvent(key);
        return true;
    }
    // Combinations with Ctrl or Alt stay with the input, so they do not move the focus.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (watched == DateEdit) {
        // In the date input Enter opens the popup instead of moving on, and its other keys, arrows
        // included, remain its own.
        if (isEnter(key->key()) && DateEdit->isVisible()) {
            Guarded(this, [this] { Popup(); });
            return true;
        }
        return false;
    }
    const bool valueList = watched == ComboBox3 || watched == ComboBox3->lineEdit();
    if (isEnter(key->key()) || (valueList && key->key() == Qt::Key_Right)) {
        focusNextChild();
        return true;
    }
    if (valueList && key->key() == Qt::Key_Left) {
        focusPreviousChild();
        return true;
    }
    return false;
}

void TZQFindForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        Guarded(this, [this] { Confirm(); });
        return;
    }
    if (event->key() == Qt::Key_F12) {
        reject();
        return;
    }
    // Enter never closes the window by a default button.
    if (isEnter(event->key())) return;
    QDialog::keyPressEvent(event);
}

TFindFormDialog::TFindFormDialog() : form_(std::make_unique<TZQFindForm>()) {}

TFindFormDialog::~TFindFormDialog() = default;

// Rules of another column set would not fit the conditions already collected, so the form is
// emptied before they are replaced.
void TFindFormDialog::SetFieldsData(TFieldsDataArray rules)
{
    form_->Empty();
    form_->Reload = true;
    form_->Rules = std::move(rules);
}

bool TFindFormDialog::Execute()
{
    // The form outlives each run, so the settings are copied in again every time. Conditions from
    // an earlier run stay until SetFieldsData or the user removes them.
    TZQFindForm& f = *form_;
    f.PopupWindow = PopupWindow;
    f.SelectSQL = SelectSQL;
    f.SqlType = SqlType;
    f.CalendarColor = Color;
    f.SetInputColours(ColorOnFocus, ColorNotOnFocus, Color);
    f.ImeName = ImeName;
    // The lists may only be filled when the window shows: the preselection waits for it.
    f.PendingField = FieldIndex;
    f.PendingRelation = ConnectionIndex;
    f.setWindowTitle(Caption + QStringLiteral("查找窗口"));
    f.AllDataButton->setVisible(!AllDataText.isEmpty());
    return ExecModal(f) == QDialog::Accepted;
}

// The lines bring their own blanks and connectives, so plain joining is enough: " A 等于 1" and " 并且
// B 等于 2" give " A 等于 1 并且 B 等于 2". After AllDataClick the text is empty.
QString TFindFormDialog::ConditionText() const
{
    QString out;
    for (int i = 0; i < form_->ListBox1->count(); ++i) out += form_->ListBox1->item(i)->text();
    return out;
}

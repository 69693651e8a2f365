/*
 * Drives the shared part of a find dialog: the user picks a column, a relation and a value, and
 * these become a search condition. Picking a column runs FieldChange, which finds its rule and
 * shows the input its kind needs; BuildCondition later gathers the inputs through Values and
 * leaves the wording to BuildFindCondition. A pick made through Popup is kept as an id together
 * with its text, and both go into the condition. BuildInputs has to run first, because the other
 * methods use its widgets without a null check. Each showing runs PrepareShow, which refills the
 * lists when Reload is set.
 */
#include "framework/find/TZQFindBaseForm.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/TDateForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Both texts are looked up in ComboBox2, so they must match the captions FindRelations gives. With
// another caption for "like", FieldChange would insert a second entry, and with another for
// "equal", findText would give -1 and clear the relation.
const QString kLike = QStringLiteral("相似");
const QString kEqual = QStringLiteral("等于");

// Kinds are compared in this form, so a rule holding " ls " counts as "LS".
QString up(const QString& s) { return s.trimmed().toUpper(); }

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The comparison is exact and case-sensitive, so `k` should have gone through up() first.
bool oneOf(const QString& k, std::initializer_list<const char*> kinds)
{
    for (const char* x : kinds)
        if (k == QLatin1String(x)) return true;
    return false;
}

} // namespace

TZQFindBaseForm::TZQFindBaseForm(FindStyle style, QWidget* parent) : QDialog(parent), style_(style) {}

void TZQFindBaseForm::BuildInputs(QWidget* area, int left, int top)
{
    // The value inputs share one slot, 160 wide and starting at left + 246. Year and month split
    // it as 78 + 4 + 78, which is why FieldChange must hide the others when it shows one.
    auto label = [&](const QString& text, int x) {
        auto* l = new QLabel(text, area);
        l->setGeometry(left + x, top, 150, 18);
        return l;
    };
    label(QStringLiteral("查找字段"), 0);
    label(QStringLiteral("查找关系"), 160);
    ValueLabel = label(QStringLiteral("查找值"), 246);
    const int y = top + 20;
    ComboBox1 = new TZQComboBox(area);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(false);
    ComboBox1->setGeometry(left, y, 155, 22);
    ComboBox2 = new TZQComboBox(area);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setEditable(false);
    ComboBox2->setGeometry(left + 160, y, 81, 22);
    TextEdit = new TZQEdit(area);
    TextEdit->setObjectName("TextEdit");
    TextEdit->setGeometry(left + 246, y, 160, 22);
    YearEdit = new TZQEdit(area);
    YearEdit->setObjectName("YearEdit");
    YearEdit->SetEditType(etInteger);
    YearEdit->SetMaxLength(4);
    YearEdit->setGeometry(left + 246, y, 78, 22);
    MonthEdit = new TZQEdit(area);
    MonthEdit->setObjectName("MonthEdit");
    MonthEdit->SetEditType(etInteger);
    MonthEdit->SetMaxLength(2);
    MonthEdit->setGeometry(left + 328, y, 78, 22);
    DateEdit = new TZQComboEdit(area);
    DateEdit->setObjectName("DateEdit");
    DateEdit->SetGlyphKind(gkEllipsis);
    DateEdit->setGeometry(left + 246, y, 160, 22);
    ComboBox3 = new TZQComboBox(area);
    ComboBox3->setObjectName("ComboBox3");
    ComboBox3->setEditable(true);
    // Enter in the value list walks on; it never adds the typed text to the list.
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    ComboBox3->setGeometry(left + 246, y, 160, 22);
    for (QWidget* w : {static_cast<QWidget*>(YearEdit), static_cast<QWidget*>(MonthEdit), static_cast<QWidget*>(DateEdit),
                       static_cast<QWidget*>(ComboBox3)})
        w->hide();

    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { Guarded(this, [this] { FieldChange(); }); });
    DateEdit->OnButtonClick = [this](QObject*) { Guarded(this, [this] { Popup(); }); };
    // Pasted or typed text is cleaned at once, so that the condition sees what the box shows.
    connect(TextEdit, &QLineEdit::textEdited, this, [this] {
        const QString cleaned = CleanFindText(TextEdit->text(), style_);
        if (cleaned != TextEdit->text()) TextEdit->setText(cleaned);
    });
}

void TZQFindBaseForm::ClearValues()
{
    ComboBox3->setEditText(QString());
    for (TZQEdit* e : {TextEdit, YearEdit, MonthEdit}) e->clear();
    DateEdit->clear();
}

void TZQFindBaseForm::PrepareShow()
{
    if (Reload) {
        // The first addItem on an empty list selects it and would run FieldChange for a column
        // nobody chose. The block ends with this branch, so the preselection further down does
        // reach FieldChange.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox2->clear();
        for (TZQEdit* e : {TextEdit, YearEdit, MonthEdit}) e->clear();
        DateEdit->clear();
        if (Rules)
            for (const TFieldsData& r : *Rules)
                if (OfferedForFind(r)) ComboBox1->addItem(FindListText(r));
        for (const FindRelation& r : FindRelations()) ComboBox2->addItem(QString::fromUtf8(r.caption));
        ComboBox1->setCurrentIndex(-1);
        ComboBox2->setCurrentIndex(-1);
        Reload = false;
    }
    for (TZQEdit* e : {TextEdit, YearEdit, MonthEdit}) e->SetImeName(ImeName);
    for (TZQComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) c->SetImeName(ImeName);
    DateEdit->SetImeName(ImeName);
    // The column goes before the relation, because FieldChange may insert or remove the "like"
    // entry in row 0 and so shift the others. PendingRelation therefore counts in the list as it
    // stands for that column.
    if (PendingField != -1) {
        ComboBox1->setCurrentIndex(PendingField);
        // If the index was already current, no signal came and FieldChange didn't run, so old
        // values are emptied here as well.
        ClearValues();
    }
    if (PendingRelation != -1) ComboBox2->setCurrentIndex(PendingRelation);
    ComboBox1->setFocus();
}

void TZQFindBaseForm::SetInputColours(const QColor& onFocus, const QColor& notOnFocus, const QColor& present)
{
    // `present` is applied last through the same setter, so it takes the place of `notOnFocus`
    // when both are valid.
    auto apply = [&](auto* input) {
        if (onFocus.isValid()) input->SetFocusColor(onFocus);
        if (notOnFocus.isValid()) input->SetColor(notOnFocus);
        if (present.isValid()) input->SetColor(present);
    };
    for (TZQComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) apply(c);
    for (TZQEdit* e : {YearEdit, MonthEdit, TextEdit}) apply(e);
    apply(DateEdit);
}

// Finds the rule by the text shown in the column list, with the same filter and wording
// PrepareShow used to fill it. If two rules give the same text, the first one is used. The result
// points into the array behind Rules and must not be kept after that array is replaced; it is null
// without rules or without a match.
const TFieldsData* TZQFindBaseForm::ChosenRule() const
{
    const QString entry = ComboBox1->currentText();
    if (!Rules) return nullptr;
    for (const TFieldsData& r : *Rules)
        if (OfferedForFind(r) && FindListText(r) == entry) return &r;
    return nullptr;
}

// Expects the kind already trimmed and in upper case, as FieldChange passes it.
bool TZQFindBaseForm::Handles(const QString& k) const
{
    if (style_ == FindStyle::Multi) return true;
    // The single dialog has no inputs for the list kinds of the multi-condition dialog.
    return !oneOf(k, {"LT", "LDT", "LBS", "ESB", "BT"});
}

// Starts by undoing what the previous column left behind (values, edit type, locks, colours,
// missing "like" entry), then sets up the new one. The undoing comes before the rule lookup, so it
// also happens when no rule matches; in that case the visible input and kind_ stay as they were.
void TZQFindBaseForm::FieldChange()
{
    ClearValues();
    TextEdit->SetEditType(etString);
    ComboBox2->setEnabled(true);
    DateEdit->SetReadOnly(false);
    const QPalette pal = palette();
    DateEdit->setPalette(pal);
    ValueLabel->setPalette(pal);
    // An earlier column may have had this entry removed. Testing row 0 keeps it from being added
    // twice.
    if (ComboBox2->count() == 0 || ComboBox2->itemText(0) != kLike) ComboBox2->insertItem(0, kLike);
    const TFieldsData* r = ChosenRule();
    if (!r) return;
    const QString k = up(r->FindKind);
    kind_ = k == QLatin1String("LS") ? k : (oneOf(k, {"T", "LT"}) ? QStringLiteral("T") : k);
    QWidget* shown = nullptr;
    // In the single style a kind such as "LT" ends up with no input: everything is hidden, and the
    // method returns before the relation is preset or locked.
    if (!Handles(k)) {
        shown = nullptr;
    } else if (oneOf(k, {"T", "LS", "LT"})) {
        shown = TextEdit;
        if (up(r->Kind) == QLatin1String("N")) TextEdit->SetEditType(etFloat);
    } else if (k == QLatin1String("Y")) {
        shown = YearEdit;
    } else if (oneOf(k, {"B", "BLS", "S"})) {
        shown = ComboBox3;
        ComboBox3->clear();
        if (k != QLatin1String("S")) {
            // "A01;B01" gives two entries, and a trailing semicolon adds no blank one.
            for (const QString& entry : r->AltText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) ComboBox3->addItem(entry);
        }
        // Filling an editable list puts its first entry into the edit field; this empties it
        // again, so that a value has to be chosen.
        ComboBox3->setEditText(QString());
        fieldName_ = r->FieldName;
    } else {
        // Any handled kind not named above, an empty one included, gets the value box. The old id
        // is dropped, so a pick made for another column can't count for this one.
        shown = DateEdit;
        fieldName_ = r->FieldName;
        popupId_.clear();
    }
    // Year is the one case with two visible inputs, since MonthEdit follows YearEdit.
    for (QWidget* w : {static_cast<QWidget*>(TextEdit), static_cast<QWidget*>(YearEdit), static_cast<QWidget*>(MonthEdit),
                       static_cast<QWidget*>(DateEdit), static_cast<QWidget*>(ComboBox3)})
        w->setVisible(shown && (w == shown || (shown == YearEdit && w == MonthEdit)));
    ValueLabel->setText(shown == YearEdit ? QStringLiteral("查找年份          查找月份") : QStringLiteral("查找值"));
    if (FindWithoutLike(*r) && ComboBox2->count() > 0 && ComboBox2->itemText(0) == kLike) {
        // When the current row is removed, Qt selects a neighbour. Setting -1 makes the user
        // choose a relation instead of searching with one they never picked.
        const bool wasLike = ComboBox2->currentText() == kLike;
        ComboBox2->removeItem(0);
        if (wasLike) ComboBox2->setCurrentIndex(-1);
    }
    auto colour = [&](const QColor& c) {
        QPalette p = DateEdit->palette();
        p.setColor(QPalette::Text, c);
        DateEdit->setPalette(p);
        QPalette lp = ValueLabel->palette();
        lp.setColor(QPalette::WindowText, c);
        ValueLabel->setPalette(lp);
    };
    if (!shown) return;
    // These kinds start with "equal", looked up by text because its row depends on whether "like"
    // is present. Only "BF" leaves the relation open to change, and only "BT" leaves the box open
    // to typing.
    if (oneOf(k, {"BS", "LBS", "BF", "BT"})) {
        ComboBox2->setCurrentIndex(ComboBox2->findText(kEqual));
        ComboBox2->setEnabled(k == QLatin1String("BF"));
        if (k != QLatin1String("BT")) {
            DateEdit->SetReadOnly(true);
            colour(Qt::blue);
        }
    } else if (oneOf(k, {"ES", "ELS"})) {
        colour(Qt::red);
    } else if (k == QLatin1String("ESB")) {
        DateEdit->SetReadOnly(true);
        colour(Qt::blue);
    }
    if (k == QLatin1String("S") && SelectSQL) {
        ComboBox3->clear();
        // The handler takes a reference and may change it, so it gets a copy and the rule keeps
        // its field name.
        QString name = r->FieldName;
        SelectSQL(name, ComboBox3);
    }
}

void TZQFindBaseForm::Popup()
{
    const TFieldsData* r = ChosenRule();
    if (!r) return;
    const QString k = up(r->FindKind);
    if (oneOf(k, {"D", "DLS"})) {
        TDateForm picker(this);
        picker.setWindowTitle(QStringLiteral("日期选择窗口"));
        picker.button_ok->setText(QStringLiteral("确认[F3]"));
        picker.button_close->setText(QStringLiteral("关闭[F12]"));
        // Black counts as no colour given, just like an invalid one.
        if (CalendarColor.isValid() && CalendarColor != QColor(0, 0, 0)) {
            QPalette p = picker.Calendar->palette();
            p.setColor(QPalette::Base, CalendarColor);
            picker.Calendar->setPalette(p);
        }
        PrepareDatePicker(picker);
        // Text that isn't a full date, such as "2000-8-8", opens the picker on today. The box
        // changes only when the picker is accepted.
        const QDate typed = QDate::fromString(DateEdit->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
        picker.SetDate(typed.isValid() ? typed : QDate::currentDate());
        if (ExecModal(picker) == QDialog::Accepted) DateEdit->setText(picker.Date().toString(QStringLiteral("yyyy-MM-dd")));
        return;
    }
    const bool popupKind = style_ == FindStyle::Multi
                               ? oneOf(k, {"ESB", "DS", "DSF", "BS", "ES", "ELS", "DT", "LDT", "LBS", "BT", "BF"})
                               : oneOf(k, {"BF", "DS", "DSF", "BS", "ES", "ELS", "DT"});
    if (!popupKind) return;
    // BuildCondition may have locked the relation after an earlier pick; asking again frees it,
    // even if nothing is picked this time.
    if (k == QLatin1String("BF")) ComboBox2->setEnabled(true);
    if (!PopupWindow) return;
    // The handler works on copies. Without an id the box, the earlier pick and fieldName_ all stay
    // as they were.
    QString value = DateEdit->text();
    QString id;
    QString field = fieldName_;
    PopupWindow(value, id, field);
    if (id.isEmpty()) return;
    DateEdit->setText(value);
    popupId_ = id;
    // Kept beside the id so the condition builder can tell when the box was edited after the pick:
    // "东区" picked and "东" left in the box is refused.
    popupValue_ = value;
}

const TFieldsData* TZQFindBaseForm::ChosenRuleOrRefuse()
{
    const TFieldsData* r = ChosenRule();
    if (ComboBox1->currentText().trimmed().isEmpty() || !r) {
        ShowHintBox(FindText::NoColumn);
        Focus(FindInput::Column);
        return nullptr;
    }
    return r;
}

FindCondition TZQFindBaseForm::BuildCondition(const TFieldsData& rule)
{
    FindCondition c = BuildFindCondition(rule, Values(rule), SqlType, style_);
    if (!c.ok()) {
        ShowHintBox(c.error);
        Focus(c.focus);
    } else if (c.relationFixedEqual) {
        // Shows the relation the condition was really built with and locks it. The lock lasts
        // until the next Popup for a "BF" column or the next column change.
        ComboBox2->setCurrentIndex(ComboBox2->findText(kEqual));
        ComboBox2->setEnabled(false);
    }
    return c;
}

FindValues TZQFindBaseForm::Values(const TFieldsData& rule) const
{
    const QString k = up(rule.FindKind);
    FindValues v;
    v.relation = RelationOperator(ComboBox2->currentText().trimmed());
    // Must pick the same input FieldChange shows for the kind. For "Y" the text comes from the
    // hidden value box, and the real value travels in `year` and `month`.
    v.text = oneOf(k, {"T", "LS", "LT"}) ? TextEdit->text() : oneOf(k, {"B", "BLS", "S"}) ? ComboBox3->currentText() : DateEdit->text();
    v.year = YearEdit->text();
    v.month = MonthEdit->text();
    v.popupId = popupId_;
    v.popupValue = popupValue_;
    return v;
}

QString TZQFindBaseForm::ValueShown(const TFieldsData& rule) const
{
    const QString k = up(rule.FindKind);
    if (oneOf(k, {"T", "LS", "LT"})) return TextEdit->text();
    // 2000 and 10 give "2000年10月".
    if (k == QLatin1String("Y")) return YearEdit->text().trimmed() + QStringLiteral("年") + MonthEdit->text().trimmed() + QStringLiteral("月");
    if (oneOf(k, {"B", "BLS", "S"})) return ComboBox3->currentText();
    return DateEdit->text();
}

void TZQFindBaseForm::Focus(FindInput input)
{
    switch (input) {
    case FindInput::Column: ComboBox1->setFocus(); break;
    case FindInput::Relation: ComboBox2->setFocus(); break;
    case FindInput::Text: TextEdit->setFocus(); break;
    case FindInput::Year: YearEdit->setFocus(); break;
    case FindInput::Month: MonthEdit->setFocus(); break;
    case FindInput::ValueBox: DateEdit->setFocus(); break;
    case FindInput::ValueList: ComboBox3->setFocus(); break;
    case FindInput::Logic:
    case FindInput::None: break;
    }
}

void TZQFindBaseForm::WatchInputKeys()
{
    // The value list is editable, so its keys arrive at the inner line edit, which needs the
    // filter too. That line edit exists only once BuildInputs has made the list editable.
    for (QWidget* w : {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(YearEdit),
                       static_cast<QWidget*>(MonthEdit), static_cast<QWidget*>(TextEdit), static_cast<QWidget*>(ComboBox3),
                       static_cast<QWidget*>(ComboBox3->lineEdit()), static_cast<QWidget*>(DateEdit)})
        w->installEventFilter(this);
}

bool TZQFindBaseForm::ArrowsWalk(const QObject* input) const
{
    return input == ComboBox3 || input == ComboBox3->lineEdit();
}

void TZQFindBaseForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PrepareShow();
}

bool TZQFindBaseForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F3 || key->key() == Qt::Key_F12) {
        keyPressEvent(key);
        return true;
    }
    // Shortcuts such as Ctrl+Right stay with the input.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (watched == DateEdit) {
        if (isEnter(key->key()) && DateEdit->isVisible()) {
            Guarded(this, [this] { Popup(); });
            return true;
        }
        // Other keys, arrows included, go to the box; ArrowsWalk isn't asked about it.
        return false;
    }
    const bool arrows = ArrowsWalk(watched);
    if (isEnter(key->key()) || (arrows && key->key() == Qt::Key_Right)) {
        focusNextChild();
        return true;
    }
    if (arrows && key->key() == Qt::Key_Left) {
        focusPreviousChild();
        return true;
    }
    return false;
}

void TZQFindBaseForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        Guarded(this, [this] { Confirm(); });
        return;
    }
    if (event->key() == Qt::Key_F12) {
        reject();
        return;
    }
    // QDialog would press the default button on Enter, so the key stops here. Other keys, such as
    // Escape, keep their usual effect.
    if (isEnter(event->key())) return;
    QDialog::keyPressEvent(event);
}

// The window's inputs must already exist, because SetInputColours reaches them at once. Rules,
// Reload and the preselected entries aren't set here. Color serves twice, as the inputs' present
// colour and as the date picker's background.
void FindDialogSettings::HandOver(TZQFindBaseForm& form, QPushButton& allDataButton) const
{
    form.PopupWindow = PopupWindow;
    form.SelectSQL = SelectSQL;
    form.SqlType = SqlType;
    form.CalendarColor = Color;
    form.SetInputColours(ColorOnFocus, ColorNotOnFocus, Color);
    form.ImeName = ImeName;
    form.setWindowTitle(Caption + QStringLiteral("查找窗口"));
    allDataButton.setVisible(!AllDataText.isEmpty());
}

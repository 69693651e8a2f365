#include "framework/TFindFormDialog.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/TDateForm.h"
#include "framework/TZQCustomComboEdit.h"
#include "framework/TZQEdit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kLike = QStringLiteral("相似");
const QString kEqual = QStringLiteral("等于");
const QString kAnd = QStringLiteral(" 并且 ");
const QString kOr = QStringLiteral(" 或着 ");

QString up(const QString& s) { return s.trimmed().toUpper(); }

bool oneOf(const QString& k, std::initializer_list<const char*> kinds)
{
    for (const char* x : kinds)
        if (k == QLatin1String(x)) return true;
    return false;
}

} // namespace

TZQFindForm::TZQFindForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(427, 273);
    setWindowTitle(QStringLiteral("查找窗口"));
    auto label = [this](const QString& text, int x) {
        auto* l = new QLabel(text, this);
        l->setGeometry(x, 8, 150, 18);
        return l;
    };
    label(QStringLiteral("查找字段"), 10);
    label(QStringLiteral("查找关系"), 170);
    ValueLabel = label(QStringLiteral("查找值"), 256);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(10, 28, 155, 22);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setGeometry(170, 28, 81, 22);
    TextEdit = new TZQEdit(this);
    TextEdit->setObjectName("TextEdit");
    TextEdit->setGeometry(256, 28, 160, 22);
    YearEdit = new TZQEdit(this);
    YearEdit->setObjectName("YearEdit");
    YearEdit->SetEditType(etInteger);
    YearEdit->SetMaxLength(4);
    YearEdit->setGeometry(256, 28, 78, 22);
    MonthEdit = new TZQEdit(this);
    MonthEdit->setObjectName("MonthEdit");
    MonthEdit->SetEditType(etInteger);
    MonthEdit->SetMaxLength(2);
    MonthEdit->setGeometry(338, 28, 78, 22);
    DateEdit = new TZQComboEdit(this);
    DateEdit->setObjectName("DateEdit");
    DateEdit->SetGlyphKind(gkEllipsis);
    DateEdit->setGeometry(256, 28, 160, 22);
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName("ComboBox3");
    ComboBox3->setEditable(true);
    ComboBox3->setGeometry(256, 28, 160, 22);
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
    for (QWidget* w : {static_cast<QWidget*>(YearEdit), static_cast<QWidget*>(MonthEdit), static_cast<QWidget*>(DateEdit),
                       static_cast<QWidget*>(ComboBox3)})
        w->hide();

    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { Guarded(this, [this] { FieldChange(); }); });
    DateEdit->OnButtonClick = [this](QObject*) { Guarded(this, [this] { Popup(); }); };
    connect(TextEdit, &QLineEdit::textEdited, this, [this] {
        const QString cleaned = CleanFindText(TextEdit->text(), FindStyle::Multi);
        if (cleaned != TextEdit->text()) TextEdit->setText(cleaned);
    });
    connect(DownButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { AddCondition(); }); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { RemoveCondition(); });
    connect(SureButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { Confirm(); }); });
    connect(AllDataButton, &QPushButton::clicked, this, [this] { AllDataClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { ClearButton->setEnabled(!ListBox1->selectedItems().isEmpty()); });
}

void TZQFindForm::Empty()
{
    ComboBox1->clear();
    ComboBox2->clear();
    ComboBox3->clear();
    ComboBox3->setEditText(QString());
    for (TZQEdit* e : {TextEdit, YearEdit, MonthEdit}) e->clear();
    DateEdit->clear();
    ListBox1->clear();
    Conditions.clear();
    SureButton->setEnabled(false);
    ClearButton->setEnabled(false);
}

void TZQFindForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (Reload) {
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
    if (PendingField != -1) {
        ComboBox1->setCurrentIndex(PendingField);
        ComboBox3->setEditText(QString());
        for (TZQEdit* e : {TextEdit, YearEdit, MonthEdit}) e->clear();
        DateEdit->clear();
    }
    if (PendingRelation != -1) ComboBox2->setCurrentIndex(PendingRelation);
    ComboBox1->setFocus();
}

const TFieldsData* TZQFindForm::chosenRule() const
{
    const QString entry = ComboBox1->currentText();
    if (!Rules) return nullptr;
    for (const TFieldsData& r : *Rules)
        if (OfferedForFind(r) && FindListText(r) == entry) return &r;
    return nullptr;
}

void TZQFindForm::FieldChange()
{
    ComboBox3->setEditText(QString());
    for (TZQEdit* e : {YearEdit, MonthEdit, TextEdit}) e->clear();
    DateEdit->clear();
    TextEdit->SetEditType(etString);
    ComboBox2->setEnabled(true);
    DateEdit->SetReadOnly(false);
    QPalette pal = palette();
    DateEdit->setPalette(pal);
    ValueLabel->setPalette(pal);
    if (ComboBox2->count() == 0 || ComboBox2->itemText(0) != kLike) ComboBox2->insertItem(0, kLike);
    const TFieldsData* r = chosenRule();
    if (!r) return;
    const QString k = up(r->FindKind);
    kind_ = k == QLatin1String("LS") ? k : (oneOf(k, {"T", "LT"}) ? QStringLiteral("T") : k);
    QWidget* shown = nullptr;
    if (oneOf(k, {"T", "LS", "LT"})) {
        shown = TextEdit;
        if (up(r->Kind) == QLatin1String("N")) TextEdit->SetEditType(etFloat);
    } else if (k == QLatin1String("Y")) {
        shown = YearEdit;
    } else if (oneOf(k, {"B", "BLS", "S"})) {
        shown = ComboBox3;
        ComboBox3->clear();
        if (k != QLatin1String("S")) {
            for (const QString& piece : r->AltText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) ComboBox3->addItem(piece);
        }
        ComboBox3->setEditText(QString());
        fieldName_ = r->FieldName;
    } else {
        shown = DateEdit;
        fieldName_ = r->FieldName;
        popupId_.clear();
    }
    for (QWidget* w : {static_cast<QWidget*>(TextEdit), static_cast<QWidget*>(YearEdit), static_cast<QWidget*>(MonthEdit),
                       static_cast<QWidget*>(DateEdit), static_cast<QWidget*>(ComboBox3)})
        w->setVisible(w == shown || (shown == YearEdit && w == MonthEdit));
    ValueLabel->setText(shown == YearEdit ? QStringLiteral("查找年份          查找月份") : QStringLiteral("查找值"));
    if (FindWithoutLike(*r) && ComboBox2->count() > 0 && ComboBox2->itemText(0) == kLike) {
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
        QString name = r->FieldName;
        SelectSQL(name, ComboBox3);
    }
}

void TZQFindForm::Popup()
{
    const TFieldsData* r = chosenRule();
    if (!r) return;
    const QString k = up(r->FindKind);
    if (oneOf(k, {"D", "DLS"})) {
        TDateForm picker(this);
        picker.button_ok->setText(QStringLiteral("确认[F3]"));
        picker.button_close->setText(QStringLiteral("关闭[F12]"));
        const QDate typed = QDate::fromString(DateEdit->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
        picker.SetDate(typed.isValid() ? typed : QDate::currentDate());
        if (ExecModal(picker) == QDialog::Accepted) DateEdit->setText(picker.TitleLabel->text());
        return;
    }
    if (!oneOf(k, {"ESB", "DS", "DSF", "BS", "ES", "ELS", "DT", "LDT", "LBS", "BT", "BF"})) return;
    if (k == QLatin1String("BF")) ComboBox2->setEnabled(true);
    if (!PopupWindow) return;
    QString value = DateEdit->text();
    QString id;
    QString field = fieldName_;
    PopupWindow(value, id, field);
    if (id.isEmpty()) return;
    DateEdit->setText(value);
    popupId_ = id;
    popupValue_ = value;
}

QString TZQFindForm::valueShown(const TFieldsData& rule) const
{
    const QString k = up(rule.FindKind);
    if (oneOf(k, {"T", "LS", "LT"})) return TextEdit->text();
    if (k == QLatin1String("Y")) return YearEdit->text().trimmed() + QStringLiteral("年") + MonthEdit->text().trimmed() + QStringLiteral("月");
    if (oneOf(k, {"B", "BLS", "S"})) return ComboBox3->currentText();
    return DateEdit->text();
}

void TZQFindForm::focus(FindInput input)
{
    switch (input) {
    case FindInput::Column: ComboBox1->setFocus(); break;
    case FindInput::Relation: ComboBox2->setFocus(); break;
    case FindInput::Text: TextEdit->setFocus(); break;
    case FindInput::Year: YearEdit->setFocus(); break;
    case FindInput::Month: MonthEdit->setFocus(); break;
    case FindInput::ValueBox: DateEdit->setFocus(); break;
    case FindInput::ValueList: ComboBox3->setFocus(); break;
    case FindInput::Logic: AndButton->setFocus(); break;
    case FindInput::None: break;
    }
}

void TZQFindForm::AddCondition()
{
    const TFieldsData* r = chosenRule();
    if (ComboBox1->currentText().trimmed().isEmpty() || !r) {
        ShowHintBox(FindText::NoColumn);
        focus(FindInput::Column);
        return;
    }
    const QString relationText = ComboBox2->currentText().trimmed();
    FindValues v;
    v.relation = RelationOperator(relationText);
    const QString k = up(r->FindKind);
    v.text = oneOf(k, {"T", "LS", "LT"}) ? TextEdit->text() : oneOf(k, {"B", "BLS", "S"}) ? ComboBox3->currentText() : DateEdit->text();
    v.year = YearEdit->text();
    v.month = MonthEdit->text();
    v.popupId = popupId_;
    v.popupValue = popupValue_;
    const FindCondition c = BuildFindCondition(*r, v, SqlType, FindStyle::Multi);
    if (!c.ok()) {
        ShowHintBox(c.error);
        focus(c.focus);
        return;
    }
    if (c.relationFixedEqual) {
        ComboBox2->setCurrentIndex(ComboBox2->findText(kEqual));
        ComboBox2->setEnabled(false);
    } else if (k == QLatin1String("BF")) {
        ComboBox2->setEnabled(true);
    }
    const QString relation = ComboBox2->isEnabled() ? QStringLiteral(" ") + ComboBox2->currentText() + QStringLiteral(" ")
                                                    : QStringLiteral(" 等于 ");
    const QString line = ComboBox1->currentText() + relation + valueShown(*r);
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
        Conditions << (andLogic ? QStringLiteral(" and ") : QStringLiteral(" or ")) + c.condition;
        const QString lead = andLogic ? kAnd : kOr;
        ListBox1->addItem((ComboBox2->isEnabled() ? lead : lead + QStringLiteral(" ")) + line);
    }
    SureButton->setEnabled(!Conditions.isEmpty());
}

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
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && DateEdit->hasFocus() && DateEdit->isVisible()) {
        Guarded(this, [this] { Popup(); });
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

TFindFormDialog::TFindFormDialog() : form_(std::make_unique<TZQFindForm>()) {}

TFindFormDialog::~TFindFormDialog() = default;

void TFindFormDialog::SetFieldsData(TFieldsDataArray rules)
{
    form_->Empty();
    form_->Reload = true;
    form_->Rules = std::move(rules);
}

bool TFindFormDialog::Execute()
{
    TZQFindForm& f = *form_;
    f.PopupWindow = PopupWindow;
    f.SelectSQL = SelectSQL;
    f.SqlType = SqlType;
    f.CalendarColor = Color;
    for (TZQEdit* e : {f.TextEdit, f.YearEdit, f.MonthEdit})
        if (ColorOnFocus.isValid()) e->SetFocusColor(ColorOnFocus);
    f.ImeName = ImeName;
    // The lists may only be filled when the window shows: the preselection waits for it.
    f.PendingField = FieldIndex;
    f.PendingRelation = ConnectionIndex;
    f.setWindowTitle(Caption + QStringLiteral("查找窗口"));
    f.AllDataButton->setVisible(!AllDataText.isEmpty());
    return ExecModal(f) == QDialog::Accepted;
}

QString TFindFormDialog::ConditionText() const
{
    QString out;
    for (int i = 0; i < form_->ListBox1->count(); ++i) out += form_->ListBox1->item(i)->text();
    return out;
}

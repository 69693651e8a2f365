/*
 * Collects several find conditions in a modal window and gives them back as SQL pieces to be
 * joined in order. Each addition appends to both Conditions and ListBox1, so entry i of one
 * belongs to row i of the other, and a change to one must be made to both. Pieces after the first
 * carry their own connective; removing rows may leave one in front, which Confirm cuts off.
 * TFindFormDialog owns the window, hands it the rules through SetFieldsData, shows it in Execute
 * and reads the results from it afterwards.
 */
#include "framework/find/TFindFormDialog.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// AddCondition writes these leads and RemoveCondition searches for them, so both must use the same
// constants.
const QString kAnd = QStringLiteral(" 并且 ");
const QString kOr = QStringLiteral(" 或着 ");

QString up(const QString& s) { return s.trimmed().toUpper(); }

} // namespace

TZQFindForm::TZQFindForm(QWidget* parent) : TZQFindBaseForm(FindStyle::Multi, parent)
{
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
    // Both start disabled because they need list entries: a selected one for ClearButton, at least
    // one present for SureButton.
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
    // Enter clicks an auto-default button of a QDialog; turning that off keeps Enter in an input
    // from adding or confirming by itself.
    for (QPushButton* b : {DownButton, ClearButton, SureButton, AllDataButton, CloseButton}) b->setAutoDefault(false);
    WatchInputKeys();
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

// Builds the condition first and requires a connective only from the second one on. A refusal
// returns before the list or Conditions change, so the two stay in step.
void TZQFindForm::AddCondition()
{
    const TFieldsData* r = ChosenRuleOrRefuse();
    if (!r) return;
    const FindCondition c = BuildCondition(*r);
    if (!c.ok()) return;
    if (!c.relationFixedEqual && up(r->FindKind) == QLatin1String("BF")) ComboBox2->setEnabled(true);
    // A disabled relation box stands for equality, whatever text it still holds.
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
        // The connective is stored as part of the piece: a second condition X becomes " and X" or
        // " or X".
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
    // With the lead cut, " 并且 房号 等于 101" becomes " 房号 等于 101". The inner loop also takes the extra
    // blank that AddCondition writes when the relation box is disabled. If a later row was
    // removed, the first one has no lead and stays as it is.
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
    // Cutting four characters removes " or " whole but leaves the last blank of " and ": " and
    // X=1" becomes " X=1", which is still valid in a WHERE clause. The stored piece itself is
    // changed, so confirming again finds no connective to cut.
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

TFindFormDialog::TFindFormDialog() : form_(std::make_unique<TZQFindForm>()) {}

TFindFormDialog::~TFindFormDialog() = default;

void TFindFormDialog::SetFieldsData(TFieldsDataArray rules)
{
    // Conditions built under the old rules may name columns the new ones lack, so they are dropped
    // before the rules are replaced.
    form_->Empty();
    form_->Reload = true;
    form_->Rules = std::move(rules);
}

bool TFindFormDialog::Execute()
{
    TZQFindForm& f = *form_;
    HandOver(f, *f.AllDataButton);
    // The lists may only be filled when the window shows: the preselection waits for it.
    f.PendingField = FieldIndex;
    f.PendingRelation = ConnectionIndex;
    return ExecModal(f) == QDialog::Accepted;
}

// Joins the rows as the user sees them, not the SQL. No separator is needed, since each row brings
// its own leading blank or connective.
QString TFindFormDialog::ConditionText() const
{
    QString out;
    for (int i = 0; i < form_->ListBox1->count(); ++i) out += form_->ListBox1->item(i)->text();
    return out;
}

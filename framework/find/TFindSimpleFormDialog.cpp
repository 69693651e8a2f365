/*
 * Runs a find by a single condition: the window checks column, relation and find kind in turn,
 * then builds the condition and keeps it before accepting. TFindSimpleFormDialog makes the window
 * once and reuses it, so what was entered survives between runs. SetFieldsData only stores the
 * rules and raises Reload; Execute then decides on the preselection and sets the fonts before
 * showing. Condition and AllData are meant to be read after Execute has returned true.
 */
#include "framework/find/TFindSimpleFormDialog.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/inputs/Fonts.h"
#include "framework/dialogs/TDateForm.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>

TZQFindSimpleForm::TZQFindSimpleForm(QWidget* parent) : TZQFindBaseForm(FindStyle::Single, parent)
{
    // CustomizeWindowHint switches off the default title-bar hints, and only the title is asked
    // for again, so the bar has no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(427, 137);
    setWindowTitle(QStringLiteral("查找窗口"));
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 0, 427, 137);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(2, 20, 423, 63);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    BuildInputs(Panel2, 8, 8);
    auto button = [this](const QString& name, const QString& text, int x) {
        auto* b = new QPushButton(text, Panel1);
        b->setObjectName(name);
        b->setGeometry(x, 100, 75, 25);
        b->setAutoDefault(false);
        return b;
    };
    SureButton = button("SureButton", QStringLiteral("确认[F3]"), 96);
    AllDataButton = button("AllDataButton", QStringLiteral("全部数据"), 176);
    CloseButton = button("CloseButton", QStringLiteral("关闭[F12]"), 256);
    connect(SureButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { Confirm(); }); });
    connect(AllDataButton, &QPushButton::clicked, this, [this] { AllDataClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    WatchInputKeys();
}

bool TZQFindSimpleForm::ArrowsWalk(const QObject*) const { return true; }

// PickerFont is set by Execute before each showing, so the picker matches the window's language.
void TZQFindSimpleForm::PrepareDatePicker(TDateForm& picker) { picker.setFont(PickerFont); }

void TZQFindSimpleForm::Confirm()
{
    AllData = false;
    const TFieldsData* r = ChosenRuleOrRefuse();
    if (!r) return;
    if (ComboBox2->currentText().trimmed().isEmpty()) {
        ShowHintBox(FindText::NoRelation);
        Focus(FindInput::Relation);
        return;
    }
    // Columns of the list kinds are offered but have no input here: refused rather than
    // sending a bare operator as the condition.
    if (!Handles(r->FindKind.trimmed().toUpper())) {
        ShowHintBox(FindText::Unhandled);
        Focus(FindInput::Column);
        return;
    }
    const FindCondition c = BuildCondition(*r);
    // After a refusal Condition still holds the text of the last successful confirmation.
    if (!c.ok()) return;
    Condition = c.condition;
    accept();
}

void TZQFindSimpleForm::AllDataClick()
{
    // Condition may still hold an earlier text here, so a caller has to look at AllData before
    // using it.
    AllData = true;
    accept();
}

TFindSimpleFormDialog::TFindSimpleFormDialog() : form_(std::make_unique<TZQFindSimpleForm>()) {}

TFindSimpleFormDialog::~TFindSimpleFormDialog() = default;

void TFindSimpleFormDialog::SetFieldsData(TFieldsDataArray rules)
{
    form_->Reload = true;
    form_->Rules = std::move(rules);
}

QFont TFindSimpleFormDialog::WindowFont(TLanguage language)
{
    // BIG5 is the only language singled out; any other gets the GB font.
    if (language == TLanguage::BIG5) {
        QFont f = LanguageFont(QStringLiteral("BIG5"));
        f.setPointSize(11);
        return f;
    }
    return LanguageFont(QStringLiteral("GB"));
}

bool TFindSimpleFormDialog::Execute()
{
    TZQFindSimpleForm& f = *form_;
    HandOver(f, *f.AllDataButton);
    // The preselection is for the first run only: a choice the user made stays. After a
    // hand-over the lists are refilled at the showing, so the column text is empty then.
    const bool firstChoice = f.Reload || f.ComboBox1->currentText().isEmpty();
    // A kept choice gives -1 for both, which is no list index. With FieldIndex 2, the first run
    // passes 2; a later run with the same rules and a column still chosen passes -1.
    f.PendingField = firstChoice ? FieldIndex : -1;
    f.PendingRelation = firstChoice ? ConnectionIndex : -1;
    // Language is read at each run, so a change between two runs takes effect at the next showing.
    f.setFont(WindowFont(Language));
    f.PickerFont = WindowFont(Language);
    f.raise();
    return ExecModal(f) == QDialog::Accepted;
}

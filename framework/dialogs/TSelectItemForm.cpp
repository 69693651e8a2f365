/*
 * Provides a radio button group and the two dialogs built on it. TRadioGroup numbers its buttons
 * from 0 in the order they are added; okClick turns the checked number into Choice, counted from
 * 1. The entries must be set before the dialog is shown, because showEvent sizes the window to
 * them and checks the first if none is checked. TSelectItemForm reuses all of this but routes its
 * ways of cancelling into okClick.
 */
#include "framework/dialogs/TSelectItemForm.h"

#include "core/MessageBoxes.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TRadioGroup::TRadioGroup(QWidget* parent) : QWidget(parent)
{
    setObjectName("RadioGroup");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    box_ = new QGroupBox(this);
    // Installed on the box by its constructor; AddItem reaches it through box_->layout().
    new QVBoxLayout(box_);
    layout->addWidget(box_);
    group_ = new QButtonGroup(this);
    setFocusPolicy(Qt::StrongFocus);
}

void TRadioGroup::SetItems(const QStringList& items)
{
    // buttons() returns a list of its own, so deleting while looping is fine; a deleted button
    // leaves both the group and the layout by itself.
    for (QAbstractButton* b : group_->buttons()) delete b;
    items_.clear();
    for (const QString& i : items) AddItem(i);
}

void TRadioGroup::AddItem(const QString& item)
{
    auto* b = new QRadioButton(item, box_);
    // The id is the number of items so far, so ids equal positions in items_ and start at 0 again
    // after SetItems.
    group_->addButton(b, int(items_.size()));
    box_->layout()->addWidget(b);
    items_ << item;
}

// Gives -1 while nothing is checked.
int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

// An index without a button is ignored, so -1 does not clear an earlier choice.
void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* b = group_->button(index)) b->setChecked(true);
}

void TRadioGroup::SetCaption(const QString& caption) { box_->setTitle(caption); }

TSelectItemQueryForm::TSelectItemQueryForm(QWidget* parent) : TSelectItemQueryForm(parent, true) {}

// The window flags ask for a title but no close button in the frame; withClose decides whether the
// dialog has a button for leaving without a choice.
TSelectItemQueryForm::TSelectItemQueryForm(QWidget* parent, bool withClose) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    RadioGroup = new TRadioGroup(this);
    RadioGroup->setFixedHeight(GroupHeight(0));
    layout->addWidget(RadioGroup);
    auto* buttons = new QHBoxLayout;
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName("Button_ok");
    buttons->addWidget(Button_ok);
    if (withClose) {
        Button_Close = new QPushButton(QStringLiteral("关闭"), this);
        Button_Close->setObjectName("Button_Close");
        buttons->addWidget(Button_Close);
        connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    }
    layout->addLayout(buttons);
    connect(Button_ok, &QPushButton::clicked, this, &TSelectItemQueryForm::okClick);
}

int TSelectItemQueryForm::GroupHeight(int items)
{
    switch (items) {
    case 2: return 89;
    case 3: return 113;
    case 4: return 129;
    default: return 89;
    }
}

void TSelectItemQueryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const int n = RadioGroup->Count();
    // For counts outside 2 to 4 the height already set counts as designed: 89 from the
    // constructor, or 166 from PickOrderBy for a long list.
    const int designed = n >= 2 && n <= 4 ? GroupHeight(n) : RadioGroup->height();
    // The designed heights suit a few short entries in the old small font: a longer list
    // grows until every entry shows whole, and the window with it.
    RadioGroup->setFixedHeight(std::max(designed, RadioGroup->sizeHint().height()));
    if (QLayout* l = layout()) {
        // The layout must take in the group's new height before its minimum is read.
        l->activate();
        const int needed = l->totalMinimumSize().height();
        // A caller may have fixed the window's height, as PickOrderBy does with 252; that limit
        // has to be raised, since resize cannot go beyond it.
        if (maximumHeight() < needed) setFixedHeight(needed);
        if (height() < needed) resize(width(), needed);
    }
    // A dialog border: the list keeps the size it opens at, grown to show every entry.
    QSize fixed = size().expandedTo(minimumSize());
    if (QLayout* l = layout()) fixed = fixed.expandedTo(l->totalMinimumSize());
    setFixedSize(fixed);
    // A preselection made before the show is kept; otherwise the first entry is checked, so OK
    // works at once.
    if (RadioGroup->ItemIndex() < 0 && n > 0) RadioGroup->SetItemIndex(0);
    RadioGroup->setFocus();
}

// Counting Choice from 1 keeps 0 free for callers to mean no choice. With nothing checked the
// dialog stays open.
void TSelectItemQueryForm::okClick()
{
    const int i = RadioGroup->ItemIndex();
    if (i < 0) {
        ShowHintBox(QStringLiteral("必须选择一个选项"));
        return;
    }
    Choice = i + 1;
    accept();
}

// Needs at least one entry: reject leads to okClick, which closes the window only when an entry is
// checked.
TSelectItemForm::TSelectItemForm(QWidget* parent) : TSelectItemQueryForm(parent, false)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

// Escape and the window's close act as OK: this list is left only with a choice.
void TSelectItemForm::reject() { okClick(); }

void TSelectItemForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        okClick();
        return;
    }
    TSelectItemQueryForm::keyPressEvent(event);
}

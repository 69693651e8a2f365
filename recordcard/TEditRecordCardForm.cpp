/*
 * Builds and runs the card window for one record of a module that a descriptor describes. The
 * constructor creates an editor for the descriptor's columns and parks it out of sight. At each
 * show, LoadCardLayout reads the field rows, binds the editors to the query, moves them into
 * numbered slots and then hides the unused slots. Clicks go through the base form, which works on
 * the shared CardQuery, and the card then refreshes its status strip and header. OpenRecordCard
 * must hand over the query, rights and pickers before the card is shown, because FormShow already
 * uses them.
 */
#include "recordcard/TEditRecordCardForm.h"

#include "core/Colors.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/Settings.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/PickDate.h"
#include "framework/inputs/InputLeave.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/ScreenFit.h"
#include "framework/windows/WindowRegistry.h"
#include "recordcard/RecordCardFactories.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/RecordCardOwner.h"
#include "recordcard/TSelectEditForm.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Doubles as caption and as flag: a slot whose label still shows this text counts as unused.
// HideUndefinedSlots hides such labels, widens editors across them and moves the note into rows
// made up of them.
const QString Undefined = QStringLiteral("未定义");
// The y of an editor that has no slot, below the visible part of the slot panel. LoadCardLayout
// also uses it as the test for placed or not: a y under 1000 means placed, so a real slot must
// stay above this value.
constexpr int ParkedTop = 1000;
constexpr int EditorHeight = 20;
constexpr int SlotWidth = 135;
// From one column's left edge to the next. With editors 135 wide this leaves 66 for the label
// between two columns.
constexpr int ColumnStep = 201;
constexpr int LabelWidth = 36;
constexpr int HeaderHeight = 32;
constexpr int StatusHeight = 20;

// Accepts null, since a text column may have been given only one of its two editors. The x is
// kept; the y alone takes the editor out of sight.
void park(QWidget* editor)
{
    if (editor) editor->move(editor->x(), ParkedTop);
}

// A slot order with a fraction names no slot: 5.0 gives 5, while 5.5 gives 0. As 0 lies below
// every first slot the card allows, place() then leaves the editor where it is.
int slotOf(double slot)
{
    const double whole = std::floor(slot);
    return whole == slot ? int(whole) : 0;
}

// A slot label stands right-aligned against its editor and grows to the left.
void placeLabel(QLabel* label, int right, int top)
{
    // A caption wider than 36 extends to the left, so the right edge next to the editor stays
    // fixed. The width comes from the label's current text, so the caption has to be set before
    // this call.
    const int width = std::max(LabelWidth, label->sizeHint().width());
    label->setGeometry(right - width, top, width, 16);
}

} // namespace

TEditRecordCardForm::TEditRecordCardForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TZQBasePopEditShowForm(parent), DesignSize(807, descriptor.SlotCount > 21 ? 333 : 244), d_(descriptor)
{
    setObjectName(d_.CardName());
    // Centred across the main window, its top at 50, at every show.
    ZQChild->ShowTop = 50;
    // The header band, the slots and the status strip over the 72-high button bar fill the
    // card's given client area; the slots take what the header and the strip leave, and never
    // less than their note row.
    const int statusHeight = d_.HasStatus ? StatusHeight : 0;
    // With a last grid slot of 20 the note starts at 110, so its row needs 110 + 20 + 6 = 136. A
    // 244-high card with a status strip leaves 244 - 32 - 20 - 72 = 120, so 136 wins; without the
    // strip it leaves 140, and that is taken.
    const int slotsHeight = std::max(NoteTop() + EditorHeight + 6, DesignSize.height() - HeaderHeight - statusHeight - 72);
    Panel1->setMinimumSize(807, HeaderHeight + slotsHeight + statusHeight);

    ZQ3DLabel1 = new TZQ3DLabel(Panel1);
    ZQ3DLabel1->setObjectName(QStringLiteral("ZQ3DLabel1"));
    ZQ3DLabel1->SetAutoSize(false);
    ZQ3DLabel1->SetAlignment(Qt::AlignHCenter);
    ZQ3DLabel1->setGeometry(15, 4, 777, 22);
    // The button bar: the owner and verify buttons in its upper line, the record buttons in
    // one row under them; the card prints nothing and confirms nothing.
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    // The order shown from left to right. The buttons already exist in the base form; below they
    // are taken out of the layout and appended again in this order.
    QPushButton* const inRow[] = {Button_add,    button_edit,   button_delete, button_save,  button_cancel,
                                        button1_first, button1_prior, button1_next,  button1_last, button_close};
    if (auto* row = qobject_cast<QBoxLayout*>(Panel2->layout())) {
        // Top margin 35, button height 27 and bottom margin 10 add up to the 72 of the button bar.
        // The owner and verify buttons stand at y 8 with a height of 27, so they end at 35, just
        // where this row begins.
        row->setContentsMargins(24, 35, 0, 10);
        row->setSpacing(0);
        for (QPushButton* b : inRow) {
            b->setFixedSize(76, 27);
            row->removeWidget(b);
            row->addWidget(b);
        }
        // Takes up the spare width, so the buttons stay packed at the left with no gaps between
        // them.
        row->addStretch(1);
    }
    if (layout()) {
        layout()->setContentsMargins(0, 0, 0, 0);
        layout()->setSpacing(0);
    }
    Button_Room = new QPushButton(QStringLiteral("物业选择"), Panel2);
    Button_Room->setObjectName(QStringLiteral("Button_Room"));
    Button_Room->setAutoDefault(false);
    Button_Room->setCursor(Qt::PointingHandCursor);
    Button_Room->setGeometry(314, 8, 90, 27);
    Button_Verify = new QPushButton(QStringLiteral("审核"), Panel2);
    Button_Verify->setObjectName(QStringLiteral("Button_Verify"));
    Button_Verify->setAutoDefault(false);
    Button_Verify->setCursor(Qt::PointingHandCursor);
    Button_Verify->setGeometry(404, 8, 90, 27);
    Button_Verify->setVisible(d_.HasStatus);
    Button_Room->setVisible(d_.Owner != TCardOwnerKind::None);
    if (d_.Owner != TCardOwnerKind::Room) Button_Room->setText(QStringLiteral("物业项目"));

    Panel3 = new QFrame(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(0, HeaderHeight, 807, slotsHeight);
    Panel_Status = new QLabel(Panel1);
    Panel_Status->setObjectName(QStringLiteral("Panel_Status"));
    Panel_Status->setAlignment(Qt::AlignCenter);
    Panel_Status->setGeometry(0, HeaderHeight + slotsHeight, 807, StatusHeight);
    Panel_Status->setAutoFillBackground(true);
    Panel_Status->setVisible(d_.HasStatus);

    KeyLabel = new QLabel(Undefined, Panel3);
    KeyLabel->setObjectName(QStringLiteral("Label1"));
    KeyLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeLabel(KeyLabel, 61, 14);
    // One element more than the last slot, so that a slot number is its own index. Elements 0 and
    // 1 of the labels stay null: slot 1 is the key's place and has KeyLabel instead.
    labels_.assign(size_t(d_.LastSlot() + 1), nullptr);
    occupants_.assign(size_t(d_.LastSlot() + 1), nullptr);
    for (int n = 2; n <= d_.LastSlot(); ++n) {
        auto* label = new QLabel(Undefined, Panel3);
        label->setObjectName(QStringLiteral("Label%1").arg(n));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels_[size_t(n)] = label;
    }
    // Only creates and parks the editors. Slots are given out at show time, when the field rows
    // are at hand.
    buildEditors();

    BindClick(Button_Room, [this](QObject*) { Button_RoomClick(); });
    BindClick(Button_Verify, [this](QObject*) { Button_VerifyClick(); });
    // The data source enables the verify button by the record's state and the verify right:
    // only a stored record, browsed, is verified.
    DS.Button_Check = Button_Verify;
    DS.OnStateChange = [this](TZQDataSource*) { stateChanged(); };
}

// The handler captures this card and touches its buttons and labels. It is cleared first, so that
// a state change signalled while the window is being torn down cannot reach members that are
// already gone.
TEditRecordCardForm::~TEditRecordCardForm() { DS.OnStateChange = {}; }

// The row right under the last grid row, with the slot count rounded up to whole rows of four. A
// last grid slot of 20 gives (20 + 3) / 4 = 5 rows and a top of 110; 21 would give 6 rows and 130.
int TEditRecordCardForm::NoteTop() const { return 10 + 20 * ((d_.LastGridSlot() + 3) / 4); }

// Slots count from 1, four to a row, from left to right. Slot 6 has column (6 - 1) % 4 = 1 and row
// (6 - 1) / 4 = 1, so it stands at x 264, y 30.
QRect TEditRecordCardForm::SlotGeometry(int slot)
{
    return QRect(63 + ColumnStep * ((slot - 1) % 4), 10 + 20 * ((slot - 1) / 4), SlotWidth, EditorHeight);
}

// Null for slots 0 and 1 and for numbers past the end, so a caller that has not checked the slot
// must test the result. The last slot's label belongs to the note.
QLabel* TEditRecordCardForm::SlotLabel(int slot) const
{
    return slot >= 2 && slot < int(labels_.size()) ? labels_[size_t(slot)] : nullptr;
}

QWidget* TEditRecordCardForm::Editor(const QString& name) const { return editors_.value(name); }

QWidget* TEditRecordCardForm::Occupant(int slot) const
{
    return slot >= 0 && slot < int(occupants_.size()) ? occupants_[size_t(slot)] : nullptr;
}

// The prefix test is case-sensitive; buildEditors passes the column in upper case, so the
// descriptor's prefix must be in upper case to be cut off. With a prefix AB_, the column AB_NAME
// gives NAME.
QString TEditRecordCardForm::shortName(const QString& column) const
{
    if (d_.EditorNamesKeepPrefix) return column;
    return column.startsWith(d_.ColumnPrefix) ? column.mid(d_.ColumnPrefix.size()) : column;
}

// The lowest slot a column may take. The column fixed for slot 2 may use that slot; other columns
// start at the first free slot, and never before 2, because slot 1 holds the key.
int TEditRecordCardForm::firstSlotOf(const QString& column) const
{
    if (!d_.FixedSlot2Column.isEmpty() && column.compare(d_.FixedSlot2Column, Qt::CaseInsensitive) == 0) return 2;
    return std::max(2, d_.FirstFreeSlot);
}

// Registers the editor under its object name, which is what Editor() looks up and what
// LoadCardLayout walks for the tab order. It starts parked, and a column without a field row stays
// that way.
TZQDBEdit* TEditRecordCardForm::addEdit(const QString& name, int width)
{
    auto* e = new TZQDBEdit(Panel3);
    e->setObjectName(name);
    e->setGeometry(63, ParkedTop, width, EditorHeight);
    editors_.insert(name, e);
    return e;
}

TZQDBComboEdit* TEditRecordCardForm::addComboEdit(const QString& name, int width)
{
    auto* e = new TZQDBComboEdit(Panel3);
    e->setObjectName(name);
    e->setGeometry(63, ParkedTop, width, EditorHeight);
    editors_.insert(name, e);
    return e;
}

// Creates editors by column kind and files them in one map per use: dates, times, numbers, typed
// text and picked text. The maps are keyed by the upper-case column, so the layout methods must
// look up with toUpper(). Key and note go into their own members and into none of these maps.
void TEditRecordCardForm::buildEditors()
{
    KeyEditor = nullptr;
    NoteEditor = nullptr;
    for (const TRecordCardKind& kind : d_.Catalogue) {
        const QString column = kind.Column.toUpper();
        const QString name = shortName(column);
        if (kind.Kind == TCardColumnKind::Key) {
            KeyEditor = addEdit(QStringLiteral("ZQDBEdit_") + column, SlotWidth);
            KeyEditor->move(63, 10);
            KeyEditor->SetMaxLength(kind.Width);
        } else if (kind.Kind == TCardColumnKind::Note) {
            NoteEditor = addEdit(QStringLiteral("ZQDBEdit_") + name, 738);
            NoteEditor->move(63, ParkedTop);
        } else if (kind.Kind == TCardColumnKind::Date) {
            TZQDBComboEdit* e = addComboEdit(QStringLiteral("ZQDBComboEdit_") + name, SlotWidth);
            e->SetEditType(etDate);
            e->OnButtonClick = [this, column](QObject*) { PickDateField(column); };
            // SelectDateField answers whether the input may be left, while the handler's flag asks
            // whether to stay, hence the negation.
            e->OnSelect = [this, column, e](bool& stay) { stay = !SelectDateField(column, e); };
            dates_.insert(column, e);
        } else if (kind.Kind == TCardColumnKind::DateTime) {
            // One catalogue entry yields two editors, for the pair's date column and its time
            // column. Both are filed under the entry's own column, so a single field row places
            // them together. Without a pair no editor is made, and LayoutDateField finds nothing
            // for that column.
            const TRecordCardDateTime* pair = d_.DateTimeOf(kind);
            if (!pair) continue;
            // The date's 96 and the time's 39 add up to 135, exactly one slot. place() recognises
            // these editors by those two widths, so a change here has to be made there as well.
            TZQDBComboEdit* e = addComboEdit(QStringLiteral("ZQDBComboEdit_") + pair->DateColumn.toUpper(), 96);
            e->SetEditType(etDate);
            const QString date = pair->DateColumn.toUpper();
            e->OnButtonClick = [this, date](QObject*) { PickDateField(date); };
            e->OnSelect = [this, date, e](bool& stay) { stay = !SelectDateField(date, e); };
            dates_.insert(column, e);
            TZQDBEdit* t = addEdit(QStringLiteral("ZQDBEdit_") + pair->TimeColumn.toUpper(), 39);
            t->SetMaxLength(10);
            times_.insert(column, t);
        } else if (TakesNumberEditor(kind)) {
            TZQDBEdit* e = addEdit(QStringLiteral("ZQDBEdit_") + name, SlotWidth);
            e->SetEditType(etFloat);
            e->SetMaxLength(12);
            numbers_.insert(column, e);
        } else if (TakesTextEditors(kind)) {
            // A column that takes both input modes gets two editors on the same field. The field
            // row's find type decides at show time which one is placed, and placeText parks the
            // other.
            if (TakesInputMode(kind, QStringLiteral("T")))
                plain_.insert(column, addEdit(QStringLiteral("ZQDBEdit_") + name, SlotWidth));
            if (TakesInputMode(kind, QStringLiteral("DT"))) {
                TZQDBComboEdit* e = addComboEdit(QStringLiteral("ZQDBComboEdit_") + name, SlotWidth);
                if (kind.PickValue)
                    e->OnButtonClick = [this, column](QObject*) { PickSpecialField(column); };
                else {
                    e->OnButtonClick = [this, column](QObject*) { PickTextField(column); };
                    // Enter opens the list of an empty slot; with a value it moves on, as in
                    // every other input, and what is typed next goes to the next input.
                    e->OnSelect = [this, column, e](bool& stay) {
                        if (e->text().trimmed().isEmpty()) stay = !keepsFocusOnCancel(e, PickTextField(column));
                    };
                }
                pick_.insert(column, e);
            }
        }
    }
}

QString TEditRecordCardForm::CaptionText() const { return d_.TitleText() + QStringLiteral("资料录入编辑窗口"); }

// The key label's text at the time of asking, so the hint names the key as the layout captioned
// it.
QString TEditRecordCardForm::KeyRequiredText() const { return KeyLabel->text(); }

TInsertDataArray TEditRecordCardForm::CardInsertRules() const
{
    // Numbering needs both: a setting named by the descriptor and that setting switched on.
    const bool numbering = !d_.NumberingSetting.isEmpty() && IsParameterOn(d_.NumberingSetting);
    return RecordInsertRules(d_, TRecordListKind::Register, numbering);
}

void TEditRecordCardForm::FormCreate()
{
    TZQBasePopEditShowForm::FormCreate();
    // Once a module's card has placed its own inputs too.
    resize(GivenOrLeastSize(this, DesignSize));
    // Restored from minimised, the card comes back at this top.
    ZQChild->RestoreTop = 160;
    setWindowTitle(CaptionText());
}

void TEditRecordCardForm::FormShow()
{
    TZQBasePopEditShowForm::FormShow();
    // The layout comes before the add and edit clicks below, because they put the focus into the
    // key editor and the record's values into bound inputs.
    LoadCardLayout();
    // A failed check on the key column is to lead to this card's key editor, so the rule is
    // pointed at it at each show.
    if (CheckRules)
        for (TCheckData& c : *CheckRules)
            if (c.FieldName.compare(d_.KeyColumn, Qt::CaseInsensitive) == 0) c.Control = KeyEditor;
    const bool choosesRoom = d_.OwnerChosenOnCard && Button_Room->isVisibleTo(this);
    // The two buttons take 314 to 494, with the middle at 404. Alone, the 90-wide verify button is
    // centred there: 404 - 45 = 359.
    if (!Button_Room->isVisibleTo(this)) Button_Verify->move(359, Button_Verify->y());
    // Where the owner is chosen on the card, either use is enough to enable the button: a picker
    // for editing or the room card for browsing. For owners other than a room, stateChanged at the
    // end of this method sets the enabled state again.
    Button_Room->setEnabled(choosesRoom ? RoomPicker != nullptr || RoomCardAvailable() : RoomCardAvailable());
    // Before the add click below, so that the rules are in place when the new row is made.
    if (d_.CardSetsInsertRules && CardQuery) CardQuery->SetInsertData(CardInsertRules());
    if (StartAdd) ClickIfUsable(Button_add);
    if (StartEdit) ClickIfUsable(button_edit);
    ShowHeader();
    if (CardQuery && CardQuery->Editing()) KeyEditor->setFocus();
    // Run last and by hand: if neither click changed the dataset's state, no state event has set
    // the button's text and the status strip.
    stateChanged();
}

// Ties an input to the card's query and to one column. The strong focus policy is set again here
// because an earlier layout may have taken the focus away from the editor while it was parked.
void TEditRecordCardForm::bind(QWidget* editor, const QString& column)
{
    if (auto* e = qobject_cast<TZQDBComboEdit*>(editor)) {
        e->SetDataSet(CardQuery);
        e->SetDataField(column);
    } else if (auto* e = qobject_cast<TZQDBEdit*>(editor)) {
        e->SetDataSet(CardQuery);
        e->SetDataField(column);
    }
    editor->setFocusPolicy(Qt::StrongFocus);
}

// A caption from RecordCardCaptions wins; the one taken from the field rows at the last layout is
// the fallback.
QString TEditRecordCardForm::captionOf(const QString& column) const
{
    const QString stored = RecordCardCaptions(d_).value(column.toUpper());
    return stored.isEmpty() ? captions_.value(column.toUpper()) : stored;
}

// Lays the card out from the field rows. The order matters: captions and slots first, then label
// positions, which depend on the caption widths, then the hiding and widening, which read the
// captions, and at last the tab order, which reads the final positions.
void TEditRecordCardForm::LoadCardLayout()
{
    captions_.clear();
    // Read at each opening, as the charge windows read it when they open.
    amountDecimals_ = d_.NumbersAreAmounts ? GetDecimalRule(ChargesFeeName).decimals : -1;
    // Forgets the widening candidates of an earlier show, which would otherwise be stretched
    // although their slot may now hold something else.
    std::fill(occupants_.begin(), occupants_.end(), nullptr);
    const std::vector<TRecordCardFieldRow> rows = FieldQuery ? FieldRowsOf(*FieldQuery) : std::vector<TRecordCardFieldRow>{};
    // Without a setting of its own the key gets 0 on the larger card and 1 on the 21-slot one.
    // Grid editors use their slot number, from 2 up, so the key comes first either way.
    const int keyTab = d_.KeyTabOrder >= 0 ? d_.KeyTabOrder : (d_.SlotCount > 21 ? 0 : 1);
    const bool keyRow = std::any_of(rows.begin(), rows.end(), [this](const TRecordCardFieldRow& row) {
        return row.FieldName.compare(d_.KeyColumn, Qt::CaseInsensitive) == 0;
    });
    if (!keyRow && !(rows.empty() && d_.SlotCount == 21) && !d_.KeyDesignCaption.isEmpty()) {
        // The key keeps its design caption and binding, and Tab passes it by. Set before the
        // rows, so that a number column in slot 1 puts its own caption on the key's label.
        KeyLabel->setText(d_.KeyDesignCaption);
        placeLabel(KeyLabel, 61, 14);
        bind(KeyEditor, d_.KeyColumn);
        // A mouse click still reaches the key, but Tab does not.
        KeyEditor->setFocusPolicy(Qt::ClickFocus);
    }
    for (const TRecordCardFieldRow& row : rows) {
        captions_.insert(row.FieldName, row.DisplayName);
        if (row.FieldName.compare(d_.KeyColumn, Qt::CaseInsensitive) == 0) {
            KeyLabel->setText(row.DisplayName);
            placeLabel(KeyLabel, 61, 14);
            bind(KeyEditor, d_.KeyColumn);
            KeyEditor->setProperty("TabOrder", keyTab);
        }
        if (row.FieldName.compare(d_.NoteColumn, Qt::CaseInsensitive) == 0 && NoteEditor) {
            SlotLabel(d_.LastSlot())->setText(row.DisplayName);
            bind(NoteEditor, d_.NoteColumn);
            NoteEditor->setGeometry(63, NoteTop(), 738, EditorHeight);
            // After every grid slot: 33 on the 33-slot card, 22 on the 21-slot one.
            NoteEditor->setProperty("TabOrder", d_.SlotCount > 21 ? d_.LastSlot() : d_.LastSlot() + 1);
        }
        // Runs for the key's and the note's rows too. Neither is in the editor maps, so nothing is
        // found for them and the null result is ignored.
        LayoutField(row.FieldName, row.FindType, row.Order, row.DisplayName);
    }
    if (rows.empty() && d_.SlotCount == 21) {
        // A 21-slot card without a field table still takes its key, what the module shows
        // then, and a note.
        const TEmptyCardLayout& empty = d_.EmptyCard;
        if (!empty.KeyCaption.isEmpty()) KeyLabel->setText(empty.KeyCaption);
        placeLabel(KeyLabel, 61, 14);
        bind(KeyEditor, d_.KeyColumn);
        KeyEditor->setProperty("TabOrder", keyTab);
        if (!empty.Slot2Caption.isEmpty()) {
            SlotLabel(2)->setText(empty.Slot2Caption);
            if (TZQDBEdit* e = plain_.value(d_.FixedSlot2Column.toUpper())) {
                bind(e, d_.FixedSlot2Column);
                place(e, 2, empty.Slot2Caption, 2);
            }
        }
        // These spare inputs are placed with the undefined caption on purpose of the layout rule:
        // the editor is usable, while HideUndefinedSlots hides the label beside it.
        for (int n = 3; empty.SpareTexts && n <= 6; ++n) {
            const QString column = QStringLiteral("%1TEXT_FIELD%2").arg(d_.ColumnPrefix).arg(n);
            if (TZQDBEdit* e = plain_.value(column)) {
                bind(e, column);
                place(e, n, Undefined, 2);
            }
        }
        if (NoteEditor && !empty.NoteCaption.isEmpty()) {
            SlotLabel(d_.LastSlot())->setText(empty.NoteCaption);
            bind(NoteEditor, d_.NoteColumn);
            NoteEditor->setGeometry(63, 110, 738, EditorHeight);
            NoteEditor->setProperty("TabOrder", 21);
        }
    }
    // Slot labels stand at their design places; the note's follows its editor.
    for (int n = 2; n <= d_.LastGridSlot(); ++n) {
        const QRect g = SlotGeometry(n);
        // Two pixels left of the editor and four below its top. Slot 1 would give 61 and 14, the
        // figures used for the key's label, so the labels of a row line up.
        placeLabel(SlotLabel(n), g.left() - 2, g.top() + 4);
    }
    if (NoteEditor) placeLabel(SlotLabel(d_.LastSlot()), 61, NoteTop() + 4);
    // Needs the final captions, and may move the note and its label away from the places just
    // given.
    HideUndefinedSlots();

    // Tab and Enter walk the placed editors in slot order.
    std::vector<QWidget*> placed;
    // An editor takes part only if it has both a place and a tab number. That leaves out parked
    // editors and a key that was bound without a field row.
    for (QWidget* e : editors_)
        if (e->y() < ParkedTop && e->property("TabOrder").isValid()) placed.push_back(e);
    // A date and its time carry the same slot number, so the x decides between them and the date
    // on the left comes first.
    std::stable_sort(placed.begin(), placed.end(), [](QWidget* a, QWidget* b) {
        return a->property("TabOrder").toInt() < b->property("TabOrder").toInt() ||
               (a->property("TabOrder").toInt() == b->property("TabOrder").toInt() && a->x() < b->x());
    });
    for (size_t i = 1; i < placed.size(); ++i) QWidget::setTabOrder(placed[i - 1], placed[i]);
    // A parked editor is still a live child of the panel; without this the focus could land in an
    // input nobody sees.
    for (QWidget* e : editors_)
        if (e->y() >= ParkedTop) e->setFocusPolicy(Qt::NoFocus);
}

// Puts an editor into a grid slot and captions the slot. Outside firstSlot to the last grid slot
// it moves nothing but still returns the editor, so that LayoutField takes the column as dealt
// with and does not try the next kind.
QWidget* TEditRecordCardForm::place(QWidget* editor, int slot, const QString& caption, int firstSlot)
{
    if (!editor) return nullptr;
    if (slot < firstSlot || slot > d_.LastGridSlot()) return editor;
    const QRect g = SlotGeometry(slot);
    // The halves of a date and time pair keep their widths. Any other editor goes back to 135,
    // which also undoes a widening from an earlier show.
    editor->setGeometry(g.left(), g.top(), editor->width() == 96 || editor->width() == 39 ? editor->width() : SlotWidth,
                        EditorHeight);
    editor->setProperty("TabOrder", slot);
    editor->setVisible(true);
    editor->raise();
    if (QLabel* label = SlotLabel(slot)) label->setText(caption);
    return editor;
}

// Null when the column has no editor of the wanted mode, which lets LayoutField go on to the next
// kind. A slot out of range still returns the editor, bound but not placed.
QWidget* TEditRecordCardForm::placeText(QWidget* shown, QWidget* other, const QString& column, int slot,
                                        const QString& caption)
{
    // Each text column has a typed and a picked editor; the one not used waits out of sight.
    if (!shown) return nullptr;
    park(other);
    bind(shown, column);
    const int first = firstSlotOf(column);
    place(shown, slot, caption, first);
    // A name the module fixes in slot 2 keeps its width, as the key does, unless the
    // module widens it too.
    const TRecordCardKind* kind = d_.KindOfColumn(column);
    const bool keepsWidth = kind && ((kind->Kind == TCardColumnKind::Name && !d_.WidensFixedSlot2) || kind->NeverWidens);
    // Only text editors are entered here, so dates and numbers are never widened. The range test
    // also guards the index, since slotOf may have given 0.
    if (slot >= first && slot <= d_.LastGridSlot() && !keepsWidth) occupants_[size_t(slot)] = shown;
    return shown;
}

// Places a date, or a date with its time. The editors are found under the field row's column but
// bound to the pair's own date and time columns.
QWidget* TEditRecordCardForm::LayoutDateField(const QString& column, const QString& findType, double slot,
                                              const QString& caption)
{
    if (findType != QLatin1String("D")) return nullptr;
    const QString c = column.toUpper();
    TZQDBComboEdit* combo = dates_.value(c);
    if (!combo) return nullptr;
    const int n = slotOf(slot);
    if (TZQDBEdit* time = times_.value(c)) {
        const TRecordCardDateTime* pair = d_.DateTimeOfColumn(c);
        bind(combo, pair->DateColumn);
        place(combo, n, caption, firstSlotOf(c));
        // Remembered only when the date really got a slot, because button_saveClick demands a
        // value wherever requiredDate_ is set. A date the clerk cannot see must not block the
        // save.
        if (c.compare(d_.RequiredDateTimeColumn, Qt::CaseInsensitive) == 0 && n >= firstSlotOf(c) && n <= d_.LastGridSlot()) {
            requiredDate_ = combo;
            requiredDateCaption_ = caption;
        }
        bind(time, pair->TimeColumn);
        time->SetTimeInput(caption);
        // Placed relative to the date rather than to the slot: in slot 2 the date stands at 264
        // and the time at 264 + 96 = 360. If the date stayed parked, the time stays parked beside
        // it.
        time->setGeometry(combo->x() + combo->width(), combo->y(), 39, EditorHeight);
        time->setProperty("TabOrder", n);
        time->setVisible(true);
        time->raise();
    } else {
        bind(combo, c);
        place(combo, n, caption, firstSlotOf(c));
    }
    return combo;
}

QWidget* TEditRecordCardForm::LayoutPickTextField(const QString& column, const QString& findType, double slot,
                                                  const QString& caption)
{
    if (findType != QLatin1String("DT")) return nullptr;
    const QString c = column.toUpper();
    return placeText(pick_.value(c), plain_.value(c), c, slotOf(slot), caption);
}

QWidget* TEditRecordCardForm::LayoutTextField(const QString& column, const QString& findType, double slot,
                                              const QString& caption)
{
    if (findType != QLatin1String("T")) return nullptr;
    const QString c = column.toUpper();
    return placeText(plain_.value(c), pick_.value(c), c, slotOf(slot), caption);
}

// Shares the find type T with typed text, so it comes into play only for a column that has no
// typed text editor.
QWidget* TEditRecordCardForm::LayoutNumberField(const QString& column, const QString& findType, double slot,
                                                const QString& caption)
{
    if (findType != QLatin1String("T")) return nullptr;
    const QString c = column.toUpper();
    TZQDBEdit* e = numbers_.value(c);
    if (!e) return nullptr;
    bind(e, c);
    const bool inKeysPlace = d_.NumberInSlot1 && slotOf(slot) == 1;
    // In the key's place the number is not treated as an amount: -1 is the value the card also
    // uses where its numbers are no amounts.
    e->SetAmountDecimals(inKeysPlace ? -1 : amountDecimals_, caption);
    if (inKeysPlace) {
        // In the key's place, under the key's label.
        e->setGeometry(SlotGeometry(1));
        e->setProperty("TabOrder", 1);
        e->setVisible(true);
        e->raise();
        KeyLabel->setText(caption);
        placeLabel(KeyLabel, 61, 14);
        return e;
    }
    return place(e, slotOf(slot), caption, firstSlotOf(c));
}

// Tries the kinds in turn and stops at the first that has an editor for the column. The number
// must come last, since typed text answers to the same find type.
QWidget* TEditRecordCardForm::LayoutField(const QString& column, const QString& findType, double slot,
                                          const QString& caption)
{
    if (QWidget* e = LayoutDateField(column, findType, slot, caption)) return e;
    if (QWidget* e = LayoutPickTextField(column, findType, slot, caption)) return e;
    if (QWidget* e = LayoutTextField(column, findType, slot, caption)) return e;
    return LayoutNumberField(column, findType, slot, caption);
}

// Works from the label texts alone: hides the labels of unused slots, stretches text editors over
// unused neighbours and lifts the note into an unused row. It must therefore run after all
// captions are set.
void TEditRecordCardForm::HideUndefinedSlots()
{
    auto undefined = [this](int slot) {
        const QLabel* label = SlotLabel(slot);
        return label && label->text() == Undefined;
    };
    for (int n = 2; n <= d_.LastSlot(); ++n) SlotLabel(n)->setVisible(!undefined(n));

    if (d_.Widening) {
        for (int n = 2; n <= d_.LastGridSlot(); ++n) {
            QWidget* occupant = occupants_[size_t(n)];
            const int c = (n - 1) % 4;
            // An editor in the fourth column has no neighbour to its right in the same row.
            if (!occupant || c > 2) continue;
            // Counts the unused slots that follow directly in the same row and stops at the first
            // used one. For slot 5 with 6, 7 and 8 unused that is 3, and the width becomes 135 + 3
            // * 201 = 738, the same as the note's.
            int free = 0;
            while (free < 3 - c && n + free + 1 <= d_.LastGridSlot() && undefined(n + free + 1)) ++free;
            if (free > 0) occupant->resize(SlotWidth + ColumnStep * free, EditorHeight);
        }
    }

    if (NoteEditor && !undefined(d_.LastSlot())) {
        const int lastRow = (d_.LastGridSlot() + 3) / 4;
        // Row r covers slots 4(r - 1) + 1 to 4r, cut off at the last grid slot; row 3 is slots 9
        // to 12. Slot 1 is left out of the test because it belongs to the key.
        auto rowFree = [&](int r) {
            for (int n = 4 * (r - 1) + 1; n <= std::min(4 * r, d_.LastGridSlot()); ++n)
                if (n >= 2 && !undefined(n)) return false;
            return true;
        };
        // 0 means that no row was found, and the note stays under the grid.
        int from = 0;
        if (d_.NoteRow == TNoteRowRule::FixedRowTests) {
            // Goes on to the top, so the uppermost free row from 3 down the card wins, even with
            // used rows below it: with 3 and 5 free and 4 used, the note goes to row 3. Row 2 is
            // taken only if row 3 is free as well.
            for (int r = lastRow; r >= 3; --r)
                if (rowFree(r)) from = r;
            if (lastRow >= 3 && rowFree(2) && rowFree(3)) from = 2;
        } else if (d_.NoteRow == TNoteRowRule::FreeRowAfterUsedRow) {
            // Here the lowest free row with a used row right above it wins: with 3 and 5 free and
            // 4 used, the note goes to row 5. If rows 2 to 5 are all free, no such row exists from
            // 3 on, and the test below gives row 2.
            for (int r = lastRow; r >= 3 && from == 0; --r)
                if (rowFree(r) && !rowFree(r - 1)) from = r;
            if (from == 0 && lastRow >= 3 && rowFree(2) && rowFree(3)) from = 2;
        } else {
            // Climbs from the bottom only while rows are free, so the note never ends up above a
            // used row. With 4 and 5 free and 3 used, the result is row 4 and a top of 10 + 20 * 3
            // = 70.
            for (int r = lastRow; r >= 2 && rowFree(r); --r) from = r;
        }
        if (from > 0) {
            const int top = 10 + 20 * (from - 1);
            NoteEditor->move(63, top);
            placeLabel(SlotLabel(d_.LastSlot()), 61, top + 4);
        }
    }
}

void TEditRecordCardForm::ShowVerifyState()
{
    if (!d_.HasStatus) return;
    // Stays empty when there is no record or no STATUS field, so the strip does not keep the text
    // of the record shown before. An empty status takes the same colour as any other that is not
    // 未审核.
    QString status;
    if (CardQuery && CardQuery->Active() && !CardQuery->IsEmpty())
        if (const zq::Field* f = CardQuery->FindField(QStringLiteral("STATUS"))) status = f->AsString();
    Panel_Status->setText(status);
    QPalette pal = Panel_Status->palette();
    pal.setColor(QPalette::Window, status == QStringLiteral("未审核") ? ColorFromBgr(255) : ColorFromBgr(0xFFC246));
    Panel_Status->setPalette(pal);
}

void TEditRecordCardForm::ShowHeader()
{
    QString header;
    // A first record being added to an empty query has a heading too, hence the test for editing
    // beside the one for emptiness.
    if (CardQuery && CardQuery->Active() && (!CardQuery->IsEmpty() || CardQuery->Editing()))
        header = OwnerHeading(d_, *CardQuery);
    ZQ3DLabel1->SetCaption(header);
}

// Runs at state changes of the data source and once at the end of FormShow. For a room the button
// has two uses, choosing while editing and opening the room's card while browsing, and its text
// follows.
void TEditRecordCardForm::stateChanged()
{
    const bool editing = CardQuery && CardQuery->Editing();
    if (d_.Owner == TCardOwnerKind::Room) {
        Button_Room->setText(editing ? QStringLiteral("物业选择") : QStringLiteral("物业资料"));
    } else {
        // "物业项目" until the first change of state, "物业选择" from then on; only a record
        // being edited takes another estate or building (the button follows the add button
        // inversely: the data source disables that one while editing).
        Button_Room->setText(QStringLiteral("物业选择"));
        Button_Room->setEnabled(!Button_add->isEnabled() || editing);
    }
    ShowVerifyState();
}

// A step to another row need not change the dataset's state, so stateChanged cannot be relied on
// to refresh what belongs to the current record. Methods that may change the current row call this
// after the change.
void TEditRecordCardForm::afterMove()
{
    ShowVerifyState();
    ShowHeader();
}

// False only when the clerk cancels the list. If the record is not being edited or the column has
// no list, the answer is true, so that Enter moves on instead of being held in an input that
// offers nothing.
bool TEditRecordCardForm::PickTextField(const QString& column)
{
    if (!CardQuery || !CardQuery->Editing()) return true;
    const TRecordCardKind* kind = d_.KindOfColumn(column);
    if (!kind || kind->PickTable.isEmpty()) return true;
    TSelectEditForm editor(this);
    editor.Create();
    editor.SetupPickList(kind->Column, captionOf(column), kind->PickTable + QLatin1Char(' '));
    editor.raise();
    if (ExecModal(editor) != QDialog::Accepted) return false;
    // Tested again after the modal window: a choice that comes back when the edit has ended is
    // dropped.
    if (CardQuery->Editing()) CardQuery->FieldByName(kind->Column).SetAsString(editor.Value());
    return true;
}

// A picker supplied by the opener comes first and stays the opener's. Otherwise the card makes one
// at first use and keeps it under its name for later picks. The result can be null; a failed
// creation is tried again at the next call.
TModulePicker* TEditRecordCardForm::PickerOf(const QString& name)
{
    if (name.isEmpty()) return nullptr;
    if (TModulePicker* kept = Pickers.value(name)) return kept;
    std::unique_ptr<TModulePicker>& own = ownPickers_[name];
    if (!own) own = CreateRecordPicker(name, this);
    return own.get();
}

void TEditRecordCardForm::PickSpecialField(const QString& column)
{
    if (!CardQuery || !CardQuery->Editing()) return;
    const TRecordCardKind* kind = d_.KindOfColumn(column);
    if (!kind || !kind->PickValue) return;
    TModulePicker* picker = PickerOf(kind->PickerName);
    if (!picker) return;
    QString value;
    // Writes only if the picker reported a choice and the record is still being edited once the
    // picker has closed.
    if (kind->PickValue(*picker, value) && CardQuery->Editing()) CardQuery->FieldByName(kind->Column).SetAsString(value);
}

// Follows the rule of PickTextField: false only for a cancelled calendar, true when there was
// nothing to edit.
bool TEditRecordCardForm::PickDateField(const QString& column)
{
    if (!CardQuery || !CardQuery->Editing()) return true;
    zq::Field& f = CardQuery->FieldByName(column);
    const QString picked = PickDate(f.AsString(), WorkDate);
    if (picked.isEmpty()) return false;
    if (CardQuery->Editing()) f.SetAsString(picked);
    return true;
}

bool TEditRecordCardForm::SelectDateField(const QString& column, QWidget* input)
{
    // Only the input's own text decides: a date typed there moves on without the calendar.
    if (!CardQuery || !CardQuery->Editing() || !input) return true;
    if (auto* combo = qobject_cast<TZQDBComboEdit*>(input); combo && !combo->text().trimmed().isEmpty()) return true;
    return keepsFocusOnCancel(input, PickDateField(column));
}

bool TEditRecordCardForm::keepsFocusOnCancel(QWidget* input, bool chosen)
{
    // The calendar or the list had the focus; a cancel gives it back to the input.
    if (!chosen && input) input->setFocus(Qt::OtherFocusReason);
    return chosen;
}

// While browsing, opens the card of the record's room, which exists only for room-owned records.
// While editing, lets the clerk choose another owner, if the opener supplied a picker.
void TEditRecordCardForm::Button_RoomClick()
{
    if (!CardQuery || !CardQuery->Active()) return;
    if (!CardQuery->Editing()) {
        if (CardQuery->IsEmpty() || d_.Owner != TCardOwnerKind::Room) return;
        ShowRoomCard(*CardQuery, this);
        return;
    }
    if (!RoomPicker) return;
    const TDisabledWhileShown busy(Button_Room);
    if (PickOwner()) ShowHeader();
}

// Writes the chosen owner into the record and returns whether it did. The record must still be in
// edit after the picker closes. Columns the query does not have are passed over, so one column
// list serves queries of different shape.
bool TEditRecordCardForm::PickOwner()
{
    QDialog& picker = RoomPicker->Window();
    // The room picker of the rooms module takes one room at a time here.
    if (d_.Owner == TCardOwnerKind::Room) picker.setProperty("SingleChoice", true);
    if (ExecModal(picker) != QDialog::Accepted || !CardQuery->Editing()) return false;
    auto set = [this](const QString& column, const QString& value) {
        if (zq::Field* f = CardQuery->FindField(column)) f->SetAsString(value);
    };
    // A tree yields just a code and a name. A row picker, handled below, yields the owner's
    // columns from the chosen row.
    if (auto* tree = dynamic_cast<TTreePicker*>(RoomPicker)) {
        set(QStringLiteral("ROOM_TYPE_ID"), tree->SelectedCode());
        set(QStringLiteral("ROOM_TYPE_NAME"), tree->SelectedName());
        return true;
    }
    auto* row = dynamic_cast<TRowPicker*>(RoomPicker);
    if (!row) return false;
    const QStringList columns = d_.Owner == TCardOwnerKind::Room
                                    ? QStringList{QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_ADD"),
                                                  QStringLiteral("ROOM_ID"), QStringLiteral("CLIENT_NAME")}
                                    : QStringList{QStringLiteral("ROOM_TYPE_ID"), QStringLiteral("ROOM_TYPE_NAME"),
                                                  QStringLiteral("EDIFICE_RECORD_ID"), QStringLiteral("EDIFICE_NAME")};
    for (const QString& column : columns) set(column, row->ChosenText(column));
    return true;
}

// Repeats the conditions for verifying instead of relying on the button being disabled. The strip
// is refreshed afterwards whatever came of the verification.
void TEditRecordCardForm::Button_VerifyClick()
{
    if (!d_.HasStatus || !CardQuery || !CardQuery->Active() || CardQuery->IsEmpty() || CardQuery->Editing()) return;
    VerifyRecord(d_, *CardQuery, d_.StatusReRead);
    ShowVerifyState();
}

void TEditRecordCardForm::Button_addClick(QObject* Sender)
{
    // The owner's values are read first: the owner dataset may be the card's own query.
    const QStringList columns = OwnerFixed ? OwnerColumns(d_.Owner) : OwnerPresetColumns(d_.Owner);
    QStringList values;
    for (const QString& c : columns) {
        const zq::Field* f =
            OwnerDataSet && OwnerDataSet->Active() && !OwnerDataSet->IsEmpty() ? OwnerDataSet->FindField(c) : nullptr;
        values << (f ? f->AsString() : QString());
    }
    // May end without a new row, hence the state test below. Nothing of the owner is written
    // unless the query is in insert.
    TZQBasePopEditShowForm::Button_addClick(Sender);
    TZQQuery& q = card();
    if (q.State() != zq::DatasetState::Insert) return;
    // A column for which no owner value could be read is written as an empty text.
    for (int i = 0; i < columns.size(); ++i)
        if (zq::Field* f = q.FindField(columns[i])) f->SetAsString(values[i]);
    // Comes after the owner's columns, so the preset estate replaces an estate copied from the
    // owner dataset.
    if (NodePresetsEstate(d_.Owner) && !PresetRoomTypeId.isEmpty()) {
        if (zq::Field* f = q.FindField(QStringLiteral("ROOM_TYPE_ID"))) f->SetAsString(PresetRoomTypeId);
        if (zq::Field* f = q.FindField(QStringLiteral("ROOM_TYPE_NAME"))) f->SetAsString(PresetRoomTypeName);
    }
    ShowHeader();
    KeyEditor->setFocus();
}

void TEditRecordCardForm::button_editClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button_editClick(Sender);
    // The base may not have entered the edit, so the focus moves only if it did.
    if (CardQuery && CardQuery->Editing()) KeyEditor->setFocus();
}

// Commits the typed text and returns false at the first input that refuses it. Amounts and times
// are checked before the general leave, so that their own hints are the ones shown.
bool TEditRecordCardForm::LeaveCardInputs()
{
    // An amount or a time typed that its slot does not take stops the save here with the
    // slot's own hint over its input, as the counter's amounts do; LeaveInputs below stops
    // at any other text an input refuses.
    for (TZQDBEdit* e : numbers_)
        if (!e->CheckTyped()) return false;
    for (TZQDBEdit* e : times_)
        if (!e->CheckTyped()) return false;
    return LeaveInputs(*Panel2);
}

void TEditRecordCardForm::button_saveClick(QObject* Sender)
{
    TZQQuery& q = card();
    if (!q.Editing()) return;
    // The text being typed reaches the record before the checks read it; a slot that
    // refuses it has said why and keeps the record unwritten.
    if (!LeaveCardInputs()) return;
    // Missing only if both the input and the field are blank; a key that stands in the record
    // alone is enough.
    if (KeyEditor->text().trimmed().isEmpty() && q.FieldByName(d_.KeyColumn).AsString().trimmed().isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入") + KeyRequiredText());
        KeyEditor->setFocus();
        return;
    }
    // The pointer is null when the layout placed no required date, and the check is then skipped.
    // As with the key, a value in either the input or the field will do.
    if (requiredDate_ && requiredDate_->text().trimmed().isEmpty() &&
        q.FieldByName(d_.DateTimeOfColumn(d_.RequiredDateTimeColumn)->DateColumn).IsNull()) {
        ShowHintBox(QStringLiteral("必须输入") + requiredDateCaption_);
        requiredDate_->setFocus();
        return;
    }
    // A room-owned record takes its room on the card only where the owner button shows; an
    // estate or a building is required wherever the record is saved.
    if (d_.OwnerChosenOnCard && (d_.Owner != TCardOwnerKind::Room || Button_Room->isVisibleTo(this)) &&
        OwnerMissing(d_, q)) {
        // Over the card it refuses, whichever window the picker left active.
        ShowHintBoxFor(this, OwnerRequiredText(d_));
        return;
    }
    // Only for a changed record, since a new one has no stored status to compare. If no stored
    // status is found, the decision is left to the write.
    if (d_.StatusReRead && q.State() == zq::DatasetState::Edit) {
        bool found = false;
        const QString stored = StoredStatus(d_, q, &found);
        if (found && stored == QStringLiteral("已审核")) {
            ShowHintBox(QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据"));
            return;
        }
    }
    // The write itself is conditional on the status as loaded (the query's status guard):
    // a verify by another user between the check and the write refuses the save too.
    TZQBasePopEditShowForm::button_saveClick(Sender);
    // Reached whether or not the base wrote the record, so strip and header show the record as it
    // now stands.
    ShowVerifyState();
    ShowHeader();
}

// Does not call the base: DeleteRecordWithAttachments does the whole deletion, so that the
// record's attachments are dealt with as well. The current row may then be another one, or none.
void TEditRecordCardForm::button_deleteClick(QObject*)
{
    DeleteRecordWithAttachments(d_, card());
    afterMove();
}

// After a cancel the query may stand on the former record or on none, so strip and header are read
// again.
void TEditRecordCardForm::button_cancelClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button_cancelClick(Sender);
    afterMove();
}

void TEditRecordCardForm::button1_firstClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_firstClick(Sender);
    afterMove();
}

void TEditRecordCardForm::button1_priorClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_priorClick(Sender);
    afterMove();
}

void TEditRecordCardForm::button1_nextClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_nextClick(Sender);
    afterMove();
}

void TEditRecordCardForm::button1_lastClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_lastClick(Sender);
    afterMove();
}

// Opens the card modally and returns when it closes. The card works on the caller's query itself,
// not on a copy, so the query, the field query and the pickers must live until then. The card is
// owned here and destroyed on return.
void OpenRecordCard(const TRecordCardDescriptor& d, TZQQuery& query, const TUserRights& rights,
                    const TRecordCardOpening& how, QWidget* parent)
{
    const std::unique_ptr<TEditRecordCardForm> owned = MakeRecordCard(d, parent);
    TEditRecordCardForm& card = *owned;
    card.CardQuery = &query;
    card.Rights = rights;
    card.FieldQuery = how.FieldQuery;
    card.CheckRules = query.CheckData();
    card.OwnerDataSet = how.OwnerDataSet;
    card.RoomPicker = how.RoomPicker;
    card.OwnerFixed = how.RoomFixed;
    card.Pickers = how.Pickers;
    // Hidden before the card is shown, because FormShow reads the button's visibility to place the
    // verify button, and the save asks for a room only where the button shows.
    if (how.RoomFixed) card.Button_Room->setVisible(false);
    card.PresetRoomTypeId = how.PresetRoomTypeId;
    card.PresetRoomTypeName = how.PresetRoomTypeName;
    // Only noted here; FormShow performs the click once the layout stands.
    card.StartAdd = how.StartAdd;
    card.StartEdit = how.StartEdit;
    ExecModal(card);
}

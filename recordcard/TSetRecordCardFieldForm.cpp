/*
 * Lays out a card's slots as caption buttons beside editors that take no input, and lets a click
 * on a button set up its slot. The constructor builds the buttons and creates the editors parked
 * below the visible panel; showing the window walks FieldQuery, or the descriptor's defaults, and
 * moves the editors of the columns in use into their slots. A click reads the slot's row afresh
 * through TRecordCardFieldTable, runs the slot dialog and updates the mock-up from the dialog's
 * fields. Both buttons at the foot end in reject, so the outcome lies in Changed and not in the
 * dialog code.
 */
#include "recordcard/TSetRecordCardFieldForm.h"

#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/TSelectRecordCardFieldForm.h"
#include "recordcard/TSetTitleNameForm.h"
#include "framework/windows/RowButtons.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The caption a slot button keeps until a stored row, a default or a confirmed slot dialog gives
// it another.
const QString Undefined = QStringLiteral("未定义");
// Far below the foot of Panel3, so the parent clips a parked editor out of sight while it stays
// alive and ready to be placed again.
constexpr int ParkedTop = 1000;
constexpr int EditorHeight = 20;

// Null is accepted because a text column may have just one of its two editors. The old x does not
// matter, since place sets the whole geometry later.
void park(QWidget* editor)
{
    if (editor) editor->move(editor->x(), ParkedTop);
}

} // namespace

// The descriptor is kept by reference, so it must outlive the window.
TSetRecordCardFieldForm::TSetRecordCardFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TZQWindow(parent), d_(descriptor)
{
    setObjectName(QStringLiteral("Set") + d_.Stem + QStringLiteral("FieldForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const bool hint = !d_.SetupHint.isEmpty();
    // The card area over the buttons: 234 under a 33-slot card, hint line or not; 151 under
    // a 21-slot one, 160 where a hint line stands at its foot. A hint the module places
    // itself stays inside that area.
    const int previewHeight = d_.SlotCount > 21 ? 234 : hint ? 160 : NoteTop() + 41;
    // Without a place of its own the hint goes 36 under the note row, but no lower than 22 above
    // the foot of the area: min(146, 138) = 138 on the 21-slot card, min(206, 212) = 206 on the
    // 33-slot one.
    const int hintTop = d_.SetupHintTop > 0 ? d_.SetupHintTop : std::min(NoteTop() + 36, previewHeight - 22);
    setFixedSize(809, previewHeight + 70);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 0, 809, previewHeight + 70);
    Panel3 = new QFrame(Panel2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(0, 0, 809, previewHeight);
    Panel1 = new QFrame(Panel2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(0, previewHeight, 809, 70);
    BitBtn1 = new QPushButton(QStringLiteral("修改标题"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setGeometry(329, 22, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), Panel1);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    Button_Close->setGeometry(404, 22, 75, 25);

    Label10 = new QLabel(d_.SetupHint, Panel3);
    Label10->setObjectName(QStringLiteral("Label10"));
    // As wide as its text takes in the font at hand, from where the window places it.
    Label10->setGeometry(147, hintTop, std::max(516, Label10->sizeHint().width()), 16);
    Label10->setStyleSheet(QStringLiteral("color: red"));
    Label10->setVisible(hint);

    static const int buttonLefts[] = {0, 196, 398, 600};
    // The buttons are stored in slot order because SpeedButton finds slot n at index n - 1. Slot 7
    // has column 6 % 4 = 2 and row 6 / 4 = 1, so it stands at left 398, top 30; the last slot
    // leaves the grid for the note row.
    for (int n = 1; n <= d_.LastSlot(); ++n) {
        auto* b = new QToolButton(Panel3);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(n));
        b->setText(Undefined);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        if (n == d_.LastSlot()) {
            b->setGeometry(0, NoteTop(), 65, EditorHeight);
        } else {
            const int c = (n - 1) % 4;
            b->setGeometry(buttonLefts[c], 10 + 20 * ((n - 1) / 4), c == 0 ? 65 : 70, EditorHeight);
        }
        buttons_.push_back(b);
        BindClick(b, [this, n](QObject*) { SpeedButtonClick(n); });
    }
    // Panel3 must exist by now, as it is the parent that owns and clips the editors.
    buildEditors();
    BindClick(BitBtn1, [this](QObject*) { BitBtn1Click(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
}

TSetRecordCardFieldForm::~TSetRecordCardFieldForm() = default;

// Adding 3 before the division rounds a part-filled row up: 32 grid slots give 35 / 4 = 8 rows and
// 170, and 17 to 20 slots all give 5 rows and 110.
int TSetRecordCardFieldForm::NoteTop() const
{
    // The row under the last grid row: Top 170 on the 33-slot card, 110 on the 21-slot one.
    return 10 + 20 * ((d_.LastGridSlot() + 3) / 4);
}

// Slots count from 1, so a slot below 1 would index outside the table. Slot 7 gives left 466 and
// top 30.
QRect TSetRecordCardFieldForm::SlotGeometry(int slot)
{
    // The mock-up's third and fourth columns stand one and two pixels right of the card's.
    static const int lefts[] = {63, 264, 466, 668};
    return QRect(lefts[(slot - 1) % 4], 10 + 20 * ((slot - 1) / 4), 135, EditorHeight);
}

// Strips the module's prefix for the editor names: with a prefix "AB_", "AB_TEXT_FIELD1" becomes
// "TEXT_FIELD1". A column without the prefix comes back whole.
QString TSetRecordCardFieldForm::shortName(const TRecordCardDescriptor& d, const QString& column)
{
    if (d.EditorNamesKeepPrefix) return column;
    return column.startsWith(d.ColumnPrefix) ? column.mid(d.ColumnPrefix.size()) : column;
}

// The editor starts parked and shows only once it is placed. The name is its key in editors_, so a
// second editor under the same name would take the first one's entry.
TZQDBEdit* TSetRecordCardFieldForm::addEdit(const QString& name)
{
    auto* e = new TZQDBEdit(Panel3);
    e->setObjectName(name);
    e->SetReadOnly(true);
    e->setGeometry(63, ParkedTop, 135, EditorHeight);
    editors_.insert(name, e);
    return e;
}

// Disabled as a whole besides being read-only, so neither mouse nor keyboard reaches the picker in
// the mock-up.
TZQDBComboEdit* TSetRecordCardFieldForm::addComboEdit(const QString& name)
{
    auto* e = new TZQDBComboEdit(Panel3);
    e->setObjectName(name);
    e->SetReadOnly(true);
    e->SetButtonEnabled(false);
    e->setEnabled(false);
    e->setGeometry(63, ParkedTop, 135, EditorHeight);
    editors_.insert(name, e);
    return e;
}

// The maps are filled under the catalogue's spelling of a column but searched with toUpper(), so
// the catalogue has to name its columns in upper case. NoteEditor gets its value here alone, and
// PreviewTextField relies on it for the note column.
void TSetRecordCardFieldForm::buildEditors()
{
    for (const TRecordCardKind& kind : d_.Catalogue) {
        const QString name = shortName(d_, kind.Column);
        // The key stands in slot 1 for good: it enters none of the maps by column, so PreviewField
        // finds no editor for it and leaves it in place.
        if (kind.Kind == TCardColumnKind::Key) {
            KeyEditor = addEdit(QStringLiteral("ZQDBEdit_") + kind.Column);
            KeyEditor->move(63, 10);
        } else if (kind.Kind == TCardColumnKind::Note) {
            NoteEditor = addEdit(QStringLiteral("ZQDBEdit_") + name);
            NoteEditor->setGeometry(63, NoteTop(), 740, EditorHeight);
        } else if (kind.Kind == TCardColumnKind::Date) {
            dates_.insert(kind.Column, addComboEdit(QStringLiteral("ZQDBComboEdit_") + name));
            dates_.value(kind.Column)->SetEditType(etDate);
        } else if (kind.Kind == TCardColumnKind::DateTime) {
            // The editor is named after the pair's date column, but its key in dates_ stays the
            // catalogue column, which is what a stored row's FIELD_NAME is matched against.
            const TRecordCardDateTime* pair = d_.DateTimeOf(kind);
            dates_.insert(kind.Column, addComboEdit(QStringLiteral("ZQDBComboEdit_") + (pair ? pair->DateColumn : kind.Column)));
            dates_.value(kind.Column)->SetEditType(etDate);
        } else if (TakesNumberEditor(kind)) {
            TZQDBEdit* e = addEdit(QStringLiteral("ZQDBEdit_") + name);
            e->SetEditType(etFloat);
            e->SetMaxLength(12);
            numbers_.insert(kind.Column, e);
        } else if (TakesTextEditors(kind)) {
            // The two tests are independent: a column allowing both modes gets both editors, and
            // the find type of its row decides which one is shown.
            if (TakesInputMode(kind, QStringLiteral("T")))
                plain_.insert(kind.Column, addEdit(QStringLiteral("ZQDBEdit_") + name));
            if (TakesInputMode(kind, QStringLiteral("DT")))
                pick_.insert(kind.Column, addComboEdit(QStringLiteral("ZQDBComboEdit_") + name));
        }
    }
}

QToolButton* TSetRecordCardFieldForm::SpeedButton(int slot) const
{
    return slot >= 1 && slot <= int(buttons_.size()) ? buttons_[size_t(slot - 1)] : nullptr;
}

QWidget* TSetRecordCardFieldForm::PreviewEditor(const QString& name) const { return editors_.value(name); }

// A selector without a title string leaves the suffix alone as the caption.
QString TSetRecordCardFieldForm::CaptionText() const
{
    const QString* title = ModuleTitle(d_.Title);
    return (title ? *title : QString()) + QStringLiteral("字段设置窗口");
}

void TSetRecordCardFieldForm::FormCreate() { setWindowTitle(CaptionText()); }

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. Loading again then would walk the query and reset the captions from its rows.
void TSetRecordCardFieldForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TSetRecordCardFieldForm::FormShow() { LoadPreviewLayout(); }

void TSetRecordCardFieldForm::LoadPreviewLayout()
{
    // An unset, closed or empty query counts as a table without rows. The walk moves the query's
    // cursor and leaves it at the end.
    if (FieldQuery && FieldQuery->Active() && FieldQuery->RecordCount() > 0) {
        HasRows = true;
        const int rows = FieldQuery->RecordCount();
        FieldQuery->First();
        for (int i = 0; i < rows; ++i) {
            const QString column = FieldQuery->FieldByName(QStringLiteral("FIELD_NAME")).AsString();
            const QString caption = FieldQuery->FieldByName(QStringLiteral("FIELD_DISPLAY_NAME")).AsString();
            // These columns caption their buttons by name, so the caption lands right even where
            // FIELD_ORDER holds another slot or no editor gets placed.
            if (column.compare(d_.KeyColumn, Qt::CaseInsensitive) == 0) SpeedButton(1)->setText(caption);
            if (column.compare(d_.NoteColumn, Qt::CaseInsensitive) == 0) SpeedButton(d_.LastSlot())->setText(caption);
            if (!d_.FixedSlot2Column.isEmpty() && column.compare(d_.FixedSlot2Column, Qt::CaseInsensitive) == 0)
                SpeedButton(2)->setText(caption);
            // The slot stays a double so that place can tell a whole slot number from a fraction.
            const double slot = MoneyTextToNumber(FieldQuery->FieldByName(QStringLiteral("FIELD_ORDER")).AsString()).toDouble();
            PreviewField(column, FieldQuery->FieldByName(QStringLiteral("FIELD_FIND_TYPE")).AsString(), slot, caption);
            FieldQuery->Next();
        }
        return;
    }
    HasRows = false;
    // With the defaults switched off, the buttons keep their undefined caption.
    if (!d_.PreviewDefaultsWhenEmpty) return;
    for (const TDesignerDefault& def : d_.DesignerDefaults) {
        if (!def.WhenTableEmpty) continue;
        // The caption is set here because PreviewField sets one only where it places an editor.
        // SpeedButton is null outside 1 to the last slot, so a default's Slot must lie in that
        // range.
        SpeedButton(def.Slot)->setText(def.Row.DisplayName);
        PreviewField(def.Row.FieldName, def.Row.FindType, def.Slot, def.Row.DisplayName);
    }
}

// A non-null result means the column has an editor here, even if the slot was refused and nothing
// moved; PreviewField then stops looking. Null lets it try the next kind.
QWidget* TSetRecordCardFieldForm::place(QWidget* editor, const QString& column, double slot, const QString& caption)
{
    if (!editor) return nullptr;
    const int n = int(slot);
    // The fixed slot-2 column stands in slot 2 only; the spare columns from FirstFreeSlot.
    const bool fixed2 = !d_.FixedSlot2Column.isEmpty() && column.compare(d_.FixedSlot2Column, Qt::CaseInsensitive) == 0;
    const int first = fixed2 ? 2 : std::max(2, d_.FirstFreeSlot);
    const int last = fixed2 && d_.FirstFreeSlot > 2 ? 2 : d_.LastGridSlot();
    // With FirstFreeSlot 3, the fixed column passes for slot 2 alone and other columns from 3 to
    // the last grid slot. A slot of 3.5 truncates to 3, differs from it and is refused.
    if (double(n) != slot || n < first || n > last) return editor;
    editor->setGeometry(SlotGeometry(n));
    editor->setProperty("TabOrder", n);
    // An editor placed earlier in this slot has the same geometry, so the new one must come on top
    // to be seen.
    editor->raise();
    SpeedButton(n)->setText(caption);
    return editor;
}

QWidget* TSetRecordCardFieldForm::placeTextEditor(QWidget* shown, QWidget* other, const QString& column, double slot,
                                                  const QString& caption)
{
    // A text column has a typed and a picked editor; the one not used waits out of sight.
    if (!shown) return nullptr;
    park(other);
    return place(shown, column, slot, caption);
}

// Covers date and date-time columns alike, as both are held in dates_.
QWidget* TSetRecordCardFieldForm::PreviewDateField(const QString& column, const QString& findType, double slot,
                                                   const QString& caption)
{
    if (findType != QLatin1String("D")) return nullptr;
    return place(dates_.value(column.toUpper()), column, slot, caption);
}

QWidget* TSetRecordCardFieldForm::PreviewPickTextField(const QString& column, const QString& findType, double slot,
                                                       const QString& caption)
{
    if (findType != QLatin1String("DT")) return nullptr;
    return placeTextEditor(pick_.value(column.toUpper()), plain_.value(column.toUpper()), column, slot, caption);
}

// Number columns use find type "T" too. They are not in plain_, so the null returned here passes
// them on to PreviewNumberField.
QWidget* TSetRecordCardFieldForm::PreviewTextField(const QString& column, const QString& findType, double slot,
                                                   const QString& caption)
{
    if (findType != QLatin1String("T")) return nullptr;
    if (column.compare(d_.NoteColumn, Qt::CaseInsensitive) == 0) {
        // The note has its own row whatever its slot.
        NoteEditor->setGeometry(63, NoteTop(), 740, EditorHeight);
        NoteEditor->setProperty("TabOrder", d_.LastSlot());
        NoteEditor->raise();
        SpeedButton(d_.LastSlot())->setText(caption);
        return NoteEditor;
    }
    return placeTextEditor(plain_.value(column.toUpper()), pick_.value(column.toUpper()), column, slot, caption);
}

QWidget* TSetRecordCardFieldForm::PreviewNumberField(const QString& column, const QString& findType, double slot,
                                                     const QString& caption)
{
    if (findType != QLatin1String("T")) return nullptr;
    return place(numbers_.value(column.toUpper()), column, slot, caption);
}

// Each step returns null unless both the find type and the column fit it, so the first editor
// found ends the search.
QWidget* TSetRecordCardFieldForm::PreviewField(const QString& column, const QString& findType, double slot,
                                               const QString& caption)
{
    if (QWidget* e = PreviewDateField(column, findType, slot, caption)) return e;
    if (QWidget* e = PreviewPickTextField(column, findType, slot, caption)) return e;
    if (QWidget* e = PreviewTextField(column, findType, slot, caption)) return e;
    return PreviewNumberField(column, findType, slot, caption);
}

std::unique_ptr<TSelectRecordCardFieldForm> TSetRecordCardFieldForm::CreateSlotDialog()
{
    auto dialog = std::make_unique<TSelectRecordCardFieldForm>(d_);
    dialog->Create();
    return dialog;
}

// Without a row just the order is preset and the other fields stay as the dialog made them. The
// order is the clicked slot, whatever order the row itself carries.
std::unique_ptr<TSelectRecordCardFieldForm> TSetRecordCardFieldForm::SlotDialog(const std::optional<TRecordCardFieldRow>& row,
                                                                                int slot)
{
    std::unique_ptr<TSelectRecordCardFieldForm> dialog = CreateSlotDialog();
    if (row) {
        dialog->FieldName = row->FieldName;
        dialog->FieldDisplayName = row->DisplayName;
        dialog->FieldType = row->FieldType;
        dialog->FieldFindType = row->FindType;
        dialog->FieldWidth = QString::number(row->Width);
        dialog->FieldDisplayWidth = QString::number(row->DisplayWidth);
        dialog->CheckBox1->setChecked(row->OrderType == QStringLiteral("是"));
    }
    dialog->FieldOrder = QString::number(slot);
    return dialog;
}

void TSetRecordCardFieldForm::SpeedButtonClick(int slot)
{
    std::optional<TRecordCardFieldRow> row;
    if (HasRows) {
        // A row that cannot be read is no free slot: offering the designer default there
        // would have the dialog store over a row it never saw. The error goes to the
        // application's handler, no dialog is made and Changed stays as it is.
        TRecordCardFieldTable table(d_);
        // The key and the note are found by their names, wherever they stand.
        if (slot == 1)
            row = table.RowOfColumn(d_.KeyColumn);
        else if (slot == d_.LastSlot())
            row = table.RowOfColumn(d_.NoteColumn);
        else
            row = table.RowInSlot(slot);
    }
    if (!row) {
        // The default must be meant for the case at hand: WhenRowMissing if the table had rows at
        // showing, WhenTableEmpty if not. Otherwise the dialog opens with the slot number alone.
        const TDesignerDefault* def = d_.DesignerDefault(slot);
        if (def && (HasRows ? def->WhenRowMissing : def->WhenTableEmpty)) row = def->Row;
    }
    std::unique_ptr<TSelectRecordCardFieldForm> dialog = SlotDialog(row, slot);
    const bool confirmed = ExecModal(*dialog) == QDialog::Accepted;
    // The caller rebuilds after any slot dialog, one left with "关闭" too.
    Changed = true;
    if (!confirmed) return;
    SpeedButton(slot)->setText(dialog->FieldDisplayName);
    // The key and the note keep their fixed places, so for slot 1 and the last slot the new
    // caption is enough.
    if (slot >= 2 && slot <= d_.LastGridSlot())
        PreviewField(dialog->FieldName, dialog->FieldFindType, slot, dialog->FieldDisplayName);
}

// Null from either lookup, as for a module without an entry in the editor, returns false before
// anything is shown.
bool TSetRecordCardFieldForm::OpenTitleEditor()
{
    QString* title = ModuleTitle(d_.Title);
    TSetTitleNameForm editor;
    editor.Create();
    QString* selector = editor.Selector(d_.Title);
    if (!title || !selector) return false;
    // The editor takes its module and starting text from the selector that is not empty, so the
    // current title goes in before it is shown. Comparing the title afterwards reports a change
    // only if a different text was stored.
    const QString before = *title;
    *selector = before;
    ExecModal(editor);
    return *title != before;
}

void TSetRecordCardFieldForm::BitBtn1Click()
{
    const TDisabledWhileShown busy(BitBtn1);
    // Changed is only ever raised, so a slot dialog run earlier still counts when the title stays
    // the same.
    if (OpenTitleEditor()) Changed = true;
    setWindowTitle(CaptionText());
    // The title button closes the set-up window once the title editor is done.
    reject();
}

void TSetRecordCardFieldForm::Button_CloseClick() { reject(); }

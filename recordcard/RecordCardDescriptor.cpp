/*
 * Answers what the record-card engine asks of a module's descriptor: which catalogue entry a label
 * or column stands for, which editors it takes, and which names and texts its attachment windows
 * use. The lookups scan the descriptor's vectors in order, return the first match and hand out
 * pointers into those vectors, which hold only until the vector changes. BuildCatalogue makes the
 * entries these lookups search. The attachment stores copy their settings from the descriptor but
 * go back to it for the title.
 */
#include "recordcard/RecordCardDescriptor.h"

#include "recordcard/TSetTitleNameForm.h"

const TRecordCardKind* TRecordCardDescriptor::KindOfLabel(const QString& label) const
{
    for (const TRecordCardKind& kind : Catalogue)
        if (kind.Label == label) return &kind;
    return nullptr;
}

const TRecordCardKind* TRecordCardDescriptor::KindOfColumn(const QString& column) const
{
    // An entry whose Column is empty would otherwise match an empty name.
    if (column.isEmpty()) return nullptr;
    for (const TRecordCardKind& kind : Catalogue)
        if (kind.Column.compare(column, Qt::CaseInsensitive) == 0) return &kind;
    return nullptr;
}

QString TRecordCardDescriptor::ColumnOfKind(const QString& label) const
{
    const TRecordCardKind* kind = KindOfLabel(label);
    return kind ? kind->Column : QString();
}

bool TRecordCardDescriptor::GetFieldTypeInfo(const QString& column, QString& fieldType, QString& width,
                                             QString& displayWidth, QString& findType) const
{
    const TRecordCardKind* kind = KindOfColumn(column);
    if (!kind) return false;
    fieldType = kind->FieldType;
    // Both widths go out as decimal text. A standard date column, whose Width is left at 0, gives
    // "0" and "10".
    width = QString::number(kind->Width);
    displayWidth = QString::number(kind->DisplayWidth);
    findType = kind->FindType;
    return true;
}

QStringList TRecordCardDescriptor::KindLabels() const
{
    QStringList labels;
    for (const TRecordCardKind& kind : Catalogue) labels << kind.Label;
    return labels;
}

const TDesignerDefault* TRecordCardDescriptor::DesignerDefault(int slot) const
{
    for (const TDesignerDefault& d : DesignerDefaults)
        if (d.Slot == slot) return &d;
    return nullptr;
}

const TRecordCardDateTime* TRecordCardDescriptor::DateTimeOf(const TRecordCardKind& kind) const
{
    // -1, the default, means no pair. An index past the end also gives null, so a catalogue
    // holding more pairs than the descriptor does not read outside the vector.
    if (kind.DateTimePair < 0 || kind.DateTimePair >= int(DateTimePairs.size())) return nullptr;
    return &DateTimePairs[size_t(kind.DateTimePair)];
}

QString TRecordCardDescriptor::FieldTableSelect() const
{
    return QStringLiteral("SELECT * FROM ") + FieldTable + QStringLiteral(" ORDER BY FIELD_ORDER");
}

bool TakesInputMode(const TRecordCardKind& kind, const QString& findType)
{
    // The match is exact, case included: with {"DT"} a column stored as "T" or "D" gets no editor,
    // while an empty list accepts any find type.
    return kind.InputModes.isEmpty() || kind.InputModes.contains(findType);
}

bool TakesTextEditors(const TRecordCardKind& kind)
{
    // A special column is sorted by its FieldType: "String" makes it a text column here, anything
    // else a number column in TakesNumberEditor, so it falls under exactly one of the two. Date,
    // date-time, key and note columns get false from both.
    switch (kind.Kind) {
    case TCardColumnKind::Text:
    case TCardColumnKind::Name:
        return true;
    case TCardColumnKind::Special:
        return kind.FieldType == QLatin1String("String");
    default:
        return false;
    }
}

bool TakesNumberEditor(const TRecordCardKind& kind)
{
    return kind.Kind == TCardColumnKind::Number ||
           (kind.Kind == TCardColumnKind::Special && kind.FieldType != QLatin1String("String"));
}

QString TRecordCardDescriptor::TitleText() const
{
    // FixedTitle steps in only when ModuleTitle returns null; a title that is found is used as it
    // stands, even if empty.
    const QString* title = ModuleTitle(Title);
    return title ? *title : FixedTitle;
}

QStringList TRecordCardDescriptor::NumberColumns() const
{
    QStringList columns;
    // The name test leaves out number columns that are not spare ones, such as areas with names of
    // their own. It is case-sensitive and uses the descriptor's ColumnPrefix, so the catalogue
    // must be built with the same prefix: "DEMAND_" finds DEMAND_NUMBER_FIELD1.
    for (const TRecordCardKind& kind : Catalogue)
        if (kind.Kind == TCardColumnKind::Number && kind.Column.startsWith(ColumnPrefix + QStringLiteral("NUMBER_FIELD")))
            columns << kind.Column;
    return columns;
}

const TRecordCardDateTime* TRecordCardDescriptor::DateTimeOfColumn(const QString& column) const
{
    for (const TRecordCardDateTime& pair : DateTimePairs)
        if (pair.Column.compare(column, Qt::CaseInsensitive) == 0) return &pair;
    return nullptr;
}

namespace {

// Fills one store for either kind of attachment. Without a table the other fields are still
// filled, so callers have to ask Present() before using the store.
TAttachmentDescriptor storeOf(const TRecordCardDescriptor& d, bool pictures)
{
    TAttachmentDescriptor a;
    a.Pictures = pictures;
    a.Table = pictures ? d.PictureTable : d.FileTable;
    a.OwnerIdColumn = d.RecordIdColumn;
    a.OwnerTable = d.MainTable;
    a.RowIdPrefix = pictures ? d.PicturePrefix : d.FilePrefix;
    const QString kind = pictures ? QStringLiteral("Picture") : QStringLiteral("File");
    a.Options = pictures ? d.PictureOptions : d.FileOptions;
    // ListName must be settled before LayoutFormName, which falls back to it. With the stem
    // "ClientDemand" and no names given, pictures get "SelectClientDemandPictureForm" for both.
    a.ListName = a.Options.ListName.isEmpty() ? QStringLiteral("Select") + d.Stem + kind + QStringLiteral("Form")
                                              : a.Options.ListName;
    a.CardName = QStringLiteral("Edit") + d.Stem + kind + QStringLiteral("Form");
    const TRecordCardWindow& w = pictures ? d.PictureList : d.FileList;
    a.LayoutFormName = w.FormName.isEmpty() ? a.ListName : w.FormName;
    a.LayoutTable = w.LayoutTable;
    // The title is read through this pointer on each call, so a module renamed later shows its new
    // title. In return the descriptor must outlive the store and its copies, and must stay at the
    // same address.
    const TRecordCardDescriptor* self = &d;
    a.Title = [self] { return self->TitleText(); };
    return a;
}

} // namespace

TAttachmentDescriptor TRecordCardDescriptor::FileStore() const { return storeOf(*this, false); }

TAttachmentDescriptor TRecordCardDescriptor::PictureStore() const { return storeOf(*this, true); }

QString TAttachmentDescriptor::RowIdColumn() const
{
    return Pictures ? QStringLiteral("PICTURE_RECORD_ID") : QStringLiteral("FILE_RECORD_ID");
}

QString TAttachmentDescriptor::OrderColumn() const
{
    return Pictures ? QStringLiteral("PICTURE_ORDER") : QStringLiteral("FILE_ORDER");
}

QString TAttachmentDescriptor::TitleColumn() const
{
    return Pictures ? QStringLiteral("PICTURE_TITLE_NAME") : QStringLiteral("FILE_TITLE_NAME");
}

QString TAttachmentDescriptor::OrderText() const
{
    // The module's own text replaces the whole clause, so it has to bring " ORDER BY" with its
    // leading space.
    if (!Options.OrderText.isEmpty()) return Options.OrderText;
    return Pictures ? QStringLiteral(" ORDER BY PICTURE_ORDER,PICTURE_TITLE_NAME") : QStringLiteral(" ORDER BY FILE_ORDER,FILE_TITLE_NAME");
}

QString TAttachmentDescriptor::ListCaptionText() const
{
    if (!ListCaption.isEmpty()) return ListCaption;
    return TitleText() + (Pictures ? QStringLiteral("图片保存浏览窗口") : QStringLiteral("电子文档保存浏览窗口"));
}

QString TAttachmentDescriptor::NoRecordText() const
{
    // A function that is set supplies the complete sentence; the title is not added to it.
    if (Options.NoRecordText) return Options.NoRecordText();
    const QString title = TitleText();
    return QStringLiteral("没有") + title + QStringLiteral("记录,不能有") + title +
           (Pictures ? QStringLiteral("图片资料") : QStringLiteral("电子文档"));
}

QString TAttachmentDescriptor::EmptyListText() const
{
    if (Options.EmptyListText) return Options.EmptyListText();
    return QStringLiteral("没有") + TitleText() + (Pictures ? QStringLiteral("图片资料") : QStringLiteral("电子文档资料"));
}

QString TAttachmentDescriptor::DeleteFailureText() const
{
    if (Options.DeleteFailureText) return Options.DeleteFailureText();
    return QStringLiteral("该") + TitleText() +
           (Pictures ? QStringLiteral("的图片记录删除过程发生错误") : QStringLiteral("的电子文档记录删除过程发生错误"));
}

QString TAttachmentDescriptor::CardCaptionText() const
{
    if (!CardCaption.isEmpty()) return CardCaption;
    return TitleText() + (Pictures ? QStringLiteral("图片保存窗口") : QStringLiteral("电子文档保存窗口"));
}

// The order of the blocks is the order of the slot dialog's kind box, and it also settles
// duplicates, since lookups take the first match: an extra entry repeating a standard label or
// column is hidden by the earlier one, but itself hides the note's.
std::vector<TRecordCardKind> BuildCatalogue(const TStandardCatalogue& layout)
{
    std::vector<TRecordCardKind> catalogue;
    auto add = [&catalogue](TRecordCardKind kind) { catalogue.push_back(std::move(kind)); };
    const QString string = QStringLiteral("String");
    for (int n = 1; n <= 12; ++n) {
        TRecordCardKind k;
        k.Label = QStringLiteral("%1字符字段").arg(n);
        // Each arg() fills the lowest marker left, so the prefix goes in first and the number
        // second: "DEMAND_" and 3 give DEMAND_TEXT_FIELD3.
        k.Column = QStringLiteral("%1TEXT_FIELD%2").arg(layout.Prefix).arg(n);
        k.Kind = TCardColumnKind::Text;
        // The long text columns are 160 wide in the table, yet the type table gives them the
        // widths of the others: a slot defined through the dialog carries 50 and 20.
        k.FieldType = string;
        k.Width = 50;
        k.DisplayWidth = 20;
        k.FindType = QStringLiteral("T");
        k.PickTable = layout.PickTablePattern.arg(n);
        add(k);
    }
    for (int n = 1; n <= layout.DateColumns; ++n) {
        TRecordCardKind k;
        k.Label = QStringLiteral("%1日期字段").arg(n);
        k.Column = QStringLiteral("%1DATE_FIELD%2").arg(layout.Prefix).arg(n);
        k.Kind = TCardColumnKind::Date;
        k.FieldType = QStringLiteral("Date");
        k.DisplayWidth = 10;
        k.FindType = QStringLiteral("D");
        // Width stays 0 for dates, as for the number columns below; only the text-typed entries
        // carry one.
        k.WhenChosen = k.WhenShown = TInputModeRule::Pick;
        add(k);
    }
    for (int n = 1; n <= layout.NumberColumns; ++n) {
        TRecordCardKind k;
        k.Label = QStringLiteral("%1数据字段").arg(n);
        k.Column = QStringLiteral("%1NUMBER_FIELD%2").arg(layout.Prefix).arg(n);
        k.Kind = TCardColumnKind::Number;
        k.FieldType = QStringLiteral("Float");
        k.DisplayWidth = 10;
        k.FindType = QStringLiteral("T");
        // Only WhenChosen is set. WhenShown stays Free, so opening the dialog on an existing
        // number column leaves the input mode enabled.
        k.WhenChosen = TInputModeRule::Typed;
        add(k);
    }
    for (size_t i = 0; i < layout.DateTimePairs.size(); ++i) {
        TRecordCardKind k;
        // Labels count from 1 but DateTimePair from 0: the first pair is "1时间字段" with index 0.
        k.Label = QStringLiteral("%1时间字段").arg(i + 1);
        k.Column = layout.DateTimePairs[i].Column;
        k.Kind = TCardColumnKind::DateTime;
        k.FieldType = string;
        k.Width = 17;
        k.DisplayWidth = 17;
        k.FindType = QStringLiteral("D");
        k.WhenChosen = k.WhenShown = TInputModeRule::Pick;
        // DateTimeOf applies this index to the descriptor's own DateTimePairs, so the descriptor
        // must hold the same pairs in the same order as the layout.
        k.DateTimePair = int(i);
        add(k);
    }
    {
        TRecordCardKind k;
        k.Label = layout.KeyIsNumber ? QStringLiteral("编号字段") : QStringLiteral("名称字段");
        k.Column = layout.KeyColumn;
        k.Kind = TCardColumnKind::Key;
        k.FieldType = string;
        k.Width = layout.KeyIsNumber ? 20 : 50;
        k.DisplayWidth = layout.KeyIsNumber ? 13 : 20;
        k.FindType = QStringLiteral("T");
        // Equal first and last slots are what IsFixed tests for, so the key cannot leave slot 1.
        k.FirstSlot = k.LastSlot = 1;
        k.WhenChosen = k.WhenShown = TInputModeRule::Typed;
        k.LocksKind = true;
        add(k);
    }
    // Extra entries go in unchanged; slots, widths and input rules are whatever the caller set.
    for (const TRecordCardKind& extra : layout.Extra) add(extra);
    {
        TRecordCardKind k;
        k.Label = QStringLiteral("备注字段");
        k.Column = layout.NoteColumn;
        k.Kind = TCardColumnKind::Note;
        k.FieldType = string;
        k.Width = 160;
        k.DisplayWidth = 80;
        k.FindType = QStringLiteral("T");
        // The note sits one past the last grid slot: with 33 slots it takes 33, while entries with
        // LastSlot 0 resolve to 32 and so never reach it. The layout's SlotCount must therefore
        // equal the descriptor's.
        k.FirstSlot = k.LastSlot = layout.SlotCount;
        k.WhenChosen = k.WhenShown = TInputModeRule::Typed;
        k.LocksKind = true;
        add(k);
    }
    return catalogue;
}

#pragma once

#include "recordcard/RecordCardFactories.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What one module tells the record-card engine about itself. Every name is a field of its
// own: the engine derives no table, column or window name from another one, so a module
// whose names break the pattern needs no special case.

// The part a catalogue column plays on the card.
enum class TCardColumnKind {
    Text,     // a spare text column: typed, or picked from its pick list
    Date,     // a spare date column
    Number,   // a spare number column (also the room areas)
    DateTime, // a date column and a time column shown as one
    Key,      // the record's number or name, slot 1
    Name,     // a name the module fixes in a slot of its own (the rooms' slot 2)
    Note,     // the long free text, the last slot
    Special,  // the one extra column of a module (a person, a location)
};

// What the input-mode box of the slot dialog does for a column kind.
enum class TInputModeRule {
    Free,  // enabled, keeping its choice
    Pick,  // "选择输入", disabled
    Typed, // "直接输入", disabled
};

class TModulePicker;

// One date-time pair: the calculated column the field table names and its two stored columns.
struct TRecordCardDateTime {
    QString Column;     // "DEMAND_DATE_TIME"
    QString DateColumn; // "DEMAND_DATE"
    QString TimeColumn; // "DEMAND_TIME", text 10
};

// One entry of the catalogue: a label of the slot dialog's kind box and the column it stands
// for, with the values the dialog writes for that column (the type table).
struct TRecordCardKind {
    QString Label;  // "1字符字段"
    QString Column; // "DEMAND_TEXT_FIELD1"
    TCardColumnKind Kind = TCardColumnKind::Text;
    QString FieldType; // "String", "Date" or "Float"
    int Width = 0;
    int DisplayWidth = 0;
    QString FindType; // "T" or "D"; a text column picked from its list is stored "DT"
    // The slots the column may stand in; a column with FirstSlot == LastSlot is fixed there
    // and the dialog refuses it elsewhere. 0 as LastSlot is the last grid slot.
    int FirstSlot = 2;
    int LastSlot = 0;
    TInputModeRule WhenChosen = TInputModeRule::Free;
    TInputModeRule WhenShown = TInputModeRule::Free;
    // The slot dialog opened on this column keeps its kind (the fixed columns).
    bool LocksKind = false;
    QString PickTable; // text columns: their pick-list table
    int DateTimePair = -1; // date-time columns: index into the descriptor's pairs
    // --- a special column
    // The find types (input modes) the card and the set-up window's mock-up give the column
    // an editor for; empty: those of its kind. {"DT"}: the picked editor alone.
    QStringList InputModes;
    // The editor never widens over free slots to its right.
    bool NeverWidens = false;
    // Filled from a picker instead of a pick list: the picker's window name (the register
    // keeps one per name for its cards) and what the chosen row gives the column. PickValue
    // shows the picker (ExecModal on its window, after setting it up) and returns false when
    // nothing was chosen.
    QString PickerName;
    std::function<bool(TModulePicker& picker, QString& value)> PickValue;
};

// Whether the card and the mock-up give the column an editor for this find type.
bool TakesInputMode(const TRecordCardKind& kind, const QString& findType);

// Which editors the card and the set-up window's mock-up give a catalogue column: a text
// column (and a name or a text special column) a typed and a picked one, a number column
// (and a number special column) a number edit.
bool TakesTextEditors(const TRecordCardKind& kind);
bool TakesNumberEditor(const TRecordCardKind& kind);

// One row of a field table.
struct TRecordCardFieldRow {
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    int Width = 0;
    int DisplayWidth = 0;
    int Order = 0;
    QString OrderType; // "是", "否" or empty
};

// What the field set-up window offers a slot's dialog when the field table does not say.
struct TDesignerDefault {
    int Slot = 0;
    TRecordCardFieldRow Row;
    bool WhenRowMissing = true; // the table has rows, none for this slot
    bool WhenTableEmpty = true; // the table had no row when the window opened
};

// One window of the module: its name (the per-user layouts and the print catalogue key it
// by), its per-user grid layout table and its print key.
struct TRecordCardWindow {
    QString FormName;
    QString LayoutTable;
    QString PrintKey;
};

// What a record belongs to. The register's tree, statement, card heading, owner button
// and save check follow it (recordcard/RecordCardOwner.h):
//   Room      a room of ZQ_ROOM_TABLE by ROOM_RECORD_ID (joined as B);
//   Estate    an estate of ZQ_ROOM_TYPE_TABLE by ROOM_TYPE_ID (left-joined as B: a record
//             whose estate is gone still lists), under a tree of the estates alone;
//   Building  a building of ZQ_EDIFICE_TABLE by EDIFICE_RECORD_ID (B) and its estate (C),
//             under a tree of the estates alone;
//   None      nothing: no join, no tree.
enum class TCardOwnerKind { None, Room, Estate, Building };

// The four list windows of a module.
enum class TRecordListKind {
    Register,       // the tree's records, joined with their owners
    OwnerList,      // one owner's records
    Statistics,     // per room, the count and the sums of the number columns
    StatisticsList, // one room's records under the statistics window's filter
};

// Where the note row of a card moves when the rows above it are free.
enum class TNoteRowRule {
    // Right under the last row that holds a used slot, never above row 2.
    BelowLastUsedRow,
    // Into the lowest free row that follows a used one, looking from the last grid row up
    // (a free row between used rows takes it too); rows 2 and 3 both free give row 2.
    FreeRowAfterUsedRow,
    // Fixed tests, each later one that passes overriding the earlier: the last grid row
    // free, then each row above it down to row 3 free, then rows 2 and 3 both free; the note
    // takes the row of the last test that passed. Used rows below it stay where they are.
    FixedRowTests,
};

// How the key is checked when a record is saved.
enum class TKeyUniqueness {
    Unique,        // once in the table: the register refuses with the key's caption + "编号重复",
                   // the lists and the statistics list with the caption + "重复"
    UniqueInOwner, // once among the records of one owner (the buildings of an estate): caption + "重复"
    None,          // not checked (family names, project names)
};

// What a 21-slot card shows over an empty field table: the captions of the key, slot 2
// and the note (an empty caption leaves that label as it is), and whether the text
// columns 3 to 6 stand in slots 3 to 6 under "未定义" labels.
struct TEmptyCardLayout {
    QString KeyCaption = QStringLiteral("姓名");
    QString Slot2Caption;
    QString NoteCaption = QStringLiteral("备注");
    bool SpareTexts = true;
};

// What a module's document or picture list does its own way (empty: the engine's way).
struct TAttachmentOptions {
    QString ListName;        // the list's object name; empty: "Select<stem>FileForm" / "…PictureForm"
    QStringList ColumnOrder; // the list's columns, left to right; empty: order, name, note, audit columns
    // "没有" + title + "记录,不能有" + title + "电子文档" ("图片资料") on a record-less window;
    // "没有" + title + "电子文档资料" ("图片资料") on an empty list; "该" + title +
    // "的电子文档记录删除过程发生错误" ("图片记录") when a record's rows cannot be deleted.
    std::function<QString()> NoRecordText;
    std::function<QString()> EmptyListText;
    std::function<QString()> DeleteFailureText;
    // The list's order; empty: " ORDER BY FILE_ORDER,FILE_TITLE_NAME" / " ORDER BY PICTURE_ORDER,PICTURE_TITLE_NAME".
    QString OrderText;
    // Columns the list leaves out (a viewer without the order number).
    QStringList LeftOutColumns;
    // The card's order input "序号" (FILE_ORDER / PICTURE_ORDER, a whole number) under the
    // note: its width and its most digits; a width of 0: the card has none.
    int OrderInputWidth = 0;
    int OrderInputLength = 0;
    // The list walks the records of its opener's query ("首条" ... "末条"), headed by this
    // column of the record it stands on (a building's, a project's name); empty: one record.
    QString WalkHeaderColumn;
    // The list's height, fixed (0: its own, 450).
    int ListHeight = 360;
    // The card's client height, 807 wide and fixed.
    int CardHeight = 183;
    // The card's title bar offers a minimise button (some modules' cards have none).
    bool CardMinimise = true;
};

// The documents or the pictures of one kind of record: one row per attachment in `Table`,
// the file itself in the attachment folder (DataFile) under the row's record id, without
// an extension. Rooms, employees and charge items fill one of their own; the record-card
// modules get theirs from TRecordCardDescriptor::FileStore() and PictureStore().
struct TAttachmentDescriptor {
    bool Pictures = false;
    QString Table;         // "ZQ_DEMAND_MASTER_FILE_TABLE"; empty: the record has none
    QString OwnerIdColumn; // the owner's record id column in Table: "DEMAND_RECORD_ID"
    // The owner's own table, whose OwnerIdColumn holds the same record id:
    // "ZQ_CLIENT_DEMAND_TABLE". An attachment is stored only while the owner's row is.
    QString OwnerTable;
    QString RowIdPrefix;   // the letter before the time stamp of a new row: "B"
    QString ListName;      // object name of the list: "SelectClientDemandFileForm"
    QString CardName;      // object name of the card: "EditClientDemandFileForm"
    // The per-user grid layout of the list: form key and table.
    QString LayoutFormName; // "SelectClientFileForm"
    QString LayoutTable;    // "SYS_SELECT_CLIENT_DEMAND_FILE_TABLE"
    // The module's title as it stands when a window opens ("报修", "员工").
    std::function<QString()> Title;
    // Window captions; empty: title + "电子文档保存浏览窗口" / "图片保存浏览窗口" for the list,
    // title + "电子文档保存窗口" / "图片保存窗口" for the card.
    QString ListCaption;
    QString CardCaption;
    TAttachmentOptions Options;

    bool Present() const { return !Table.isEmpty(); }
    QString TitleText() const { return Title ? Title() : QString(); }
    // FILE_RECORD_ID, FILE_ORDER, FILE_TITLE_NAME; PICTURE_… for pictures.
    QString RowIdColumn() const;
    QString OrderColumn() const;
    QString TitleColumn() const;
    // The list's order: Options.OrderText, else " ORDER BY FILE_ORDER,FILE_TITLE_NAME",
    // pictures " ORDER BY PICTURE_ORDER,PICTURE_TITLE_NAME".
    QString OrderText() const;
    QString ListCaptionText() const;
    QString CardCaptionText() const;
    // Options.NoRecordText / EmptyListText / DeleteFailureText, or the engine's texts.
    QString NoRecordText() const;
    QString EmptyListText() const;
    QString DeleteFailureText() const;
};

// The renamable module titles the title editor writes (program group 3 of the program
// table; the buildings' title is a setting). The family module keeps an editor of its own.
enum class TTitleSelector { None = 0, Repair = 1, Complaint = 2, Security = 3, Parking = 4, Maintenance = 5, Edifice = 6, Family = 7 };

struct TRecordCardDescriptor {
    QString Stem;         // "ClientDemand": the module's windows are T<stem>Form and so on
    QString ColumnPrefix; // "DEMAND_"
    QString MainTable;    // "ZQ_CLIENT_DEMAND_TABLE"
    QString RecordIdColumn;
    QString RecordIdPrefix; // the letter before the time stamp of a new record id; may be empty
    QString KeyColumn;
    bool KeyIsNumber = true; // slot 1 holds a number ("编号字段") or a name ("名称字段")
    QString NoteColumn;
    int SlotCount = 33; // 33 or 21; the last slot holds the note
    QString FixedSlot2Column; // the name a module fixes in slot 2, or empty
    TCardOwnerKind Owner = TCardOwnerKind::Room;
    QString OwnerLinkColumn; // "ROOM_RECORD_ID"; empty: the owner kind's link column
    std::vector<TRecordCardDateTime> DateTimePairs;
    std::vector<TRecordCardKind> Catalogue; // in the order of the slot dialog's kind box
    bool HasStatus = false;
    bool StatusReRead = false;
    bool OwnerChosenOnCard = false;
    bool Widening = false;
    QString FieldTable; // "SYS_CLIENT_DEMAND_FIELD_TABLE"
    QString FileTable;
    QString PictureTable; // empty: the module keeps no pictures
    TAttachmentOptions FileOptions, PictureOptions;
    TKeyUniqueness KeyUniqueness = TKeyUniqueness::Unique;
    TTitleSelector Title = TTitleSelector::None;
    QString NumberingSetting; // the yes/no setting of automatic key numbers, or empty
    QString DefaultSort;      // " ORDER BY DEMAND_DATE,DEMAND_ID"
    TRecordCardWindow Register, OwnerList, StatisticsList, Statistics, FileList, PictureList;
    // Written into an empty field table, in this order.
    std::vector<TRecordCardFieldRow> DefaultRows;
    std::vector<TDesignerDefault> DesignerDefaults;
    // On an empty field table the set-up window shows the designer defaults that apply then.
    bool PreviewDefaultsWhenEmpty = false;
    // The red line under the set-up window's mock-up, or empty for none, and its top
    // (0: just under the note row).
    QString SetupHint;
    int SetupHintTop = 0;

    // --- where the card's layout departs from the usual one
    // The first slot an editor of a spare column is placed in; the fixed slot-2 column
    // (FixedSlot2Column) is placed from slot 2. Rows naming another slot bind the editor
    // and place nothing. Also the set-up window's preview.
    int FirstFreeSlot = 2;
    TNoteRowRule NoteRow = TNoteRowRule::BelowLastUsedRow;
    // On a card that widens, the fixed slot-2 column widens over free slots too (the
    // rooms' occupant); otherwise it keeps its width, as the key does.
    bool WidensFixedSlot2 = false;
    // The key editor's tab order; -1: 0 on a 33-slot card, 1 on a 21-slot card.
    int KeyTabOrder = -1;
    TEmptyCardLayout EmptyCard;
    // The key label's caption while the field table has no key row ("档案编号"): the key
    // editor is bound all the same, out of the tab order. Empty: "未定义", unbound.
    QString KeyDesignCaption;
    // A number column may stand in slot 1, in the key's place and under its label.
    bool NumberInSlot1 = false;
    // The spare number columns hold sums of money: the card's number inputs take at most
    // the decimals of the fee name "物业收费管理", never finer than a fen (a number standing
    // in the key's place is none). Off: a number takes what the column holds.
    bool NumbersAreAmounts = false;
    // The slot dialog clears slot 1 and the last slot on an empty caption like any other
    // (the families' name and note); otherwise it refuses ("该字段是关键字段,必须输入字段名称").
    bool KeyAndNoteClearable = false;
    // Editors are named after the whole column ("ZQDBEdit_ROOM_TEXT_FIELD1") rather than
    // the column without the module's prefix ("ZQDBEdit_TEXT_FIELD1").
    bool EditorNamesKeepPrefix = false;

    // --- the register, the lists and the statistics
    // Rights: the program group and the program names of the register (also the lists and
    // the card) and of the statistics window; read when a window opens, as the office may
    // have renamed the module meanwhile. Without a program name a window keeps the rights
    // its opener handed it.
    QString ComposeName = QStringLiteral("物业日常管理");
    std::function<QString()> ProgramName;
    std::function<QString()> StatisticsProgramName;
    // The title shown where TTitleSelector is None (a module that cannot be renamed).
    QString FixedTitle;
    // The record id prefix while the numbering setting is on: the register's, the lists'.
    // With the setting off both take RecordIdPrefix.
    QString NumberedPrefix = QStringLiteral("N");
    QString OwnerListNumberedPrefix = QStringLiteral("M");
    // The record id prefix of the lists while the numbering setting is off (or the module
    // has none); empty: RecordIdPrefix.
    QString OwnerListRecordIdPrefix;
    // The width of a generated key ("Y": the year and a serial).
    int KeyNumberWidth = 10;
    // What stands between the date and the time of a date-time pair's text: in the
    // register (and its card), in the lists.
    QString RegisterDateTimeGap = QStringLiteral(" ");
    QString ListDateTimeGap = QStringLiteral("  ");
    // The list behind a statistics row; by default the lists' gap.
    QString StatisticsListDateTimeGap = QStringLiteral("  ");
    // The register's caption after a field set-up that changed something: title + this
    // text ("资料管理窗口"); empty: the caption it opened with.
    QString RegisterCaptionAfterSetup;
    // A date-time pair (its calculated column, "TRUCK_DATE_TIME") whose date the card
    // requires while the field table places the pair in a slot: "必须输入" + its caption.
    QString RequiredDateTimeColumn;
    // The per-owner list: its "审核" first cancels a change of the list's query still open.
    bool VerifyCancelsEdit = false;
    // The list behind a statistics row shows only its documents, print and close buttons
    // (no "审核", no walking through the rows).
    bool StatisticsListBrowsesOnly = false;
    // The per-owner list reads the owner's columns with the records (a join); off: the main
    // table alone.
    bool OwnerListJoinsOwner = true;
    // The per-owner list prints its owner as the master of its records: the master's
    // statement ("M,RoomForm.Query"; the opener hands its print fields in the context).
    // Empty: the list prints its records alone.
    QString OwnerListPrintMaster;
    // The captions of ROOM_ID and CLIENT_NAME where the room field table has no row for them.
    QString RoomIdCaptionFallback = QStringLiteral("物业编号");
    QString ClientNameCaptionFallback = QStringLiteral("客户名称");
    // The card sets the insert rules of a new record itself when it shows (InsertRules, the
    // register's), in place of its opener's.
    bool CardSetsInsertRules = false;
    // Default orders of the lists (" ORDER BY A.DEMAND_DATE,A.DEMAND_ID") and of the statistics.
    QString OwnerListSort;
    QString StatisticsSort = QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ID");
    // The band alias of the register's print columns (a register printing its grid as the
    // detail band of its templates says "D").
    QString RegisterPrintAlias = QStringLiteral("M");
    // The template table the lists' print button names; the registers name the database
    // folder instead.
    QString PrintTemplateTable;
    // Record id letters of new document and picture rows ("B").
    QString FilePrefix;
    QString PicturePrefix;
    bool HasStatisticsWindow = true;
    // The register and the per-owner list are registered too (a module may keep one of
    // them out: the families have no register, the estate modules no per-owner list).
    bool HasRegisterWindow = true;
    bool HasOwnerList = true;

    // --- the owner (recordcard/RecordCardOwner.h)
    // The picker the register keeps for the card's owner button, by its window name;
    // empty: "SelectRegionRoomForm" for a room, "SelectRegionRootForm" for an estate,
    // none otherwise (a building module names its building picker).
    QString OwnerPickerName;
    // The save refusal of a record without an owner; empty: "必须选择一个物业" for a room,
    // "必须选择一个物业项目" for an estate or a building.
    std::function<QString()> OwnerRequiredText;
    // The caption of a building's name in the lists of building-owned records.
    std::function<QString()> BuildingNameCaption;
    // The register adds and edits with the tree's root selected (or with no estate at
    // all); otherwise it refuses until an estate is chosen.
    bool AddAtRoot = false;

    // The windows the engine opens for the module: the module's subclasses where it has
    // them, the engine's own classes otherwise.
    TRecordCardFactories Factories;

    // The module title as it stands now (the renamable one, else FixedTitle).
    QString TitleText() const;
    // The spare number columns of the catalogue, in catalogue order.
    QStringList NumberColumns() const;
    // The catalogue's date-time pair of a calculated column, or null.
    const TRecordCardDateTime* DateTimeOfColumn(const QString& column) const;
    // The attachment store of the module's documents and pictures (Present() false when
    // the module keeps none).
    TAttachmentDescriptor FileStore() const;
    TAttachmentDescriptor PictureStore() const;
    // Window names: "<stem>Form", "<stem>QueryForm", "Select<stem>Form",
    // "SelectShow<stem>Form", "Edit<stem>Form".
    QString RegisterName() const { return Stem + QStringLiteral("Form"); }
    QString StatisticsName() const { return Stem + QStringLiteral("QueryForm"); }
    QString OwnerListName() const { return QStringLiteral("Select") + Stem + QStringLiteral("Form"); }
    QString StatisticsListName() const { return QStringLiteral("SelectShow") + Stem + QStringLiteral("Form"); }
    QString CardName() const { return QStringLiteral("Edit") + Stem + QStringLiteral("Form"); }

    const QString& DateTimeGap(TRecordListKind kind) const
    {
        if (kind == TRecordListKind::Register) return RegisterDateTimeGap;
        return kind == TRecordListKind::StatisticsList ? StatisticsListDateTimeGap : ListDateTimeGap;
    }

    int LastSlot() const { return SlotCount; }
    int LastGridSlot() const { return SlotCount - 1; }

    // The catalogue entry of a label (exact text) or of a column (any case); null for none.
    const TRecordCardKind* KindOfLabel(const QString& label) const;
    const TRecordCardKind* KindOfColumn(const QString& column) const;
    // The column of a catalogue label; empty text for any other text.
    QString ColumnOfKind(const QString& label) const;
    // The type-table values of a column; false, leaving the texts as they were, for a column
    // outside the catalogue.
    bool GetFieldTypeInfo(const QString& column, QString& fieldType, QString& width, QString& displayWidth,
                          QString& findType) const;
    QStringList KindLabels() const;
    // The first slot an entry may take and the last (LastSlot 0 resolved).
    int LastSlotOf(const TRecordCardKind& kind) const { return kind.LastSlot > 0 ? kind.LastSlot : LastGridSlot(); }
    bool IsFixed(const TRecordCardKind& kind) const { return kind.FirstSlot == LastSlotOf(kind); }
    // The designer default of a slot, or null.
    const TDesignerDefault* DesignerDefault(int slot) const;
    const TRecordCardDateTime* DateTimeOf(const TRecordCardKind& kind) const;

    // "SELECT * FROM <field table> ORDER BY FIELD_ORDER"
    QString FieldTableSelect() const;
};

// The catalogue most modules have: twelve text columns, the date columns, six number
// columns, the date-time pairs, the key, the module's own entries and the note, in that
// order, each with the usual type-table values. Text column n is <prefix>TEXT_FIELDn with
// the pick-list table `pickTablePattern` with n for "%1"; date column n <prefix>DATE_FIELDn,
// number column n <prefix>NUMBER_FIELDn.
struct TStandardCatalogue {
    QString Prefix;
    QString PickTablePattern; // "ZQ_DEMAND_TEXT_FIELD%1_TABLE"
    int DateColumns = 2;
    int NumberColumns = 6;
    std::vector<TRecordCardDateTime> DateTimePairs;
    QString KeyColumn;
    bool KeyIsNumber = true; // a number key is 20 / 13 wide, a name key 50 / 20
    std::vector<TRecordCardKind> Extra; // after the key, before the note
    QString NoteColumn;
    int SlotCount = 33;
};
std::vector<TRecordCardKind> BuildCatalogue(const TStandardCatalogue& layout);

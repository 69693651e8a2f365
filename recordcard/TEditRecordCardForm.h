#pragma once

#include "core/ColumnRules.h"
#include "framework/windows/TZQBasePopEditShowForm.h"
#include "recordcard/RecordCardDescriptor.h"

#include <QHash>
#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QLabel;
class TZQQuery;
struct TUserRights;
class QPushButton;
class TModulePicker;
class TZQ3DLabel;
class TZQDBComboEdit;
class TZQDBEdit;

namespace zq {
class Dataset;
}

// The record card "<title>资料录入编辑窗口" of a record-card module: one record of its
// caller's query, edited in place (CardQuery), laid out at every opening from the field
// table (FieldQuery): each used column gets its editor in its slot of a grid of four
// columns, free slots are hidden and text editors widened over them (where the module
// widens), the note row moves up under the last used row.
//
// The caller creates it with the module's descriptor (which must outlive it), sets the
// public fields, shows it through ExecModal and frees it. The card owns no dataset.
class TEditRecordCardForm : public TZQBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditRecordCardForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
    ~TEditRecordCardForm() override;

    const TRecordCardDescriptor& Descriptor() const { return d_; }

    // --- the caller's (CardQuery and Rights are the base window's)
    zq::Dataset* FieldQuery = nullptr;   // open on the field table, in slot order
    // Positioned on the owner a new record takes: a list's owner (OwnerFixed), or the
    // register's current row, from which a new record takes the room of a room-owned
    // module and the estate of the others.
    zq::Dataset* OwnerDataSet = nullptr;
    bool OwnerFixed = false; // a list's owner: the owner button is hidden
    // The estate a new record of an estate- or building-owned module takes (the register's
    // tree node below the root); empty: the one of OwnerDataSet.
    QString PresetRoomTypeId;
    QString PresetRoomTypeName;
    bool StartAdd = false;
    bool StartEdit = false;
    TCheckDataArray CheckRules;          // the caller's uniqueness rules: the key's focuses the key editor
    // The owner picker the register keeps (the room picker, the estate picker or the
    // module's building picker); null: no choice of owner.
    TModulePicker* RoomPicker = nullptr;
    // The pickers of the special columns the caller keeps, by window name; a picker it
    // lacks the card makes itself (PickerOf).
    QHash<QString, TModulePicker*> Pickers;

    // --- controls
    TZQ3DLabel* ZQ3DLabel1;       // the header: CLIENT_ROOM_ADD of the record, 777 wide
    // The owner button, in the button bar's upper line beside "审核": for a room "物业选择"
    // while editing and "物业资料" (the room card) while browsing; for an estate or a building
    // "物业项目" until the first change of state and "物业选择" from then on, enabled while
    // editing; hidden without an owner.
    QPushButton* Button_Room;
    QPushButton* Button_Verify;   // "审核"
    QFrame* Panel3;               // the slots
    QLabel* Panel_Status;         // the record's status, one line under the slots
    TZQDBEdit* KeyEditor;
    TZQDBEdit* NoteEditor;
    QLabel* KeyLabel;
    // Slot n's label (2 to the last slot); null outside.
    QLabel* SlotLabel(int slot) const;
    // An editor by its name: "ZQDBEdit_TEXT_FIELD1", "ZQDBComboEdit_TEXT_FIELD1",
    // "ZQDBComboEdit_DATE_FIELD1", "ZQDBComboEdit_DEMAND_DATE" (a pair's date),
    // "ZQDBEdit_DEMAND_TIME", "ZQDBEdit_NUMBER_FIELD1", "ZQDBEdit_<key>", "ZQDBEdit_<note>".
    QWidget* Editor(const QString& name) const;
    // The text editor placed in a slot by the last layout, or null.
    QWidget* Occupant(int slot) const;

    // Where slot n stands: Left 63 + 201 × column, Top 10 + 20 × row.
    static QRect SlotGeometry(int slot);
    // The note row's design top: under the last grid row (170 or 110).
    int NoteTop() const;

    // --- layout
    void LoadCardLayout();
    QWidget* LayoutField(const QString& column, const QString& findType, double slot, const QString& caption);
    QWidget* LayoutDateField(const QString& column, const QString& findType, double slot, const QString& caption);
    QWidget* LayoutPickTextField(const QString& column, const QString& findType, double slot, const QString& caption);
    QWidget* LayoutTextField(const QString& column, const QString& findType, double slot, const QString& caption);
    QWidget* LayoutNumberField(const QString& column, const QString& findType, double slot, const QString& caption);
    void HideUndefinedSlots();
    // The status line and the header; a module may show them its own way.
    virtual void ShowVerifyState();
    virtual void ShowHeader();

    // --- handlers
    // The pick-list button of a text column (its combo's button or drop-down key) and the
    // calendar of a date column, only while the record is edited; false when the list or
    // the calendar was cancelled (Enter then keeps the focus in the input), true when a
    // value was written or nothing was asked.
    bool PickTextField(const QString& column);
    bool PickDateField(const QString& column);
    // Enter in a date input: the calendar only while editing and only when the input's
    // text is empty; true when the focus moves on.
    bool SelectDateField(const QString& column, QWidget* input);
    // The button of a special column filled from a picker (its kind's PickValue), only while
    // the record is edited.
    void PickSpecialField(const QString& column);
    // The kept picker of that window name, or one the card makes and keeps; null when no
    // such picker is registered.
    TModulePicker* PickerOf(const QString& name);
    void Button_RoomClick();
    // The owner button while editing: shows RoomPicker and writes the chosen owner's
    // columns into the record (a room: ROOM_RECORD_ID, ROOM_ADD, ROOM_ID, CLIENT_NAME; an
    // estate: ROOM_TYPE_ID, ROOM_TYPE_NAME; a building: ROOM_TYPE_ID, ROOM_TYPE_NAME,
    // EDIFICE_RECORD_ID, EDIFICE_NAME of the picker's chosen row). True when one was chosen.
    virtual bool PickOwner();
    void Button_VerifyClick();
    void Button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;
    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;

protected:
    // The client size the card's design gives it, which it takes when created unless its
    // inputs need more at the fonts here; a module's card with a size of its own sets it in
    // its constructor.
    QSize DesignSize;

    void FormCreate() override;
    void FormShow() override;
    // The caption; "<title>资料录入编辑窗口" by default.
    virtual QString CaptionText() const;
    // What "必须输入" is followed by when the key is empty: the key label by default.
    virtual QString KeyRequiredText() const;
    // The insert rules a card of a module that sets its own (CardSetsInsertRules) gives its
    // query when it shows: the register's by default (its record id prefix, the numbering
    // setting as it stands).
    virtual TInsertDataArray CardInsertRules() const;
    // What a save does first: hands the text being typed to the record. False when an
    // input refused it (an amount finer than its slot takes, a time or a date that is
    // none): the input has said why and keeps the focus, and the save stops before
    // anything else is checked or written.
    bool LeaveCardInputs();

private:
    void buildEditors();
    TZQDBEdit* addEdit(const QString& name, int width);
    TZQDBComboEdit* addComboEdit(const QString& name, int width);
    // Places the editor in the slot when the slot lies between firstSlot and the last grid
    // slot; else it stays where it is.
    QWidget* place(QWidget* editor, int slot, const QString& caption, int firstSlot);
    // The first slot the column's editor may stand in.
    int firstSlotOf(const QString& column) const;
    QWidget* placeText(QWidget* shown, QWidget* other, const QString& column, int slot, const QString& caption);
    void bind(QWidget* editor, const QString& column);
    void stateChanged();
    void afterMove();
    static bool keepsFocusOnCancel(QWidget* input, bool chosen);
    QString shortName(const QString& column) const;
    QString captionOf(const QString& column) const;

    const TRecordCardDescriptor& d_;
    std::vector<QLabel*> labels_;       // by slot, 0 and 1 unused
    std::vector<QWidget*> occupants_;   // by slot
    QHash<QString, QWidget*> editors_;  // by name
    QHash<QString, TZQDBEdit*> plain_;  // text columns, by column
    QHash<QString, TZQDBComboEdit*> pick_;
    QHash<QString, TZQDBComboEdit*> dates_; // date columns and the pairs' calculated columns
    QHash<QString, TZQDBEdit*> times_;      // the pairs' calculated columns
    QHash<QString, TZQDBEdit*> numbers_;
    QHash<QString, QString> captions_;      // by column, from the field table
    // The date of the descriptor's required pair while the layout placed it, and its caption.
    TZQDBComboEdit* requiredDate_ = nullptr;
    QString requiredDateCaption_;
    // The decimals an amount slot takes this opening (NumbersAreAmounts), else -1.
    int amountDecimals_ = -1;
    std::map<QString, std::unique_ptr<TModulePicker>> ownPickers_;
};

// How a register or a list opens the card on its query: the field table, the dataset a new
// record takes its owner from, the owner picker (null: none) or an owner fixed by the list,
// the estate of the register's tree node, and whether it starts adding or editing
// (neither: browsing).
struct TRecordCardOpening {
    zq::Dataset* FieldQuery = nullptr;
    zq::Dataset* OwnerDataSet = nullptr;
    TModulePicker* RoomPicker = nullptr;
    QHash<QString, TModulePicker*> Pickers; // the special columns' pickers the caller keeps
    bool RoomFixed = false; // a list's owner: OwnerFixed
    QString PresetRoomTypeId;
    QString PresetRoomTypeName;
    bool StartAdd = false;
    bool StartEdit = false;
};
// Shows the card (the module's own where its descriptor makes one, MakeRecordCard) modally
// on the query's current row with the caller's rights and its uniqueness rules, and frees it.
void OpenRecordCard(const TRecordCardDescriptor& d, TZQQuery& query, const TUserRights& rights,
                    const TRecordCardOpening& how, QWidget* parent);

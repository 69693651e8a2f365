#pragma once

#include "framework/windows/TZQBasePopEditShowForm.h"
#include "recordcard/RecordCardDescriptor.h"

#include <QString>

class TZQ3DLabel;
class TZQDBComboEdit;
class TZQDBEdit;
namespace zq {
class Database;
}

// The card of one attachment row: the file name, whose button stores a chosen file while
// the row is added or edited and opens or exports the stored file while browsing, and the
// note. It edits the list's query in place (CardQuery, with Rights, set by the list). A
// new row is written only when its file is in place in the attachment folder; a stored
// file is replaced only once its successor has been copied whole. A row is written only
// while its owner's row is stored (the owner's table of the store, in the row's
// transaction): for a record another workstation deleted nothing is stored, the file put
// in place goes again, the card leaves its edit and the clerk reads that the record was
// deleted.
class TEditAttachmentForm : public TZQBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);
    ~TEditAttachmentForm() override;

    const TAttachmentDescriptor& Store() const { return store_; }

    // --- the opener's (as the list has them)
    QString OwnerRecordId;
    QString OwnerNumber;
    QString OwnerHeading;
    QString KeyCaption;
    QString HeaderText;
    bool StartAdd = false;
    bool StartEdit = false;

    TZQ3DLabel* Label24;           // the header, 793 wide
    TZQDBComboEdit* ZQDBComboEdit1; // the file name (FILE_TITLE_NAME)
    TZQDBEdit* ZQDBEdit1;           // the note
    TZQDBEdit* OrderEditor = nullptr; // "序号" (Options.OrderInputWidth); null: none

    // The file-name button: while adding or editing, asks for a file and stores it; while
    // browsing, opens or exports the stored one.
    void ZQDBComboEdit1ButtonClick();
    void StoreAttachmentFile();
    void BrowseOrExportAttachment();

    void Button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    QString header() const;
    // Moves a new row's id past any stamp whose file already lies in the attachment folder
    // (all modules share it) or whose row the table holds.
    void skipTakenStamp();

    const TAttachmentDescriptor store_;
};

// The header both attachment windows show.
QString AttachmentHeader(const QString& headerText, const QString& heading, const QString& keyCaption,
                         const QString& number);
// Deletes the current attachment row after the query's confirmation and then its stored
// file; true when the row went.
bool DeleteAttachmentRow(const TAttachmentDescriptor& store, class TZQQuery& query);
// Inside a write transaction of `db`: whether the owner's row of that record id is stored,
// held then until the commit (FOR UPDATE on PostgreSQL; SQLite's write transaction keeps
// every other writer out), so that it cannot go before the attachment row is written.
bool AttachmentOwnerHeld(const TAttachmentDescriptor& store, zq::Database& db, const QString& ownerId);

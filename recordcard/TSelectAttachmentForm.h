#pragma once

#include "framework/windows/TZQAppPopForm.h"
#include "recordcard/RecordCardDescriptor.h"
#include "recordcard/RecordSteps.h"

#include <QString>

#include <memory>

class QPushButton;
class TEditAttachmentForm;
class TZQ3DLabel;
class TZQQuery;

namespace zq {
class Dataset;
}

// The document list (or picture list) of one record: its rows of the attachment table,
// to add, replace, delete, open and export. The opener creates it with the store's
// descriptor (kept by the opener, it must outlive the list), sets the owner fields and
// Rights, shows it through ExecModal and frees it. Every file operation keeps the row and
// the file together: a row is written only once its file is in place, a deleted row's
// file goes once the row has.
class TSelectAttachmentForm : public TZQAppPopForm {
    Q_OBJECT
public:
    explicit TSelectAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);
    ~TSelectAttachmentForm() override;

    const TAttachmentDescriptor& Store() const { return store_; }

    // --- the opener's
    QString OwnerRecordId; // the owner's record id: the rows listed and the id new rows get
    QString OwnerNumber;   // the owner's key value, for the header
    QString OwnerHeading;  // the owner's address text (CLIENT_ROOM_ADD)
    QString KeyCaption;    // the key's caption ("报修编号")
    // The header line; empty: OwnerHeading + "  " + KeyCaption + ":" + OwnerNumber.
    QString HeaderText;
    // The opener's dataset whose current row is the owner (its building query, its list of
    // projects). With it the list shows "首条" ... "末条", which move that dataset and show
    // the attachments of the record they reach, the owner fields read by ReadOwner. Null:
    // one owner, set by the opener, and no walking buttons.
    zq::Dataset* OwnerDataSet = nullptr;

    // Made when the list is shown with an OwnerDataSet; null otherwise.
    QPushButton* button1_first = nullptr;
    QPushButton* button1_prior = nullptr;
    QPushButton* button1_next = nullptr;
    QPushButton* button1_last = nullptr;
    void StepOwner(TRecordStep step);

    TZQ3DLabel* Label24; // the header, 769 wide, centred

    // Reopens the owner's rows in their order.
    void RefreshQuery();
    // After the owner fields changed (a list that steps from owner to owner): the header,
    // the insert rules of the new owner's rows, and its rows. Also run when shown.
    void OwnerChanged();
    // Opens the current row's stored file for viewing, or exports a copy (asked in
    // "操作选择窗口" when `ask`).
    void BrowseOrExportAttachment(bool ask);

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void DBGridDblClick(QObject* Sender) override;
    void button_findClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    // The card the list opens to add and edit a row; the engine's by default.
    virtual std::unique_ptr<TEditAttachmentForm> CreateCard();
    // The owner fields from OwnerDataSet's current row, when shown and after each step: by
    // default OwnerRecordId from the store's owner id column (empty without a row) and, where
    // the store names a walking header column, the header from it; the others as the opener
    // set them.
    virtual void ReadOwner();

private:
    void openCard(bool add);
    void addStepButtons();

    const TAttachmentDescriptor store_;
};

// Shared by the list and the card: view or export the current row's stored file. `fromCard`
// picks the card's wording of a failed export.
void BrowseOrExportAttachment(const TAttachmentDescriptor& store, TZQQuery& query, bool ask, bool fromCard,
                              QWidget* owner);

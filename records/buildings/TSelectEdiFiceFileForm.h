#pragma once

#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TSelectAttachmentForm.h"

class QPushButton;
class TZQDBEdit;
class TZQQuery;
struct TUserRights;

namespace zq {
class Dataset;
}

// The documents or pictures of one record (a building, a project): the engine's attachment
// list on the record's store, over the current row of the opener's query (OwnerQuery), whose
// "首条" ... "末条" move that query and show the attachments of the record they reach.
// The header shows the record's HeaderColumn (the building's name). The opener sets
// OwnerQuery and Rights.Add (add, edit and delete), shows the list through ExecModal and
// frees it (OpenWalkingAttachments).
class TSelectEdificeAttachmentForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    TSelectEdificeAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent);

    zq::Dataset* OwnerQuery = nullptr;
    QString HeaderColumn = QStringLiteral("EDIFICE_NAME");

    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    void button1_firstClick();
    void button1_priorClick();
    void button1_nextClick();
    void button1_lastClick();
    // A double click opens nothing here: "浏览电子文档" (F10) does.
    void DBGridDblClick(QObject* Sender) override;

protected:
    void FormShow() override;
    std::unique_ptr<TEditAttachmentForm> CreateCard() override;

private:
    // The owner fields from OwnerQuery's current row.
    void readOwner();
    void ownerMoved();
};

// The card of one document or picture of a building: the engine's, with the order number
// "序号" (`ZQDBEdit1`, a whole number of at most 5 digits for documents, 4 for pictures)
// under the note (`ZQDBEdit2`).
class TEditEdificeAttachmentForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditEdificeAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);

    TZQDBEdit* OrderEditor;

protected:
    void FormShow() override;
};

// The documents (pictures) of the query's current record, in the module's list (a
// TSelectEdificeAttachmentForm): the store's "没有…记录,不能有…" hint on an empty query; else
// the list, modal, whose walking buttons move the query. The add right enables add, edit and
// delete.
void OpenWalkingAttachments(const TRecordCardDescriptor& d, TZQQuery& query, bool pictures, const TUserRights& rights,
                            QWidget* owner);

// "<title>电子文档保存浏览窗口".
class TSelectEdiFiceFileForm : public TSelectEdificeAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectEdiFiceFileForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);
};

// "<title>图片保存浏览窗口".
class TSelectEdificePictureForm : public TSelectEdificeAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectEdificePictureForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);
};

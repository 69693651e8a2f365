#pragma once

#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TSelectAttachmentForm.h"

class TZQQuery;
struct TUserRights;

// The documents or pictures of one record (a building, a project): the engine's attachment
// list on the record's store, walking the opener's query (OwnerDataSet), headed by the
// record's HeaderColumn (the building's name). Its card names the order input "ZQDBEdit1"
// and the note "ZQDBEdit2". The opener sets OwnerDataSet and Rights.Add (add, edit and
// delete), shows the list through ExecModal and frees it (OpenWalkingAttachments).
class TSelectEdificeAttachmentForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    TSelectEdificeAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent);

    QString HeaderColumn = QStringLiteral("EDIFICE_NAME");

    // A double click opens nothing here: "浏览电子文档" (F10) does.
    void DBGridDblClick(QObject* Sender) override;

protected:
    std::unique_ptr<TEditAttachmentForm> CreateCard() override;
    void ReadOwner() override;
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

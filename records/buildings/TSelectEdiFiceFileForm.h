#pragma once

#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TSelectAttachmentForm.h"

// The documents or pictures of one record (a building, a project): the engine's attachment
// list on the record's store, walking the opener's query (OwnerDataSet), headed by the
// store's walking header column (the building's name). Its card names the order input
// "ZQDBEdit1" and the note "ZQDBEdit2". Opened by OpenRecordAttachments.
class TSelectEdificeAttachmentForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    TSelectEdificeAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent);

    // A double click opens nothing here: "浏览电子文档" (F10) does.
    void DBGridDblClick(QObject* Sender) override;

protected:
    std::unique_ptr<TEditAttachmentForm> CreateCard() override;
};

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

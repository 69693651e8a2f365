#pragma once

#include "recordcard/TSelectAttachmentForm.h"

// The documents of one family member: the engine's attachment list on the family store,
// headed by the name's caption and the member's name. A double click on the grid does
// nothing; "浏览电子文档" (F10) opens or exports the current document.
class TSelectClientDetailFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    TSelectClientDetailFileForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);

    void DBGridDblClick(QObject* Sender) override;

protected:
    void FormShow() override;
};

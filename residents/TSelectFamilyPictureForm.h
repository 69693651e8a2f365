#pragma once

#include "residents/TSelectClientDetailFileForm.h"

// The pictures of one family member: as its documents, on the picture store; "浏览图片"
// shows the current picture or exports it. Its card carries the documents card's caption.
class TSelectFamilyPictureForm : public TSelectClientDetailFileForm {
    Q_OBJECT
public:
    TSelectFamilyPictureForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TEditAttachmentForm> CreateCard() override;
};

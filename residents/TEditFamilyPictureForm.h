#pragma once

#include "recordcard/TEditAttachmentForm.h"

// The card of one picture of a family member: the engine's attachment card on the picture
// store, under the caption the member's document card has (title + "电子文档保存窗口").
class TEditFamilyPictureForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditFamilyPictureForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);

protected:
    void FormCreate() override;
};

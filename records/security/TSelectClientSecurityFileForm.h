#pragma once

#include "recordcard/TSelectAttachmentForm.h"

// The documents of one security event "<title>电子文档保存浏览窗口", headed by the event's
// estate and number.
class TSelectClientSecurityFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectClientSecurityFileForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);
};

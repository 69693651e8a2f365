#pragma once

#include "recordcard/TSelectAttachmentForm.h"

// The documents of one repair request "<title>电子文档保存浏览窗口".
class TSelectClientDemandFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectClientDemandFileForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);
};

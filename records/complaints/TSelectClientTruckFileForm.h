#pragma once

#include "recordcard/TSelectAttachmentForm.h"

// The documents of one complaint "<title>电子文档保存浏览窗口".
class TSelectClientTruckFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectClientTruckFileForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);
};

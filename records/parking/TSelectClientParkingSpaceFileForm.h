#pragma once

#include "recordcard/TSelectAttachmentForm.h"

// The documents of one parking space "<title>电子文档保存浏览窗口" (layouts under
// "SelectClientParkingSpaceFileForm" in SYS_SELECT_EMPLOYEE_FILE_TABLE).
class TSelectClientParkingSpaceFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectClientParkingSpaceFileForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);
};

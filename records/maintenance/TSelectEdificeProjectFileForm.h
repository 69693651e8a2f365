#pragma once

#include "records/buildings/TSelectEdiFiceFileForm.h"

// The documents of one project "<title>电子文档保存浏览窗口": the buildings' walking
// attachment list over the opener's project query, headed by the project's name.
class TSelectEdificeProjectFileForm : public TSelectEdificeAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectEdificeProjectFileForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);
};

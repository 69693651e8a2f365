#pragma once

#include "recordcard/TSetRecordCardFieldForm.h"

// The repair-request field set-up window "<title>字段设置窗口": the card's 33 slots, each opening
// TSelectClientDemandFieldForm; "修改标题" renames the module (programs 1 and 3 of group 3).
class TSetClientDemandFieldForm : public TSetRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSetClientDemandFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TSelectRecordCardFieldForm> CreateSlotDialog() override;
};

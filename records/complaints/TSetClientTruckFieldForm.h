#pragma once

#include "recordcard/TSetRecordCardFieldForm.h"

// The complaint field set-up window "<title>字段设置窗口": the card's 33 slots, each opening
// TSelectClientTruckFieldForm; "修改标题" renames the module (programs 2 and 4 of group 3).
class TSetClientTruckFieldForm : public TSetRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSetClientTruckFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TSelectRecordCardFieldForm> CreateSlotDialog() override;
};

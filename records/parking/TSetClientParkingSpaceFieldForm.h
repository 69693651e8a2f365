#pragma once

#include "recordcard/TSetRecordCardFieldForm.h"

// The parking field set-up window "<title>字段设置窗口": the card's 33 slots, each opening
// TSelectClientParkingSpaceFieldForm; "修改标题" renames the module (program 6 of group 3).
class TSetClientParkingSpaceFieldForm : public TSetRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSetClientParkingSpaceFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TSelectRecordCardFieldForm> CreateSlotDialog() override;
};

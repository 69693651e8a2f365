#pragma once

#include "recordcard/TSelectRecordCardFieldForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"

// The slot dialog "字段选择窗口" of the security-event card: one slot of
// SYS_CLIENT_SECURITY_FIELD_TABLE.
class TSelectClientSecurityFieldForm : public TSelectRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSelectClientSecurityFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};

// The security-event field set-up window "<title>字段设置窗口": the card's 33 slots over a
// preview of it, each slot button opening TSelectClientSecurityFieldForm; "修改标题" renames
// the module (SecurityTitle) and closes the window.
class TSetClientSecurityFieldForm : public TSetRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSetClientSecurityFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TSelectRecordCardFieldForm> CreateSlotDialog() override;
};

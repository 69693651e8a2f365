#pragma once

#include "recordcard/TSelectRecordCardFieldForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"

// The building slot dialog "字段选择窗口": one slot of SYS_EDIFICE_FIELD_TABLE.
class TSelectEdiFiceFieldForm : public TSelectRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSelectEdiFiceFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};

// The building field set-up window "<title>字段设置窗口": the card's slots over a preview of
// it, each slot button opening the building slot dialog; "修改标题" renames the module
// (the setting "维修工程") and closes the window.
class TSetEdificeFieldForm : public TSetRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSetEdificeFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TSelectRecordCardFieldForm> CreateSlotDialog() override;
};

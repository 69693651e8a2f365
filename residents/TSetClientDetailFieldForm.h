#pragma once

#include "recordcard/TSetRecordCardFieldForm.h"

// "字段设置窗口": the engine's field set-up window on the family card's 21 slots. Over an
// empty field table the slot buttons carry the captions of the rows a slot's dialog is
// offered, and no editor moves. "修改标题" renames the module in the family's own title
// window and closes this window; a rename alone is no change of the slots.
class TSetClientDetailFieldForm : public TSetRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSetClientDetailFieldForm(QWidget* parent = nullptr);
    TSetClientDetailFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent);

    const bool& HasFieldRows = HasRows;

protected:
    void FormShow() override;
    QString CaptionText() const override;
    std::unique_ptr<TSelectRecordCardFieldForm> CreateSlotDialog() override;
    bool OpenTitleEditor() override;
};

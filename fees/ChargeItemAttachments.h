#pragma once

#include "fees/MasterSteps.h"
#include "recordcard/RecordCardDescriptor.h"
#include "recordcard/TSelectAttachmentForm.h"

#include <array>

class TZQQuery;

// A charge item's pictures and documents: the record-card engine's attachment store on
// ZQ_CHARGE_ITEM_MASTER_PICTURE_TABLE (row ids "H" + stamp) and
// ZQ_CHARGE_ITEM_MASTER_FILE_TABLE ("I" + stamp), owned by CHARGE_ITEM_RECORD_ID.
TAttachmentDescriptor ChargeItemPictureStore();
TAttachmentDescriptor ChargeItemFileStore();

// "收费项目图片保存浏览窗口" or "收费项目电子文档保存浏览窗口": the attachment list of the
// register's current item. Its first, prior, next and last buttons move the register's
// list (ItemQuery) and the window follows the new item. The register sets ItemQuery and
// Rights, shows it modally and frees it.
class TSelectChargeItemAttachmentForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    TSelectChargeItemAttachmentForm(bool pictures, QWidget* parent = nullptr);

    zq::Dataset* ItemQuery = nullptr;
    std::array<QPushButton*, 4> StepButtons{}; // 首条, 前条, 下条, 末条

    void Step(MasterStep step);

protected:
    void FormShow() override;

private:
    // The owner and the header from the register's current item.
    void followItem();
};

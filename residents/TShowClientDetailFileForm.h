#pragma once

#include "residents/TSelectClientDetailFileForm.h"

namespace zq {
class Dataset;
}

// The documents of the family query's current member, read-only: only "浏览电子文档" (F10),
// which opens or exports a document, and "关闭". The opener sets MemberQuery (positioned on
// the member; read for FAMILY_RECORD_ID and FAMILY_NAME when shown), shows it through
// ExecModal and frees it; it hands no rights.
class TShowClientDetailFileForm : public TSelectClientDetailFileForm {
    Q_OBJECT
public:
    explicit TShowClientDetailFileForm(QWidget* parent = nullptr);

    zq::Dataset* MemberQuery = nullptr;

protected:
    // The store of a viewer of documents or pictures.
    static TAttachmentDescriptor ViewerStore(bool pictures);
    TShowClientDetailFileForm(const TAttachmentDescriptor& store, QWidget* parent);
    void FormShow() override;
};

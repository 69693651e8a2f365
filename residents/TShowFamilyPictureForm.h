#pragma once

#include "residents/TShowClientDetailFileForm.h"

// The pictures of the family query's current member, read-only: "浏览图片" (F10) shows or
// exports a picture ("没有保存的图片" where none is stored), "关闭" closes.
class TShowFamilyPictureForm : public TShowClientDetailFileForm {
    Q_OBJECT
public:
    explicit TShowFamilyPictureForm(QWidget* parent = nullptr);
};

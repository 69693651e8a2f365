#pragma once

#include "core/PickValue.h"

#include <QString>

// The pick-a-value search of a find dialog's field: lists the pick-list values containing
// `value` in the pick-a-row window and lets the user choose one. On a choice `value`
// becomes it and `id` "0"; otherwise both stay as they are. No match shows
// "不能找到符合查找条件的" + caption. A failure to read the values throws, after the
// window is freed.
void PickValue(const PickValueSearch& search, const QString& caption, QString& value, QString& id);

// The payment-method search of the charge and payment windows.
void FindPayModel(QString& value, QString& id);

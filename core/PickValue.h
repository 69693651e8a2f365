#pragma once

#include <QString>

#include <memory>

namespace zq {
class Dataset;
}

// How a pick window is brought forward: by force-focus, as the foreground window, or
// owned by the application with no focus change (the family members).
enum class PickFocus { ForceFocus, Foreground, ApplicationOwner };

// One pick-a-value search: the pick-list table, its value column and how the window comes
// forward. The caption is the field's display name, given by the register.
struct PickValueSearch {
    QString table;
    QString column;
    PickFocus focus = PickFocus::ForceFocus;
};

// The search of a find-dialog field ("EMPLOYEE_TEXT_FIELD1" … "PROJECT_TEXT_FIELD12",
// "CLIENT_PAY_MODEL"), or null for a field that has none.
const PickValueSearch* FindPickValueSearch(const QString& fieldName);

// The pick-list values containing `text` literally (its quotes, "%" and "_" are plain
// characters), ordered by value; empty text lists them all. Errors throw.
std::unique_ptr<zq::Dataset> OpenPickValues(const PickValueSearch& search, const QString& text);

// Lists the values containing `value` and lets the user choose one. On a choice `value`
// becomes it and `id` "0"; otherwise both stay as they are. No match shows
// "不能找到符合查找条件的" + caption. A failure to read the values throws.
void PickValue(const PickValueSearch& search, const QString& caption, QString& value, QString& id);

// The payment-method search of the charge and payment windows.
void FindPayModel(QString& value, QString& id);

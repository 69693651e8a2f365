#pragma once

#include <QList>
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
// Every search there is, by field name.
QList<PickValueSearch> AllPickValueSearches();

// Sets the query (database, statement and bound pattern, not opened) to list the
// pick-list values containing `text` literally (its quotes, "%", "_" and "\" are plain
// characters), ordered by value; empty text lists them all.
void PreparePickValues(zq::Dataset& query, const PickValueSearch& search, const QString& text);
// The same query, opened. Errors throw.
std::unique_ptr<zq::Dataset> OpenPickValues(const PickValueSearch& search, const QString& text);

// The window that lets the user choose one of them (PickValue, FindPayModel) is the
// framework's pick-a-row window: framework/find/PickValueWindow.h.

#pragma once

#include <QString>
#include <QStringList>

// What the query needs of the grids shown on it. The framework's grids implement these;
// the query holds them by pointer and never owns them.

// The older grid.
class TZQDBGridHooks {
public:
    virtual ~TZQDBGridHooks() = default;
    virtual int GridTag() const = 0;
    virtual void SetGridEnabled(bool enabled) = 0;
    // Forget that the column rules were applied and apply them again.
    virtual void ReapplyColumnRules() = 0;
};

// One user's saved layout of a grid, as read from the layout table: parallel lists.
struct SavedGridLayout {
    QStringList fieldNames;
    QStringList widths; // pixels, as stored
    QStringList orders; // column order, as stored
};

// The grid with column rules, footers and per-user layouts.
class TZQNDBGridHooks {
public:
    virtual ~TZQNDBGridHooks() = default;
    virtual int GridTag() const = 0;
    virtual void SetGridEnabled(bool enabled) = 0;
    // Reads the current user's saved rows of this window and grid, once.
    virtual void CacheGridLayout() = 0;
    virtual SavedGridLayout& CachedLayout() = 0;
    virtual bool SaveFieldOrder() const = 0;
    // Removes the user's saved row of a column the user hid by narrowing it.
    virtual void DeleteHiddenField(const QString& fieldName) = 0;
    virtual void SetColWidthChange(bool on) = 0;
    virtual void ClearLayoutLoaded() = 0;
    // Loads the column rules and the saved layout again (after the layout flag was cleared).
    virtual void LoadLayout() = 0;
    virtual bool SummaryActive() const = 0;
    virtual void RecalcSummary() = 0;
};

#pragma once

#include "core/ColumnRules.h"
#include "core/GridHooks.h"
#include "framework/grids/GridFocusColour.h"
#include "framework/grids/KeptRows.h"
#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/DataLink.h"

#include <QColor>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <memory>

class QFontMetrics;
class TFormMemo;

namespace zq {
class Dataset;
class DatasetModel;
class Field;
}

using TDownEvent = std::function<void(QStringList& Value)>;

// The older data grid: captions, widths and visibility from the column rules, cells the
// window may colour, ledger digit cells, memo cells shortened and picture cells drawn,
// and a small window that shows a clicked memo or picture cell in full. New windows use
// TZQNDBGrid.
class TZQDBGrid : public QTableView, public TZQDBGridHooks, private zq::DataLink {
    Q_OBJECT
public:
    explicit TZQDBGrid(QWidget* parent = nullptr);
    ~TZQDBGrid() override;

    // The dataset shown (not owned); a window that destroys it first sets null.
    void SetDataSet(zq::Dataset* ds);
    zq::Dataset* DataSet() const { return ds_; }

    // --- published
    TApplyCellAttrEvent OnApplyCellAttr;
    QColor ColorOnFocus = Qt::black;
    bool FocusColorChange = false;
    bool MemoEditable = true;
    std::function<void(QObject* Sender)> PopWindowClick; // kept for the windows; the grid never calls it
    TDownEvent IntoDown;                                 // kept for the windows; the grid never calls it
    bool EditState = false;                              // kept for the windows; the grid never reads it
    int Tag = 0;

    void SetFieldsData(TFieldsDataArray rules) { rules_ = std::move(rules); }
    const TFieldsDataArray& FieldsData() const { return rules_; }
    // Gives the columns their captions, widths and visibility, once until cleared.
    void ApplyFieldsData();
    bool FieldsApplied() const { return applied_; }

    zq::Field* FieldOfColumn(int column) const;
    int ColumnOfField(const QString& name) const;
    // The memo window this grid made, or null before the first memo or picture click.
    TFormMemo* MemoWindow() const { return memo_.get(); }
    // Opens the memo window on a cell of a memo or picture field; false for other cells.
    bool OpenCell(const QModelIndex& index);

    // The text a memo cell shows in a cell `cellWidth` pixels wide: the last character
    // goes at least once, then more until it fits before "...", which follows it.
    static QString ShortenedMemoText(const QString& text, int cellWidth, const QFontMetrics& fm);

    // --- TZQDBGridHooks
    int GridTag() const override { return Tag; }
    void SetGridEnabled(bool enabled) override { setEnabled(enabled); }
    void ReapplyColumnRules() override;

    void PaintCell(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void DataChanged(zq::Dataset& ds, zq::DataChange change, int row) override;
    void closeMemoWindow();
    void widenWhole();
    // The rows may be read to be drawn: open, and (its controls disabled) still as shown.
    bool rowsReadable() const;
    const TFieldsData* ruleOf(const zq::Field& field) const;

    zq::Dataset* ds_ = nullptr;
    std::unique_ptr<zq::DatasetModel> model_;
    TFieldsDataArray rules_;
    bool applied_ = false;
    std::unique_ptr<TFormMemo> memo_;
    GridFocusColour focusColour_;
    std::unique_ptr<WholeValueWidener> whole_;
    KeptRows kept_;
    quint64 opensSeen_ = 0;
};

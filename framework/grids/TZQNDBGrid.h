#pragma once

#include "core/ColumnRules.h"
#include "core/GridHooks.h"
#include "framework/grids/GridFocusColour.h"
#include "framework/grids/KeptRows.h"

#include <QColor>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class GridFooterBar;
class WholeValueWidener;

namespace zq {
class Dataset;
class DatasetModel;
class Field;
}

// Called before a data cell is drawn: the window may change the painter's font and pen
// and the option's background brush.
using TApplyCellAttrEvent =
    std::function<void(QObject* Sender, zq::Field& Field, QPainter& Canvas, QStyleOptionViewItem& State)>;

enum class FooterValueType { None, Sum, Count, Static };

struct GridFooter {
    FooterValueType type = FooterValueType::None;
    QString field;  // the summed field
    QString text;   // static text, or the display format of a count
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The data grid of the list windows: a table view over a dataset with one footer row,
// column rules, the user's saved column widths and order, exact footer sums and ledger
// digit cells. Only the rows in view are painted.
class TZQNDBGrid : public QTableView, public TZQNDBGridHooks {
    Q_OBJECT
public:
    explicit TZQNDBGrid(QWidget* parent = nullptr);
    ~TZQNDBGrid() override;

    // The dataset shown (not owned); null shows nothing. A window that destroys the
    // dataset before the grid sets null first.
    void SetDataSet(zq::Dataset* ds);
    zq::Dataset* DataSet() const { return ds_; }

    // --- published
    TApplyCellAttrEvent OnApplyCellAttr;
    QColor ColorOnFocus = Qt::black;
    bool FocusColorChange = false;
    int Tag = 0;
    // A right press offers to throw the user's layout away, as every list window does.
    bool RestoreOnRightClick = true;

    // --- public settings
    void SetFieldsData(TFieldsDataArray rules) { rules_ = std::move(rules); }
    const TFieldsDataArray& FieldsData() const { return rules_; }
    QString FormName;
    QString UseID;
    QString DataBaseName = QStringLiteral("ZQRoomDataBase");
    QString TableName;
    void SetSaveFieldOrder(bool on) { saveFieldOrder_ = on; }
    bool FillEmptyRows = false;
    // The footer row and its sum list.
    void SetFooterVisible(bool on);
    bool FooterVisible() const { return footerVisible_; }
    void SetSumListActive(bool on);
    QColor FooterColor = QColor(255, 255, 0);

    // --- layout operations
    void LoadGridLayout();
    // Writes the user's changed columns; an unchanged layout writes nothing. Releases the
    // cache in every case; a failing read of a stored row throws after the release.
    void SaveGridLayout();
    void RestoreDefaultLayout();
    void ClearAllLayouts();
    bool LayoutLoaded() const { return layoutLoaded_; }
    bool LayoutReset() const { return layoutReset_; }
    bool HasLayoutCache() const { return bool(cache_); }
    // The widths, names and orders as they are now (for the query and for tests).
    SavedGridLayout CurrentLayout() const;

    // --- footer
    // The text shown in the footer of a model column, after rounding by the rules.
    QString FooterText(int column) const;
    // The footer's value as computed, before rounding: the exact sum, the count or the
    // fixed text; empty for a null sum and for a column without a footer.
    QString FooterValue(int column) const;
    const GridFooter& Footer(int column) const;

    // --- columns
    int ColumnOfField(const QString& fieldName) const; // model column, -1 for none
    zq::Field* FieldOfColumn(int column) const;
    const TFieldsData* RuleOfColumn(int column) const;
    // Pixels of a display width in characters, and back as the query counts them.
    static int PixelsOfChars(int chars);
    // The display width in characters at which a column shows its caption and a value of
    // `valueChars` characters whole in this grid's fonts.
    int FittingChars(const QString& caption, int valueChars) const;

    // --- TZQNDBGridHooks
    int GridTag() const override { return Tag; }
    void SetGridEnabled(bool enabled) override { setEnabled(enabled); }
    void CacheGridLayout() override;
    SavedGridLayout& CachedLayout() override;
    bool SaveFieldOrder() const override { return saveFieldOrder_; }
    void DeleteHiddenField(const QString& fieldName) override;
    void SetColWidthChange(bool on) override { colWidthChange_ = on; }
    bool ColWidthChange() const { return colWidthChange_; }
    void ClearLayoutLoaded() override { layoutLoaded_ = false; }
    void LoadLayout() override { LoadGridLayout(); }
    bool SummaryActive() const override { return footerVisible_ && sumListActive_; }
    void RecalcSummary() override;

    // Cells whose values were read for the columns' widths since the grid was made.
    qint64 CellsReadForWidths() const;

    // Paints one data cell as the grid does (rules, cell event, text, digit cells).
    void PaintCell(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index);
    void PaintFooter(QPainter& painter, const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    struct LayoutCache {
        SavedGridLayout loaded;
        SavedGridLayout current;
        bool syncCurrent = false; // the query reordered `loaded`: current follows once
    };
    void fillCache(bool byOrder);
    LayoutCache& cache();
    void syncCurrent();
    void onSectionResized(int logical, int oldSize, int newSize);
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void beforeReset();
    void afterReset();
    void rebuildColumns();
    void layoutFooter();
    void markFooterDirty();
    void ensureFooter() const;
    void setColumnWidth_(int column, int width);
    void setColumnHidden_(int column, bool hidden);
    void paintDigitCells(QPainter& painter, const QRect& rect, const QString& valueText, const TFieldsData& rule,
                         int available, bool shown);
    bool datasetOpen() const;
    // The rows may be read to be drawn: open, and (its controls disabled) still as shown.
    bool rowsReadable() const;
    QRect digitArea(const QRect& column) const;

    zq::Dataset* ds_ = nullptr;
    std::unique_ptr<zq::DatasetModel> model_;
    TFieldsDataArray rules_;
    bool saveFieldOrder_ = false;
    bool footerVisible_ = true;
    bool sumListActive_ = true;
    bool colWidthChange_ = false;
    bool layoutLoaded_ = false;
    bool layoutReset_ = false;
    bool applying_ = false; // widths and moves made by the grid itself are not the user's
    bool syncingRow_ = false;
    std::unique_ptr<LayoutCache> cache_;
    GridFocusColour focusColour_;

    // Per model column, rebuilt at each reset.
    std::vector<zq::Field*> fields_;
    std::vector<QString> names_;
    std::vector<int> ruleOf_; // index into rules_, -1 for none
    std::vector<GridFooter> footers_;
    mutable std::vector<QString> footerTexts_;
    mutable bool footerDirty_ = true;
    struct Snapshot {
        QString field;
        int width;
        bool hidden;
        int visual;
    };
    std::vector<Snapshot> snapshot_;
    GridFooterBar* footerBar_ = nullptr;
    std::unique_ptr<WholeValueWidener> whole_;
    KeptRows kept_;
    quint64 opensSeen_ = 0; // the dataset's opens at the last reset
    QString layoutTableFound_; // "database/table" of the layout table once it was found
};

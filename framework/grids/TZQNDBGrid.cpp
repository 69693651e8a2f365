/*
 * Shows the rows of a dataset in a table with a footer of totals, and keeps the column widths and
 * order for one user, window and grid in a database table. SetDataSet ties the view to a model
 * whose signals drive the rest: a reset rebuilds the per-column lists of fields, names and rules,
 * and row changes mark the footer stale. LoadGridLayout then applies the column rules and the
 * stored layout, the header's signals record later changes in the cache, and SaveGridLayout writes
 * the differences and releases the cache. Two flags part the grid's own doings from the user's:
 * applying_ silences the header handlers, and syncingRow_ stops the current row from echoing
 * between view and dataset.
 */
#include "framework/grids/TZQNDBGrid.h"

#include "core/DbHelpers.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "framework/grids/DigitBorders.h"
#include "framework/grids/GridCellDelegate.h"
#include "framework/grids/GridNumbers.h"
#include "framework/grids/WholeValues.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// These two values of a rule's Footer ask for a computed sum or a record count; LoadGridLayout
// takes another non-empty value as the footer's fixed text.
const QString kSum = QStringLiteral("@Sum");
const QString kCount = QStringLiteral("@Count");

// Layout widths compare in characters: pixels × 0.16, halves to even.
int chars(const QString& pixels) { return int(std::nearbyint(MoneyTextToNumber(pixels).toDouble() * 0.16)); }

// A table name is joined into the SQL as text, because a bound parameter cannot stand for it, so
// the statements below are built only after this test. An empty name fails, as does one with a
// space or a dot in it.
bool isIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}


} // namespace

// The footer row: one cell per column under the data, scrolled with the columns.
class GridFooterBar : public QWidget {
public:
    // The grid is the parent widget, so Qt destroys the bar together with it; the bar gets its
    // place from layoutFooter.
    explicit GridFooterBar(TZQNDBGrid* grid) : QWidget(grid), grid_(grid) {}

protected:
    // Painting goes back to the grid, which knows the column positions. They can be used unchanged
    // here, because layoutFooter puts the bar's left edge on that of the viewport.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        grid_->PaintFooter(p, rect());
    }

private:
    TZQNDBGrid* grid_;
};

TZQNDBGrid::TZQNDBGrid(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new GridCellDelegate<TZQNDBGrid>(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionsMovable(true);
    // Without this the style's minimum width would apply, and the layout code could not collapse a
    // column to 0 pixels.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    // This one height also serves the empty rows in paintEvent and the footer in layoutFooter, so
    // a change here moves all three.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(12);
    // Both handlers return at once while applying_ is set; code that sizes or moves sections must
    // set it, or its changes are recorded as the user's.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TZQNDBGrid::onSectionResized);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TZQNDBGrid::onSectionMoved);
    footerBar_ = new GridFooterBar(this);
    layoutFooter();
    // The widener works through these callbacks: what a column holds, what its footer shows, and
    // how to set its width. The width goes through setColumnWidth_, so that widening is not
    // recorded as a resize by the user.
    whole_ = std::make_unique<WholeValueWidener>(
        *this,
        [this](int c) {
            WholeColumn col;
            col.field = FieldOfColumn(c);
            // A digit column counts as at least one cell, even where the rule's DigitCount is 0.
            if (const TFieldsData* rule = RuleOfColumn(c); rule && rule->DigitCells) col.digitCells = std::max(1, rule->DigitCount);
            return col;
        },
        [this](int c) { return FooterText(c); }, [this](int c, int width) { setColumnWidth_(c, width); });
}

TZQNDBGrid::~TZQNDBGrid()
{
    // The model is a member and is destroyed before the QTableView base, so the view lets go of it
    // while both still exist.
    setModel(nullptr);
}

// Null leaves an empty grid, and the dataset already shown changes nothing. The view is detached
// before its model is deleted. No beforeReset runs on this path, so afterReset finds no snapshot
// and starts the columns from their display widths.
void TZQNDBGrid::SetDataSet(zq::Dataset* ds)
{
    if (ds == ds_) return;
    setModel(nullptr);
    model_.reset();
    ds_ = ds;
    if (ds_) {
        model_ = std::make_unique<zq::DatasetModel>(*ds_);
        setModel(model_.get());
        // Connected after setModel, so on a reset the view's and the header's own slots run first;
        // afterReset then works on sections that already match the new model.
        connect(model_.get(), &QAbstractItemModel::modelAboutToBeReset, this, &TZQNDBGrid::beforeReset);
        connect(model_.get(), &QAbstractItemModel::modelReset, this, &TZQNDBGrid::afterReset);
        // Taken while the view and the rows still agree; paintEvent falls back on it when the rows
        // cannot be read, and afterReset drops it.
        connect(model_.get(), &zq::DatasetModel::rowsAboutToChangeUnseen, this, [this] { kept_.Take(*this); });
        connect(model_.get(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            whole_->RowsInserted(first, last);
            markFooterDirty();
        });
        connect(model_.get(), &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
            whole_->RowsRemoved(first, last);
            markFooterDirty();
        });
        connect(model_.get(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            whole_->RowsChanged(from.row(), to.row());
            markFooterDirty();
        });
        // Dataset to view; currentChanged is the other direction. Rows outside the model, such as
        // -1 for no row, are ignored.
        connect(model_.get(), &zq::DatasetModel::currentRowChanged, this, [this](int row) {
            if (syncingRow_ || row < 0 || !model_ || row >= model_->rowCount()) return;
            syncingRow_ = true;
            // The user's column is kept when the row changes. With no current cell the column is
            // -1 and becomes 0; a column beyond the last becomes the last.
            const int col = std::max(0, currentIndex().column());
            setCurrentIndex(model_->index(row, std::min(col, std::max(0, model_->columnCount() - 1))));
            syncingRow_ = false;
        });
    }
    // Needed for null too: it empties the column lists, which would otherwise still point to
    // fields of the former dataset.
    afterReset();
}

bool TZQNDBGrid::datasetOpen() const { return ds_ && ds_->Active(); }
bool TZQNDBGrid::rowsReadable() const { return model_ && model_->RowsReadable(); }

// The inverse of chars(), as 6.25 is 1 / 0.16. Ten characters give 62.5, which rounds to the even
// 62 pixels, and chars() turns 62 × 0.16 = 9.92 back into 10.
int TZQNDBGrid::PixelsOfChars(int c) { return int(std::nearbyint(c * 6.25)); }

// Display widths count characters of the office's old 9-point font; the CJK font that
// stands in for it is wider, so a window that must show its captions and values whole
// asks for the characters that fit them in the grid's own fonts.
int TZQNDBGrid::FittingChars(const QString& caption, int valueChars) const
{
    const QFontMetrics cells(font());
    const QFontMetrics captions(horizontalHeader()->font());
    // The digit 0 stands for every character of the value; a negative count is measured as none.
    const int value = cells.horizontalAdvance(QString(std::max(0, valueChars), QLatin1Char('0'))) + 6;
    const int title = captions.horizontalAdvance(caption) + 10;
    // Rounded up, so that the width made from the result is enough: 78 pixels are 12.48
    // characters, hence 13, which PixelsOfChars turns into 81. The result is never below
    // valueChars.
    return std::max(valueChars, int(std::ceil(std::max(value, title) / 6.25)));
}

// ---------------------------------------------------------------- columns

void TZQNDBGrid::rebuildColumns()
{
    // The lists are indexed by the model's column, not by its place on screen. Without a model
    // they all become empty.
    const int n = model_ ? model_->columnCount() : 0;
    fields_.assign(n, nullptr);
    names_.assign(n, QString());
    ruleOf_.assign(n, -1);
    // Resized, not cleared: after a reset with the same columns the footers set by LoadGridLayout
    // live on. afterReset clears them itself when the columns differ.
    footers_.resize(n);
    for (int c = 0; c < n; ++c) {
        const int fieldNo = model_->fieldNoOfColumn(c);
        for (zq::Field* f : ds_->Fields())
            if (f->FieldNo() == fieldNo) fields_[c] = f;
        if (fields_[c]) names_[c] = fields_[c]->FieldName();
        if (rules_ && fields_[c])
            for (int r = 0; r < int(rules_->size()); ++r)
                if ((*rules_)[r].FieldName.compare(fields_[c]->FieldName(), Qt::CaseInsensitive) == 0) {
                    // The first rule with the field's name wins, upper and lower case being equal;
                    // -1 stays where there is none.
                    ruleOf_[c] = r;
                    break;
                }
    }
}

// Columns without a field have an empty name and are passed over, so an empty fieldName finds
// nothing and gives -1 too.
int TZQNDBGrid::ColumnOfField(const QString& fieldName) const
{
    for (int c = 0; c < int(names_.size()); ++c)
        if (!names_[c].isEmpty() && names_[c].compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

// Null both for a column out of range and for one whose field number matched no field, so callers
// must test the result.
zq::Field* TZQNDBGrid::FieldOfColumn(int column) const
{
    return column >= 0 && column < int(fields_.size()) ? fields_[column] : nullptr;
}

// The index was found by the last rebuildColumns and fits the rules that were set then; other
// rules need a rebuild first.
const TFieldsData* TZQNDBGrid::RuleOfColumn(int column) const
{
    if (!rules_ || column < 0 || column >= int(ruleOf_.size()) || ruleOf_[column] < 0) return nullptr;
    return &(*rules_)[ruleOf_[column]];
}

// Out of range gives a shared empty footer, so the caller always has something to read. A
// reference into the list holds only until the footers are resized or reassigned.
const GridFooter& TZQNDBGrid::Footer(int column) const
{
    static const GridFooter none;
    return column >= 0 && column < int(footers_.size()) ? footers_[column] : none;
}

void TZQNDBGrid::setColumnWidth_(int column, int width)
{
    // The former value is put back instead of false: called within LoadGridLayout or afterReset,
    // this must not switch the header handlers on before they are done.
    const bool was = applying_;
    applying_ = true;
    horizontalHeader()->resizeSection(column, width);
    applying_ = was;
}

void TZQNDBGrid::setColumnHidden_(int column, bool hidden)
{
    // Hiding a section makes the header report a resize as well, hence the same flag as for a
    // width.
    const bool was = applying_;
    applying_ = true;
    horizontalHeader()->setSectionHidden(column, hidden);
    applying_ = was;
}

// A reset of the dataset's model (an open, or controls enabled again) rebuilds the
// header; the columns keep the widths, visibility and order they had while the same
// fields are shown, and otherwise start from the fields' display widths.
void TZQNDBGrid::beforeReset()
{
    snapshot_.clear();
    QHeaderView* h = horizontalHeader();
    // The fields themselves may be gone already (a reopen builds new ones): only names.
    for (int c = 0; c < int(names_.size()); ++c)
        snapshot_.push_back({names_[c], h->sectionSize(c), h->isSectionHidden(c), h->visualIndex(c)});
}

void TZQNDBGrid::afterReset()
{
    kept_.Drop();
    rebuildColumns();
    const bool was = applying_;
    applying_ = true;
    QHeaderView* h = horizontalHeader();
    const int n = int(fields_.size());
    bool restored = false;
    // The snapshot counts only if the same names stand at the same column numbers; one renamed,
    // added or missing field sends all columns back to their defaults.
    if (n > 0 && int(snapshot_.size()) == n) {
        restored = true;
        for (int c = 0; c < n && restored; ++c)
            restored = snapshot_[c].field == names_[c];
    }
    if (restored) {
        for (int c = 0; c < n; ++c) {
            h->resizeSection(c, snapshot_[c].width);
            h->setSectionHidden(c, snapshot_[c].hidden);
        }
        // Places are filled from the left, so a later move cannot disturb a column already placed.
        // For the order 2, 0, 1 column 2 goes to place 0, which pushes 0 and 1 to the right, and
        // the next two are then already in place.
        for (int v = 0; v < n; ++v)
            for (int c = 0; c < n; ++c)
                if (snapshot_[c].visual == v) h->moveSection(h->visualIndex(c), v);
    } else {
        // Footers belong to the old columns here; they stay empty until LoadGridLayout sets them
        // from the rules.
        footers_.assign(n, GridFooter());
        for (int c = 0; c < n; ++c) {
            if (h->visualIndex(c) != c) h->moveSection(h->visualIndex(c), c);
            // A column without a field has no display width and gets 64 pixels.
            h->resizeSection(c, fields_[c] ? PixelsOfChars(fields_[c]->DisplayWidth) : 64);
        }
    }
    snapshot_.clear();
    // Other columns or other rows (an open): they are measured as they are drawn, or by the
    // layout's load that follows an open; nothing is measured here. The same rows with the
    // same columns (controls enabled again) keep the widths they had.
    const quint64 opens = ds_ ? ds_->OpenCount() : 0;
    if (!restored || opens != opensSeen_) whole_->Restart();
    opensSeen_ = opens;
    applying_ = was;
    markFooterDirty();
    // The reset took the view's current cell away. It is set again from the dataset, with
    // syncingRow_ on so that currentChanged does not move the dataset in return.
    if (ds_ && ds_->Active() && ds_->CurrentRow() >= 0 && n > 0) {
        syncingRow_ = true;
        setCurrentIndex(model_->index(ds_->CurrentRow(), 0));
        syncingRow_ = false;
    }
}

// View to dataset: a click or key that changes the row moves the dataset's record. The base class
// comes first, so the view is up to date even when the rest is skipped.
void TZQNDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (syncingRow_ || !current.isValid() || !datasetOpen()) return;
    if (current.row() != ds_->CurrentRow() && current.row() < ds_->RecordCount()) {
        syncingRow_ = true;
        // Record numbers count from 1 and view rows from 0, so row 0 is record 1. The
        // currentRowChanged signal this may raise is ignored while syncingRow_ is set.
        Guarded(this, [&] { ds_->SetRecNo(current.row() + 1); });
        syncingRow_ = false;
    }
}

// ---------------------------------------------------------------- layout

TZQNDBGrid::LayoutCache& TZQNDBGrid::cache()
{
    if (!cache_) cache_ = std::make_unique<LayoutCache>();
    return *cache_;
}

// CachedLayout lets its caller edit the loaded layout. The flag it leaves makes the next user of
// current copy that layout over first; what current held before is replaced.
void TZQNDBGrid::syncCurrent()
{
    if (cache_ && cache_->syncCurrent) {
        cache_->current = cache_->loaded;
        cache_->syncCurrent = false;
    }
}

void TZQNDBGrid::fillCache(bool byOrder)
{
    // Both layouts are emptied before anything can throw or return, so a failure leaves no layout
    // instead of an old one. Afterwards loaded stays as the stored state to compare with, and
    // current takes the user's changes.
    LayoutCache& c = cache();
    c.loaded = SavedGridLayout();
    c.current = SavedGridLayout();
    c.syncCurrent = false;
    if (!isIdentifier(TableName)) throw zq::DbError(zq::DbErrorKind::NotFound, QString(), QStringLiteral("no layout table ") + TableName);
    zq::Database& db = zq::Database::ByName(DataBaseName);
    // A database not yet brought up to date may lack the layout table: the grid then opens
    // with the rules' layout and keeps none. A table found stays while the window is open:
    // it is looked up once, not at every open.
    const QString table = DataBaseName + QLatin1Char('/') + TableName;
    // Database and table are remembered together, so naming another of either looks it up again.
    if (layoutTableFound_ != table) {
        if (!db.HasTable(TableName)) return;
        layoutTableFound_ = table;
    }
    // FIELD_ORDER is asked for only when the grid keeps an order, so row[2] below exists only
    // then.
    const QString sql = QStringLiteral("SELECT FIELD_WIDTH, FIELD_NAME%1 FROM %2 WHERE USE_ID = :USE_ID AND FORM_NAME = :FORM_NAME "
                                       "AND DBGRID_NAME = :DBGRID_NAME ORDER BY %3")
                            .arg(saveFieldOrder_ ? QStringLiteral(", FIELD_ORDER") : QString(), TableName,
                                 byOrder ? QStringLiteral("FIELD_ORDER") : QStringLiteral("FIELD_NAME"));
    const zq::ResultRows rows = db.Select(sql, {{"USE_ID", UseID}, {"FORM_NAME", FormName}, {"DBGRID_NAME", objectName()}});
    for (const auto& row : rows.rows) {
        const QString name = row[1].toString();
        // Skipped before anything is appended, since widths, names and orders belong together by
        // index.
        if (name.isEmpty()) continue;
        const QString width = row[0].toString();
        c.loaded.widths << width;
        c.current.widths << width;
        c.loaded.fieldNames << name;
        c.current.fieldNames << name;
        if (saveFieldOrder_) {
            // The order goes through a number and back to text, because SaveGridLayout compares
            // orders as texts.
            const QString order = GeneralNumberText(MoneyTextToNumber(row[2].toString()));
            c.loaded.orders << order;
            c.current.orders << order;
        }
    }
}

// Lets a window have the stored layout before LoadGridLayout, which then uses this cache instead
// of reading again. A cache without names counts as unfilled and is read anew.
void TZQNDBGrid::CacheGridLayout()
{
    if (FormName.isEmpty()) return;
    if (!cache_ || cache_->loaded.fieldNames.isEmpty()) fillCache(false);
}

// The reference may be written to, and ends when SaveGridLayout or ClearAllLayouts releases the
// cache. The flag is set at each call, since edits through the reference cannot be noticed.
SavedGridLayout& TZQNDBGrid::CachedLayout()
{
    LayoutCache& c = cache();
    c.syncCurrent = true;
    return c.loaded;
}

SavedGridLayout TZQNDBGrid::CurrentLayout() const
{
    if (!cache_) return {};
    // Being const, this cannot run syncCurrent, so it returns the layout that would be current
    // after it.
    return cache_->syncCurrent ? cache_->loaded : cache_->current;
}

void TZQNDBGrid::LoadGridLayout()
{
    // A call that finds a finished load only clears the mark and returns; the call after it loads
    // again.
    if (layoutLoaded_) {
        layoutLoaded_ = false;
        return;
    }
    const bool sumWas = sumListActive_;
    sumListActive_ = false;
    colWidthChange_ = false;
    const bool applyingWas = applying_;
    applying_ = true;
    // The function has several returns, and fillCache may throw; this destructor runs for each of
    // them, so no path leaves the handlers silenced or the sums off.
    struct Guard {
        TZQNDBGrid* g;
        bool sumWas, applyingWas;
        ~Guard()
        {
            // The sums come back first, because the widening below measures the footers too.
            // applying_ is restored last, so that nothing done here is recorded as the user's.
            g->sumListActive_ = sumWas;
            g->markFooterDirty();
            // The opening's one widening, to the rows in view and the footers' sums.
            g->whole_->Restart();
            g->whole_->WidenRowsInView();
            // The widths now belong to this open; a later reset without a new open then keeps them
            // instead of measuring again.
            if (g->ds_) g->opensSeen_ = g->ds_->OpenCount();
            g->layoutLoaded_ = true;
            g->colWidthChange_ = true;
            g->applying_ = applyingWas;
            g->horizontalHeader()->viewport()->update();
        }
    } guard{this, sumWas, applyingWas};

    // The rules may have been set after the last reset, and only a rebuild matches them to the
    // columns.
    rebuildColumns();
    const int n = int(fields_.size());
    QHeaderView* h = horizontalHeader();
    auto columnsInOrder = [&] {
        std::vector<int> cols;
        for (int v = 0; v < n; ++v) cols.push_back(h->logicalIndex(v));
        return cols;
    };
    // Runs twice: with footers before the stored layout is looked at, and without them after it.
    // False means that rules exist but fewer than two columns do, and then the load ends.
    auto rulesPass = [&](bool footers) {
        if (!rules_) return true;
        for (const TFieldsData& r : *rules_) {
            if (n < 2) return false;
            for (int c : columnsInOrder()) {
                if (!fields_[c] || fields_[c]->FieldName().compare(r.FieldName, Qt::CaseInsensitive) != 0) continue;
                fields_[c]->DisplayLabel = r.Caption;
                // Width -1 collapses the column before hiding it, so it has no width to come back
                // to; -2 hides it and leaves its width alone. For other values Visible decides,
                // and only in the first pass.
                if (r.Width == -1) {
                    h->resizeSection(c, 0);
                    h->setSectionHidden(c, true);
                } else if (r.Width == -2) {
                    h->setSectionHidden(c, true);
                } else if (footers) {
                    h->setSectionHidden(c, !r.Visible);
                }
                if (footers) {
                    GridFooter& f = footers_[c];
                    if (r.Footer == kSum) {
                        // Without a FooterField the column sums its own field; with one it can
                        // total a field other than the one it shows.
                        f = {FooterValueType::Sum, r.FooterField.isEmpty() ? r.FieldName : r.FooterField, {}, Qt::AlignRight};
                    } else if (r.Footer == kCount) {
                        f = {FooterValueType::Count, {}, r.FooterFormat, Qt::AlignRight};
                    } else if (!r.Footer.isEmpty()) {
                        // Fixed text stands right for a rule of Kind N and left otherwise. A rule
                        // with an empty Footer leaves the column's footer as it was.
                        f = {FooterValueType::Static, {}, r.Footer,
                             r.Kind == QLatin1String("N") ? Qt::AlignRight : Qt::AlignLeft};
                    }
                }
                break;
            }
        }
        return true;
    };
    if (!rulesPass(true)) return;

    if (!FormName.isEmpty()) {
        if (n < 2) return;
        // The cache is not read again when CacheGridLayout has filled it.
        if (!cache_ || cache_->loaded.fieldNames.isEmpty()) fillCache(saveFieldOrder_);
        syncCurrent();
        const SavedGridLayout& saved = cache_->loaded;
        if (rules_) {
            for (const TFieldsData& r : *rules_) {
                for (int c : columnsInOrder()) {
                    if (!fields_[c] || fields_[c]->FieldName().compare(r.FieldName, Qt::CaseInsensitive) != 0) continue;
                    for (int i = 0; i < saved.fieldNames.size(); ++i) {
                        if (saved.fieldNames[i].compare(r.FieldName, Qt::CaseInsensitive) != 0) continue;
                        // A stored width cannot bring back a column that its rule hides.
                        if (!r.Visible) break;
                        // The stored width, in pixels here, only decides whether the column shows.
                        // 80 shows it; 8 hides it, except for a sum or count column, which stays
                        // unhidden at 0 pixels. A field without a stored row keeps what the rules
                        // gave it.
                        if (int(std::nearbyint(MoneyTextToNumber(saved.widths.value(i)).toDouble())) > 10) {
                            h->setSectionHidden(c, false);
                        } else if (r.Footer == kCount || r.Footer == kSum) {
                            h->setSectionHidden(c, false);
                            h->resizeSection(c, 0);
                        } else {
                            h->resizeSection(c, 0);
                            h->setSectionHidden(c, true);
                        }
                        break;
                    }
                }
            }
        }
    }
    // The stored layout may just have shown a column whose rule has Width -1 or -2; this second
    // pass hides it again.
    rulesPass(false);
}

// Records widths only after a finished load and with the dataset open. All columns are gone
// through, not just the resized one, and only the cache changes; the database waits for
// SaveGridLayout.
void TZQNDBGrid::onSectionResized(int, int, int)
{
    if (applying_ || !cache_ || !datasetOpen() || !colWidthChange_) return;
    syncCurrent();
    LayoutCache& c = *cache_;
    QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int col = h->logicalIndex(v);
        const QString name = names_.at(col);
        if (name.isEmpty()) continue;
        const QString width = QString::number(h->sectionSize(col));
        const int i = c.current.fieldNames.indexOf(name);
        if (i >= 0) {
            const int a = chars(c.current.widths.value(i));
            const int b = chars(width);
            // Small shifts are ignored: from 100 pixels (16 characters) to 105 (17) nothing is
            // recorded, to 110 (18) it is. At 10 characters or fewer, that is up to 65 pixels, the
            // width is always taken.
            if (a - b >= 2 || a - b <= -2 || b <= 10) c.current.widths[i] = width;
        } else {
            c.current.widths << width;
            c.current.fieldNames << name;
            if (saveFieldOrder_) c.current.orders << QString::number(v);
            // Fillers keep loaded as long as current. The column's own name is still not found in
            // loaded, so SaveGridLayout treats it as new.
            c.loaded.widths << QStringLiteral("1");
            c.loaded.fieldNames << QStringLiteral("1");
            c.loaded.orders << QStringLiteral("1");
        }
    }
}

// One move shifts other columns too, so the places of all of them are written again. Orders are
// the visual positions, counted from 0.
void TZQNDBGrid::onSectionMoved(int, int, int)
{
    if (applying_ || !cache_ || !saveFieldOrder_) return;
    syncCurrent();
    LayoutCache& c = *cache_;
    QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int col = h->logicalIndex(v);
        const QString name = names_.at(col);
        if (name.isEmpty()) continue;
        const int i = c.current.fieldNames.indexOf(name);
        if (i >= 0) {
            while (c.current.orders.size() <= i) c.current.orders << QString();
            // The loop before this has filled the list up with empty texts, so place i exists:
            // with 2 orders and i = 4 it adds three.
            c.current.orders[i] = QString::number(v);
        } else {
            c.current.widths << QString::number(h->sectionSize(col));
            c.current.fieldNames << name;
            c.current.orders << QString::number(v);
            // The same fillers as in onSectionResized, for a column the stored layout does not
            // know.
            c.loaded.widths << QStringLiteral("1");
            c.loaded.fieldNames << QStringLiteral("1");
            c.loaded.orders << QStringLiteral("1");
        }
    }
}

void TZQNDBGrid::SaveGridLayout()
{
    // After a restored default layout layoutReset_ is set, and saving would write the deleted rows
    // back.
    if (FormName.isEmpty() || layoutReset_ || !cache_) return;
    std::unique_ptr<LayoutCache> c = std::move(cache_); // released however the save ends
    // Edits made through CachedLayout that nobody has picked up yet would otherwise not be saved.
    if (c->syncCurrent) c->current = c->loaded;
    if (c->current.fieldNames.size() < 2 || !isIdentifier(TableName)) return;
    zq::Database& db = zq::Database::ByName(DataBaseName);
    if (!db.HasTable(TableName)) return;
    const SavedGridLayout& now = c->current;
    const SavedGridLayout& was = c->loaded;
    const QString select = QStringLiteral("SELECT FIELD_WIDTH, FIELD_ORDER FROM ") + TableName +
                           QStringLiteral(" WHERE USE_ID = :USE_ID AND FORM_NAME = :FORM_NAME AND DBGRID_NAME = :DBGRID_NAME "
                                          "AND FIELD_NAME = :FIELD_NAME");
    // Added or changed in one statement: the same user closing the window on two
    // workstations at once would otherwise both add the row, and the second would fail.
    QStringList columns{QStringLiteral("FIELD_WIDTH")};
    if (saveFieldOrder_) columns << QStringLiteral("FIELD_ORDER");
    const QString upsert = zq::UpsertSql(
        TableName, {QStringLiteral("USE_ID"), QStringLiteral("FORM_NAME"), QStringLiteral("DBGRID_NAME"), QStringLiteral("FIELD_NAME")},
        columns);
    for (int i = 0; i < now.fieldNames.size(); ++i) {
        const QString& name = now.fieldNames[i];
        if (name.isEmpty()) continue;
        const QString width = now.widths.value(i);
        const QString order = now.orders.value(i);
        // With fewer than two loaded names there is nothing to compare with, and each column goes
        // on to the stored row.
        const int j = was.fieldNames.size() >= 2 ? int(was.fieldNames.indexOf(name)) : -1;
        if (j >= 0) {
            const int a = chars(was.widths.value(j));
            const int b = chars(width);
            const int d = a - b;
            // The same measure as in onSectionResized: under two characters of difference is no
            // change, but a column of 10 characters or fewer is never passed over here and is
            // checked against the database.
            const bool sameWidth = d > -2 && d < 2 && b > 10;
            if (sameWidth && (!saveFieldOrder_ || order == was.orders.value(j))) continue;
        }
        const zq::Params key{{"USE_ID", UseID}, {"FORM_NAME", FormName}, {"DBGRID_NAME", objectName()}, {"FIELD_NAME", name}};
        // The stored row is read afresh, as it may have changed since the layout was loaded; if it
        // already holds this width and order, nothing is written.
        const zq::ResultRows stored = db.Select(select, key);
        zq::Params values = key;
        // A text that is no whole number becomes 0 here, as does a missing order below.
        values.ParamByName("FIELD_WIDTH").SetAsInteger(width.toLongLong());
        if (saveFieldOrder_) values.ParamByName("FIELD_ORDER").SetAsInteger(order.toLongLong());
        if (!stored.isEmpty()) {
            const bool same = stored.rows[0][0].toString() == width
                              && (!saveFieldOrder_ || stored.rows[0][1].toString() == order);
            if (same) continue;
        }
        ExecSqlFmt(DataBaseName, upsert, values);
    }
}

// Removes one field's stored row, for this user, window and grid. A table name that fails the test
// and a failed statement end in the same message.
void TZQNDBGrid::DeleteHiddenField(const QString& fieldName)
{
    if (FormName.isEmpty()) return;
    bool ok = isIdentifier(TableName);
    if (ok)
        ok = ExecSqlFmt(DataBaseName,
                        QStringLiteral("DELETE FROM ") + TableName
                            + QStringLiteral(" WHERE USE_ID = :USE_ID AND FORM_NAME = :FORM_NAME AND DBGRID_NAME = :DBGRID_NAME "
                                             "AND FIELD_NAME = :FIELD_NAME"),
                        {{"USE_ID", UseID}, {"FORM_NAME", FormName}, {"DBGRID_NAME", objectName()}, {"FIELD_NAME", fieldName}});
    if (!ok) ShowHintBox(QStringLiteral("隐藏字段删除过程发生错误"));
}

// Deletes this user's rows for this grid once the user agrees. The open grid keeps its look, and
// the message asks to close the window and open it again.
void TZQNDBGrid::RestoreDefaultLayout()
{
    if (FormName.isEmpty()) return;
    if (!AskYesNo(QStringLiteral("是否恢复默认显示设置"))) return;
    const bool ok = isIdentifier(TableName)
                    && ExecSqlFmt(DataBaseName,
                                  QStringLiteral("DELETE FROM ") + TableName
                                      + QStringLiteral(" WHERE USE_ID = :USE_ID AND FORM_NAME = :FORM_NAME AND DBGRID_NAME = :DBGRID_NAME"),
                                  {{"USE_ID", UseID}, {"FORM_NAME", FormName}, {"DBGRID_NAME", objectName()}});
    if (!ok) {
        ShowHintBox(QStringLiteral("恢复默认显示设置过程发生错误"));
        return;
    }
    ShowHintBox(QStringLiteral("请关闭窗口后再重新打开"));
    // Set only after the delete has succeeded; if it failed, closing the window still saves the
    // layout.
    layoutReset_ = true;
}

// Unlike RestoreDefaultLayout this asks nothing and has no USE_ID in its condition: the rows of
// all users for this window and grid go.
void TZQNDBGrid::ClearAllLayouts()
{
    if (FormName.isEmpty()) return;
    const bool ok = isIdentifier(TableName)
                    && ExecSqlFmt(DataBaseName,
                                  QStringLiteral("DELETE FROM ") + TableName
                                      + QStringLiteral(" WHERE FORM_NAME = :FORM_NAME AND DBGRID_NAME = :DBGRID_NAME"),
                                  {{"FORM_NAME", FormName}, {"DBGRID_NAME", objectName()}});
    // The cache goes even if the delete failed, so the next load reads the table again.
    cache_.reset();
    if (!ok) {
        ShowHintBox(QStringLiteral("恢复默认显示设置过程发生错误"));
        return;
    }
    layoutReset_ = true;
    // Without this the next LoadGridLayout would only clear the mark and return.
    layoutLoaded_ = false;
}

// ---------------------------------------------------------------- footer

void TZQNDBGrid::SetFooterVisible(bool on)
{
    footerVisible_ = on;
    layoutFooter();
}

// Switched off, sums and counts are blank while fixed texts still show.
void TZQNDBGrid::SetSumListActive(bool on)
{
    sumListActive_ = on;
    markFooterDirty();
}

// Only marks; the totals are worked out when a text is next asked for, so many row changes in a
// row cost one calculation. whole_ is still null while the constructor runs.
void TZQNDBGrid::markFooterDirty()
{
    footerDirty_ = true;
    if (whole_) whole_->FooterChanged();
    if (footerBar_) footerBar_->update();
}

// Calculates at once instead of at the next painting, even if nothing was marked as changed.
void TZQNDBGrid::RecalcSummary()
{
    footerDirty_ = true;
    ensureFooter();
    if (footerBar_) footerBar_->update();
}

namespace {

// A count footer's display format: its first run of digit placeholders takes the count.
QString formatCount(int count, const QString& format)
{
    // The placeholders only mark a place and do not format: 1200 with "#,##0 rows" gives "1200
    // rows". An empty format gives the bare number, and one without a placeholder comes back
    // unchanged, without the count.
    static const QRegularExpression run(QStringLiteral("[#0][#0,.]*"));
    if (format.isEmpty()) return QString::number(count);
    QString out = format;
    const QRegularExpressionMatch m = run.match(out);
    if (!m.hasMatch()) return out;
    return out.replace(m.capturedStart(), m.capturedLength(), QString::number(count));
}

} // namespace

// Const because painting and reading call it; it renews the stored texts only when marked. The
// mark is cleared first, so a call coming back in during the work returns at once.
void TZQNDBGrid::ensureFooter() const
{
    if (!footerDirty_) return;
    footerDirty_ = false;
    const int n = int(footers_.size());
    footerTexts_.assign(n, QString());
    // With the dataset closed all footers are blank, the fixed texts too.
    if (!datasetOpen()) return;
    std::vector<int> sumCols;
    std::vector<zq::Field*> sumFields;
    for (int c = 0; c < n; ++c) {
        const GridFooter& f = footers_[c];
        if (f.type == FooterValueType::Static) footerTexts_[c] = f.text;
        if (!sumListActive_) continue;
        if (f.type == FooterValueType::Count) footerTexts_[c] = formatCount(ds_->RecordCount(), f.text);
        if (f.type == FooterValueType::Sum)
            if (zq::Field* fld = ds_->FindField(f.field)) {
                sumCols.push_back(c);
                sumFields.push_back(fld);
            }
    }
    // The dataset keeps the exact totals of its columns as rows are read and changed; only
    // a column holding texts it cannot be sure of is summed here, text by text.
    std::vector<int> walked;
    for (int k = 0; k < int(sumCols.size()); ++k) {
        __int128 units = 0;
        if (ds_->ColumnTotal(sumFields[k]->FieldNo(), &units))
            footerTexts_[sumCols[k]] = GeneralNumberText(Decimal::fromUnits(units, 8));
        else
            walked.push_back(k);
    }
    if (walked.empty()) return;
    // walked holds positions in sumCols and sumFields, not column numbers. The rows are gone
    // through once for all these columns together.
    FooterSums sums(int(walked.size()));
    const int rows = ds_->RecordCount();
    for (int r = 0; r < rows; ++r)
        for (int w = 0; w < int(walked.size()); ++w) {
            const zq::Field& f = *sumFields[walked[w]];
            // A null is passed on as such, so that FooterSums can tell it from an empty text.
            const bool isNull = ds_->CellValue(r, f.FieldNo()).isNull();
            sums.Add(w, isNull ? QString() : ds_->CellText(r, f), isNull);
        }
    for (int w = 0; w < int(walked.size()); ++w) footerTexts_[sumCols[walked[w]]] = GeneralNumberText(sums.Total(w));
}

// The text for display, rounded by the column's rule; FooterValue gives the same total unrounded.
// Both bring the footer up to date first, and give an empty text for a column out of range.
QString TZQNDBGrid::FooterText(int column) const
{
    ensureFooter();
    if (column < 0 || column >= int(footerTexts_.size())) return {};
    return RoundedFooterText(footerTexts_[column], RuleOfColumn(column));
}

QString TZQNDBGrid::FooterValue(int column) const
{
    ensureFooter();
    if (column < 0 || column >= int(footerTexts_.size())) return {};
    return footerTexts_[column];
}

void TZQNDBGrid::layoutFooter()
{
    if (!footerBar_) return;
    // The bottom margin keeps the viewport clear of the bar. These margins replace the base view's
    // own, so the sizes of both headers have to be in them.
    const int h = footerVisible_ ? verticalHeader()->defaultSectionSize() + 2 : 0;
    setViewportMargins(verticalHeader()->isVisible() ? verticalHeader()->width() : 0,
                       horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0, 0, h);
    // Read after the margins are set, since they move the viewport. A QRect's bottom is its last
    // row of pixels: top 20 and height 100 give 119, and the bar starts at 120.
    const QRect vp = viewport()->geometry();
    footerBar_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), h);
    footerBar_->setVisible(footerVisible_);
}

// The base view sets margins of its own on a resize, without the footer, so they are set again
// after it.
void TZQNDBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    layoutFooter();
}

void TZQNDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The footer follows only sideways scrolling; its texts do not depend on the rows in view.
    if (dx && footerBar_) footerBar_->update();
}

void TZQNDBGrid::PaintFooter(QPainter& p, const QRect& area)
{
    p.fillRect(area, FooterColor);
    const int n = int(fields_.size());
    const QFontMetrics fm(font());
    for (int c = 0; c < n; ++c) {
        if (isColumnHidden(c) || columnWidth(c) <= 0) continue;
        const QRect cell(columnViewportPosition(c), area.top(), columnWidth(c), area.height());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = FooterText(c);
        const TFieldsData* rule = RuleOfColumn(c);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(cell.adjusted(2, 0, -2, 0), int(Footer(c).alignment | Qt::AlignVCenter), text);
        if (!rule) continue;
        if (rule->DigitCells) {
            // The plain text was drawn already; the fill covers it before the digits go on top,
            // and stops one pixel short to spare the column's line.
            p.fillRect(cell.adjusted(0, 0, -1, 0), FooterColor);
            paintDigitCells(p, digitArea(cell), DigitFooterValueText(text), *rule, columnWidth(c), !text.isEmpty());
        } else if (!rule->FooterField.isEmpty()) {
            // A column whose rule names a FooterField shows no text in the bar: this fill covers
            // it, while FooterText still returns it.
            p.fillRect(cell.adjusted(0, 0, -1, 0), FooterColor);
        }
    }
}

// ---------------------------------------------------------------- cells

void TZQNDBGrid::paintDigitCells(QPainter& p, const QRect& rect, const QString& valueText, const TFieldsData& rule,
                                 int available, bool shown)
{
    const QFontMetrics fm(p.font());
    const DigitCellLayout layout =
        LayoutDigitCells(valueText, rule.DigitCount, available, rect, fm.horizontalAdvance(QLatin1Char('0')), fm.height());
    // Taken before the loop, which changes the pen for each line. Negative values are red whatever
    // colour the caller chose.
    const QColor text = layout.negative ? QColor(255, 0, 0) : p.pen().color();
    for (const DigitCell& cell : layout.cells) {
        p.setPen(text);
        // textPos is the top of the digit, while drawText wants the baseline, hence the ascent.
        // With shown false only the lines appear.
        p.drawText(cell.textPos.x(), cell.textPos.y() + fm.ascent(), shown ? cell.digit : QStringLiteral(" "));
        p.setPen(cell.line);
        p.drawLine(cell.right, rect.top(), cell.right, rect.bottom());
    }
}

void TZQNDBGrid::PaintCell(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // While the dataset's controls are disabled its rows are drawn as long as they are the
    // ones the view knows of; once they changed unseen the rows kept in a picture are.
    if (!rowsReadable()) return;
    zq::Field* field = FieldOfColumn(index.column());
    // The view can still ask for a row that the dataset no longer has.
    if (!field || index.row() >= ds_->RecordCount()) return;
    QStyleOptionViewItem opt = option;
    // The view hands over no index; the window's cell handler finds its row through it.
    opt.index = index;
    const bool selected = opt.state & QStyle::State_Selected;
    opt.backgroundBrush = selected ? palette().brush(QPalette::Highlight) : palette().brush(QPalette::Base);
    p.save();
    p.setPen(selected ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text));
    p.setFont(font());
    // Pen, font and background are set before the handler and used after it, so it can change any
    // of them for this cell; save and restore keep its changes from the next cell.
    if (OnApplyCellAttr) OnApplyCellAttr(this, *field, p, opt);
    p.fillRect(opt.rect, opt.backgroundBrush);
    const QString text = ds_->CellText(index.row(), *field);
    const bool number = field->DataType() == zq::FieldType::Integer || field->DataType() == zq::FieldType::Float
                        || field->DataType() == zq::FieldType::Numeric;
    // An empty text draws nothing, but its layout would cost as much as a short one's.
    if (!text.isEmpty())
        p.drawText(opt.rect.adjusted(2, 2, -2, 0), int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop), text);
    const TFieldsData* rule = RuleOfColumn(index.column());
    if (rule && rule->DigitCells) {
        // Covers the plain text drawn above, so that only the digits in their cells remain.
        p.fillRect(opt.rect, opt.backgroundBrush);
        paintDigitCells(p, opt.rect, DigitCellValueText(text), *rule, opt.rect.width(), !text.isEmpty());
    }
    p.restore();
}

// Digit cells of the footer and the empty rows lie where those of the data cells do: in
// the column less the grid's line, so that their lines run on down the column.
QRect TZQNDBGrid::digitArea(const QRect& column) const { return showGrid() ? column.adjusted(0, 0, -1, 0) : column; }

// Below the last record the grid goes on with empty ruled rows, with the digit lines of
// the digit-cell columns, down to the footer. The base view draws its grid over the
// cells, so the first digit line of each data cell, which is the column's border, is
// drawn again on top.
void TZQNDBGrid::paintEvent(QPaintEvent* event)
{
    // If there is no picture to paint, the usual drawing goes on, and PaintCell leaves the
    // unreadable cells blank.
    if (!rowsReadable() && kept_.Paint(*this)) return;
    // Rows come into view (scrolled in, a taller grid, a reset): their values are measured
    // before they are drawn, and the columns only widen.
    if (rowsReadable() && whole_->WidenRowsInView()) {
        // A widened column shifts those to its right, so footer and header must be drawn again to
        // stay in line with the cells.
        if (footerBar_) footerBar_->update();
        horizontalHeader()->viewport()->update();
    }
    QTableView::paintEvent(event);
    if (!model_) return;
    const int rows = model_->rowCount();
    // Opened only after the base class has finished, because it uses a painter of its own on the
    // same viewport.
    QPainter p(viewport());
    if (rowsReadable()) {
        RedrawFirstDigitLines(*this, p, std::min(rows, ds_->RecordCount()), [this](int c, int r) {
            const TFieldsData* rule = RuleOfColumn(c);
            zq::Field* field = c < int(fields_.size()) ? fields_[c] : nullptr;
            if (!rule || !rule->DigitCells || !field) return false;
            // The same area and value as in PaintCell, so a line is redrawn exactly where the cell
            // had one. Font sizes are passed as 0, as only the presence of cells matters.
            const QRect cell = digitArea(QRect(columnViewportPosition(c), rowViewportPosition(r), columnWidth(c), rowHeight(r)));
            return !LayoutDigitCells(DigitCellValueText(ds_->CellText(r, *field)), rule->DigitCount, cell.width(), cell, 0, 0)
                        .cells.empty();
        });
    }
    if (!FillEmptyRows) return;
    const int rowH = verticalHeader()->defaultSectionSize();
    int top = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
    if (rows > 0 && rowViewportPosition(rows - 1) < 0 && verticalScrollBar()->value() < verticalScrollBar()->maximum()) return;
    const int bottom = viewport()->height();
    const QColor gridColor = palette().color(QPalette::Mid);
    // k goes on from the number of records, so the limit counts both kinds of row: 97 records get
    // at most three empty rows, and 100 or more get none.
    for (int y = top, k = rows; y < bottom && k < 100; y += rowH, ++k) {
        for (int c = 0; c < int(fields_.size()); ++c) {
            if (isColumnHidden(c) || columnWidth(c) <= 0) continue;
            const QRect cell(columnViewportPosition(c), y, columnWidth(c), rowH);
            p.setPen(gridColor);
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
            p.drawLine(cell.topRight(), cell.bottomRight());
            const TFieldsData* rule = RuleOfColumn(c);
            if (rule && rule->DigitCells) paintDigitCells(p, digitArea(cell), QString(), *rule, columnWidth(c), false);
        }
    }
}

void TZQNDBGrid::focusInEvent(QFocusEvent* event)
{
    focusColour_.Enter(*this, FocusColorChange, ColorOnFocus);
    QTableView::focusInEvent(event);
}

void TZQNDBGrid::focusOutEvent(QFocusEvent* event)
{
    focusColour_.Leave(*this, FocusColorChange);
    QTableView::focusOutEvent(event);
}

void TZQNDBGrid::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    // The base class has handled the click first, so the clicked cell is already current when the
    // question appears.
    if (event->button() == Qt::RightButton && RestoreOnRightClick) Guarded(this, [this] { RestoreDefaultLayout(); });
}

qint64 TZQNDBGrid::CellsReadForWidths() const { return whole_->CellsRead(); }

#pragma once

// The plain Qt view a list grid's benchmark is measured beside: a QTableView that draws the
// cells the grid draws, in the grid's shape (row height, row header, size, font), each
// cell as the grid paints its own.

#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace bench {

// Draws a cell as the grid draws its own: the row's background, the model's text in one
// line from the cell's top left (numbers to the right), cut at the cell's edge; nothing of
// the style's item painting.
class PlainCellDelegate : public QStyledItemDelegate {
public:
    // numbers: for each column of the model, whether it holds numbers.
    PlainCellDelegate(const std::vector<bool>& numbers, QObject* parent) : QStyledItemDelegate(parent)
    {
        for (const bool number : numbers) alignments_.push_back(int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop));
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(option.font);
        p->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        // An empty text is not laid out, as neither the grid nor Qt's own item drawing does.
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) p->drawText(option.rect.adjusted(2, 2, -2, 0), alignments_.value(index.column()), text);
        p->restore();
    }

private:
    QList<int> alignments_;
};

// A plain view drawing its cells through PlainCellDelegate, shaped like the grid: its row
// height, row header width, size, font and colours. The columns' widths are the caller's, who
// knows how its model's columns match the grid's.
inline void ShapeLikeGrid(QTableView& view, const std::vector<bool>& numbers, const TZQNDBGrid& like)
{
    view.setItemDelegate(new PlainCellDelegate(numbers, &view));
    view.setFont(like.font());
    view.setPalette(like.palette());
    // The style's minimum would make the rows taller than the grid's.
    view.verticalHeader()->setMinimumSectionSize(like.verticalHeader()->defaultSectionSize());
    view.verticalHeader()->setDefaultSectionSize(like.verticalHeader()->defaultSectionSize());
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setFixedWidth(like.verticalHeader()->width());
    view.resize(like.size());
}

// The rows of a statement stepped on a bare connection into the values a plain Qt program
// holds, as its table model for a plain view.
class BareRowsModel : public QAbstractTableModel {
public:
    void Load(sqlite3* db, const QByteArray& sql)
    {
        beginResetModel();
        cells_.clear();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        columns_ = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < columns_; ++c) cells_.push_back(cell(st, c));
        sqlite3_finalize(st);
        endResetModel();
    }
    QString ColumnName(sqlite3* db, const QByteArray& sql, int column) const
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        const QString name = QString::fromUtf8(sqlite3_column_name(st, column));
        sqlite3_finalize(st);
        return name;
    }
    void SetCaptions(QStringList captions) { captions_ = std::move(captions); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || columns_ == 0 ? 0 : int(cells_.size()) / columns_;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        return cells_[size_t(index.row()) * columns_ + index.column()].toString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
        return captions_.value(section);
    }

private:
    static QVariant cell(sqlite3_stmt* st, int c)
    {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: return qint64(sqlite3_column_int64(st, c));
        case SQLITE_FLOAT: return sqlite3_column_double(st, c);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        default: return {};
        }
    }

    std::vector<QVariant> cells_;
    int columns_ = 0;
    QStringList captions_;
};

// The bare side of a list: the statement's rows into a plain model and one frame of a plain
// QTableView drawn, the view shaped like the grid it is measured beside (the grid's columns
// with their captions and widths, the others hidden, its cells drawn as the grid draws).
class PlainList {
public:
    // The grid shows the rows of `sql` (any statement of the same columns).
    PlainList(sqlite3* db, const TZQNDBGrid& like, const QString& sql) : db_(db)
    {
        const QByteArray text = Text(sql);
        rows_.Load(db_, text);
        QStringList captions;
        std::vector<bool> numbers;
        for (int c = 0; c < rows_.columnCount(); ++c) {
            const int g = like.ColumnOfField(rows_.ColumnName(db_, text, c));
            const zq::Field* f = like.FieldOfColumn(g);
            const bool shown = f && !like.isColumnHidden(g);
            const zq::FieldType t = shown ? f->DataType() : zq::FieldType::String;
            captions << (shown ? like.model()->headerData(g, Qt::Horizontal).toString() : QString());
            numbers.push_back(t == zq::FieldType::Integer || t == zq::FieldType::Float || t == zq::FieldType::Numeric);
            widths_.push_back(shown ? like.columnWidth(g) : -1);
            visual_.push_back(shown ? like.horizontalHeader()->visualIndex(g) : -1);
        }
        rows_.SetCaptions(captions);
        bench::ShapeLikeGrid(view_, numbers, like);
        view_.setModel(&rows_);
        // The columns in the order the grid shows them (a saved layout moves them).
        QHeaderView* h = view_.horizontalHeader();
        std::vector<int> byVisual(rows_.columnCount());
        for (int c = 0; c < rows_.columnCount(); ++c) byVisual[c] = c;
        std::stable_sort(byVisual.begin(), byVisual.end(), [&](int a, int b) {
            const int va = visual_[a] < 0 ? INT_MAX : visual_[a], vb = visual_[b] < 0 ? INT_MAX : visual_[b];
            return va < vb;
        });
        for (int v = 0; v < int(byVisual.size()); ++v) h->moveSection(h->visualIndex(byVisual[v]), v);
        view_.show();
        QApplication::processEvents();
    }
    // The statement as the connection runs it.
    static QByteArray Text(const QString& sql) { return zq::Database::ByName(zq::kMainDatabase).Prepared(sql).text.toUtf8(); }

    // The timed part: the rows read, the columns set out again after the model's reset and
    // one frame drawn.
    // `grab`: the whole view drawn into a picture, header included, as a register's grid is
    // grabbed; else one frame of its cells.
    void Show(const QByteArray& text, bool grab = false)
    {
        rows_.Load(db_, text);
        for (int c = 0; c < int(widths_.size()); ++c) {
            if (widths_[c] < 0) view_.setColumnHidden(c, true);
            else view_.setColumnWidth(c, widths_[c]);
        }
        if (grab) benchmark::DoNotOptimize(view_.grab());
        else view_.viewport()->repaint();
    }
    // Both draw the same rows, as high, and the same columns in the same order.
    bool Matches(const TZQNDBGrid& like) const
    {
        return rows_.rowCount() == like.model()->rowCount() &&
               view_.verticalHeader()->sectionSize(0) == like.verticalHeader()->sectionSize(0) &&
               ShownCaptions(view_) == ShownCaptions(like);
    }
    // The captions of the shown columns from left to right.
    static QStringList ShownCaptions(const QTableView& view)
    {
        QStringList out;
        const QHeaderView* h = view.horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            const int c = h->logicalIndex(v);
            if (!h->isSectionHidden(c)) out << view.model()->headerData(c, Qt::Horizontal).toString();
        }
        return out;
    }

private:
    sqlite3* db_;
    BareRowsModel rows_;
    QTableView view_;
    std::vector<int> widths_;
    std::vector<int> visual_; // the grid's visual index of each column, -1 if hidden
};

} // namespace bench

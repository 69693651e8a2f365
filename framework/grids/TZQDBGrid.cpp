/*
 * Shows a dataset in a table view that paints its own cells: the delegate passes each cell to
 * PaintCell, which draws text, a shortened memo, a picture or ledger digits by field type and
 * column rule. SetDataSet ties the grid to the dataset by a link and a model, whose signals feed
 * the width measuring in whole_ and the kept picture in kept_. Column rules are taken once,
 * guarded by applied_, until the dataset closes or changes or ReapplyColumnRules is called.
 * DataChanged keeps the memo window and the measuring in step with the dataset.
 */
#include "framework/grids/TZQDBGrid.h"
#include "framework/grids/WholeValues.h"

#include "core/Guarded.h"
#include "framework/grids/DigitBorders.h"
#include "framework/grids/GridCellDelegate.h"
#include "framework/grids/GridNumbers.h"
#include "framework/grids/TFormMemo.h"
#include "framework/inputs/TZQDBMemo.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Field.h"
#include "platform/db/Value.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

bool isMemo(const zq::Field& f) { return f.DataType() == zq::FieldType::Memo; }
bool isPicture(const zq::Field& f) { return f.DataType() == zq::FieldType::Blob; }

} // namespace

TZQDBGrid::TZQDBGrid(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new GridCellDelegate<TZQDBGrid>(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // PaintCell starts its text 2 pixels below the top, so the extra 4 leave some room under it as
    // well.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    whole_ = std::make_unique<WholeValueWidener>(
        *this,
        [this](int c) {
            WholeColumn col;
            col.field = FieldOfColumn(c);
            // Ledger digit cells keep their rule's width.
            const TFieldsData* rule = col.field ? ruleOf(*col.field) : nullptr;
            if (rule && rule->DigitCells) col.digitCells = 0;
            return col;
        },
        nullptr, nullptr);
}

TZQDBGrid::~TZQDBGrid()
{
    closeMemoWindow();
    if (ds_) ds_->RemoveLink(this);
    // model_ is a member and dies before the QTableView base, so the view lets go of it first.
    setModel(nullptr);
}

void TZQDBGrid::SetDataSet(zq::Dataset* ds)
{
    if (ds == ds_) return;
    // The memo window's controls are unbound while the old dataset is still the grid's own.
    closeMemoWindow();
    if (ds_) ds_->RemoveLink(this);
    // The view must drop the model before the next line frees it.
    setModel(nullptr);
    model_.reset();
    ds_ = ds;
    applied_ = false;
    if (!ds_) return;
    ds_->AddLink(this);
    model_ = std::make_unique<zq::DatasetModel>(*ds_);
    setModel(model_.get());
    whole_->Restart();
    // Connections end with the model that sends them, so they are made anew for each dataset.
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { whole_->RowsInserted(first, last); });
    connect(model_.get(), &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { whole_->RowsRemoved(first, last); });
    connect(model_.get(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { whole_->RowsChanged(from.row(), to.row()); });
    // The picture is taken before the rows change unseen and dropped at the model's reset; in
    // between, paintEvent shows it.
    connect(model_.get(), &zq::DatasetModel::rowsAboutToChangeUnseen, this, [this] { kept_.Take(*this); });
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { kept_.Drop(); });
}

bool TZQDBGrid::rowsReadable() const { return model_ && model_->RowsReadable(); }

zq::Field* TZQDBGrid::FieldOfColumn(int column) const
{
    if (!model_ || !ds_) return nullptr;
    // Matches by field number, not by position in Fields(), as the model decides which field a
    // column shows.
    const int fieldNo = model_->fieldNoOfColumn(column);
    for (zq::Field* f : ds_->Fields())
        if (f->FieldNo() == fieldNo) return f;
    return nullptr;
}

int TZQDBGrid::ColumnOfField(const QString& name) const
{
    const int n = model_ ? model_->columnCount() : 0;
    for (int c = 0; c < n; ++c)
        if (const zq::Field* f = FieldOfColumn(c); f && f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

const TFieldsData* TZQDBGrid::ruleOf(const zq::Field& field) const
{
    if (!rules_) return nullptr;
    for (const TFieldsData& r : *rules_)
        if (r.FieldName.compare(field.FieldName(), Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

void TZQDBGrid::ApplyFieldsData()
{
    // PaintCell calls this for each cell, so the flag keeps repeat calls cheap. Returning early
    // without rules or a model leaves applied_ false, and a later paint tries again.
    if (applied_ || !rules_ || !model_) return;
    // A grid of fewer than two columns keeps its columns as they are.
    if (model_->columnCount() < 2) return;
    for (const TFieldsData& r : *rules_) {
        const int c = ColumnOfField(r.FieldName);
        if (c < 0) continue;
        FieldOfColumn(c)->DisplayLabel = r.Caption;
        if (r.Visible) {
            // A width of 120 is taken as it is, and -1 becomes 200 only when Tag is 100.
            // Otherwise, as with 0, the column keeps its present width.
            if (r.Width > 0)
                setColumnWidth(c, r.Width);
            else if (r.Width == -1 && Tag == 100)
                setColumnWidth(c, 200);
        }
        setColumnHidden(c, !r.Visible);
    }
    applied_ = true;
    widenWhole();
    // The captions were written into the fields, not through the model, so the header is asked to
    // repaint.
    horizontalHeader()->viewport()->update();
}

// The rules' widths are taken again: every row in view is measured again.
void TZQDBGrid::widenWhole()
{
    // Noting the open count here keeps a later Reset of the same open from starting the measuring
    // again.
    if (ds_) opensSeen_ = ds_->OpenCount();
    whole_->Restart();
    whole_->WidenRowsInView();
}

void TZQDBGrid::ReapplyColumnRules()
{
    applied_ = false;
    ApplyFieldsData();
}

QString TZQDBGrid::ShortenedMemoText(const QString& text, int cellWidth, const QFontMetrics& fm)
{
    // A cell 100 wide with dots 12 wide leaves 86 pixels for text; very narrow cells still count
    // as 2.
    const int room = std::max(2, cellWidth - 2 - fm.horizontalAdvance(QStringLiteral("...")));
    QString t = text;
    do {
        // Runs before the width test, so one character goes even from a text that fits: "abc" in a
        // wide cell reads "ab...". An empty text gives just the dots.
        t.chop(1);
    } while (!t.isEmpty() && room <= fm.horizontalAdvance(t));
    return t + QStringLiteral("...");
}

void TZQDBGrid::PaintCell(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Rows that changed unseen under disabled controls are drawn from the picture kept of them.
    if (!rowsReadable() || index.row() >= ds_->RecordCount()) return;
    zq::Field* field = FieldOfColumn(index.column());
    if (!field) return;
    // Rules may be set after the dataset, so the first cell painted is where they are taken.
    ApplyFieldsData();
    QStyleOptionViewItem opt = option;
    const bool selected = opt.state & QStyle::State_Selected;
    opt.backgroundBrush = selected ? palette().brush(QPalette::Highlight) : palette().brush(QPalette::Base);
    p.save();
    p.setPen(selected ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text));
    p.setFont(font());
    // Runs after the default pen and font are set and before anything is drawn, so its changes to
    // the painter show in this cell; save and restore keep them from the next one.
    if (OnApplyCellAttr) OnApplyCellAttr(this, *field, p, opt);
    p.fillRect(opt.rect, opt.backgroundBrush);
    const QString text = ds_->CellText(index.row(), *field);
    if (isMemo(*field)) {
        const QFontMetrics fm(p.font());
        // drawText at a point takes the baseline, hence the ascent added to the top.
        p.drawText(opt.rect.left() + 2, opt.rect.top() + 2 + fm.ascent(), ShortenedMemoText(text, opt.rect.width(), fm));
    } else if (isPicture(*field)) {
        QPixmap pic;
        // Read by row number, since the cell painted need not be in the dataset's current row.
        const zq::Value v = ds_->CellValue(index.row(), field->FieldNo());
        if (!v.isNull()) pic.loadFromData(v.toBlob());
        if (!pic.isNull()) p.drawPixmap(opt.rect, pic);
    } else {
        const bool number = field->DataType() == zq::FieldType::Integer || field->DataType() == zq::FieldType::Float
                            || field->DataType() == zq::FieldType::Numeric;
        p.drawText(opt.rect.adjusted(2, 2, -2, 0), int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop), text);
    }
    const TFieldsData* rule = ruleOf(*field);
    if (rule && rule->DigitCells && rule->DigitCount > 0) {
        // Exactly DigitCount cells, however long the value and however wide the column;
        // the digits start black whatever the cell's pen.
        p.fillRect(opt.rect, opt.backgroundBrush);
        const QFontMetrics fm(p.font());
        // The huge available width keeps LayoutDigitCells from dropping cells in a narrow column.
        DigitCellLayout layout = LayoutDigitCells(DigitCellValueText(text), rule->DigitCount, 1 << 20, opt.rect,
                                                  fm.horizontalAdvance(QLatin1Char('0')), fm.height());
        // Cells run from right to left, so cutting the end drops the leading digits: "-5678.50"
        // has six digits, and with DigitCount 5 the front 5 is not drawn.
        if (int(layout.cells.size()) > rule->DigitCount) layout.cells.resize(rule->DigitCount);
        const QColor digits = layout.negative ? QColor(255, 0, 0) : QColor(0, 0, 0);
        for (const DigitCell& cell : layout.cells) {
            p.setPen(digits);
            p.drawText(cell.textPos.x(), cell.textPos.y() + fm.ascent(), cell.digit);
            p.setPen(cell.line);
            p.drawLine(cell.right, opt.rect.top(), cell.right, opt.rect.bottom());
        }
    }
    p.restore();
}

// The standard grid draws its lines over the cells; the first digit line of each digit
// cell, which is the column's border, goes on top again.
void TZQDBGrid::paintEvent(QPaintEvent* event)
{
    // Without a kept picture the base class still paints, but PaintCell then leaves the cells
    // blank.
    if (!rowsReadable() && kept_.Paint(*this)) return;
    // Rows come into view: their values are measured before they are drawn.
    if (rowsReadable() && whole_->WidenRowsInView()) horizontalHeader()->viewport()->update();
    QTableView::paintEvent(event);
    if (!rowsReadable()) return;
    // Opened only after the base class has finished, as a widget takes one active painter at a
    // time.
    QPainter p(viewport());
    // The row is ignored because the rule belongs to the whole column; the record count limits how
    // far down the lines go.
    RedrawFirstDigitLines(*this, p, ds_->RecordCount(), [this](int c, int) {
        zq::Field* field = FieldOfColumn(c);
        const TFieldsData* rule = field ? ruleOf(*field) : nullptr;
        return rule && rule->DigitCells && rule->DigitCount > 0;
    });
}

bool TZQDBGrid::OpenCell(const QModelIndex& index)
{
    // False means no memo window was opened: nothing to read, or a field that is neither memo nor
    // picture.
    if (!ds_ || !ds_->Active() || !index.isValid()) return false;
    zq::Field* field = FieldOfColumn(index.column());
    if (!field || !(isMemo(*field) || isPicture(*field))) return false;
    // Built on first use and kept; closing only hides it, so later cells reuse the same window.
    if (!memo_) memo_ = std::make_unique<TFormMemo>();
    memo_->setWindowTitle(field->DisplayLabel.isEmpty() ? field->FieldName() : field->DisplayLabel);
    if (isMemo(*field)) {
        // Text typed into the memo for another field is written before the memo moves on;
        // an unchanged row is not written again.
        const QString bound = memo_->DBMemo1->DataField();
        if (!bound.isEmpty() && bound.compare(field->FieldName(), Qt::CaseInsensitive) != 0 && ds_->Modified()) ds_->Post();
        memo_->DBImage1->Bind(nullptr, QString());
        memo_->DBImage1->hide();
        memo_->DBMemo1->show();
        memo_->DBMemo1->SetDataSet(ds_);
        memo_->DBMemo1->SetDataField(field->FieldName());
        memo_->DBMemo1->setFont(font());
        memo_->DBMemo1->setEnabled(MemoEditable);
    } else {
        // Only hidden, not unbound: its DataField stays set, so opening another memo field later
        // still compares against it and posts a changed row.
        memo_->DBMemo1->hide();
        memo_->DBImage1->show();
        memo_->DBImage1->Bind(ds_, field->FieldName());
    }
    memo_->show();
    memo_->raise();
    return true;
}

void TZQDBGrid::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so the click has moved the current cell before the memo window
    // opens.
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    Guarded(this, [&] { OpenCell(index); });
}

void TZQDBGrid::closeMemoWindow()
{
    if (!memo_) return;
    // Both controls let go of the dataset before the window closes, so neither keeps a pointer to
    // one being replaced.
    memo_->DBMemo1->SetDataSet(nullptr);
    memo_->DBImage1->Bind(nullptr, QString());
    memo_->close();
}

void TZQDBGrid::DataChanged(zq::Dataset& ds, zq::DataChange change, int)
{
    if (change == zq::DataChange::Reset || change == zq::DataChange::StateChanged) {
        if (!ds.Active()) {
            closeMemoWindow();
            // The next open takes the column rules afresh at its first paint.
            applied_ = false;
        }
    }
    // Other rows (an open): measured as they are drawn; the same rows keep their widths.
    if (change == zq::DataChange::Reset && ds.OpenCount() != opensSeen_) {
        opensSeen_ = ds.OpenCount();
        whole_->Restart();
    }
    // The image view does not follow the dataset by itself, so moving to another row must reload
    // it.
    if (change == zq::DataChange::Scrolled && memo_ && memo_->DBImage1->isVisible()) memo_->DBImage1->Reload();
}

void TZQDBGrid::focusInEvent(QFocusEvent* event)
{
    // Enter keeps the present base colour even with FocusColorChange off, so Leave has one to
    // restore if the option is turned on meanwhile.
    focusColour_.Enter(*this, FocusColorChange, ColorOnFocus);
    QTableView::focusInEvent(event);
}

void TZQDBGrid::focusOutEvent(QFocusEvent* event)
{
    focusColour_.Leave(*this, FocusColorChange);
    QTableView::focusOutEvent(event);
}

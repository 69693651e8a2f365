/*
 * Holds the result of a query as packed rows in memory, lets a caller move through and edit them,
 * and writes the changes back. Open runs the statement, builds the fields and packs the rows. Edit
 * and Insert work on the buffer edit_, which Post packs into the current row, either writing it at
 * once through applyChange or, with CachedUpdates, leaving it for ApplyUpdates or CancelUpdates.
 * Rows, current index, kept totals and the list of deleted rows have to change together, and links
 * are told before and after rows come or go.
 */
#include "platform/db/Dataset.h"
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/ExactTotal.h"
#include "platform/db/RowCodec.h"
#include "platform/db/SqlText.h"

#include <QScopedValueRollback>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace zq {

using detail::CellOf;

// The statement of one kind of cached change, worked out once: its text as the
// connection runs it and, for each parameter mark, the field and row version it takes.
struct Dataset::UpdatePlan {
    // The database, the update object and its lines are what planFor compares: a change in any of
    // them makes the plan stale.
    const Database* db = nullptr;
    const UpdateSql* object = nullptr;
    QStringList lines;  // the update object's texts the plan was made from
    QString marked;     // the text with marks, as errors quote it
    detail::PreparedText prepared;
    struct Slot {
        int fieldNo;
        bool old;
    };
    // In the order of the parameters: marks[i] says which field, and which version of the row,
    // feeds parameter i.
    std::vector<Slot> marks;
    detail::StatementLease lease; // kept between the changes of one apply
};

// The plain modify text of one update object as this dataset's fields meet it, and the
// narrowed statements made from it, one for each set of columns sent and compared.
struct Dataset::Narrowed {
    const Database* db = nullptr;
    const UpdateSql* object = nullptr;
    QStringList lines;
    ModifyShape shape;
    std::vector<int> fieldNo; // of each column set, -1 for a column the dataset lacks
    QStringList stamps;       // StampColumns as `stamp` was worked out from
    std::vector<bool> stamp;  // of each column set: one of StampColumns
    // Keyed by the code writeNarrowed builds from the columns sent and compared. The plans are
    // held by pointer, so one in use stays put when the vector grows or drops its oldest.
    std::vector<std::pair<QByteArray, std::unique_ptr<UpdatePlan>>> plans;
};

namespace {

const QStringList& linesOf(const UpdateSql& u, UpdateKind kind)
{
    return kind == UpdateKind::Insert ? u.InsertSQL : kind == UpdateKind::Modify ? u.ModifySQL : u.DeleteSQL;
}

// NULL and empty text count as the same empty cell in comparisons.
bool emptyCell(const detail::CellView& c) { return c.tag == detail::TagNull || (c.tag == detail::TagText && c.size == 0); }

// A number cell in units of 10^-8; false for a text that is no plain number.
bool numberUnits(const detail::CellView& c, __int128* units)
{
    if (c.tag == detail::TagInt || c.tag == detail::TagDouble) return detail::ExactUnits(c, FieldType::Numeric, units);
    if (c.tag != detail::TagText) return false;
    bool ok = false;
    // The double only tests that the text is a number and is then dropped. The units come from the
    // text itself, so no binary rounding enters.
    QString::fromUtf8(c.data, c.size).trimmed().toDouble(&ok);
    return ok && detail::ExactUnits(c, FieldType::Numeric, units);
}

// Rounds half away from zero. For 12.345 at scale 2 the units are 1234500000 and the step 1000000:
// adding half a step and dividing gives 1235, so the result is 1235000000, or 12.35. Negative
// values subtract the half because integer division cuts towards zero.
__int128 roundedToScale(__int128 units, int scale)
{
    __int128 step = 1;
    for (int i = scale; i < detail::kTotalScale; ++i) step *= 10;
    const __int128 half = step / 2;
    const __int128 q = (units >= 0 ? units + half : units - half) / step;
    return q * step;
}

// Date and date-time texts by their value: "2008-03-01" and "2008-03-01 00:00:00" are one
// day, fractions of a second do not count.
QString dayText(const QString& t) { return t.trimmed().left(10); }
// "2008-03-01T09:30:15.250" becomes "2008-03-01 09:30:15", and a date alone becomes midnight of
// that day.
QString momentText(QString t)
{
    t = t.trimmed();
    if (t.size() > 10 && t[10] == QLatin1Char('T')) t[10] = QLatin1Char(' ');
    if (t.size() == 10) t += QStringLiteral(" 00:00:00");
    return t.left(19);
}

// Whether two cells of a field hold the same value as a clerk reads it. `byScale`: numbers
// are also the same when they round alike to the field's decimals (a server that keeps a
// NUMERIC of two decimals stores 12.345 as 12.35).
bool sameCell(const Field& f, const detail::CellView& a, const detail::CellView& b, bool byScale)
{
    // Equal bytes under the same tag settle most cases without decoding anything.
    if (a.tag == b.tag && a.size == b.size && (a.size == 0 || std::memcmp(a.data, b.data, std::size_t(a.size)) == 0))
        return true;
    // Compared as numbers, since doubles may differ in bytes and still be equal, as 0.0 and -0.0
    // do.
    if (a.tag == b.tag && (a.tag == detail::TagInt || a.tag == detail::TagDouble))
        return a.tag == detail::TagInt ? a.asInt() == b.asInt() : a.asDouble() == b.asDouble();
    // From here on at least one side may be empty: two empty cells are the same, an empty and a
    // filled one are not. An empty number is therefore not a zero.
    const bool ea = emptyCell(a), eb = emptyCell(b);
    if (ea || eb) return ea && eb;
    switch (f.DataType()) {
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Numeric: {
        __int128 ua = 0, ub = 0;
        // When either side is no plain number, both are compared as text at the end.
        if (numberUnits(a, &ua) && numberUnits(b, &ub)) {
            if (byScale && f.DataType() == FieldType::Numeric && f.Scale() >= 0 && f.Scale() < detail::kTotalScale) {
                ua = roundedToScale(ua, f.Scale());
                ub = roundedToScale(ub, f.Scale());
            }
            return ua == ub;
        }
        break;
    }
    case FieldType::Date:
        return dayText(detail::ValueOf(a).toString()) == dayText(detail::ValueOf(b).toString());
    case FieldType::DateTime:
        return momentText(detail::ValueOf(a).toString()) == momentText(detail::ValueOf(b).toString());
    // Blobs with equal bytes have already returned true above.
    case FieldType::Blob:
        return false;
    default:
        break;
    }
    return detail::ValueOf(a).toString() == detail::ValueOf(b).toString();
}

// Tells each of `links` in turn, leaving out one that was unlinked meanwhile: a link told
// may unlink itself or another.
template <class Tell>
void tellLinks(const QList<DataLink*>& links, Tell tell)
{
    // The loop runs over a copy because a link told may change the live list; the live list is
    // still asked before each call. A link added meanwhile is not told of this change.
    const QList<DataLink*> held = links;
    for (DataLink* l : held)
        if (links.contains(l)) tell(*l);
}

} // namespace

Dataset::Dataset() = default;

// Unregisters so that the database does not later close or detach a dead object. No close events
// run here.
Dataset::~Dataset()
{
    if (db_) db_->UnregisterDataset(this);
}

// Once registered the dataset keeps its database; before that it looks it up by name and throws
// when none is open.
Database& Dataset::Db() const
{
    if (db_) return *db_;
    return Database::ByName(databaseName_);
}

// Called by the database's destructor, so it tells no link and runs no handler. The rows go before
// the store, as in Close, because Open packed them into it.
void Dataset::DetachDatabase()
{
    state_ = DatasetState::Inactive;
    rows_.clear();
    clearTotals();
    deleted_.clear();
    if (store_) store_->clear();
    db_ = nullptr;
}

void Dataset::registerWithDb()
{
    // The name is looked up each time: when it has been opened again as another object, the
    // registration moves to the new one.
    Database& db = Database::ByName(databaseName_);
    if (db_ != &db) {
        if (db_) db_->UnregisterDataset(this);
        db_ = &db;
        db_->RegisterDataset(this);
    }
}

// ---------------------------------------------------------------- open and close

void Dataset::buildFields(detail::Statement& st)
{
    // Plans hold field numbers, which mean nothing once the fields are rebuilt, so both kinds are
    // dropped here.
    for (auto& p : plans_) p.reset();
    narrowed_.clear();
    fields_.clear();
    byName_.clear();
    order_.clear();
    const int n = st.columnCount();
    QStringList used;
    for (int i = 0; i < n; ++i) {
        detail::ColumnInfo c = st.column(i);
        QString name = c.name;
        // Two columns of one name (a join): the second is NAME_1, as the old engine named them.
        for (int k = 1; used.contains(name); ++k) name = c.name + QLatin1Char('_') + QString::number(k);
        // The final name is remembered, not the column's own: for columns ID, ID_1 and ID the
        // third finds ID_1 taken and becomes ID_2.
        used << name;
        fields_.push_back(std::make_unique<Field>(*this, i, name, c.type, c.size, c.scale));
    }
    for (auto& f : fields_) {
        order_.push_back(f.get());
        const QString key = f->FieldName().toUpper();
        // The first field wins when two names differ only in case.
        if (!byName_.contains(key)) byName_.insert(key, f.get());
    }
}

void Dataset::Open()
{
    if (Active()) return;
    registerWithDb();
    // The dataset is still inactive, so no link is called. The call only marks the disabled spell
    // as changed, so that a Close later in the same spell does not ask views to keep rows they
    // were not showing.
    aboutToChangeUnseen();
    state_ = DatasetState::Opening;
    ++opens_;
    try {
        // Runs before the parameters are bound, so the handler can still set them. Inside the try,
        // so a handler that throws leaves the dataset closed.
        if (BeforeOpen) BeforeOpen(*this);
        auto st = db_->PrepareBound(sql_, params_, ParamCheck);
        st->execute();
        buildFields(*st);
        const int n = int(fields_.size());
        std::vector<bool> typeKnown(n, true);
        for (int i = 0; i < n; ++i) typeKnown[i] = st->column(i).typeKnown;
        rows_.clear();
        deleted_.clear();
        // Number fields are totalled as their rows come in.
        clearTotals();
        totals_.resize(n);
        for (int i = 0; i < n; ++i) {
            const FieldType t = fields_[i]->DataType();
            // Columns of unknown type are left out, because their type is settled only after the
            // rows are read; ColumnTotal counts those on first request.
            totals_[i].kept = typeKnown[i] && (t == FieldType::Numeric || t == FieldType::Integer || t == FieldType::Float);
        }
        if (!store_) store_ = std::make_unique<detail::RowStore>();
        store_->clear();
        detail::RowBuilder b(n);
        while (st->next()) {
            st->readRow(b);
            // Row ids go on counting from one open to the next, so a bookmark taken before a
            // reopen does not match a new row.
            rows_.push_back(Row{nextId_++, b.finishInto(*store_), {}, UpdateStatus::Unmodified, 0});
            countRow(rows_.back().data, 1);
        }
        // Expressions carry no declared type: take it from the first value present. A
        // column of numbers is Float as soon as one of them is: SQLite sums the whole
        // amounts of one group to an integer and those of the next to a REAL, and the
        // column is one of decimals, not of whole numbers.
        for (int i = 0; i < n; ++i) {
            if (typeKnown[i]) continue;
            Field& f = *fields_[i];
            bool typed = false;
            for (const Row& r : rows_) {
                // Values 3 then 2.5 give Integer, then Float, and the scan stops; a text first
                // gives String at once. A column of nulls keeps the type the statement reported.
                const Value v = CellOf(r.data, i);
                if (v.isNull()) continue;
                if (!typed) {
                    typed = true;
                    f.type_ = v.type() == Value::Type::Int ? FieldType::Integer
                            : v.type() == Value::Type::Double ? FieldType::Float
                            : v.type() == Value::Type::Blob ? FieldType::Blob : FieldType::String;
                } else if (v.type() == Value::Type::Double) {
                    f.type_ = FieldType::Float;
                }
                // Only whole numbers so far leave the type open.
                if (v.type() != Value::Type::Int) break;
            }
        }
    } catch (...) {
        // Everything half read is dropped before the error goes on, so a failed open looks like a
        // closed dataset. The links are not told.
        state_ = DatasetState::Inactive;
        fields_.clear();
        byName_.clear();
        order_.clear();
        rows_.clear();
        deleted_.clear();
        if (store_) store_->clear();
        clearTotals();
        throw;
    }
    state_ = DatasetState::Browse;
    // An empty result stands at both ends at once, with cur_ at 0 though there is no row: code
    // that reads rows_[cur_] has to test for empty first.
    cur_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    // Views rebuild themselves before the handlers run, so a handler that moves the cursor finds
    // them in step.
    notify(DataChange::Reset);
    if (AfterOpen) AfterOpen(*this);
    if (AfterScroll) AfterScroll(*this);
}

void Dataset::Close()
{
    if (state_ == DatasetState::Inactive) return;
    // The handler can still read the rows and post. After it, an edit in progress and cached
    // changes not yet applied are dropped without being written.
    if (BeforeClose) BeforeClose(*this);
    // Has to come before the state changes: views copy what they show from rows that are still
    // here.
    aboutToChangeUnseen();
    state_ = DatasetState::Inactive;
    rows_.clear();
    clearTotals();
    deleted_.clear();
    if (store_) store_->clear();
    fields_.clear();
    byName_.clear();
    order_.clear();
    edit_.clear();
    modified_ = false;
    cur_ = 0;
    bof_ = eof_ = true;
    notify(DataChange::Reset);
    if (AfterClose) AfterClose(*this);
}

// Runs the same text and parameters as Open but builds no fields and no rows; the state of the
// dataset stays as it was.
qint64 Dataset::ExecSQL()
{
    registerWithDb();
    auto st = db_->PrepareBound(sql_, params_, ParamCheck);
    st->execute();
    return st->rowsAffected();
}

// ---------------------------------------------------------------- fields

Field* Dataset::FindField(const QString& name) const
{
    // Field names are upper case: most look-ups name them so and need no copy.
    if (const auto it = byName_.constFind(name); it != byName_.cend()) return *it;
    const QString upper = name.toUpper();
    // Already upper case: a second look-up would only repeat the first.
    if (upper == name) return nullptr;
    const auto it = byName_.constFind(upper);
    return it != byName_.cend() ? *it : nullptr;
}

Field& Dataset::FieldByName(const QString& name) const
{
    if (Field* f = FindField(name)) return *f;
    throw DbError(DbErrorKind::NotFound, QStringLiteral("field"),
                  QStringLiteral("%1: Field '%2' not found").arg(Name.isEmpty() ? QStringLiteral("Dataset") : Name, name));
}

Value Dataset::fieldValue(int fieldNo) const
{
    // While editing, the buffer is the truth for the current row; its stored data keeps the values
    // from before the edit.
    if (Editing()) return fieldNo >= 0 && fieldNo < int(edit_.size()) ? edit_[fieldNo] : Value();
    if (rows_.empty() || !Active()) return Value();
    return CellOf(rows_[cur_].data, fieldNo);
}

// A new row has no old values. For a row changed under CachedUpdates the old values are those
// first read, however often it was posted since; for others they are the stored data, which an
// edit leaves alone until Post.
Value Dataset::oldFieldValue(int fieldNo) const
{
    if (rows_.empty()) return Value();
    const Row& r = rows_[cur_];
    if (state_ == DatasetState::Insert) return Value();
    if (r.change == UpdateStatus::Modified && !r.old.isEmpty()) return CellOf(r.old, fieldNo);
    return CellOf(r.data, fieldNo);
}

void Dataset::setFieldValue(Field& f, const Value& v)
{
    if (!Editing())
        throw DbError(DbErrorKind::Other, QStringLiteral("state"),
                      QStringLiteral("%1: Dataset not in edit or insert mode").arg(Name.isEmpty() ? QStringLiteral("Dataset") : Name));
    edit_[f.FieldNo()] = v;
    // Setting the same value again counts as a change too. It makes CheckBrowseMode post the edit
    // where it would otherwise cancel it.
    modified_ = true;
    notify(DataChange::RecordChanged, cur_);
}

QString Dataset::fieldText(const Field& f, const Value& v) const
{
    if (v.isNull()) return QString();
    // A double in a number column is a decimal the database worked out in binary (a sum
    // of REAL cells on SQLite, a DOUBLE PRECISION expression): its text is that decimal,
    // never the binary tail the shortest round-trip text would show.
    if (v.type() == Value::Type::Double && f.DataType() != FieldType::Boolean) return FigureText(v.toDouble());
    switch (f.DataType()) {
    case FieldType::Numeric:
        return v.type() == Value::Type::Text ? CanonicalDecimal(v.toString()) : v.toString();
    case FieldType::Boolean:
        return v.type() == Value::Type::Text ? v.toString() : (v.toInt() ? QStringLiteral("True") : QStringLiteral("False"));
    default:
        return v.toString();
    }
}

Value Dataset::CellValue(int row, int fieldNo) const
{
    if (row < 0 || row >= int(rows_.size())) return Value();
    // Views ask for cells by row number, and the row being edited has to show its buffer.
    if (row == cur_ && Editing()) return fieldNo >= 0 && fieldNo < int(edit_.size()) ? edit_[fieldNo] : Value();
    return CellOf(rows_[row].data, fieldNo);
}

QString Dataset::CellText(int row, const Field& field) const { return fieldText(field, CellValue(row, field.FieldNo())); }

// ---------------------------------------------------------------- column totals

void Dataset::clearTotals() { totals_.clear(); }

// Adds a row to the kept totals with sign 1 and takes it out with -1. Whoever replaces or drops a
// row's data must first take out the old bytes, or the totals drift. A new row has no data yet and
// counts for nothing.
void Dataset::countRow(const QByteArray& data, int sign) const
{
    if (data.isEmpty()) return;
    for (int i = 0; i < int(totals_.size()); ++i) {
        Total& t = totals_[i];
        if (!t.kept) continue;
        const detail::CellView cell = detail::CellAt(data, i);
        if (cell.tag == detail::TagNull) continue;
        __int128 units = 0;
        // A cell with no exact value is only counted as unsure, so the total becomes usable again
        // once that cell is changed or removed.
        if (detail::ExactUnits(cell, fields_[i]->DataType(), &units)) t.units += sign * units;
        else t.unsure += sign;
    }
}

// For changes of many rows at once, where a full walk is simpler than taking rows in and out one
// by one.
void Dataset::recountTotals()
{
    for (Total& t : totals_) t.units = 0, t.unsure = 0;
    for (const Row& r : rows_) countRow(r.data, 1);
}

bool Dataset::ColumnTotal(int fieldNo, __int128* units) const
{
    if (!Active() || fieldNo < 0 || fieldNo >= int(fields_.size())) return false;
    // Open sizes this list, but after clearTotals it may be short. Columns added here are not yet
    // kept and are counted below.
    if (int(totals_.size()) < int(fields_.size())) totals_.resize(fields_.size());
    Total& t = totals_[fieldNo];
    if (!t.kept) {
        // The first call walks the rows once; the total is kept from then on.
        t = Total{true, 0, 0};
        const FieldType type = fields_[fieldNo]->DataType();
        for (const Row& r : rows_) {
            const detail::CellView cell = detail::CellAt(r.data, fieldNo);
            if (cell.tag == detail::TagNull) continue;
            __int128 u = 0;
            if (detail::ExactUnits(cell, type, &u)) t.units += u;
            else ++t.unsure;
        }
    }
    __int128 total = t.units;
    int unsure = t.unsure;
    // The stored cell is swapped for the edited one in local copies, so cancelling needs no
    // repair. With a total of 100.00, a stored 10.00 and an edited 12.50 the answer is 102.50.
    if (Editing() && !rows_.empty()) {
        // Views show the row being edited by its edit buffer, not by what is stored.
        const FieldType type = fields_[fieldNo]->DataType();
        const detail::CellView stored = detail::CellAt(rows_[cur_].data, fieldNo);
        __int128 u = 0;
        if (stored.tag != detail::TagNull) {
            if (detail::ExactUnits(stored, type, &u)) total -= u;
            else --unsure;
        }
        const Value& shown = edit_[fieldNo];
        if (!shown.isNull()) {
            if (detail::ExactUnits(shown, type, &u)) total += u;
            else ++unsure;
        }
    }
    // One cell without an exact value refuses the whole total, and *units is left untouched. The
    // test uses the adjusted count, so an edit can both cause and cure this.
    if (unsure != 0) return false;
    *units = total;
    return true;
}

// ---------------------------------------------------------------- navigation

void Dataset::requireActive() const
{
    if (!Active())
        throw DbError(DbErrorKind::Other, QStringLiteral("state"),
                      QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(Name.isEmpty() ? QStringLiteral("Dataset") : Name));
}

// The common way to move. It sets the end flags only for an empty dataset; callers set them after
// it returns.
void Dataset::scrollTo(int index)
{
    requireActive();
    // May post or cancel an edit, and cancelling an insert removes a row, so the index is clamped
    // only afterwards.
    CheckBrowseMode();
    if (rows_.empty()) { bof_ = eof_ = true; return; }
    index = std::clamp(index, 0, int(rows_.size()) - 1);
    // Staying on the same row runs no scroll events.
    if (index == cur_) return;
    if (BeforeScroll) BeforeScroll(*this);
    cur_ = index;
    notify(DataChange::Scrolled, cur_);
    if (AfterScroll) AfterScroll(*this);
}

void Dataset::First() { scrollTo(0); bof_ = true; eof_ = rows_.empty(); }
void Dataset::Last() { scrollTo(int(rows_.size()) - 1); eof_ = true; bof_ = rows_.empty(); }

void Dataset::Next()
{
    requireActive();
    CheckBrowseMode();
    // On the last row only the flag changes. With three rows, two calls reach the last one and the
    // third sets eof_, so a loop until the end still visits every row.
    if (rows_.empty() || cur_ >= int(rows_.size()) - 1) { eof_ = true; return; }
    scrollTo(cur_ + 1);
    bof_ = false;
    eof_ = false;
}

void Dataset::Prior()
{
    requireActive();
    CheckBrowseMode();
    if (rows_.empty() || cur_ == 0) { bof_ = true; return; }
    scrollTo(cur_ - 1);
    bof_ = false;
    eof_ = false;
}

// Returns the distance really moved: from index 8 of 10 rows, MoveBy(5) stops at index 9 and
// returns 1. Unlike Next, landing on the last row sets eof_ at once.
int Dataset::MoveBy(int distance)
{
    const int from = cur_;
    scrollTo(cur_ + distance);
    bof_ = distance < 0 && cur_ == 0;
    eof_ = distance > 0 && cur_ == int(rows_.size()) - 1;
    return cur_ - from;
}

void Dataset::SetRecNo(int recNo)
{
    // Record numbers start at 1, row indexes at 0.
    scrollTo(recNo - 1);
    bof_ = eof_ = false;
}

bool Dataset::Locate(const QString& keyFields, const QList<Value>& values, LocateOptions options)
{
    requireActive();
    CheckBrowseMode();
    QList<Field*> keys;
    for (const QString& name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) keys << &FieldByName(name.trimmed());
    // The number of fields and values must agree, else nothing is found. An unknown field name has
    // already thrown above.
    if (keys.size() != values.size() || keys.isEmpty()) return false;
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < int(rows_.size()); ++r) {
        bool all = true;
        for (int k = 0; k < keys.size() && all; ++k) {
            // Keys are compared as the text a view shows, by a walk from the first row, so the
            // first match wins. With partialKey an empty wanted text fits every row.
            const QString have = fieldText(*keys[k], CellOf(rows_[r].data, keys[k]->FieldNo()));
            const QString want = values[k].toString();
            all = options.partialKey ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
        }
        if (all) {
            scrollTo(r);
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- changes

void Dataset::requireBrowse(const char* what)
{
    requireActive();
    Q_UNUSED(what);
}

// Ends an edit before any move: a touched record is posted, an untouched one cancelled, so a new
// record nobody filled in disappears. Post may throw, and the move then does not happen.
void Dataset::CheckBrowseMode()
{
    if (!Editing()) return;
    if (modified_) Post();
    else Cancel();
}

void Dataset::beginInsert(int at)
{
    requireActive();
    CheckBrowseMode();
    if (BeforeInsert) BeforeInsert(*this);
    if (BeforeScroll) BeforeScroll(*this);
    // CheckBrowseMode may have removed an untouched new row. Append on 5 rows plus such a row
    // passes 6, and only 5 is valid once that row is gone.
    at = std::clamp(at, 0, int(rows_.size()));
    notify(DataChange::RowAboutToInsert, at);
    // The row stands in rows_ from the start, with empty data and seq 0. That zero marks it as not
    // yet posted, and the cached-update methods pass over it.
    rows_.insert(rows_.begin() + at, Row{nextId_++, {}, {}, UpdateStatus::Inserted, 0});
    cur_ = at;
    edit_.assign(fields_.size(), Value());
    state_ = DatasetState::Insert;
    modified_ = false;
    bof_ = eof_ = false;
    notify(DataChange::RowInserted, at);
    notify(DataChange::StateChanged, cur_);
    try {
        // The handler sets defaults through the edit buffer. If it throws, Cancel takes the row
        // out again before the error goes on.
        if (OnNewRecord) OnNewRecord(*this);
    } catch (...) {
        Cancel();
        throw;
    }
    // A new record's defaults do not count as the user's change.
    modified_ = false;
    if (AfterInsert) AfterInsert(*this);
    if (AfterScroll) AfterScroll(*this);
}

void Dataset::Append() { beginInsert(int(rows_.size())); }
void Dataset::Insert() { beginInsert(rows_.empty() ? 0 : cur_); }

void Dataset::Edit()
{
    requireActive();
    if (Editing()) return;
    // There is nothing to edit in an empty dataset, so a new record is begun.
    if (rows_.empty()) { Append(); return; }
    if (BeforeEdit) BeforeEdit(*this);
    // The buffer is a copy; the packed row stays as it was until Post replaces it.
    edit_ = detail::Unpack(rows_[cur_].data, int(fields_.size()));
    state_ = DatasetState::Edit;
    modified_ = false;
    notify(DataChange::StateChanged, cur_);
    if (AfterEdit) AfterEdit(*this);
}

// Keeps one plan per kind of change, so applying many rows works out the statement once.
Dataset::UpdatePlan& Dataset::planFor(UpdateKind kind)
{
    std::unique_ptr<UpdatePlan>& plan = plans_[int(kind)];
    const QStringList& lines = linesOf(*UpdateObject, kind);
    Database& db = Db();
    if (plan && plan->db == &db && plan->object == UpdateObject && plan->lines == lines) return *plan;
    // Dropped before the new one is made, so that a failure in makePlan leaves no stale plan
    // behind.
    plan.reset();
    auto made = makePlan(UpdateObject->Text(kind));
    made->object = UpdateObject;
    made->lines = lines;
    plan = std::move(made);
    return *plan;
}

std::unique_ptr<Dataset::UpdatePlan> Dataset::makePlan(const QString& text)
{
    Database& db = Db();
    auto made = std::make_unique<UpdatePlan>();
    made->db = &db;
    const ParsedSql parsed = ParseParams(text);
    made->marked = parsed.text;
    for (const QString& name : parsed.names) {
        // :OLD_NAME takes the old value of NAME. If there is no field NAME but one really called
        // OLD_NAME, the parameter means that field's new value, which is why the slot's flag
        // compares the names again.
        const bool isOld = name.startsWith(QLatin1String("OLD_"));
        const QString fname = isOld ? name.mid(4) : name;
        Field* f = FindField(fname);
        if (!f && isOld) f = FindField(name); // a field really named OLD_x
        if (!f)
            throw DbError(DbErrorKind::Other, QStringLiteral("param"),
                          QStringLiteral("Field '%1' not found for parameter %2").arg(fname, name), parsed.text);
        made->marks.push_back({f->FieldNo(), isOld && f->FieldName() != name});
    }
    made->prepared = db.Prepared(text);
    return made;
}

// Takes a lease only when the plan holds none, so a statement kept during an apply is bound again
// for each row. A missing row version, as the old one of an insert, binds nulls.
void Dataset::bindPlan(UpdatePlan& plan, const QByteArray& now, const QByteArray& old)
{
    if (!plan.lease) plan.lease = Db().Lease(plan.prepared);
    detail::Statement& st = *plan.lease;
    const int n = int(fields_.size());
    for (int i = 0; i < int(plan.marks.size()); ++i) {
        const UpdatePlan::Slot& s = plan.marks[i];
        const QByteArray& src = s.old ? old : now;
        if (src.isEmpty() || s.fieldNo >= n) st.bindNull(i);
        else detail::BindCell(st, i, detail::CellAt(src, s.fieldNo));
    }
}

// Finds or makes the entry for an update object and returns null when its text is not plain. Such
// a shape is kept as well, so that it is not worked out again for every row.
Dataset::Narrowed* Dataset::narrowedFor(const UpdateSql& u)
{
    Database& db = Db();
    for (auto& n : narrowed_)
        if (n->object == &u && n->db == &db && n->lines == u.ModifySQL) return n->shape.plain ? n.get() : nullptr;
    // Four entries are kept; the oldest makes room.
    if (narrowed_.size() >= 4) narrowed_.erase(narrowed_.begin());
    auto made = std::make_unique<Narrowed>();
    made->db = &db;
    made->object = &u;
    made->lines = u.ModifySQL;
    made->shape = u.Shape();
    for (const QString& column : made->shape.columns) {
        const Field* f = FindField(column);
        made->fieldNo.push_back(f ? f->FieldNo() : -1);
    }
    narrowed_.push_back(std::move(made));
    return narrowed_.back()->shape.plain ? narrowed_.back().get() : nullptr;
}

// Sends only the changed columns and compares stored values with those read. Returns false, with
// nothing done, when the text is not plain or a row version is missing, and the caller then uses
// the full statement. True means the row is written or needed no write; a conflict throws
// RowChanged. A first UPDATE carries the comparisons; only if it meets no row is the row read and
// judged here.
bool Dataset::writeNarrowed(const UpdateSql& u, const QByteArray& now, const QByteArray& old,
                            const QStringList& alsoCompared, const QStringList& unchecked, bool compareSent)
{
    Narrowed* nw = narrowedFor(u);
    if (!nw || now.isEmpty() || old.isEmpty()) return false;
    const ModifyShape& shape = nw->shape;
    const int columns = int(shape.columns.size());
    // The flags are worked out again only when StampColumns or the number of columns has changed.
    if (nw->stamps != StampColumns || int(nw->stamp.size()) != columns) {
        nw->stamps = StampColumns;
        nw->stamp.assign(std::size_t(columns), false);
        for (int i = 0; i < columns; ++i) nw->stamp[std::size_t(i)] = StampColumns.contains(shape.columns[i], Qt::CaseInsensitive);
    }

    // What is sent and what is compared, one code a column: 1 sent, 2 compared, 3 both;
    // then the further columns compared that the text does not set.
    QByteArray key(columns, '\0');
    QVarLengthArray<int, 64> sent, compared;
    QVarLengthArray<bool, 64> strict; // of each compared column: compared as asked, even when unchanged
    for (int i = 0; i < columns; ++i) {
        const int fno = nw->fieldNo[std::size_t(i)];
        // A column the dataset has no field for is neither sent nor compared.
        if (fno < 0) continue;
        // Compared without rounding to the field's scale, so an edit from 12.35 to 12.345 is still
        // sent.
        const bool changed = !sameCell(*fields_[fno], detail::CellAt(now, fno), detail::CellAt(old, fno), false);
        const bool also = !alsoCompared.isEmpty() && alsoCompared.contains(shape.columns[i], Qt::CaseInsensitive);
        // Columns the caller asks for are compared even when unchanged. A changed column is
        // compared only if compareSent is set and it is neither a stamp nor on the unchecked list.
        const bool check = also || (changed && compareSent && !nw->stamp[std::size_t(i)]
                                    && !(!unchecked.isEmpty() && unchecked.contains(shape.columns[i], Qt::CaseInsensitive)));
        if (changed) sent.append(i);
        if (check) {
            compared.append(fno);
            strict.append(also);
        }
        // For example a changed column gives 3, an untouched one 0 and a changed stamp 1. Equal
        // keys mean the same statement text, so the plan can be used again.
        key[i] = char((changed ? 1 : 0) | (check ? 2 : 0));
    }
    for (const QString& name : alsoCompared) {
        if (shape.columns.contains(name, Qt::CaseInsensitive)) continue;
        if (const Field* f = FindField(name); f && !compared.contains(f->FieldNo())) {
            compared.append(f->FieldNo());
            strict.append(true);
            key += ';' + QByteArray::number(f->FieldNo());
        }
    }

    auto condition = [this](int fno) {
        const Field& f = *fields_[fno];
        const QString& c = f.FieldName();
        // Text null and empty text are one to the clerk; everything else null-safe and by
        // the column's own type (a NUMERIC by value, a date as a date).
        if (f.DataType() == FieldType::String || f.DataType() == FieldType::Memo)
            return QStringLiteral("COALESCE(%1, '') = COALESCE(:OLD_%1, '')").arg(c);
        return QStringLiteral("%1 IS NOT DISTINCT FROM :OLD_%1").arg(c);
    };
    auto setList = [&] {
        QStringList items;
        for (int i : sent) items << QStringLiteral("%1 = :%1").arg(shape.columns[i]);
        return items.join(QStringLiteral(", "));
    };

    Database& db = Db();
    if (!sent.isEmpty()) {
        UpdatePlan* plan = nullptr;
        for (auto& [k, p] : nw->plans)
            if (k == key) { plan = p.get(); break; }
        if (!plan) {
            // The text's own condition stands in brackets, so an OR in it does not mix with the
            // comparisons joined on by AND.
            QString text = QStringLiteral("UPDATE %1 SET %2 WHERE (%3)").arg(shape.table, setList(), shape.where);
            for (int fno : compared) text += QStringLiteral(" AND ") + condition(fno);
            if (nw->plans.size() >= 16) nw->plans.erase(nw->plans.begin());
            nw->plans.emplace_back(key, makePlan(text));
            plan = nw->plans.back().second.get();
        }
        // Outside an apply the lease goes back when the block ends, also after an error. During
        // ApplyUpdates it stays for the next row and is given back there.
        struct Release {
            UpdatePlan& plan;
            bool keep;
            ~Release() { if (!keep) plan.lease = {}; }
        } release{*plan, applying_};
        bindPlan(*plan, now, old);
        plan->lease->execute();
        // A row was met, so its key and all comparisons held in one statement and nothing more has
        // to be read.
        if (plan->lease->rowsAffected() > 0) return true;
        if (compared.isEmpty()) {
            // Keyed alone, as the text stands: a row that is gone.
            if (CheckRowsAffected)
                throw DbError(DbErrorKind::RowChanged, QStringLiteral("changed"),
                              QStringLiteral("The row was changed or deleted by another user"), plan->marked);
            return true;
        }
    } else if (compared.isEmpty() && !CheckRowsAffected) {
        return true; // nothing to send, nothing to find out
    }

    // Nothing was written: the row is gone, changed, or holds the values as read in another
    // form (a NUMERIC's scale, a time's fraction of a second). Its stored values decide,
    // read under the row's lock, and a row that still holds them is then written by its
    // key alone.
    Transaction t(db);
    // The transaction just opened keeps the read and the write together; inside ApplyUpdates it is
    // a savepoint. A conflict thrown below rolls it back.
    QStringList names;
    for (int fno : compared) names << fields_[fno]->FieldName();
    // With nothing to compare, the select only asks whether the row still exists.
    if (names.isEmpty()) names << QStringLiteral("1");
    QString select = QStringLiteral("SELECT %1 FROM %2 WHERE (%3)").arg(names.join(QStringLiteral(", ")), shape.table, shape.where);
    select += RowLockClause(db.dialect());
    const std::unique_ptr<UpdatePlan> read = makePlan(select);
    bindPlan(*read, now, old);
    detail::Statement& st = *read->lease;
    st.execute();
    if (!st.next())
        throw DbError(DbErrorKind::RowChanged, QStringLiteral("changed"), QStringLiteral("The row was deleted by another user"),
                      read->marked);
    detail::RowBuilder b(int(names.size()));
    st.readRow(b);
    // Packed into its own bytes so that the values outlast the statement, whose lease is given
    // back next.
    const QByteArray stored = b.finish();
    read->lease = {};
    for (int i = 0; i < int(compared.size()); ++i) {
        const int fno = compared[i];
        // A changed column stored meanwhile as this edit has it (the same change made
        // elsewhere, or a write of this program's own) is no conflict; a status asked for
        // is compared with the status as read alone.
        const detail::CellView cell = detail::CellAt(stored, i);
        // Read 10.00 and edited to 12.50: a stored 10 or 12.5 passes, a stored 11 is a conflict.
        // For a column the caller asked to compare, only the value as read passes.
        if (!sameCell(*fields_[fno], cell, detail::CellAt(old, fno), true)
            && (strict[i] || !sameCell(*fields_[fno], cell, detail::CellAt(now, fno), true)))
            throw DbError(DbErrorKind::RowChanged, QStringLiteral("changed"),
                          QStringLiteral("%1 was changed by another user").arg(fields_[fno]->FieldName()), read->marked);
    }
    // The values were judged just above, so the key alone is enough here. With nothing to send,
    // the check itself was the task.
    if (!sent.isEmpty()) {
        const std::unique_ptr<UpdatePlan> write =
            makePlan(QStringLiteral("UPDATE %1 SET %2 WHERE (%3)").arg(shape.table, setList(), shape.where));
        bindPlan(*write, now, old);
        write->lease->execute();
        write->lease = {};
    }
    t.commit();
    return true;
}

bool Dataset::WriteEdit(const UpdateSql& update, const QStringList& alsoCompared, const QStringList& unchecked, bool compareSent)
{
    // Only an edit of an existing row qualifies; an insert gives false.
    if (state_ != DatasetState::Edit || rows_.empty()) return false;
    if (!narrowedFor(update)) return false;
    const Row& r = rows_[cur_];
    // For a row already changed in the cache the database still holds the old values, so the
    // comparison must use those and not the cached ones.
    const QByteArray& asRead = r.change == UpdateStatus::Modified && !r.old.isEmpty() ? r.old : r.data;
    // The row edited must still be stored, whatever the edit changed.
    const QScopedValueRollback<bool> keep(CheckRowsAffected, true);
    // Writes from the buffer without ending the edit: the state, the buffer and the stored row
    // stay as they are.
    return writeNarrowed(update, detail::Pack(edit_), asRead, alsoCompared, unchecked, compareSent);
}

void Dataset::applyChange(UpdateKind kind, const QByteArray& now, const QByteArray& old)
{
    if (!UpdateObject)
        throw DbError(DbErrorKind::Other, QStringLiteral("readonly"),
                      QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name.isEmpty() ? QStringLiteral("Dataset") : Name));
    // A modify first tries the narrowed form; a text it cannot take apart goes on below as
    // written.
    if (kind == UpdateKind::Modify && writeNarrowed(*UpdateObject, now, old, {}, {}, true)) return;
    UpdatePlan& plan = planFor(kind);
    struct Release {
        UpdatePlan& plan;
        bool keep;
        ~Release() { if (!keep) plan.lease = {}; }
    } release{plan, applying_};
    bindPlan(plan, now, old);
    detail::Statement& st = *plan.lease;
    st.execute();
    const qint64 changed = st.rowsAffected();
    // An insert is not checked. For a modify or delete, no row met means the row is gone or no
    // longer fits the statement's condition.
    if (CheckRowsAffected && kind != UpdateKind::Insert && changed == 0)
        throw DbError(DbErrorKind::RowChanged, QStringLiteral("changed"),
                      QStringLiteral("The row was changed or deleted by another user"), plan.marked);
}

void Dataset::Post()
{
    requireActive();
    if (!Editing()) return;
    if (BeforePost) BeforePost(*this);
    // Taken after BeforePost, whose handler may still set fields, and packed after it for the same
    // reason.
    Row& r = rows_[cur_];
    QByteArray packed = detail::Pack(edit_);
    if (CachedUpdates) {
        // Only the first post of an unmodified row saves the old values. Later edits keep them, so
        // ApplyUpdates compares with what was read from the database and not with an earlier
        // cached edit.
        if (state_ == DatasetState::Edit && r.change == UpdateStatus::Unmodified) {
            r.old = r.data;
            r.change = UpdateStatus::Modified;
        }
        // A new number at each post: a row posted again moves behind changes made since its
        // earlier post.
        r.seq = nextSeq_++;
    } else {
        // Without a cache the change goes to the table at once; a failure keeps the edit.
        if (state_ == DatasetState::Insert) applyChange(UpdateKind::Insert, packed, {});
        else applyChange(UpdateKind::Modify, packed, r.data);
        r.change = UpdateStatus::Unmodified;
    }
    // Takes the old bytes out of the totals before they are replaced. When the write above throws,
    // this point is not reached, so row, buffer and totals are unchanged.
    countRow(r.data, -1);
    r.data = std::move(packed);
    countRow(r.data, 1);
    edit_.clear();
    state_ = DatasetState::Browse;
    modified_ = false;
    notify(DataChange::RecordChanged, cur_);
    notify(DataChange::StateChanged, cur_);
    if (AfterPost) AfterPost(*this);
}

void Dataset::Cancel()
{
    if (!Editing()) return;
    if (BeforeCancel) BeforeCancel(*this);
    // Remembered now, because the state is set to Browse before the row is dealt with.
    const bool wasInsert = state_ == DatasetState::Insert;
    state_ = DatasetState::Browse;
    edit_.clear();
    modified_ = false;
    if (wasInsert) {
        // As in Delete: the row taken back is the one inserted, whatever a view did meanwhile.
        const int at = cur_;
        notify(DataChange::RowAboutToRemove, at);
        countRow(rows_[at].data, -1);
        rows_.erase(rows_.begin() + at);
        // The following row becomes current, or the last one when the removed row stood at the
        // end: index 5 with 5 rows left becomes 4.
        cur_ = std::min(at, std::max(0, int(rows_.size()) - 1));
        notify(DataChange::RowRemoved, cur_);
        bof_ = eof_ = rows_.empty();
    } else {
        // The stored row did not change; views must only stop showing the dropped buffer.
        notify(DataChange::RecordChanged, cur_);
    }
    notify(DataChange::StateChanged, cur_);
    if (AfterCancel) AfterCancel(*this);
    if (wasInsert && AfterScroll) AfterScroll(*this);
}

void Dataset::Delete()
{
    requireActive();
    // A record still being entered is simply taken back, with the cancel events and not the delete
    // ones.
    if (state_ == DatasetState::Insert) { Cancel(); return; }
    if (rows_.empty())
        throw DbError(DbErrorKind::Other, QStringLiteral("empty"),
                      QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(Name.isEmpty() ? QStringLiteral("Dataset") : Name));
    CheckBrowseMode();
    if (BeforeDelete) BeforeDelete(*this);
    // A copy, since the row is adjusted for the list of deletions while the original stays in
    // place until it is erased.
    Row r = rows_[cur_];
    if (CachedUpdates) {
        // A row inserted under CachedUpdates has not reached the database, so deleting it leaves
        // nothing to apply.
        if (r.change != UpdateStatus::Inserted) {
            QByteArray edited;
            // The DELETE must name the values the database holds, so the data goes back to the old
            // ones. The edited version is kept for RevertLastDeletion.
            if (r.change == UpdateStatus::Modified) {
                edited = r.data;
                r.data = r.old;
            }
            r.change = UpdateStatus::Deleted;
            r.seq = nextSeq_++;
            deleted_.push_back(Deleted{r, cur_, edited});
        }
    } else {
        // Without the cache the statement runs first; if it fails, the row stays where it is.
        applyChange(UpdateKind::Delete, r.data, r.data);
    }
    // A view told the row goes may move its current row, and so ours, before it goes: the
    // row erased is the one deleted, and its neighbour becomes current.
    const int at = cur_;
    notify(DataChange::RowAboutToRemove, at);
    countRow(rows_[at].data, -1);
    rows_.erase(rows_.begin() + at);
    cur_ = std::min(at, std::max(0, int(rows_.size()) - 1));
    bof_ = eof_ = rows_.empty();
    notify(DataChange::RowRemoved, cur_);
    if (AfterDelete) AfterDelete(*this);
    if (AfterScroll) AfterScroll(*this);
}

// ---------------------------------------------------------------- cached updates

bool Dataset::UpdatesPending() const
{
    if (!deleted_.empty()) return true;
    // A nonzero seq leaves out a new row that has not been posted yet.
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.change != UpdateStatus::Unmodified && r.seq != 0; });
}

UpdateStatus Dataset::GetUpdateStatus() const
{
    if (rows_.empty()) return UpdateStatus::Unmodified;
    const Row& r = rows_[cur_];
    if (r.change == UpdateStatus::Inserted && r.seq == 0 && state_ == DatasetState::Insert) return UpdateStatus::Inserted;
    return r.change;
}

void Dataset::ApplyUpdates()
{
    requireActive();
    if (!CachedUpdates) return;
    CheckBrowseMode();
    // Either row or deleted is an index and the other is -1, so both kinds can be sorted in one
    // list.
    struct Pending { quint64 seq; int row; int deleted; };
    std::vector<Pending> pending;
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[i].change != UpdateStatus::Unmodified && rows_[i].seq != 0) pending.push_back({rows_[i].seq, i, -1});
    for (int i = 0; i < int(deleted_.size()); ++i) pending.push_back({deleted_[i].row.seq, -1, i});
    if (pending.empty()) return;
    // Applied in the order posted, so that deleting a key and then inserting it again does not
    // clash.
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.seq < b.seq; });

    std::vector<bool> skippedRow(rows_.size(), false), skippedDel(deleted_.size(), false);
    Database& db = Db();
    Transaction t(db);
    // The statements go back to the connection before the transaction ends.
    struct Applying {
        Dataset& ds;
        explicit Applying(Dataset& d) : ds(d) { ds.applying_ = true; }
        ~Applying()
        {
            ds.applying_ = false;
            for (auto& p : ds.plans_)
                if (p) p->lease = {};
            for (auto& n : ds.narrowed_)
                for (auto& entry : n->plans) entry.second->lease = {};
        }
    } applying(*this);
    for (const Pending& p : pending) {
        const Row& r = p.row >= 0 ? rows_[p.row] : deleted_[p.deleted].row;
        const UpdateKind kind = r.change == UpdateStatus::Inserted ? UpdateKind::Insert
                              : r.change == UpdateStatus::Modified ? UpdateKind::Modify : UpdateKind::Delete;
        for (;;) {
            try {
                // An insert or a delete passes its data as both versions, so :NAME and :OLD_NAME
                // take the same value there.
                applyChange(kind, r.data, kind == UpdateKind::Modify ? r.old : r.data);
                break;
            } catch (const DbError& e) {
                UpdateAction action = UpdateAction::Fail;
                if (OnUpdateError) {
                    // The handler may look at the failing row.
                    const int keep = cur_;
                    // The failing row becomes current for the handler. Afterwards the old position
                    // returns, unless the handler moved elsewhere. A deleted row has no position
                    // to show.
                    if (p.row >= 0) cur_ = p.row;
                    OnUpdateError(*this, e, kind, action);
                    if (p.row >= 0 && cur_ == p.row) cur_ = keep;
                }
                // The same change is tried again for as long as the handler asks for it.
                if (action == UpdateAction::Retry) continue;
                if (action == UpdateAction::Skip) {
                    (p.row >= 0 ? skippedRow[p.row] : skippedDel[p.deleted]) = true;
                    break;
                }
                // Applied counts the change as written, while a skipped one stays pending after
                // the commit. Abort and Fail leave by an exception, which rolls the transaction
                // back.
                if (action == UpdateAction::Applied) break;
                if (action == UpdateAction::Abort) throw EAbort{};
                throw;
            }
        }
    }
    // The marks are cleared only after the commit, so after an error every change is still pending
    // and can be applied again.
    t.commit();
    for (int i = 0; i < int(rows_.size()); ++i)
        if (!skippedRow[i]) { rows_[i].change = UpdateStatus::Unmodified; rows_[i].old.clear(); rows_[i].seq = 0; }
    std::vector<Deleted> keep;
    for (int i = 0; i < int(deleted_.size()); ++i)
        if (skippedDel[i]) keep.push_back(deleted_[i]);
    deleted_ = std::move(keep);
}

// Writes nothing: it only forgets the pending marks, for changes that are already in the database.
void Dataset::CommitUpdates()
{
    for (Row& r : rows_) { r.change = UpdateStatus::Unmodified; r.old.clear(); r.seq = 0; }
    deleted_.clear();
}

void Dataset::CancelUpdates()
{
    if (!Active()) return;
    // An edit in progress goes first, and with it a new row not yet posted, so the loop below
    // meets posted rows only.
    if (Editing()) Cancel();
    aboutToChangeUnseen();
    std::vector<Row> kept;
    kept.reserve(rows_.size() + deleted_.size());
    for (Row& r : rows_) {
        if (r.change == UpdateStatus::Inserted && r.seq != 0) continue;
        // Goes back to the values read from the database, past any number of posted edits.
        if (r.change == UpdateStatus::Modified) { r.data = r.old; r.old.clear(); }
        r.change = UpdateStatus::Unmodified;
        r.seq = 0;
        kept.push_back(std::move(r));
    }
    // Deleted rows go back where they stood, latest deletion last.
    std::sort(deleted_.begin(), deleted_.end(), [](const Deleted& a, const Deleted& b) { return a.row.seq > b.row.seq; });
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        // Delete stored the values as read, so an edit made before the deletion is undone as well.
        Row r = it->row;
        r.change = UpdateStatus::Unmodified;
        r.seq = 0;
        const int at = std::clamp(it->index, 0, int(kept.size()));
        kept.insert(kept.begin() + at, std::move(r));
    }
    deleted_.clear();
    rows_ = std::move(kept);
    // Many rows may have changed at once, so the totals are counted afresh.
    recountTotals();
    cur_ = std::clamp(cur_, 0, std::max(0, int(rows_.size()) - 1));
    bof_ = eof_ = rows_.empty();
    notify(DataChange::Reset);
}

// Clears the pending mark of the current row alone, for a caller that has written it by other
// means.
void Dataset::MarkApplied()
{
    if (rows_.empty()) return;
    Row& r = rows_[cur_];
    r.change = UpdateStatus::Unmodified;
    r.old.clear();
    r.seq = 0;
}

void Dataset::MarkLastDeletionApplied()
{
    if (deleted_.empty()) return;
    // The highest seq is the latest deletion.
    auto last = std::max_element(deleted_.begin(), deleted_.end(),
                                 [](const Deleted& a, const Deleted& b) { return a.row.seq < b.row.seq; });
    deleted_.erase(last);
}

bool Dataset::RevertLastDeletion()
{
    if (deleted_.empty() || !Active()) return false;
    auto last = std::max_element(deleted_.begin(), deleted_.end(),
                                 [](const Deleted& a, const Deleted& b) { return a.row.seq < b.row.seq; });
    Row r = last->row;
    const int at = std::clamp(last->index, 0, int(rows_.size()));
    const QByteArray edited = last->edited;
    deleted_.erase(last);
    // A row that was modified before its deletion comes back with its change pending.
    if (edited.isEmpty()) {
        r.change = UpdateStatus::Unmodified;
        r.old.clear();
        r.seq = 0;
    } else {
        // The old values are still in r.old, so the row counts as modified again. It takes a new
        // seq and is applied after the changes already pending.
        r.data = edited;
        r.change = UpdateStatus::Modified;
        r.seq = nextSeq_++;
    }
    // Links hear of the insertion before rows_ changes and again after it, as in beginInsert.
    notify(DataChange::RowAboutToInsert, at);
    countRow(r.data, 1);
    rows_.insert(rows_.begin() + at, std::move(r));
    cur_ = at;
    bof_ = eof_ = false;
    notify(DataChange::RowInserted, at);
    return true;
}

// ---------------------------------------------------------------- bookmarks

Bookmark Dataset::GetBookmark() const
{
    if (rows_.empty() || !Active()) return 0;
    // The id belongs to the row and not to its place, so it stays right when rows are added or
    // removed before it. Zero means no bookmark.
    return rows_[cur_].id;
}

bool Dataset::BookmarkValid(Bookmark b) const
{
    return b != 0 && std::any_of(rows_.begin(), rows_.end(), [b](const Row& r) { return r.id == b; });
}

// Searches by id and throws when the row is gone, so a caller that is unsure asks BookmarkValid
// first.
void Dataset::GotoBookmark(Bookmark b)
{
    for (int i = 0; i < int(rows_.size()); ++i) {
        if (rows_[i].id == b) {
            scrollTo(i);
            bof_ = eof_ = false;
            return;
        }
    }
    throw DbError(DbErrorKind::NotFound, QStringLiteral("bookmark"), QStringLiteral("Record not found"));
}

// ---------------------------------------------------------------- controls

void Dataset::EnableControls()
{
    // Calls nest: only the one that brings the count back to zero sends the Reset, and one too
    // many is ignored.
    if (disabled_ == 0) return;
    if (--disabled_ > 0) return;
    // Closes the spell, so the next time controls are disabled the views are told again before the
    // first unseen change.
    changedUnseen_ = false;
    notify(DataChange::Reset);
}

void Dataset::aboutToChangeUnseen()
{
    // Runs once per disabled spell; with the controls enabled it does nothing.
    if (disabled_ == 0 || changedUnseen_) return;
    // Inactive, the views show no rows: there is nothing for them to keep.
    if (Active()) tellLinks(links_, [this](DataLink& l) { l.RowsAboutToChangeUnseen(*this); });
    changedUnseen_ = true;
}

void Dataset::AddLink(DataLink* link)
{
    if (!links_.contains(link)) links_.append(link);
}

void Dataset::RemoveLink(DataLink* link) { links_.removeAll(link); }

void Dataset::notify(DataChange c, int row)
{
    if (disabled_ > 0) {
        // The calls made before a row comes or goes reach this while the old rows are still there.
        // Those made afterwards, and the Reset of an open or close, find the spell already marked.
        switch (c) {
        case DataChange::Reset:
        case DataChange::RowAboutToInsert:
        case DataChange::RowInserted:
        case DataChange::RowAboutToRemove:
        case DataChange::RowRemoved:
            aboutToChangeUnseen();
            break;
        default:
            break;
        }
        // Nothing is queued while disabled; the Reset from EnableControls stands for all of it.
        return;
    }
    tellLinks(links_, [&](DataLink& l) { l.DataChanged(*this, c, row); });
}

} // namespace zq

/*
 * Writes the rooms of a batch one after the other, using the query's row only as a place to fill
 * in and check values. Append starts the row, DrawOrder may number it, and Save checks it and runs
 * the insert itself with parameters read from the fields, after which the row is cancelled. The
 * stamp, counter, node and path remembered on the way let a key clash be answered with new
 * numbers.
 */
#include "rooms/RoomBatchWriter.h"

#include "core/SaveTexts.h"
#include "core/TZQQuery.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"

namespace {

const QString kRecordId = QStringLiteral("ROOM_RECORD_ID");
const QString kOrder = QStringLiteral("ROOM_ORDER");
const QString kNode = QStringLiteral("ROOM_TYPE_ID");
// Draws of a new identifier after clashes with other workstations' rooms.
constexpr int kKeyRounds = 5;

} // namespace

// Prepares once what each room needs: the insert text, the fields behind its parameters, the read
// by key and the text widths. The field pointers are kept, so the query must keep its fields while
// the writer lives.
TRoomBatchWriter::TRoomBatchWriter(TZQQuery& rooms) : rooms_(rooms), db_(rooms.Db()), numbers_(rooms.Db())
{
    rooms_.FreeStamp = [this](const TInsertData& rule, const QDateTime& at) { return numbers_.FreeStamp(rule.Prefix, at); };
    // Nothing shows the rows passing through.
    rooms_.DisableControls();
    const QString table = rooms_.TableName();
    insert_ = rooms_.UpdateObject->Text(zq::UpdateKind::Insert);
    for (const QString& name : zq::ParseParams(insert_).names) values_.emplace_back(name, rooms_.FindField(name));
    QStringList terms;
    for (const QString& column : rooms_.UpdateObject->Keys()) {
        // Key columns get the parameters K1, K2 and so on; the size is read before the entry is
        // added, so the first is K1.
        const QString name = QStringLiteral("K%1").arg(keys_.size() + 1);
        keys_.emplace_back(name, rooms_.FindField(column));
        terms << column + QStringLiteral(" = :") + name;
    }
    stored_ = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, terms.join(QStringLiteral(" AND ")));
    for (const zq::TableColumn& c : db_.Columns(table))
        if (c.type == QLatin1String("VARCHAR") || c.type == QLatin1String("CHAR")) widths_.insert(c.name, c.size);
}

// The hook holds a pointer to this writer and must go with it.
TRoomBatchWriter::~TRoomBatchWriter()
{
    rooms_.FreeStamp = nullptr;
    if (rooms_.Editing()) rooms_.CancelRecord();
    rooms_.EnableControls();
}

void TRoomBatchWriter::Append(int counter)
{
    // Forgets the previous room's node; otherwise a clash would give this room an order number it
    // never drew.
    orderNode_.clear();
    orderPath_.clear();
    rooms_.AppendRecord();
    zq::Field& id = rooms_.FieldByName(kRecordId);
    // Read before the identifier is overwritten, since redraw needs the plain stamp again.
    stamp_ = id.AsString();
    counter_ = counter;
    id.SetAsString(numbers_.FreeRecordId(stamp_, counter));
}

// Call after Append, which creates the row and clears the remembered node. When the node is full
// the field is left empty.
bool TRoomBatchWriter::DrawOrder(const QString& nodeCode, const QString& orderPath)
{
    orderNode_ = nodeCode;
    orderPath_ = orderPath;
    const QString order = numbers_.NextOrder(nodeCode, orderPath);
    rooms_.FieldByName(kOrder).SetAsString(order);
    return !order.isEmpty();
}

void TRoomBatchWriter::Cancel()
{
    if (rooms_.Editing()) rooms_.CancelRecord();
}

bool TRoomBatchWriter::Save()
{
    refusal_ = {};
    // Cancels the row on each way out of Save, exceptions included, and only after write has read
    // its fields.
    struct LetGo {
        TRoomBatchWriter& w;
        ~LetGo() { w.Cancel(); }
    } letGo{*this};
    if (!rooms_.Editing()) zq::Abort();
    if (!rooms_.SkipChecks && !rooms_.ValidateRecord()) {
        const zq::Field* f = rooms_.FindField(rooms_.LastRefusal.field);
        refusal_ = {rooms_.LastRefusal.field.toUpper(), f ? f->AsString() : QString(), rooms_.LastRefusal.message};
        return false;
    }
    return write();
}

// Tries the insert up to six times: rounds 0 to 4 redraw after a key clash, round 5 gives up.
bool TRoomBatchWriter::write()
{
    for (int round = 0;; ++round) {
        // Filled again each round because redraw changes the identifier and perhaps the order
        // number. A parameter without a field is sent as an empty value.
        for (const auto& [name, field] : values_) params_.ParamByName(name).SetValue(field ? field->AsValue() : zq::Value());
        for (const auto& [name, field] : keys_) keyParams_.ParamByName(name).SetValue(field ? field->AsValue() : zq::Value());
        const QString id = rooms_.FieldByName(kRecordId).AsString();
        try {
            // The room alone: a refused insert leaves the batch's transaction as it was.
            db_.ExecAlone(insert_, params_);
            // An insert that raised no error still counts as refused if the row can't be read back
            // by its key.
            if (db_.Select(stored_, keyParams_).isEmpty()) {
                refusal_ = {kRecordId, id, IndexBrokenText};
                return false;
            }
            const zq::Field* node = rooms_.FindField(kNode);
            const zq::Field* order = rooms_.FindField(kOrder);
            numbers_.Filed(id, node ? node->AsString() : QString(), order ? order->AsString() : QString());
            return true;
        } catch (const zq::DbError& e) {
            if (e.kind() == zq::DbErrorKind::KeyViolation) {
                if (round < kKeyRounds) {
                    redraw();
                    // Only a room that drew an order number can fail here; for others an empty one
                    // is no refusal.
                    if (!orderNode_.isEmpty() && rooms_.FieldByName(kOrder).AsString().isEmpty()) {
                        refusal_ = {kOrder, {}, RoomOrderFullText()};
                        return false;
                    }
                    continue;
                }
                // A fresh record id every round and still refused: another key of the
                // table holds the row's value, and the error does not say which one.
                refusal_ = {{}, {}, DuplicateKeyText};
                return false;
            }
            refusal_ = e.kind() == zq::DbErrorKind::ValueTooLarge ? tooWide() : TRoomRefusal{{}, {}, SaveErrorText};
            return false;
        } catch (const zq::EAbort&) {
            // Stands before the general handler so that an abort leaves the batch instead of
            // becoming a refusal.
            throw;
        } catch (const std::exception& e) {
            refusal_ = {{}, {}, QString::fromUtf8(e.what())};
            return false;
        }
    }
}

void TRoomBatchWriter::redraw()
{
    // Another workstation filed rooms meanwhile: what was read of the table is stale.
    numbers_.Forget();
    rooms_.FieldByName(kRecordId).SetAsString(numbers_.FreeRecordId(stamp_, counter_));
    if (!orderNode_.isEmpty()) rooms_.FieldByName(kOrder).SetAsString(numbers_.NextOrder(orderNode_, orderPath_));
}

// Looks for the first value wider than its column, in code page 936 bytes: "售出" takes 4, so a
// width of 3 would refuse it. Columns without a text width give 0 and are passed over.
TRoomRefusal TRoomBatchWriter::tooWide() const
{
    for (const auto& [name, field] : values_) {
        if (!field) continue;
        const int width = widths_.value(name.toUpper());
        const QString text = field->AsString();
        if (width > 0 && zq::Cp936Width(text) > width) return {name.toUpper(), text, QStringLiteral("超出字段宽度%1").arg(width)};
    }
    return {{}, {}, SaveErrorText};
}

// Validation and the generated change statements of TZQQuery.
#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "core/SaveTexts.h"
#include "core/StoredRowDelete.h"
#include "core/TZQQuery.h"

#include "core/RefusedWrite.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QVariant>

namespace {

QString controlText(const QWidget* w)
{
    if (!w) return {};
    const QVariant t = w->property("text");
    if (t.isValid()) return t.toString();
    return w->property("currentText").toString();
}

// Reads the date forms users type: "2008-3-1", "2008/03/01", with or without a time.
QDate readDate(const QString& text)
{
    const QString day = text.trimmed().section(QLatin1Char(' '), 0, 0);
    // The form dates are stored in, read without the format parser.
    auto digits = [&day](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = day[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    if (day.size() == 10 && day[4] == QLatin1Char('-') && day[7] == QLatin1Char('-')) {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (y > 0 && m > 0 && d > 0 && QDate::isValid(y, m, d)) return QDate(y, m, d);
    }
    for (const char* format : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(day, QLatin1String(format));
        if (d.isValid()) return d;
    }
    return {};
}

void bindTyped(zq::Param& p, const QString& text, const QString& kind)
{
    if (kind == QLatin1String("N"))
        p.SetAsFloat(MoneyTextToNumber(text).toDouble());
    else if (kind == QLatin1String("D"))
        p.SetAsDate(readDate(text));
    else
        p.SetAsString(text);
}

const QString& kSaveError = SaveErrorText;
const QString kCheckError = QStringLiteral("数据库操作过程发生错误");
const QString kStatusField = QStringLiteral("STATUS");
const QString kChangedByOther = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
const QString& kDuplicateKey = DuplicateKeyText;
constexpr int kKeyRounds = 5;

} // namespace

void TZQQuery::focusCheck(const TCheckData& c)
{
    if (c.Control) c.Control->setFocus();
    else FocusField(c.FieldName);
}

bool TZQQuery::runCheck(const CheckStatement& st, int* rows, zq::ResultRows* found)
{
    try {
        *found = Db().Select(st.sql, st.params);
    } catch (const std::exception& e) {
        // A value no statement can carry (a NUL) is named by its input, as the save names it.
        const QString why = dynamic_cast<const zq::ConvertError*>(&e) ? refusedWriteText(e) : QString();
        ShowHintBox(IsConnectionLost(e) ? LostConnectionText : why.isEmpty() ? kCheckError : why);
        return false;
    }
    *rows = int(found->rows.size());
    return true;
}

bool TZQQuery::ValidateRecord()
{
    LastRefusal = {};
    auto refused = [this](const QString& field, const QString& message) {
        LastRefusal = {field, message};
        return false;
    };
    if (!InternalAppend && fieldsData_) {
        for (const TFieldsData& r : *fieldsData_) {
            zq::Field* f = FindField(r.FieldName);
            if (!f || !HasField(r.FieldName)) continue;
            const QString text = f->AsString();
            QString message;
            if (r.Required && text.isEmpty() && controlText(r.Control).isEmpty()) {
                message = r.Caption + QStringLiteral("必须有一个值");
            } else if (r.Kind == QLatin1String("N") && !text.trimmed().isEmpty()) {
                bool ok = false;
                text.trimmed().toDouble(&ok);
                if (!ok) message = r.Caption + QStringLiteral("是错误的数据");
            } else if (r.Kind == QLatin1String("D") && !text.trimmed().isEmpty()) {
                const QDate d = readDate(text);
                if (d.isValid()) f->SetAsString(d.toString(QStringLiteral("yyyy-MM-dd")));
                else message = r.Caption + QStringLiteral("是错误的数据");
            }
            if (!message.isEmpty()) {
                ShowHintBox(message);
                if (r.Control) r.Control->setFocus();
                else FocusField(r.FieldName);
                return refused(r.FieldName, message);
            }
        }
    }

    if (!checkData_) return true;
    const bool inserting = State() == zq::DatasetState::Insert;
    for (int i = 0; i < int(checkData_->size()); ++i) {
        const TCheckData& c = (*checkData_)[i];
        if (InternalAppend && !c.CheckWhenInternal) continue;
        if (c.Sql.trimmed().isEmpty()) continue;
        CheckStatement st = BuildCheckCondition(i);
        if (st.sql.isEmpty()) continue;
        if (c.Unique && !st.changed && !inserting) continue;
        int n = 0;
        zq::ResultRows found;
        if (!runCheck(st, &n, &found)) return refused(c.FieldName, kCheckError);
        bool failing = c.Unique ? n > 0 : n == 0;
        // A generated value another row holds is drawn again, as the insert does it: a time
        // stamp moves on past the taken one, a counter is drawn afresh. Another workstation
        // may take the new one before it is looked up: a few rounds are enough for any office.
        for (int round = 0; failing && c.Unique && !c.NoRegenerate && round < kKeyRounds; ++round) {
            if (!(advanceTakenStamps(c.FieldName) || ApplyInsertRuleFor(c.FieldName))) break;
            st = BuildCheckCondition(i);
            if (!runCheck(st, &n, &found)) return refused(c.FieldName, kCheckError);
            failing = n > 0;
        }
        if (failing && c.AskOnly) {
            if (confirmedCheck_ == st.sql) {
                failing = false;
            } else if (AskYesNo(c.Message)) {
                confirmedCheck_ = st.sql;
                failing = false;
            } else {
                confirmedCheck_.clear();
                focusCheck(c);
                return refused(c.FieldName, c.Message);
            }
        }
        if (failing) {
            if (!c.Message.isEmpty()) ShowHintBox(c.Message);
            focusCheck(c);
            return refused(c.FieldName, c.Message);
        }
        if (!c.Unique && !c.FillFields.isEmpty() && !found.rows.empty()) {
            const QStringList names = c.FillFields.split(QLatin1Char(','));
            const auto& row = found.rows.front();
            for (int k = 0; k < names.size() && k < int(row.size()); ++k)
                if (zq::Field* f = FindField(names[k].trimmed())) f->SetAsString(row[k].toString());
        }
    }
    return true;
}

TZQQuery::CheckStatement TZQQuery::BuildCheckCondition(int index)
{
    CheckStatement st;
    if (!checkData_ || index < 0 || index >= int(checkData_->size())) return st;
    const TCheckData& c = (*checkData_)[index];
    if (!HasField(c.FieldName)) return st;
    const bool inserting = State() == zq::DatasetState::Insert;
    QStringList terms;
    int n = 0;
    for (const TCheckFieldsData& cf : c.Fields) {
        if (cf.DataField.isEmpty() || cf.SqlField.isEmpty()) continue;
        const zq::Field* f = FindField(cf.DataField);
        const QString current = f ? f->AsString() : QString();
        if (current != cf.OldValue || inserting) st.changed = true;
        const QString value = !cf.FixedValue.isEmpty() ? cf.FixedValue : current;
        if (value.isEmpty() && c.SkipIfEmpty) return CheckStatement{};
        // Typed values travel as parameters: a quote in a name can never change the text.
        const QString name = QStringLiteral("CHK%1").arg(++n);
        bindTyped(st.params.ParamByName(name), value, cf.Kind);
        terms << QStringLiteral("%1 = :%2").arg(cf.SqlField, name);
    }
    st.sql = c.Sql + terms.join(QStringLiteral(" and ")) + c.ExtraCondition;
    return st;
}

KeyCondition TZQQuery::BuildChangeSql()
{
    KeyCondition key;
    if (!UpdateObject) return key;
    auto copyLines = [this](const QStringList& lines, const char* verb, const QString& replacement) {
        QStringList out = lines;
        if (UpDateTable && !out.isEmpty() && verb && out.first().contains(QLatin1String(verb)))
            out.first() = replacement;
        return out;
    };
    shadowUpdate_->InsertSQL = copyLines(UpdateObject->InsertSQL, "insert into", QStringLiteral("insert into ") + tableName_ + QLatin1Char(' '));
    shadowUpdate_->ModifySQL = copyLines(UpdateObject->ModifySQL, "update", QStringLiteral("update ") + tableName_ + QLatin1Char(' '));
    shadowUpdate_->DeleteSQL = UpdateObject->DeleteSQL;
    shadowUpdate_->KeyFields = UpdateObject->KeyFields;

    const QString modify = UpdateObject->ModifySQL.join(QLatin1Char(' ')).toUpper();
    if (!modify.contains(QLatin1String(" WHERE ")) && UpdateObject->KeyFields.isEmpty()) return key;
    const bool inserting = State() == zq::DatasetState::Insert;
    QStringList terms;
    int n = 0;
    for (const QString& column : UpdateObject->Keys()) {
        zq::Field* f = FindField(column);
        if (!f || f->FieldName().compare(column, Qt::CaseInsensitive) != 0) continue;
        const int pos = f->Index();
        const QString text = inserting || pos >= oldValues_.size() ? f->AsString() : oldValues_[pos];
        const QString name = QStringLiteral("K%1").arg(++n);
        zq::Param& p = key.params.ParamByName(name);
        switch (f->DataType()) {
        case zq::FieldType::Integer:
        case zq::FieldType::Boolean:
            p.SetAsInteger(text.toLongLong());
            break;
        case zq::FieldType::Float:
            p.SetAsFloat(text.toDouble());
            break;
        case zq::FieldType::Date:
            p.SetAsDateText(text);
            break;
        default:
            p.SetAsString(text);
        }
        terms << QStringLiteral("%1 = :%2").arg(f->FieldName(), name);
    }
    key.text = terms.join(QStringLiteral(" AND "));
    return key;
}

bool TZQQuery::statusConditional() const
{
    // A status write, and any edit of a row under the status guard, is saved only over the
    // status it was loaded with.
    return State() == zq::DatasetState::Edit && (statusWrite_ || ActiveStatus) && HasField(kStatusField);
}

QString TZQQuery::loadedStatus() const
{
    const zq::Field* f = FindField(kStatusField);
    if (!f || f->Index() >= oldValues_.size()) return {};
    return oldValues_[f->Index()];
}

KeyCondition TZQQuery::storedRowKey(const KeyCondition& key) const
{
    TStoredRow row = storedRow(key);
    return {std::move(row.condition), std::move(row.params)};
}

QString TZQQuery::storedStatus(const KeyCondition& key, bool* exists)
{
    const bool hasStatus = HasField(kStatusField);
    const KeyCondition stored = storedRowKey(key);
    const zq::ResultRows rows = Db().Select(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(hasStatus ? kStatusField : QStringLiteral("1"), tableName_, stored.text),
        stored.params);
    *exists = !rows.isEmpty();
    return *exists && hasStatus ? rows.rows.front().front().toString() : QString();
}

bool TZQQuery::refuseChanged(const KeyCondition& key)
{
    bool exists = false;
    statusStored_ = storedStatus(key, &exists);
    if (!(statusWrite_ && statusQuiet_)) {
        ShowHintBox(exists ? kChangedByOther : DeletedByOtherText);
    }
    return false;
}

bool TZQQuery::takenUniqueReported()
{
    // A unique index refused the write although the checks had passed: another workstation
    // stored the value in between. The check that finds it now says so, as it would have.
    if (!checkData_) return false;
    const bool inserting = State() == zq::DatasetState::Insert;
    for (int i = 0; i < int(checkData_->size()); ++i) {
        const TCheckData& c = (*checkData_)[i];
        if (!c.Unique || c.AskOnly || c.Sql.trimmed().isEmpty()) continue;
        const CheckStatement st = BuildCheckCondition(i);
        if (st.sql.isEmpty() || (!st.changed && !inserting)) continue;
        zq::ResultRows found;
        try {
            found = Db().Select(st.sql, st.params);
        } catch (const std::exception&) {
            return false;
        }
        if (found.rows.empty()) continue;
        if (!c.Message.isEmpty()) ShowHintBox(c.Message);
        focusCheck(c);
        return true;
    }
    return false;
}

std::optional<bool> TZQQuery::writeEdit(const KeyCondition& key)
{
    if (!shadowUpdate_->Shape().plain) return std::nullopt;
    const bool conditional = statusConditional();
    QStringList alsoCompared;
    if (conditional) alsoCompared << kStatusField;
    QStringList stamps;
    if (editData_)
        for (const TEditData& e : *editData_) stamps << e.FieldName;
    try {
        if (windowBeforePost_) windowBeforePost_(*this);
        InPost = true;
        // A status change owns the columns it writes: only the status it was allowed under
        // is compared.
        if (!WriteEdit(*shadowUpdate_, alsoCompared, stamps, !statusWrite_)) return std::nullopt;
        return true;
    } catch (const zq::EAbort&) {
        throw;
    } catch (const zq::DbError& e) {
        if (e.kind() == zq::DbErrorKind::RowChanged) {
            bool exists = false;
            statusStored_ = storedStatus(key, &exists);
            if (!exists && !conditional && SkipChecks) CancelRecord();
            if (!(statusWrite_ && statusQuiet_)) ShowHintBox(exists ? kChangedByOther : DeletedByOtherText);
            return false;
        }
        if (e.kind() == zq::DbErrorKind::KeyViolation && takenUniqueReported()) return false;
        const QString refusal = refusedWriteText(e);
        ShowHintBox(refusal.isEmpty() ? kSaveError : refusal);
        return false;
    } catch (const std::exception& e) {
        const QString refusal = refusedWriteText(e);
        ShowHintBox(refusal.isEmpty() ? kSaveError : refusal);
        return false;
    }
}

bool TZQQuery::ApplyChangeSql(const KeyCondition& firstKey, bool editing)
{
    // An edit sends the clerk's changes only, over the values as read; a row that must be
    // stored if it is missing takes the whole write below.
    if (editing && !AppendIfMissing)
        if (const std::optional<bool> written = writeEdit(firstKey)) return *written;
    zq::Dataset& sq = *shadowQuery_;
    const bool conditional = editing && statusConditional();
    const QString loaded = loadedStatus();
    KeyCondition key = firstKey;
    try {
        if (windowBeforePost_) windowBeforePost_(*this);
        InPost = true;
        // A new row whose key another workstation took meanwhile gets the next free stamp;
        // a few rounds are enough for any office.
        for (int round = 0;; ++round) {
            // A taken key or number of a new row: a taken stamp moves on, a taken counter
            // ("C", "M", "Y") is drawn again, and the round starts again; anything else is
            // refused. `byIndex`: a unique index refused the row, which a unique check may
            // explain.
            auto nextFreeKey = [&](bool byIndex) {
                if (round < kKeyRounds) {
                    bool reported = false;
                    const bool stamps = advanceTakenStamps();
                    const bool numbers = redrawTakenNumbers(&reported);
                    if (reported) return false;
                    if (stamps || numbers) {
                        key = BuildChangeSql();
                        return true;
                    }
                }
                if (!(byIndex && takenUniqueReported())) ShowHintBox(kDuplicateKey);
                return false;
            };
            KeyCondition select = key;
            if (conditional) {
                select.text += QStringLiteral(" AND COALESCE(%1, '') = :ZQLOADEDSTATUS").arg(kStatusField);
                select.params.ParamByName(QStringLiteral("ZQLOADEDSTATUS")).SetAsString(loaded);
            }
            sq.Close();
            sq.SetDatabaseName(DatabaseName());
            sq.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(tableName_, select.text));
            sq.GetParams() = select.params;
            sq.Open();
            if (sq.IsEmpty()) {
                if (!editing || AppendIfMissing) {
                    sq.Append();
                    AppendIfMissing = false;
                } else {
                    sq.Close();
                    if (conditional) {
                        if (SkipChecks) CancelRecord();
                        return refuseChanged(key);
                    }
                    // Not found by the key as read: moved (a key column changed) or gone.
                    bool exists = false;
                    storedStatus(key, &exists);
                    if (SkipChecks) CancelRecord();
                    ShowHintBox(exists ? kChangedByOther : DeletedByOtherText);
                    return false;
                }
            } else if (!editing) {
                // A new row never takes a stored row's place.
                sq.Close();
                if (nextFreeKey(false)) continue;
                return false;
            } else {
                sq.Edit();
            }
            for (const zq::Field* f : Fields())
                if (zq::Field* target = sq.FindField(f->FieldName())) target->SetValue(f->AsValue());
            if (conditional)
                shadowUpdate_->ModifySQL << QStringLiteral("  AND COALESCE(%1, '') = COALESCE(:OLD_%1, '')").arg(kStatusField);
            sq.Post();
            try {
                sq.ApplyUpdates();
            } catch (const zq::DbError& e) {
                if (conditional) shadowUpdate_->ModifySQL.removeLast();
                if (e.kind() == zq::DbErrorKind::RowChanged) {
                    // Changed or deleted between the select and the write (another server
                    // connection): nothing was written.
                    sq.Cancel();
                    sq.Close();
                    return refuseChanged(key);
                }
                if (e.kind() == zq::DbErrorKind::KeyViolation && (!editing || takenUniqueReported())) {
                    sq.CancelUpdates();
                    sq.Close();
                    if (!editing && nextFreeKey(true)) continue;
                    return false;
                }
                throw;
            }
            if (conditional) shadowUpdate_->ModifySQL.removeLast();
            sq.Close();
            break;
        }
        if (!editing) {
            sq.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(tableName_, key.text));
            sq.GetParams() = key.params;
            sq.Open();
            const bool stored = !sq.IsEmpty();
            sq.Close();
            if (!stored) {
                ShowHintBox(IndexBrokenText);
                return false;
            }
        }
        return true;
    } catch (const zq::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const QString refusal = refusedWriteText(e);
        if (!Editing()) {
            const bool keep = SkipChecks;
            NotEdit = true;
            EditRecord();
            SkipChecks = keep;
        }
        ShowHintBox(refusal.isEmpty() ? kSaveError : refusal);
        if (sq.Editing()) {
            sq.Cancel();
            sq.Close();
            SkipChecks = false;
            zq::Abort();
        }
        sq.Close();
        return false;
    }
}

QString TZQQuery::refusedWriteText(const std::exception& e)
{
    std::vector<TWrittenText> written;
    for (const zq::Field* f : Fields()) {
        QString label = f->DisplayLabel;
        if (fieldsData_)
            for (const TFieldsData& r : *fieldsData_)
                if (r.FieldName.compare(f->FieldName(), Qt::CaseInsensitive) == 0 && !r.Caption.isEmpty()) label = r.Caption;
        written.push_back({f->FieldName(), label, f->IsNull() ? QString() : f->AsString()});
    }
    return ExplainRefusedWrite(Db(), e, tableName_, written);
}

bool TZQQuery::ExecDeleteSql(const KeyCondition& key)
{
    // A row under the status guard goes only with the status the guard let through: one
    // another workstation verified meanwhile stays.
    KeyCondition asLoaded = key;
    if (ActiveStatus && !NoApply && !SkipChecks && HasField(kStatusField)) {
        asLoaded.text = QStringLiteral("(%1) AND COALESCE(%2, '') = :ZQLOADEDSTATUS").arg(key.text, kStatusField);
        asLoaded.params.ParamByName(QStringLiteral("ZQLOADEDSTATUS")).SetAsString(loadedStatus());
    }
    TRowDelete outcome = TRowDelete::Deleted;
    try {
        outcome = DeleteStoredRow(Db(), QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableName_, asLoaded.text),
                                  asLoaded.params, storedRow(key));
    } catch (const std::exception& e) {
        ShowHintBox(WriteFailureText(e, QStringLiteral("数据删除过程发生错误")));
        zq::Abort();
    }
    if (outcome != TRowDelete::Deleted) RefuseDelete(RefusedDeleteText(outcome));
    InPost = true;
    return true;
}

TStoredRow TZQQuery::storedRow(const KeyCondition& key) const
{
    // The record identifier as loaded: it names the row whatever else changed in it.
    if (const zq::Field* f = RecordIdField.isEmpty() ? nullptr : FindField(RecordIdField)) {
        const int pos = f->Index();
        const bool loaded = State() != zq::DatasetState::Insert && pos < oldValues_.size();
        return TStoredRow::ById(tableName_, f->FieldName(), loaded ? oldValues_[pos] : f->AsString());
    }
    return {tableName_, key.text, key.params};
}

void TZQQuery::holdStoredRow(const KeyCondition& key)
{
    if (tableName_.isEmpty() || key.isEmpty()) return;
    // Another workstation that stores a row of this record (an attachment) holds the record
    // while it does: waiting for it here lets the rows that go with the record be read
    // after its commit, and a store that comes later finds the record held, then gone.
    try {
        RowStored(Db(), storedRow(key), true);
    } catch (const std::exception& e) {
        ShowHintBox(WriteFailureText(e, QStringLiteral("数据删除过程发生错误")));
        zq::Abort();
    }
}

void TZQQuery::refuseStale(const KeyCondition& key)
{
    bool stored = false;
    try {
        stored = !tableName_.isEmpty() && !key.isEmpty() && RowStored(Db(), storedRow(key));
    } catch (const std::exception&) {
        // Not known which: it was refused all the same.
    }
    RefuseDelete(stored ? ChangedByOtherText : DeletedByOtherText);
}

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zq {
class Database;
}

// The first-run enrolment's writes: the company root, the first administrator, his full
// set of rights, an empty state of the per-user layout tables, the room card's default
// columns and the print catalogue. Everything is written in one transaction: a failure
// leaves the database as it was (no administrator without rights). The catalogue alone
// may stay incomplete: a row that cannot be written ends the catalogue, the rows before
// it stay, and the enrolment is still committed.

// The inputs as typed, blanks already removed.
struct TEnrolInput {
    QString CompanyName;
    QString Postcode;
    QString Fax;
    QString Phone;
    QString Address;
    QString UserId;
    QString UserName;
    QString Password;
};

// The room card's default columns: for general estates ("住户名称") or for leased ones
// ("租户名称"); None writes no columns.
enum class TRoomFieldVariant { None, General, Lease };

// Which step failed; each has its own message for the user. Catalogue is the commit
// itself when it fails, or, with Ok set, a catalogue left incomplete.
enum class TEnrolStage { Company, User, Rights, RoomFields, Catalogue };

// The message the user sees when that step failed.
QString EnrolFailureText(TEnrolStage stage);

struct TEnrolResult {
    bool Ok = false;
    TEnrolStage FailedAt = TEnrolStage::Company;
    // With Ok: a catalogue row could not be written; the rows before it were.
    bool CatalogueIncomplete = false;
    QString Detail; // the database's own text, for the log
};

// Told the number of catalogue rows written so far, after each one.
using TCatalogueProgress = std::function<void(int written)>;

// Runs every write in one transaction on the database. Values are bound parameters; the
// password is stored as its salted hash. Never throws for a database error: the result
// says which step failed, and nothing was written.
TEnrolResult RunEnrolment(zq::Database& db, const TEnrolInput& input, TRoomFieldVariant variant,
                          const TCatalogueProgress& progress = {});

// What a later folder redoes for an enrolled office, registered at start-up: called on the
// database before the enrolment writes anything, a step returns what to run once the
// enrolment has committed (the default templates laid out before it take the captions of
// the room card it writes). A step that throws after the commit leaves the enrolment
// committed and its result marked CatalogueIncomplete.
using TEnrolmentFollowUp = std::function<std::function<void()>(zq::Database& db)>;
struct EnrolmentFollowUpRegistrar {
    explicit EnrolmentFollowUpRegistrar(TEnrolmentFollowUp step);
};

// The 33 (group, program) pairs the first administrator gets every right in.
struct TProgramPair {
    int Group;
    int Program;
};
const std::vector<TProgramPair>& EnrolRightPairs();

// The catalogue rows of the print templates.
struct TCatalogueRow {
    QString PrintId;
    QString PrintIndex;
    QString PrintName;
    QString PrintType;
};
const std::vector<TCatalogueRow>& EnrolCatalogueRows();

// The default room columns of one variant, in the order they are written.
struct TRoomFieldRow {
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    int Width;
    int DisplayWidth;
    int Order;
};
std::vector<TRoomFieldRow> EnrolRoomFieldRows(TRoomFieldVariant variant);

// The per-user grid-layout tables the enrolment empties (those that exist).
const QStringList& EnrolPurgedTables();

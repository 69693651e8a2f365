/*
 * Renames a module by rewriting the names of its program rows in one transaction, then emits
 * Changed once. The rows are checked before the transaction starts, and the signal goes out only
 * after the commit. SetProgramName is the same path with a single row.
 */
#include "core/ProgramTitles.h"

#include "core/DbHelpers.h"
#include "core/TreeCodes.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"

namespace {

const QString DatabaseName = QStringLiteral("ZQRoomDataBase");

bool ToNumber(const QString& text, qint64* value)
{
    // Text that is no number leaves 0 in *value, as toLongLong returns 0 on failure.
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

TProgramTitles& TProgramTitles::Instance()
{
    static TProgramTitles titles;
    return titles;
}

bool SetProgramTitle(const QString& title, const std::vector<TProgramTitleRow>& rows)
{
    if (rows.empty()) return false;
    // The empty fallback makes a missing row look the same as an empty name, so one test refuses
    // both before anything is written.
    for (const TProgramTitleRow& row : rows)
        if (GetProgramName(row.Group, row.Program, QString()).isEmpty()) return false;
    try {
        zq::Transaction tx(zq::Database::ByName(DatabaseName));
        for (const TProgramTitleRow& row : rows) {
            qint64 group = 0, program = 0;
            ToNumber(row.Group, &group);
            ToNumber(row.Program, &program);
            zq::Params params;
            params.ParamByName(QStringLiteral("NAME")).SetAsString(title + row.Suffix);
            params.ParamByName(QStringLiteral("GROUP")).SetAsInteger(group);
            params.ParamByName(QStringLiteral("PROGRAM")).SetAsInteger(program);
            // Returning here skips the commit, so the transaction rolls back the rows already
            // updated in this loop.
            if (!ExecSqlFmt(DatabaseName,
                            QStringLiteral("UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = :NAME "
                                           "WHERE COMPOSE_ID = :GROUP AND PROGRAM_ID = :PROGRAM"),
                            params))
                return false;
        }
        tx.commit();
    } catch (const zq::DbError&) {
        // The commit itself failed: nothing was written.
        return false;
    }
    // The transaction has gone out of scope here, so directly connected slots do not run inside
    // it.
    emit TProgramTitles::Instance().Changed();
    return true;
}

bool SetProgramName(const QString& title, const QString& group, const QString& program, const QString& suffix)
{
    return SetProgramTitle(title, {{group, program, suffix}});
}

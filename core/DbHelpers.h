#pragma once

#include "core/Decimal.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Params.h"
#include "platform/db/Value.h"

#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace zq {
class Dataset;
}

// One-statement helpers on a database opened by name (the system's is
// "ZQRoomDataBase"). The plain forms run the text as it stands: a colon inside it (a time
// of day in a literal) is text, never a parameter. The "Fmt" forms take ":NAME"
// parameters and bind their values; no value is ever spliced into the text.

// True on success; false, with nothing shown, when the statement fails.
bool ExecSql(const QString& databaseName, const QString& sql);
bool ExecSqlFmt(const QString& databaseName, const QString& sql, const zq::Params& params);

// The open query; the caller owns it. A failure to open throws the database error and
// leaves no query behind. The "For" form gives the window the focus before it throws.
std::unique_ptr<zq::Dataset> OpenSqlQuery(const QString& databaseName, const QString& sql);
std::unique_ptr<zq::Dataset> OpenSqlQueryFor(const QString& databaseName, const QString& sql, QWidget* window);
std::unique_ptr<zq::Dataset> OpenSqlQueryFmt(const QString& databaseName, const QString& sql, const zq::Params& params);

// First column of the first row as text; empty text for no row or null. Errors throw.
QString QueryString(const QString& databaseName, const QString& sql);
QString QueryStringFmt(const QString& databaseName, const QString& sql, const zq::Params& params);

// First column of the first row read as an amount (MoneyTextToNumber); 0 for no row,
// null or text that is no number. Errors throw.
Decimal QueryNumber(const QString& databaseName, const QString& sql);
Decimal QueryNumberFmt(const QString& databaseName, const QString& sql, const zq::Params& params);

// The cells of the first row (one element for a one-column statement); empty for no row.
// Errors throw.
std::vector<zq::Value> QueryRowArray(const QString& databaseName, const QString& sql);
std::vector<zq::Value> QueryRowArrayFmt(const QString& databaseName, const QString& sql, const zq::Params& params);

// The physical folder of an engine alias, or empty text when it is unknown.
inline QString GetAliasPath(const QString& alias)
{
    return zq::GetAliasPath(alias);
}

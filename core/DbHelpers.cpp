/*
 * Runs one SQL statement per call on a database given by name, and returns either a success flag,
 * the open query, or values read from its first row. The public functions are thin wrappers over
 * the helpers in the unnamed namespace, which all build their query in MakeQuery. A null params
 * pointer marks the plain form there. No state is kept between calls.
 */
#include "core/DbHelpers.h"

#include "core/ForceFocus.h"
#include "core/MoneyText.h"
#include "platform/db/Dataset.h"

namespace {

std::unique_ptr<zq::Dataset> MakeQuery(const QString& databaseName, const QString& sql, const zq::Params* params)
{
    auto query = std::make_unique<zq::Dataset>();
    query->SetDatabaseName(databaseName);
    // Set before the text goes in, so the choice already holds when SetSQL takes it; the values
    // follow once the text is in place.
    query->ParamCheck = params != nullptr;
    query->SetSQL(sql);
    if (params)
        query->GetParams() = *params;
    return query;
}

// Catches failures of building the query as well as of running it, so the reason is lost to the
// caller.
bool Exec(const QString& databaseName, const QString& sql, const zq::Params* params)
{
    try {
        MakeQuery(databaseName, sql, params)->ExecSQL();
        return true;
    } catch (...) {
        // The caller decides what to tell the user.
        return false;
    }
}

std::unique_ptr<zq::Dataset> Open(const QString& databaseName, const QString& sql, const zq::Params* params,
                                  QWidget* window = nullptr)
{
    auto query = MakeQuery(databaseName, sql, params);
    try {
        query->Open();
    } catch (...) {
        if (window)
            ForceFocus(window);
        // A bare throw passes on the same exception object, so handlers can still choose by its
        // type.
        throw; // the query is freed on the way out
    }
    return query;
}

QString FirstText(const QString& databaseName, const QString& sql, const zq::Params* params)
{
    auto query = Open(databaseName, sql, params);
    // Tested before FieldAt(0), which needs a row and a column to read.
    if (query->IsEmpty() || query->FieldCount() == 0)
        return {};
    return query->FieldAt(0).AsString();
}

// The query closes over on return, so the cells are collected first. A row holding one null still
// gives one element, unlike no row.
std::vector<zq::Value> FirstRow(const QString& databaseName, const QString& sql, const zq::Params* params)
{
    auto query = Open(databaseName, sql, params);
    std::vector<zq::Value> row;
    if (query->IsEmpty())
        return row;
    for (int i = 0; i < query->FieldCount(); ++i)
        row.push_back(query->FieldAt(i).AsValue());
    return row;
}

} // namespace

bool ExecSql(const QString& databaseName, const QString& sql)
{
    return Exec(databaseName, sql, nullptr);
}

bool ExecSqlFmt(const QString& databaseName, const QString& sql, const zq::Params& params)
{
    // Even an empty list gives a non-null pointer, so parameter checking stays on.
    return Exec(databaseName, sql, &params);
}

std::unique_ptr<zq::Dataset> OpenSqlQuery(const QString& databaseName, const QString& sql)
{
    return Open(databaseName, sql, nullptr);
}

std::unique_ptr<zq::Dataset> OpenSqlQueryFor(const QString& databaseName, const QString& sql, QWidget* window)
{
    return Open(databaseName, sql, nullptr, window);
}

std::unique_ptr<zq::Dataset> OpenSqlQueryFmt(const QString& databaseName, const QString& sql, const zq::Params& params)
{
    return Open(databaseName, sql, &params);
}

QString QueryString(const QString& databaseName, const QString& sql)
{
    return FirstText(databaseName, sql, nullptr);
}

QString QueryStringFmt(const QString& databaseName, const QString& sql, const zq::Params& params)
{
    return FirstText(databaseName, sql, &params);
}

Decimal QueryNumber(const QString& databaseName, const QString& sql)
{
    // A failed statement throws before the conversion, so it is never mistaken for 0.
    return MoneyTextToNumber(FirstText(databaseName, sql, nullptr));
}

Decimal QueryNumberFmt(const QString& databaseName, const QString& sql, const zq::Params& params)
{
    return MoneyTextToNumber(FirstText(databaseName, sql, &params));
}

std::vector<zq::Value> QueryRowArray(const QString& databaseName, const QString& sql)
{
    return FirstRow(databaseName, sql, nullptr);
}

std::vector<zq::Value> QueryRowArrayFmt(const QString& databaseName, const QString& sql, const zq::Params& params)
{
    return FirstRow(databaseName, sql, &params);
}

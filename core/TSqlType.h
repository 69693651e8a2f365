#pragma once

// The SQL dialect of a query, controller or find dialog. Every window of this system
// uses urStandard: a column prefix is SUBSTRING(column FROM 1 FOR n).
enum TSqlType { urStandard, urSql_Server, urAccess };

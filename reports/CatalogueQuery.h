#pragma once

#include "core/TZQQuery.h"
#include "platform/db/UpdateSql.h"

// The catalogue query the designer and its template picker share: SYS_PRINT_NAME_TABLE
// with the SQL given, cached updates through `update` (a row is renamed by its PRINT_ID
// and keeps it), the check that refuses a PRINT_ID already catalogued ("报表模板记录编号重复"),
// new identifiers "BX" and the 12-character time stamp, and the edit stamps.
void PrepareCatalogueQuery(TZQQuery& query, zq::UpdateSql& update, const QString& sql);
// The insert rules of a new catalogue row: the identifier and the stamps of the editor.
void SetCatalogueInsertRules(TZQQuery& query);

#pragma once

#include "core/TZQQuery.h"
#include "platform/db/UpdateSql.h"

#include <QColor>
#include <QString>

// What the designer and its template picker take of the logged-on session: the date
// and user of their stamps, the input method of their text inputs, the colours of their
// inputs and one flag byte.
struct TSessionValues {
    QString DateText;
    QString ImeName;
    QString UserName;
    QColor BrowseColor;
    QColor FocusColor;
    QColor EditColor;
    quint8 Flag = 0;

    // The shell's current values.
    static TSessionValues Current();
};

// The catalogue query the designer and its template picker share: SYS_PRINT_NAME_TABLE
// with the SQL given, cached updates through `update` (a row is renamed by its PRINT_ID
// and keeps it), the check that refuses a PRINT_ID already catalogued ("报表模板记录编号重复"),
// new identifiers "BX" and the 12-character time stamp, and the edit stamps.
void PrepareCatalogueQuery(TZQQuery& query, zq::UpdateSql& update, const QString& sql);
// The insert rules of a new catalogue row: the identifier and the stamps of the editor.
void SetCatalogueInsertRules(TZQQuery& query);
// The session's user and date as the query's stamps, then the insert rules again.
void StampCatalogueQuery(TZQQuery& query, const TSessionValues& session);

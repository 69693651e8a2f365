#pragma once

// Header only: zq_test_support does not link the shell, whose enrolment lists the rows.

#include "platform/db/Database.h"
#include "platform/db/InstallSteps.h"
#include "shell/Enrolment.h"

namespace zqtest {

// The catalogue rows the enrolment writes, then what the installer lays out beside the
// tables (the default templates among it, under the folders the caller has set).
inline void InstallEnrolledCatalogue(zq::Database& db)
{
    for (const TCatalogueRow& r : EnrolCatalogueRows())
        db.Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                               "VALUES (:I, :N, :T, :P)"),
                {{QStringLiteral("I"), r.PrintIndex}, {QStringLiteral("N"), r.PrintName},
                 {QStringLiteral("T"), r.PrintType}, {QStringLiteral("P"), r.PrintId}});
    zq::RunInstallSteps(db);
}

} // namespace zqtest

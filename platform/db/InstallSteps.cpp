/*
 * Keeps the registered install steps in one list and runs them in turn.
 */
#include "platform/db/InstallSteps.h"

#include <vector>

namespace zq {

namespace {

std::vector<InstallStep>& steps()
{
    // Created at the first call, so registrars running during static initialisation find it ready.
    static std::vector<InstallStep> s;
    return s;
}

} // namespace

InstallStepRegistrar::InstallStepRegistrar(InstallStep step)
{
    steps().push_back(std::move(step));
}

QStringList RunInstallSteps(Database& db)
{
    QStringList lines;
    for (const InstallStep& step : steps()) lines += step(db);
    return lines;
}

} // namespace zq

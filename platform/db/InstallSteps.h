#pragma once

#include <QStringList>

#include <functional>

namespace zq {

class Database;

// What later folders lay out beside the tables when the installer runs (the default report
// templates): each registers a step at start-up, and the installer commands run them all on
// the database once its tables are laid out or brought up to date. A step adds what is
// missing and never replaces what is there, so it may run on every upgrade. It returns one
// line for each thing it laid out.
using InstallStep = std::function<QStringList(Database& db)>;

struct InstallStepRegistrar {
    explicit InstallStepRegistrar(InstallStep step);
};

// The steps in the order of registration; throws what a step throws.
QStringList RunInstallSteps(Database& db);

} // namespace zq

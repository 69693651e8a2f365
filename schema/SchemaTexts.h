#pragma once

#include <QStringList>

// The schema texts of the installed database, in file-name order.
QStringList SchemaTexts();
// The names of their files ("01-core.sql" …), in the same order.
QStringList SchemaFileNames();

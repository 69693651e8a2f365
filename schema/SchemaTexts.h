#pragma once

#include <QStringList>

// The schema texts of the installed database, in file-name order.
QStringList SchemaTexts();

#pragma once

#include "core/ColumnRules.h"

#include <vector>

// The printable fields a register hands to the template catalogue (TPrintFields, in core):
// the designer offers the captions of the flagged fields, and the report engine turns a
// caption typed in braces (master) or brackets (detail) into the code of that field of the
// data set registered under the alias. The catalogue and the engine keep them by value.
using TPrintFieldList = std::vector<TPrintFields>;

#pragma once

#include <QString>

#include <vector>

// One printable field a register hands to the template catalogue: the designer offers the
// captions of the flagged fields, and the report engine turns a caption typed in braces
// (master) or brackets (detail) into the code of that field of the data set registered
// under the alias.
struct TPrintFields {
    QString FieldName;
    QString Caption;
    QString Alias;
    bool Master = false;
    bool Detail = false;
};
using TPrintFieldsArray = std::vector<TPrintFields>;

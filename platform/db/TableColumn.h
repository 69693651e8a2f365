#pragma once

#include <QString>

namespace zq {

// One column of a table as the database lays it out, in the schema's own words: the type
// is one of VARCHAR, CHAR, INTEGER, NUMERIC, DOUBLE, DATE, TIMESTAMP, TEXT, BLOB (a type
// the schema never writes keeps the engine's name, upper case); the size is the width of a
// text and the precision of a NUMERIC, 0 otherwise.
struct TableColumn {
    QString name; // upper case
    QString type;
    int size = 0;
    int scale = 0; // of a NUMERIC
    bool notNull = false;
};

// A declared type split into its name, upper case, and its numbers: "numeric(14, 2)" gives
// "NUMERIC", 14 and 2.
struct DeclaredParts {
    QString base;
    int first = 0;
    int second = 0;
};
DeclaredParts SplitDeclared(const QString& declared);

// A column of the declared type: "VARCHAR(20)", "NUMERIC(14,2)", "DOUBLE", or the
// engine's spelling of them ("character varying(20)", "double precision", "bytea").
TableColumn DescribeColumn(const QString& name, const QString& declared);

// The type as the schema writes it: "VARCHAR(20)", "NUMERIC(14,2)", "DATE".
QString DeclaredType(const TableColumn& column);

} // namespace zq

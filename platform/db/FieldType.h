#pragma once

namespace zq {

enum class FieldType {
    String,   // VARCHAR/CHAR with a declared size (CP936 width)
    Memo,     // TEXT
    Integer,  // INTEGER, SMALLINT, BIGINT
    Float,    // REAL, DOUBLE
    Numeric,  // NUMERIC/DECIMAL: held as exact decimal text
    Date,     // held as "YYYY-MM-DD"
    DateTime, // held as "YYYY-MM-DD hh:mm:ss"
    Boolean,
    Blob,
};

} // namespace zq

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <variant>

namespace zq {

// One database value: null, a 64-bit integer, a double, a text or a byte string.
// Parameters and single cells travel as a Value; rows are stored packed (see Dataset).
class Value {
public:
    enum class Type { Null, Int, Double, Text, Blob };

    Value() = default;
    Value(int v) : v_(qint64(v)) {}
    Value(qint64 v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* utf8) : v_(QString::fromUtf8(utf8)) {}
    static Value blob(const QByteArray& bytes) { Value v; v.v_ = bytes; return v; }

    Type type() const { return Type(v_.index()); }
    bool isNull() const { return v_.index() == 0; }

    qint64 toInt() const;
    double toDouble() const;
    // Text form: integers plainly, doubles by their shortest round-trip decimal text.
    QString toString() const;
    QByteArray toBlob() const;

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, qint64, double, QString, QByteArray> v_;
};

// The shortest decimal text that reads back as the same double ("0.1", "2.675", "100").
QString ShortestText(double d);

// The decimal a double stands for when it was worked out from decimals (a SUM() of REAL
// columns, a difference of two sums): at most 15 significant digits, as the old engine
// showed a float, and at most 8 decimals, the scale of every money and quantity column,
// in fixed notation without trailing zeros. 233.3 + 320.6 reads "553.9", 0.1 + 0.2 "0.3",
// a residue of 1e-17 "0". Values of 10^15 and more are whole numbers by then and read as
// ShortestText does.
QString FigureText(double d);

// Normalises a decimal text: no exponent, no trailing zeros, "-0" as "0".
QString CanonicalDecimal(const QString& text);

} // namespace zq

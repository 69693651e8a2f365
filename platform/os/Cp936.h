#pragma once

#include <QByteArray>
#include <QString>

namespace zq {

// CP936 bytes of a text. A character CP936 lacks is written in GB18030, which
// agrees with CP936 wherever CP936 has the character.
QByteArray ToCp936(const QString& text);
// The text of CP936 bytes; bytes that are not CP936 are read as GB18030 and,
// failing that, one character per byte.
QString FromCp936(const QByteArray& bytes);

} // namespace zq

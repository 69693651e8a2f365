#pragma once

#include <QByteArray>

namespace zq::sheet_detail {

// Cuts, in place, every run of character data of an XML text (between two tags, inside a
// CDATA section or a comment) that holds more than `keep` characters down to its first
// `keep`; a character or entity reference counts as one character. The XML stays well
// formed, and a parser then holds no more than `keep` characters of any one run, however
// long the runs of the file. Texts of `keep` characters or fewer are left as they are.
void CapTextRuns(QByteArray& xml, qsizetype keep);

} // namespace zq::sheet_detail

#pragma once

#include <QString>

namespace zqtest {

// The text of a PDF as pdftotext reads it, without blanks. The CJK font names some
// characters by the radicals of the same shape (户 as U+2F3E, 页 as U+2EDA): they are
// read back as the characters.
QString PdfText(const QString& path);

} // namespace zqtest

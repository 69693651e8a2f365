/*
 * Builds a workbook through libxlsxwriter, which writes the file in Close. The cell methods add to
 * the open sheet, and a write the library refuses sets failed_, so a later Close returns false.
 * Numbers that need fifteen digits are noted on the way and rewritten once the file exists.
 */
#include "platform/sheet/XlsxWriter.h"

#include <QFile>

#include <utility>

#include <xlsxwriter.h>

namespace zq {

XlsxWriter::XlsxWriter(const QString& path, const QString& sheetName) : path_(path)
{
    book_ = workbook_new(QFile::encodeName(path).constData());
    if (!book_) return;
    sheet_ = workbook_add_worksheet(book_, SheetName(sheetName).toUtf8().constData());
    text_ = workbook_add_format(book_);
    // 49 is the built-in text format "@".
    if (text_) format_set_num_format_index(text_, 49);
}

XlsxWriter::~XlsxWriter()
{
    if (book_) Close();
}

bool XlsxWriter::WriteText(int row, int column, const QString& text, bool asText)
{
    if (!sheet_ || row < 0 || column < 0) return false;
    const lxw_error e = worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                                               asText ? text_ : nullptr);
    if (e != LXW_NO_ERROR) failed_ = true;
    return e == LXW_NO_ERROR;
}

bool XlsxWriter::WriteNumber(int row, int column, double value)
{
    if (!sheet_ || row < 0 || column < 0) return false;
    const lxw_error e = worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value, nullptr);
    if (e != LXW_NO_ERROR) failed_ = true;
    else if (sheet_detail::NeedsFifteenDigits(value)) longNumbers_.push_back({row, column, value});
    return e == LXW_NO_ERROR;
}

bool XlsxWriter::Close()
{
    if (!book_) return false;
    // The library writes the whole package here; it removes its temporary files itself.
    const lxw_error e = workbook_close(book_);
    // workbook_close frees the workbook with its sheet and formats, even when it fails, so all
    // three pointers go: a second Close returns false and the destructor does not close again.
    book_ = nullptr;
    sheet_ = nullptr;
    text_ = nullptr;
    if (e != LXW_NO_ERROR || failed_) return false;
    return sheet_detail::WriteFifteenDigitNumbers(path_, std::exchange(longNumbers_, {}));
}

QString XlsxWriter::SheetName(const QString& wanted)
{
    QString name = wanted.trimmed();
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('\''))) name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\''))) name.chop(1);
    // The limit counts characters, as the spreadsheet does; a pair of surrogates stays whole.
    if (name.size() > 31) {
        // With 30 letters and then a surrogate pair, size is 32 and position 30 holds the high
        // half, so the cut moves to 30. A cut may also leave an apostrophe last, hence the second
        // trim.
        int cut = 31;
        if (name.at(cut - 1).isHighSurrogate()) --cut;
        name.truncate(cut);
    }
    while (name.endsWith(QLatin1Char('\''))) name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

} // namespace zq

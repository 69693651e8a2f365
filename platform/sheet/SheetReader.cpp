/*
 * Chooses a workbook reader by a file's first bytes and implements the cells, sheets and limits
 * the readers share. Cells come from the SheetCell factories, go by position into a SheetBuilder,
 * and leave through Take as a trimmed Sheet that is queried by row and column. Limits are checked
 * while cells arrive: Put and TextBudget::Add throw a ReadFailure through Fail, which becomes a
 * SheetResult only when the caller runs inside Guarded.
 */
#include "platform/sheet/SheetReader.h"

#include "platform/sheet/SheetBuilder.h"
#include "platform/sheet/XlsReader.h"
#include "platform/sheet/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zq {

SheetCell SheetCell::Text(const QString& text)
{
    SheetCell c;
    if (text.isEmpty()) return c;
    c.type = SheetCellType::Text;
    const QString whole = sheet_detail::WholeCharacters(text);
    // Decided after WholeCharacters, since a replaced half surrogate becomes U+FFFD and needs the
    // wide form. One character from U+0100 up widens the whole text: "Zoë" takes 3 bytes, "5 €"
    // takes 6.
    const bool narrow = std::all_of(whole.cbegin(), whole.cend(), [](QChar ch) { return ch.unicode() < 0x100; });
    if (narrow) {
        c.text_ = whole.toLatin1();
    } else {
        c.wide_ = true;
        // The size is in bytes, two per code unit, which is why TextLength and AsString halve it
        // for wide text.
        c.text_ = QByteArray(reinterpret_cast<const char*>(whole.utf16()), whole.size() * qsizetype(sizeof(char16_t)));
    }
    return c;
}

SheetCell SheetCell::Number(double value)
{
    SheetCell c;
    c.type = SheetCellType::Number;
    c.number = value;
    return c;
}

SheetCell SheetCell::Boolean(bool value)
{
    SheetCell c;
    c.type = SheetCellType::Boolean;
    c.number = value ? 1 : 0;
    return c;
}

SheetCell SheetCell::DateTime(const QDateTime& value, double serial, SheetDateKind kind)
{
    SheetCell c;
    c.type = SheetCellType::DateTime;
    c.dateTime = value;
    c.number = serial;
    c.dateKind = kind;
    return c;
}

QString SheetCell::AsString() const
{
    switch (type) {
    case SheetCellType::Empty: return QString();
    case SheetCellType::Text:
        return wide_ ? QString(reinterpret_cast<const QChar*>(text_.constData()), text_.size() / 2) : QString::fromLatin1(text_);
    case SheetCellType::Number: return NumberText(number);
    case SheetCellType::Boolean: return number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case SheetCellType::DateTime:
        switch (dateKind) {
        case SheetDateKind::Date: return dateTime.toString(QStringLiteral("yyyy-MM-dd"));
        case SheetDateKind::DateTime: return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case SheetDateKind::Time: return dateTime.toString(QStringLiteral("HH:mm:ss"));
        }
    }
    return QString();
}

int Sheet::ColumnCount() const
{
    size_t widest = 0;
    for (const SheetRow& r : rows) widest = std::max(widest, r.size());
    return int(widest);
}

const SheetCell& Sheet::Cell(int row, int column) const
{
    // Static because the method returns a reference, which must outlive the call.
    static const SheetCell empty;
    if (row < 0 || column < 0 || size_t(row) >= rows.size()) return empty;
    const SheetRow& r = rows[size_t(row)];
    return size_t(column) < r.size() ? r[size_t(column)] : empty;
}

QStringList Sheet::ColumnNames() const
{
    QStringList names;
    const int count = ColumnCount();
    for (int c = 0; c < count; ++c) {
        const SheetCell& header = Cell(0, c);
        // Rows below may be wider than the header; Cell gives an empty cell there too, so a third
        // column without a header is named "F3".
        names << (header.IsEmpty() ? QStringLiteral("F%1").arg(c + 1) : header.AsString());
    }
    return names;
}

SheetResult SheetResult::Failure(SheetError error, const QString& reason)
{
    SheetResult r;
    r.error = error;
    r.reason = reason;
    return r;
}

std::unique_ptr<SheetReader> SheetReaderFor(const QString& path)
{
    QByteArray head;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) head = f.read(8);
    if (head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))) return std::make_unique<XlsReader>();
    // The second signature is that of a zip archive with no entries. If the file could not be
    // opened, head is empty, matches nothing, and the extension decides.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) return std::make_unique<XlsxReader>();
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return std::make_unique<XlsxReader>();
    return std::make_unique<XlsReader>();
}

SheetResult ReadFirstSheet(const QString& path)
{
    return SheetReaderFor(path)->ReadFirstSheet(path);
}

namespace sheet_detail {

QString CellName(int row, int column)
{
    QString letters;
    // Letters count from 1 with no zero digit, hence the c - 1. Column 27 starts at c = 28: 27 %
    // 26 gives B, then c = 27 / 26 = 1 gives A, so "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

QString WholeCharacters(const QString& text)
{
    if (QStringView(text).isValidUtf16()) return text;
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        // Steps over the low half of a valid pair, which would otherwise be taken for a lone one.
        if (out.at(i).isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) ++i;
        else if (out.at(i).isSurrogate()) out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

void SheetBuilder::Put(int row, int column, SheetCell cell)
{
    if (row < 0 || column < 0) return;
    if (cell.type == SheetCellType::Text) {
        const qsizetype length = cell.TextLength();
        if (length > kMaxCellCharacters) {
            const QString name = CellName(row, column);
            Fail(SheetError::TextTooLong, QStringLiteral("cell %1 holds more than %2 characters").arg(name).arg(kMaxCellCharacters), name);
        }
        text_.Add(length, QStringLiteral("the sheet's cells"));
    }
    if (size_t(row) >= rows_.size()) {
        // An empty cell never grows the sheet, but inside the held range it still replaces an
        // earlier value.
        if (cell.IsEmpty()) return;
        rows_.resize(size_t(row) + 1);
    }
    SheetRow& r = rows_[size_t(row)];
    if (size_t(column) >= r.size()) {
        if (cell.IsEmpty()) return;
        // Counts only the cells the row gains, before they are allocated: a row of 3 reaching
        // column 9 adds 7.
        held_ += qint64(column) + 1 - qint64(r.size());
        if (held_ > kMaxCells)
            Fail(SheetError::TooLarge, QStringLiteral("the sheet holds more than %1 cells").arg(kMaxCells));
        r.resize(size_t(column) + 1);
    }
    r[size_t(column)] = std::move(cell);
}

Sheet SheetBuilder::Take(const QString& name)
{
    Sheet s;
    s.name = name;
    // Cells are trimmed before rows, because a row of only empty cells counts as empty once its
    // cells are gone.
    for (SheetRow& r : rows_)
        while (!r.empty() && r.back().IsEmpty()) r.pop_back();
    while (!rows_.empty() && rows_.back().empty()) rows_.pop_back();
    s.rows = std::move(rows_);
    // Resets the rows and both counters, so the next sheet built here starts with its full limits.
    rows_.clear();
    held_ = 0;
    text_ = {};
    return s;
}

void TextBudget::Add(qsizetype characters, const QString& what)
{
    held_ += characters;
    // Exactly kMaxSheetCharacters still passes.
    if (held_ > kMaxSheetCharacters)
        Fail(SheetError::TooMuchText, QStringLiteral("%1 hold more than %2 characters together").arg(what).arg(kMaxSheetCharacters));
}

} // namespace sheet_detail

} // namespace zq

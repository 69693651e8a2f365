#include "core/TextHelpers.h"

#include "platform/db/Dataset.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QStringList>

namespace {

QStringList ColumnTexts(zq::Dataset& dataset, const QString& column)
{
    QStringList items;
    zq::Field& field = dataset.FieldByName(column);
    for (dataset.First(); !dataset.Eof(); dataset.Next())
        items << field.AsString();
    return items;
}

// Stand-in byte for a character that CP936 writes in two bytes; both halves count as
// bytes of 0xA0 or above.
constexpr char Wide = '\xFF';

} // namespace

QString GetToken(const QString& text, const QString& separator, int n)
{
    if (separator.isEmpty())
        return n == -1 ? text : QString();
    QString rest = text;
    int cuts = 0;
    for (;;) {
        const qsizetype pos = rest.indexOf(separator);
        if (pos < 0)
            return n == -1 ? rest : QString();
        rest = rest.mid(pos + separator.size());
        if (++cuts == n) {
            const qsizetype next = rest.indexOf(separator);
            return next < 0 ? rest : rest.left(next);
        }
    }
}

QString GetPathFolder(const QString& path)
{
    const qsizetype last = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    if (last < 0 || last == path.size() - 1)
        return {};
    return path.left(last + 1);
}

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString GetTempFolder()
{
    QString folder = QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool IsLeadByteAt(const QByteArray& text, int n)
{
    const int limit = qMin<qsizetype>(n, text.size());
    int count = 0;
    for (int i = 0; i < limit; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0xA0)
            ++count;
    }
    return count % 2 == 1;
}

QString WrapText(const QString& text, int width)
{
    if (width <= 1)
        return text;
    // Work on the CP936 byte layout: ASCII as itself, any other character (a surrogate
    // pair counting as one) as two wide bytes, its text kept aside in order.
    QByteArray bytes;
    QStringList wide;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            bytes += static_cast<char>(c.unicode());
            continue;
        }
        qsizetype len = (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        wide << text.mid(i, len);
        i += len - 1;
        bytes += Wide;
        bytes += Wide;
    }
    // At every position that is a multiple of width + 1 the break goes before that byte
    // when it starts a double-byte character, before its first byte when it is the second,
    // and otherwise one byte earlier, unless that byte ends a double-byte character: then
    // the break stays before this byte, so no character is ever split.
    auto isWide = [&bytes](int n) { return bytes[n - 1] == Wide; }; // n counted from 1
    for (int i = 1; i <= bytes.size(); ++i) {
        if (i % (width + 1) != 0)
            continue;
        int before; // the byte (counted from 1) the break goes in front of
        if (IsLeadByteAt(bytes, i))
            before = i;
        else if (isWide(i) || !isWide(i - 1))
            before = i - 1;
        else
            before = i;
        bytes.insert(before - 1, "\r\n");
    }
    QString out;
    out.reserve(text.size() + bytes.size() / qMax(1, width) * 2);
    int next = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == Wide) {
            out += wide[next++];
            ++i;
        } else {
            out += QLatin1Char(bytes[i]);
        }
    }
    return out;
}

QString PadZeros(const QString& text, int width)
{
    if (width <= 0)
        return {};
    if (width <= text.size())
        return text.right(width);
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

void FillItemsFromColumn(QComboBox& box, zq::Dataset& dataset, const QString& column)
{
    const QStringList items = ColumnTexts(dataset, column);
    box.clear();
    box.addItems(items);
}

void FillItemsFromColumn(QListWidget& list, zq::Dataset& dataset, const QString& column)
{
    const QStringList items = ColumnTexts(dataset, column);
    list.clear();
    list.addItems(items);
}

/*
 * Unpacks a workbook with libzip and walks its XML with a stream reader, so a test sees the stored
 * parts and not what the writer believes it wrote. readXlsx fetches four parts through zipEntry,
 * closes the archive, and then works on the copies in memory. Shared strings and styles are read
 * before the sheet, because a cell names both only by index. A test checks ok first and then looks
 * cells up by reference.
 */
#pragma once

// Reads back what a test wrote into an .xlsx file: the first sheet's name, its cells as
// texts (shared, inline and numbers alike), and which cells carry the text format.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

namespace sheettest {

struct Cell {
    QString text;
    bool number = false;
    bool textFormat = false;
};

struct ReadBack {
    bool ok = false;
    QString sheetName;
    QMap<QString, Cell> cells; // by reference, "A1"

    // A reference the sheet lacks gives an empty text, just as a blank cell does; cells.contains
    // tells the two apart.
    QString at(const QString& ref) const { return cells.value(ref).text; }
    // Every text in the sheet, to look for what must not be there.
    QStringList allTexts() const
    {
        QStringList out;
        for (const Cell& c : cells) out << c.text;
        return out;
    }
};

// Gives the entry unpacked, st.size being its length before compression. A short read gives an
// empty array, never a part cut short, so the caller can't tell a missing entry from an empty one.
inline QByteArray zipEntry(zip_t* z, const char* name)
{
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0) return {};
    zip_file_t* f = zip_fopen(z, name, 0);
    if (!f) return {};
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size) ? data : QByteArray();
}

inline ReadBack readXlsx(const QString& path)
{
    ReadBack out;
    int error = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!z) return out;
    const QByteArray book = zipEntry(z, "xl/workbook.xml");
    const QByteArray shared = zipEntry(z, "xl/sharedStrings.xml");
    const QByteArray styles = zipEntry(z, "xl/styles.xml");
    const QByteArray sheet = zipEntry(z, "xl/worksheets/sheet1.xml");
    zip_close(z);
    // Shared strings and styles may be absent: their loops then end at once and leave empty lists.
    if (book.isEmpty() || sheet.isEmpty()) return out;

    for (QXmlStreamReader x(book); !x.atEnd();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet" && out.sheetName.isEmpty())
            out.sheetName = x.attributes().value(QLatin1String("name")).toString();

    QStringList strings;
    QString current;
    bool inSi = false;
    for (QXmlStreamReader x(shared); !x.atEnd();) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"si") {
            inSi = true;
            current.clear();
        } else if (x.isStartElement() && x.name() == u"t" && inSi) {
            // A formatted string is split into several runs, each with its own t, so the pieces
            // are joined until si ends.
            current += x.readElementText();
        } else if (x.isEndElement() && x.name() == u"si") {
            inSi = false;
            strings << current;
        }
    }

    // Style index -> number format id; 49 is the built-in text format "@".
    QList<int> formats;
    bool inXfs = false;
    for (QXmlStreamReader x(styles); !x.atEnd();) {
        x.readNext();
        // Styles hold xf elements outside cellXfs too; counting those would shift the indexes that
        // cells refer to.
        if (x.isStartElement() && x.name() == u"cellXfs") inXfs = true;
        else if (x.isEndElement() && x.name() == u"cellXfs") inXfs = false;
        else if (inXfs && x.isStartElement() && x.name() == u"xf")
            formats << x.attributes().value(QLatin1String("numFmtId")).toInt();
    }

    // Set at a c element and needed by the v or t events after it, so they outlive one pass of the
    // loop.
    QString ref, type;
    int style = 0;
    for (QXmlStreamReader x(sheet); !x.atEnd();) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
            style = x.attributes().value(QLatin1String("s")).toInt();
            Cell c;
            c.number = type.isEmpty() || type == u"n";
            c.textFormat = style >= 0 && style < formats.size() && formats[style] == 49;
            out.cells[ref] = c;
        } else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            // For type "s" the v element holds an index into strings, and one out of range gives
            // an empty text.
            out.cells[ref].text = type == u"s" ? strings.value(v.toInt()) : v;
        } else if (x.isStartElement() && x.name() == u"t" && type == u"inlineStr") {
            out.cells[ref].text += x.readElementText();
        }
    }
    out.ok = true;
    return out;
}

} // namespace sheettest

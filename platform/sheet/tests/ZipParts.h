/*
 * Moves whole packages between disk and a map from entry name to unpacked bytes. A test either
 * builds the map with WorkbookParts or loads a fixture with ReadZipParts, changes entries, and
 * packs the result with WriteZipParts. The map sorts by name, so a repacked archive has its
 * entries in that order and not in the fixture's. Nothing here checks the XML, which lets a test
 * pack a broken part on purpose.
 */
#pragma once

// Builds and takes apart zip packages for the reader tests: a crafted workbook from its
// parts, or a fixture's parts to change and pack again.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

#include <zip.h>

namespace sheettest {

using Parts = QMap<QString, QByteArray>;

inline bool WriteZipParts(const QString& path, const Parts& parts)
{
    // The old file goes first, so a failure before zip_close can't leave an earlier package there
    // to be mistaken for the new one; libzip writes the target only when closing.
    QFile::remove(path);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        // libzip keeps the buffer until zip_close, so it gets a copy it frees itself.
        void* copy = nullptr;
        if (!it.value().isEmpty()) {
            copy = malloc(size_t(it.value().size()));
            memcpy(copy, it.value().constData(), size_t(it.value().size()));
        }
        // An empty part is passed as a null buffer of length 0 and still becomes an entry. The
        // last argument tells libzip to free the copy.
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(it.value().size()), copy ? 1 : 0);
        if (!src || zip_file_add(z, it.key().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive owns a source only once zip_file_add has succeeded; until then it must
            // be freed here.
            if (src) zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// Gives an empty map when the archive can't be opened and passes over entries that can't be looked
// up or opened. Of two entries with the same name the later one stays.
inline Parts ReadZipParts(const QString& path)
{
    Parts parts;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z) return parts;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) continue;
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f) continue;
        QByteArray data(qsizetype(st.size), '\0');
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        parts.insert(QString::fromUtf8(st.name), data);
    }
    zip_close(z);
    return parts;
}

// The parts of the smallest workbook with one worksheet, whose sheet XML, shared
// strings and styles a test gives (an empty text leaves that part out).
inline Parts WorkbookParts(const QByteArray& sheetData, const QByteArray& sharedStrings = {},
                           const QByteArray& styles = {}, const QByteArray& workbookPr = {})
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    Parts p;
    p["[Content_Types].xml"] = "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    // The chain a reader follows starts here: this leads to the workbook, whose sheet names rId1,
    // which the workbook's own relationships resolve to sheet1.xml. The ids on both sides must
    // agree.
    p["_rels/.rels"] = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    p["xl/workbook.xml"] = "<?xml version=\"1.0\"?><workbook " + ns + ">" + workbookPr +
                           "<sheets><sheet name=\"房间\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!sharedStrings.isEmpty()) {
        rels += "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        p["xl/sharedStrings.xml"] = "<?xml version=\"1.0\"?><sst " + ns + ">" + sharedStrings + "</sst>";
    }
    if (!styles.isEmpty()) {
        // This target is absolute, while the others in this part are relative to xl/, so a reader
        // has to cope with both forms.
        rels += "<Relationship Id=\"rId3\" Type=\"" + rel + "styles\" Target=\"/xl/styles.xml\"/>";
        p["xl/styles.xml"] = "<?xml version=\"1.0\"?><styleSheet " + ns + ">" + styles + "</styleSheet>";
    }
    p["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    // The text goes in unescaped: the caller passes finished row elements.
    p["xl/worksheets/sheet1.xml"] = "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + sheetData + "</sheetData></worksheet>";
    return p;
}

} // namespace sheettest

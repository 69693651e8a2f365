/*
 * Finds the first worksheet of a zip package and turns its XML into a Sheet. Package opens the
 * archive and hands out the inflated bytes of single parts. ReadWorkbook follows the relationships
 * from the package root to the main part and from there to the sheet, the shared strings and the
 * styles. Strings and styles are loaded before the sheet, because its cells name both by index.
 * SheetPartReader then walks the rows and puts typed cells into a SheetBuilder. The XML of each
 * part is parsed through PartXml, and problems are raised with Fail inside the Guarded call of
 * ReadFirstSheet.
 */
#include "platform/sheet/XlsxReader.h"

#include "platform/sheet/SheetBuilder.h"
#include "platform/sheet/XmlTextRuns.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

namespace zq {

using namespace sheet_detail;

namespace {

// No part of a workbook of rooms comes near this; a part that claims more is refused
// before it is inflated.
constexpr zip_uint64_t kMaxPartBytes = 256u << 20;
// Row numbers in the file run from 1 to 1048576; the rows handed on are counted from 0.
constexpr int kMaxRows = 1 << 20;
// 16384 columns, the last of them XFD: 24 * 676 + 6 * 26 + 4.
constexpr int kMaxColumns = 1 << 14;

// What a run of text of a part keeps: enough to show a cell longer than a spreadsheet
// program allows, even if every character were written as a seven-character escape.
constexpr qsizetype kKeptCharacters = 7 * (qsizetype(kMaxCellCharacters) + 1);

struct ZipCloser {
    // zip_discard drops the archive without trying to write anything back, which suits a package
    // opened read-only.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

struct Relationship {
    QString type;
    QString target; // the part's name in the package, without a leading "/"
};

// Compares only the last segment of the type's URI, because the strict and the transitional form
// of the format use different prefixes. The slash is part of the comparison, so a longer word that
// merely ends in `last` does not match.
bool TypeIs(const QString& type, QLatin1String last) { return type.endsWith(QLatin1Char('/') + last); }

// Keeps the trailing slash, so that a relative target can be appended directly: "xl/workbook.xml"
// gives "xl/", a name without a folder gives an empty string.
QString PartFolder(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty part stands for the package
// itself and gives "_rels/.rels".
QString RelsOf(const QString& part)
{
    return PartFolder(part) + QStringLiteral("_rels/") + part.mid(part.lastIndexOf(QLatin1Char('/')) + 1) +
           QStringLiteral(".rels");
}

// A target with a leading slash counts from the package root, any other from the folder of the
// part that names it. With the folder "xl/", "styles.xml" and "/xl/styles.xml" both give
// "xl/styles.xml". Steps that would climb above the root are dropped: "../../a.xml" gives "a.xml".
QString ResolveTarget(const QString& folder, const QString& target)
{
    const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folder + target;
    QString clean = QDir::cleanPath(joined);
    while (clean.startsWith(QLatin1String("../"))) clean.remove(0, 3);
    return clean;
}

// Text of the spreadsheet's XML strings: characters XML cannot carry are written _xHHHH_.
QString DecodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape is seven characters long, so its closing underscore is at i + 6. What does not
        // fit the pattern is copied as it stands.
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x') &&
            text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                // Each escape is one UTF-16 unit. Decoding goes on behind it and never over its
                // result, so "_x005F_x000D_" becomes the literal text "_x000D_": the first escape
                // gives the underscore, and the "x000D_" left over no longer starts with one.
                out += QChar(char16_t(code));
                // Six here and one from the loop step past the seven characters.
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

QString XmlProblem(const QString& part, const QXmlStreamReader& x)
{
    return QStringLiteral("the part %1 is broken at line %2: %3").arg(part).arg(x.lineNumber()).arg(x.errorString());
}

// Owns the open archive. The constructor either leaves zip_ set or raises a failure, so the other
// methods use it without a check.
class Package {
public:
    explicit Package(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        int code = 0;
        zip_.reset(zip_open(name.constData(), ZIP_RDONLY, &code));
        if (zip_) return;
        // libzip gives this code both for a foreign file and for a zip whose directory, kept at
        // the end, is lost. The signature at the start tells them apart: a workbook cut off
        // halfway still begins with it and is reported as damaged.
        if (code == ZIP_ER_NOZIP) {
            QFile f(path);
            const bool zipStart = f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
            if (zipStart)
                Fail(SheetError::Damaged, QStringLiteral("the zip package is cut short or broken: its directory is missing"));
            Fail(SheetError::NotWorkbook, QStringLiteral("the file is not a zip package, so no .xlsx workbook"));
        }
        // These codes concern access to the file or memory, not its content; the codes left over
        // are reported as damage.
        if (code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_NOENT || code == ZIP_ER_MEMORY)
            Fail(SheetError::CannotOpen, QStringLiteral("the file cannot be read: %1").arg(ErrorText(code)));
        Fail(SheetError::Damaged, QStringLiteral("the zip package is broken: %1").arg(ErrorText(code)));
    }

    bool Has(const QString& part) const { return Locate(part) >= 0; }

    // The part's bytes; raises the failure of a part that is missing, too large,
    // locked or broken.
    QByteArray Read(const QString& part) const
    {
        const zip_int64_t index = Locate(part);
        if (index < 0) Fail(SheetError::Damaged, QStringLiteral("the package lacks its part %1").arg(part));
        zip_stat_t st;
        zip_stat_init(&st);
        // A field of the stat structure means something only when its flag is set in `valid`, and
        // all the limits below rest on the size.
        if (zip_stat_index(zip_.get(), zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            Fail(SheetError::Damaged, QStringLiteral("the part %1 cannot be examined").arg(part));
        // Tested before the part is opened, so that a locked package is reported as such; the
        // codes checked after a failed zip_fopen_index cover locks that show only there.
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            Fail(SheetError::PasswordProtected, QStringLiteral("the package is locked by a password"));
        if (st.size > kMaxPartBytes)
            Fail(SheetError::TooLarge, QStringLiteral("the part %1 holds more than %2 MiB").arg(part).arg(kMaxPartBytes >> 20));
        zip_file_t* file = zip_fopen_index(zip_.get(), zip_uint64_t(index), 0);
        if (!file) {
            const int code = zip_error_code_zip(zip_get_error(zip_.get()));
            if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
                Fail(SheetError::PasswordProtected, QStringLiteral("the package is locked by a password"));
            Fail(SheetError::Damaged, QStringLiteral("the part %1 cannot be opened: %2").arg(part, ErrorText(code)));
        }
        // Read in pieces, so that a stated size nothing backs costs no memory up front;
        // reading on past it is what tells a part that inflates to more than it claims,
        // and libzip checks the checksum once the end is reached.
        QByteArray data;
        data.reserve(qsizetype(std::min<zip_uint64_t>(st.size, 1u << 20)));
        char piece[1 << 16];
        zip_int64_t n = 0;
        // A piece that would exceed the stated size is not appended and ends the loop with n > 0.
        // With 100 bytes stated, a part of 150 stops with n = 150 ("more"), a part of 60 stops
        // with n = 0 and 60 bytes held ("less"). A negative n is an error of the library.
        while ((n = zip_fread(file, piece, sizeof piece)) > 0 && zip_uint64_t(data.size()) + zip_uint64_t(n) <= st.size)
            data.append(piece, qsizetype(n));
        const bool exact = n == 0 && zip_uint64_t(data.size()) == st.size;
        // The error text belongs to `file`, so it has to be copied before zip_fclose; the close in
        // turn comes before Fail, so that raising the failure leaves no open handle.
        const QString problem = n > 0    ? QStringLiteral("it holds more than it states")
                                : n == 0 ? QStringLiteral("it holds less than it states")
                                         : QString::fromUtf8(zip_file_strerror(file));
        zip_fclose(file);
        if (!exact) Fail(SheetError::Damaged, QStringLiteral("the part %1 is broken: %2").arg(part, problem));
        return data;
    }

private:
    // Gives the part's index, or -1 when the package has no such part. Case is ignored, since part
    // names in these packages are equal regardless of it.
    zip_int64_t Locate(const QString& part) const
    {
        return zip_name_locate(zip_.get(), part.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    }

    static QString ErrorText(int code)
    {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        // Copied before zip_error_fini, which may free the string.
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return text;
    }

    Zip zip_;
};

// A part's XML to parse: its runs of text cut to what the cells may hold, read through a
// device so that the parser decodes a piece at a time. A part then costs its inflated
// bytes and little more, however long its texts.
class PartXml {
public:
    explicit PartXml(QByteArray bytes) : bytes_(std::move(bytes)), device_(&bytes_)
    {
        // The cut works in place on the bytes the device points to, so it has to be done before
        // the device is opened and the parser starts to read.
        CapTextRuns(bytes_, kKeptCharacters);
        device_.open(QIODevice::ReadOnly);
        reader_.setDevice(&device_);
    }
    QXmlStreamReader& reader() { return reader_; }

private:
    // The order of these members matters: the device points to the bytes and the reader to the
    // device, so each is built after what it uses and destroyed before it.
    QByteArray bytes_;
    QBuffer device_;
    QXmlStreamReader reader_;
};

// The relationships of `part` by their id, with targets resolved against the folder of `part`, not
// the "_rels" folder. A part without a relationships file simply has none; the caller decides
// whether that is a failure.
QHash<QString, Relationship> ReadRelationships(const Package& package, const QString& part)
{
    QHash<QString, Relationship> rels;
    const QString relsPart = RelsOf(part);
    if (!package.Has(relsPart)) return rels;
    const QString folder = PartFolder(part);
    PartXml xml(package.Read(relsPart));
    QXmlStreamReader& x = xml.reader();
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"Relationship") continue;
        const QXmlStreamAttributes a = x.attributes();
        // An external target lies outside the package and would otherwise be resolved to a part
        // name.
        if (a.value(QLatin1String("TargetMode")) == u"External") continue;
        rels.insert(a.value(QLatin1String("Id")).toString(),
                    {a.value(QLatin1String("Type")).toString(),
                     ResolveTarget(folder, a.value(QLatin1String("Target")).toString())});
    }
    // atEnd() is also true after a parse error, so the loop ends quietly on broken XML. Without
    // this check a part cut short would pass for a shorter one; the other parse loops need theirs
    // for the same reason.
    if (x.hasError()) Fail(SheetError::Damaged, XmlProblem(relsPart, x));
    return rels;
}

// An empty stringsPart or stylesPart means that the workbook names none, which is allowed;
// ReadWorkbook does not return with an empty sheetPart.
struct Workbook {
    QString sheetName;
    QString sheetPart;
    QString stringsPart;
    QString stylesPart;
    bool date1904 = false;
};

// A missing attribute arrives as an empty text and counts as false, as does any unknown word.
// MakeCell therefore checks a boolean cell's text before it calls this.
bool TrueText(QStringView v) { return v == u"1" || v == u"true"; }

Workbook ReadWorkbook(const Package& package)
{
    QString bookPart;
    for (const Relationship& r : ReadRelationships(package, QString()))
        if (TypeIs(r.type, QLatin1String("officeDocument"))) bookPart = r.target;
    // A package whose root relationships name no main part is still read when it has one under the
    // customary name.
    if (bookPart.isEmpty() && package.Has(QStringLiteral("xl/workbook.xml"))) bookPart = QStringLiteral("xl/workbook.xml");
    if (bookPart.isEmpty() || !package.Has(bookPart))
        Fail(SheetError::NotWorkbook, QStringLiteral("the zip package holds no workbook"));

    const QHash<QString, Relationship> rels = ReadRelationships(package, bookPart);
    Workbook book;
    for (const Relationship& r : rels) {
        if (TypeIs(r.type, QLatin1String("sharedStrings"))) book.stringsPart = r.target;
        else if (TypeIs(r.type, QLatin1String("styles"))) book.stylesPart = r.target;
    }

    PartXml xml(package.Read(bookPart));
    QXmlStreamReader& x = xml.reader();
    bool root = true;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        // Other office documents are zip packages with an "officeDocument" relationship too, so
        // the first element of the main part decides whether it is a workbook.
        if (root && x.name() != u"workbook")
            Fail(SheetError::NotWorkbook, QStringLiteral("the package's main part is no workbook"));
        root = false;
        if (x.name() == u"workbookPr") {
            book.date1904 = TrueText(x.attributes().value(QLatin1String("date1904")));
        } else if (x.name() == u"sheet" && book.sheetPart.isEmpty()) {
            QString id;
            // The relationship id is recognised by having a namespace, whatever prefix the file
            // gives it; a plain "id" attribute is not taken.
            for (const QXmlStreamAttribute& a : x.attributes())
                if (a.name() == u"id" && !a.namespaceUri().isEmpty()) id = a.value().toString();
            const auto r = rels.constFind(id);
            // A chart sheet has no cells: the first sheet read is the first worksheet.
            if (r != rels.cend() && TypeIs(r->type, QLatin1String("worksheet"))) {
                book.sheetPart = r->target;
                book.sheetName = x.attributes().value(QLatin1String("name")).toString();
            }
        }
    }
    if (x.hasError()) Fail(SheetError::Damaged, XmlProblem(bookPart, x));
    if (book.sheetPart.isEmpty()) Fail(SheetError::Damaged, QStringLiteral("the workbook names no worksheet"));
    return book;
}

// The text of an <si> or <is> element: its own <t> and the <t> of its runs, without
// the phonetic guide of East Asian texts.
QString ReadRichText(QXmlStreamReader& x)
{
    QString text;
    // Copied, because the view that name() returns does not outlast the next readNext().
    const QString end = x.name().toString();
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::EndElement && x.name() == end) break;
        if (token != QXmlStreamReader::StartElement) continue;
        // Skipped as a whole, or the <t> inside the guide would be added to the text.
        if (x.name() == u"rPh") x.skipCurrentElement();
        else if (x.name() == u"t") text += x.readElementText();
    }
    return DecodeEscapes(text);
}

// The shared strings as the cells that name them hold them: compact, each held once
// however many cells name it.
std::vector<SheetCell> ReadSharedStrings(const Package& package, const QString& part)
{
    std::vector<SheetCell> strings;
    if (part.isEmpty() || !package.Has(part)) return strings;
    PartXml xml(package.Read(part));
    QXmlStreamReader& x = xml.reader();
    TextBudget budget;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"si") continue;
        const QString text = ReadRichText(x);
        budget.Add(text.size(), QStringLiteral("the workbook's shared strings"));
        if (qint64(strings.size()) >= SheetBuilder::kMaxCells)
            Fail(SheetError::TooLarge, QStringLiteral("the workbook holds more than %1 shared strings").arg(SheetBuilder::kMaxCells));
        // Empty strings are kept as well: cells name a string by its position, so leaving one out
        // would shift all that follow.
        strings.push_back(SheetCell::Text(text));
    }
    if (x.hasError()) Fail(SheetError::Damaged, XmlProblem(part, x));
    return strings;
}

// Leads from a cell's style to its kind of date in two steps. A cell with style 2 takes
// formatOfStyle[2], say 164, and then codes[164], say "dd.mm.yyyy"; DateKindOfFormat judges the
// pair. An id without a code in the file, as built-in formats usually are, is passed on with an
// empty code.
struct Styles {
    QList<int> formatOfStyle;      // cellXfs, in order: the number format id
    QHash<int, QString> codes;     // the file's own format codes by id

    std::optional<SheetDateKind> DateKind(int style) const
    {
        // A style the file does not define gives no date kind, so the cell's number stays a number
        // instead of failing the sheet.
        if (style < 0 || style >= formatOfStyle.size()) return std::nullopt;
        const int id = formatOfStyle.at(style);
        return DateKindOfFormat(id, codes.value(id));
    }
};

Styles ReadStyles(const Package& package, const QString& part)
{
    Styles styles;
    if (part.isEmpty() || !package.Has(part)) return styles;
    PartXml xml(package.Read(part));
    QXmlStreamReader& x = xml.reader();
    // <xf> elements also stand in <cellStyleXfs>, but cells index only those of <cellXfs>.
    // Counting both would shift each style index.
    bool inCellXfs = false;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::EndElement && x.name() == u"cellXfs") inCellXfs = false;
        if (token != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (x.name() == u"numFmt") {
            const QXmlStreamAttributes a = x.attributes();
            styles.codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (x.name() == u"xf" && inCellXfs) {
            // A missing numFmtId is stored as 0 and not skipped, which keeps the list in step with
            // the style indexes.
            styles.formatOfStyle << x.attributes().value(QLatin1String("numFmtId")).toInt();
            x.skipCurrentElement();
        }
    }
    if (x.hasError()) Fail(SheetError::Damaged, XmlProblem(part, x));
    return styles;
}

// "B3" → row 2, column 1; false for anything that is not a cell reference in range.
bool ParseReference(QStringView ref, int* row, int* column)
{
    // Letters are digits of base 26 with A as 1, so "AB12" gives 1 * 26 + 2 = 28, column 27, and
    // row 11. The loop stops once c passes the limit, so a long run of letters cannot overflow.
    // "XFD" is the last column accepted. The outputs are written only on success.
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z' && c <= kMaxColumns) c = c * 26 + (ref[i++].unicode() - u'A' + 1);
    if (i == 0 || c > kMaxColumns) return false;
    // toLongLong alone would accept a sign or a space, as in "B+3"; the first character after the
    // letters has to be a digit.
    if (i == ref.size() || !ref[i].isDigit()) return false;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (!ok || r < 1 || r > kMaxRows) return false;
    *row = int(r - 1);
    *column = int(c - 1);
    return true;
}

// Keeps references to the workbook, strings and styles, which have to outlive it. The cells gather
// in cells_ until Read takes them out as a Sheet.
class SheetPartReader {
public:
    SheetPartReader(const Workbook& book, const std::vector<SheetCell>& strings, const Styles& styles)
        : book_(book), strings_(strings), styles_(styles)
    {
    }

    Sheet Read(QByteArray bytes)
    {
        PartXml xml(std::move(bytes));
        QXmlStreamReader& x = xml.reader();
        // Row and cell references may be left out of the file; position then follows from the
        // element before. Starting at -1 puts a first row without a number at row 0.
        int row = -1, nextColumn = 0;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (x.name() == u"row") {
                const QStringView r = x.attributes().value(QLatin1String("r"));
                if (r.isEmpty()) {
                    // After a row numbered 5 (index 4), a row without a number gets index 5.
                    ++row;
                } else {
                    bool ok = false;
                    const int n = r.toInt(&ok);
                    if (!ok || n < 1 || n > kMaxRows)
                        Fail(SheetError::Damaged, QStringLiteral("the sheet has a row numbered \"%1\"").arg(r));
                    row = n - 1;
                }
                nextColumn = 0;
            } else if (x.name() == u"c") {
                // A cell ahead of any <row> is put in row 0 instead of row -1.
                ReadCell(x, std::max(row, 0), nextColumn);
            }
        }
        if (x.hasError()) Fail(SheetError::Damaged, XmlProblem(book_.sheetPart, x));
        return cells_.Take(book_.sheetName);
    }

private:
    // `row` is a copy, so a reference that names another row moves this cell only, while
    // nextColumn goes back to the caller: after "C4", a cell without a reference lands in column
    // 3.
    void ReadCell(QXmlStreamReader& x, int row, int& nextColumn)
    {
        const QXmlStreamAttributes a = x.attributes();
        int column = nextColumn;
        const QStringView ref = a.value(QLatin1String("r"));
        if (!ref.isEmpty() && !ParseReference(ref, &row, &column))
            Fail(SheetError::Damaged, QStringLiteral("the sheet has a cell named \"%1\"").arg(ref));
        // Matters for cells without a reference, which are counted on from the one before;
        // ParseReference already keeps named ones in range.
        if (column >= kMaxColumns) Fail(SheetError::Damaged, QStringLiteral("the sheet has a row wider than a sheet"));
        nextColumn = column + 1;
        const QString type = a.value(QLatin1String("t")).toString();
        // Without an "s" attribute this is 0, the first style.
        const int style = a.value(QLatin1String("s")).toInt();

        QString value, inlineText;
        bool hasValue = false;
        while (!x.atEnd()) {
            const auto token = x.readNext();
            if (token == QXmlStreamReader::EndElement && x.name() == u"c") break;
            if (token != QXmlStreamReader::StartElement) continue;
            if (x.name() == u"v") {
                value = x.readElementText();
                hasValue = true;
            } else if (x.name() == u"is") {
                inlineText = ReadRichText(x);
            } else {
                // Formulas are passed over here, so a formula cell is read by the result stored in
                // its <v>. Consuming each child whole also means that the next </c> is the cell's
                // own.
                x.skipCurrentElement();
            }
        }
        // A half-read cell is not stored; the loop in Read ends as well and reports the error.
        if (x.hasError()) return;
        cells_.Put(row, column, MakeCell(type, style, value, hasValue, inlineText, CellName(row, column)));
    }

    SheetCell MakeCell(const QString& type, int style, const QString& value, bool hasValue, const QString& inlineText,
                       const QString& name) const
    {
        // Comes before the test for a value, because an inline string has its text in <is> and no
        // <v>.
        if (type == u"inlineStr") return SheetCell::Text(inlineText);
        // Cells that hold a formula error such as #N/A are read as empty.
        if (!hasValue || type == u"e") return SheetCell();
        if (type == u"s") {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            // Indexes count from 0, so with three strings "2" is the last one accepted and "3" is
            // a failure. The strings were decoded when they were loaded, hence no DecodeEscapes
            // here.
            if (!ok || index < 0 || size_t(index) >= strings_.size())
                Fail(SheetError::Damaged, QStringLiteral("cell %1 names shared string \"%2\" of %3").arg(name, value).arg(strings_.size()));
            return strings_[size_t(index)];
        }
        if (type == u"str") return SheetCell::Text(DecodeEscapes(value));
        if (type == u"b") {
            const QString v = value.trimmed();
            if (v != u"0" && v != u"1" && v != u"true" && v != u"false")
                Fail(SheetError::Damaged, QStringLiteral("cell %1 holds \"%2\" for a boolean").arg(name, value));
            return SheetCell::Boolean(TrueText(v));
        }
        if (type == u"d") return IsoDateCell(style, value, name);
        // A cell without a type is a number, the same as "n".
        if (!type.isEmpty() && type != u"n")
            Fail(SheetError::Damaged, QStringLiteral("cell %1 has the unknown type \"%2\"").arg(name, type));
        if (value.trimmed().isEmpty()) return SheetCell();
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            Fail(SheetError::Damaged, QStringLiteral("cell %1 holds \"%2\" for a number").arg(name, value));
        // Dates are stored as plain serial numbers, and only the style marks them. A number with a
        // date format that DateTimeOfSerial cannot convert stays a number.
        if (const auto kind = styles_.DateKind(style))
            if (const auto dt = DateTimeOfSerial(number, book_.date1904)) return SheetCell::DateTime(*dt, number, *kind);
        return SheetCell::Number(number);
    }

    SheetCell IsoDateCell(int style, const QString& value, const QString& name) const
    {
        QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
        if (!dt.isValid()) dt = QDateTime(QDate::fromString(value.trimmed(), Qt::ISODate), QTime(0, 0));
        if (!dt.isValid()) Fail(SheetError::Damaged, QStringLiteral("cell %1 holds \"%2\" for a date").arg(name, value));
        // Keeps the clock time as written, labelled UTC, without converting an offset, and drops
        // fractions of a second: "2024-03-15T14:30:00.5+02:00" becomes 14:30:00.
        dt = QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second()), Qt::UTC);
        // The cell's format decides; without a date format, midnight is taken to mean a date
        // alone.
        const SheetDateKind kind =
            styles_.DateKind(style).value_or(dt.time() == QTime(0, 0) ? SheetDateKind::Date : SheetDateKind::DateTime);
        // Gives the cell the serial number that a date stored as a number would have. Noon on 15
        // March 2024 is 45366 days after 30 December 1899, so 45366.5; in the 1904 system 1
        // January 1904 is 0.
        const QDate base = book_.date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
        double serial = double(base.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        // The 1900 system counts a 29 February 1900 that never was, as serial 60. The base is set
        // for the days after it, so earlier ones are a day too high: 1 January 1900 is 2 days from
        // the base and becomes 1, 28 February becomes 59, and 1 March stays 61.
        if (!book_.date1904 && dt.date() < QDate(1900, 3, 1)) serial -= 1;
        return SheetCell::DateTime(dt, serial, kind);
    }

    const Workbook& book_;
    const std::vector<SheetCell>& strings_;
    const Styles& styles_;
    SheetBuilder cells_;
};

} // namespace

SheetResult XlsxReader::ReadFirstSheet(const QString& path) const
{
    return Guarded([&] {
        if (!QFileInfo::exists(path)) Fail(SheetError::CannotOpen, QStringLiteral("the file does not exist"));
        const Package package(path);
        const Workbook book = ReadWorkbook(package);
        const std::vector<SheetCell> strings = ReadSharedStrings(package, book.stringsPart);
        const Styles styles = ReadStyles(package, book.stylesPart);
        SheetResult result;
        // Strings and styles may be absent and then read as empty lists, but a missing sheet part
        // makes Package::Read raise a failure. `book`, `strings` and `styles` are locals of this
        // call because the reader only refers to them.
        result.sheet = SheetPartReader(book, strings, styles).Read(package.Read(book.sheetPart));
        return result;
    });
}

} // namespace zq

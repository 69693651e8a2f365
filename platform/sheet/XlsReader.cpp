#include "platform/sheet/XlsReader.h"

#include "platform/sheet/CompoundFile.h"
#include "platform/sheet/SheetBuilder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QtEndian>

#include <freexl.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace zq {

using namespace sheet_detail;

namespace {

constexpr qint64 kMaxFileBytes = 256 << 20;
constexpr int kMaxRecord = 8224;
constexpr int kColumns = 256;

enum RecordType : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDate1904 = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

struct Record {
    quint16 type = 0;
    QByteArrayView data;
    // The record with its header, as it lies in the stream.
    QByteArrayView Raw() const { return QByteArrayView(data.data() - 4, data.size() + 4); }
};

quint16 U16(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint16>(d.data() + at); }
quint32 U32(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint32>(d.data() + at); }
double F64(QByteArrayView d, qsizetype at) { return qFromLittleEndian<double>(d.data() + at); }

[[noreturn]] void Broken(const QString& what) { Fail(SheetError::Damaged, what); }

// The records of a workbook stream from one offset on; a record that runs past the
// stream's end or beyond the format's record size is damage.
class Records {
public:
    Records(const QByteArray& stream, qsizetype from) : stream_(&stream), at_(from)
    {
        if (from < 0 || from > stream.size()) Broken(QStringLiteral("the workbook points to a sheet outside its data"));
    }

    bool Next(Record* r)
    {
        if (at_ + 4 > stream_->size()) return false;
        r->type = qFromLittleEndian<quint16>(stream_->constData() + at_);
        const quint16 size = qFromLittleEndian<quint16>(stream_->constData() + at_ + 2);
        if (size > kMaxRecord || at_ + 4 + size > stream_->size())
            Broken(QStringLiteral("the workbook's records are cut short or broken"));
        r->data = QByteArrayView(stream_->constData() + at_ + 4, size);
        at_ += 4 + size;
        return true;
    }

    // The data of `r`, just read, and of the CONTINUE records behind it, which are
    // taken too.
    std::vector<QByteArrayView> WithContinues(const Record& r)
    {
        std::vector<QByteArrayView> parts{r.data};
        Records more = *this;
        Record c;
        while (more.Next(&c) && c.type == kContinue) {
            parts.push_back(c.data);
            *this = more;
        }
        return parts;
    }

private:
    const QByteArray* stream_;
    qsizetype at_;
};

void Need(const Record& r, qsizetype bytes)
{
    if (r.data.size() < bytes)
        Broken(QStringLiteral("the workbook has a record 0x%1 too short for its contents").arg(r.type, 4, 16, QLatin1Char('0')));
}

// Texts of the Excel 5 records are in the workbook's code page.
QString DecodeCodePage(QByteArrayView bytes, int codePage)
{
    QByteArray name;
    if (codePage == 1252 || codePage == 0x8001) name = "windows-1252";
    else if (codePage == 0x8000) name = "macintosh";
    else if (codePage == 367) name = "US-ASCII";
    else name = "windows-" + QByteArray::number(codePage);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid()) decoder = QStringDecoder(("CP" + QByteArray::number(codePage)).constData());
    if (!decoder.isValid()) return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

// Reads `chars` characters of an Excel 8 string from `d` at `at`, given its option
// byte: one byte per character (the low half of UTF-16) or two.
QString Characters(QByteArrayView d, qsizetype& at, int chars, quint8 options)
{
    QString out;
    const bool wide = options & 0x01;
    const qsizetype width = wide ? 2 : 1;
    const qsizetype available = (d.size() - at) / width;
    const int n = int(std::min<qsizetype>(chars, available));
    out.reserve(n);
    for (int i = 0; i < n; ++i) out += wide ? QChar(U16(d, at + 2 * i)) : QChar(uchar(d[at + i]));
    at += n * width;
    return out;
}

// An Excel 8 string with a 16-bit length and its option byte (format codes, cells'
// own texts), without the rich-text and phonetic data that may follow it.
QString UnicodeString(const Record& r, qsizetype at)
{
    Need(r, at + 3);
    const int chars = U16(r.data, at);
    const quint8 options = quint8(r.data[at + 2]);
    at += 3;
    if (options & 0x08) at += 2;
    if (options & 0x04) at += 4;
    if (at > r.data.size()) Broken(QStringLiteral("the workbook has a broken text"));
    return Characters(r.data, at, chars, options);
}

bool DecodeRk(quint32 rk, double* out)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    if (rk & 0x01) value /= 100;
    *out = value;
    return std::isfinite(value);
}

// A record's data and that of the CONTINUE records behind it, read as one: where a
// text's characters cross into the next record, that record opens with a new option
// byte; anything else crosses without one. Reading past the last is damage.
class Segments {
public:
    explicit Segments(std::vector<QByteArrayView> parts) : parts_(std::move(parts)) {}

    void Skip(qint64 bytes)
    {
        while (bytes > 0) {
            Advance();
            const qsizetype n = qsizetype(std::min<qint64>(bytes, Left()));
            at_ += n;
            bytes -= n;
        }
    }

    quint32 Unsigned(int bytes)
    {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i) {
            Advance();
            v |= quint32(quint8(parts_[part_][at_++])) << (8 * i);
        }
        return v;
    }

    QString Characters(int chars, bool wide)
    {
        QString out;
        out.reserve(chars);
        while (out.size() < chars) {
            if (Left() == 0) {
                Next();
                wide = quint8(parts_[part_][at_++]) & 0x01;
                continue;
            }
            const qsizetype width = wide ? 2 : 1;
            const qsizetype n = std::min<qsizetype>(chars - out.size(), Left() / width);
            if (n == 0) Broken(QStringLiteral("the workbook's table of texts is broken"));
            const char* p = parts_[part_].data() + at_;
            for (qsizetype i = 0; i < n; ++i) out += wide ? QChar(qFromLittleEndian<quint16>(p + 2 * i)) : QChar(uchar(p[i]));
            at_ += n * width;
        }
        return out;
    }

private:
    qsizetype Left() const { return part_ < parts_.size() ? parts_[part_].size() - at_ : 0; }
    void Next()
    {
        ++part_;
        at_ = 0;
        if (part_ >= parts_.size() || parts_[part_].isEmpty()) Broken(QStringLiteral("the workbook's table of texts is cut short"));
    }
    void Advance()
    {
        if (Left() == 0) Next();
    }

    std::vector<QByteArrayView> parts_;
    size_t part_ = 0;
    qsizetype at_ = 0;
};

// The texts of the shared-text table, each read whole: its option byte, the counts of
// its formatting runs and of its phonetic data, which are passed over.
QStringList ReadSharedStrings(std::vector<QByteArrayView> parts)
{
    Segments in(std::move(parts));
    in.Skip(4);
    const quint32 count = in.Unsigned(4);
    QStringList strings;
    TextBudget budget;
    for (quint32 i = 0; i < count; ++i) {
        const int chars = int(in.Unsigned(2));
        budget.Add(chars, QStringLiteral("the workbook's shared texts"));
        const quint8 options = quint8(in.Unsigned(1));
        const quint32 runs = options & 0x08 ? in.Unsigned(2) : 0;
        const quint32 phonetic = options & 0x04 ? in.Unsigned(4) : 0;
        strings << WholeCharacters(in.Characters(chars, options & 0x01));
        in.Skip(qint64(runs) * 4 + phonetic);
        if (strings.size() > SheetBuilder::kMaxCells)
            Fail(SheetError::TooLarge, QStringLiteral("the workbook holds more than %1 texts").arg(SheetBuilder::kMaxCells));
    }
    return strings;
}

struct Globals {
    bool excel8 = true;
    bool date1904 = false;
    bool locked = false;
    int codePage = 1252;
    QHash<int, QString> formats;
    std::vector<int> formatOfXf;
    QStringList shared;
    quint32 firstWorksheetAt = 0;
    QString firstWorksheetName;
    bool worksheetFound = false;

    std::optional<SheetDateKind> DateKind(int xf) const
    {
        if (xf < 0 || size_t(xf) >= formatOfXf.size()) return std::nullopt;
        const int id = formatOfXf[size_t(xf)];
        return DateKindOfFormat(id, formats.value(id));
    }

    QString Text8(QByteArrayView bytes) const { return DecodeCodePage(bytes, codePage); }
};

Globals ReadGlobals(const QByteArray& stream)
{
    Globals g;
    Records records(stream, 0);
    Record r;
    if (!records.Next(&r) || r.type != kBof || r.data.size() < 4)
        Broken(QStringLiteral("the workbook stream does not begin as a workbook"));
    const quint16 version = U16(r.data, 0);
    if (version != 0x0600 && version != 0x0500)
        Fail(SheetError::NotWorkbook, QStringLiteral("the workbook is of a version older than Excel 5 or unknown"));
    g.excel8 = version == 0x0600;
    bool ended = false;
    while (!ended && records.Next(&r)) {
        switch (r.type) {
        case kEof: ended = true; break;
        case kFilePass: g.locked = true; return g;
        case kCodePage: Need(r, 2); g.codePage = U16(r.data, 0); break;
        case kDate1904: Need(r, 2); g.date1904 = U16(r.data, 0) != 0; break;
        case kXf: Need(r, 4); g.formatOfXf.push_back(U16(r.data, 2)); break;
        case kFormat:
            Need(r, 3);
            if (g.excel8) g.formats.insert(U16(r.data, 0), UnicodeString(r, 2));
            else g.formats.insert(U16(r.data, 0), g.Text8(r.data.sliced(3, std::min<qsizetype>(quint8(r.data[2]), r.data.size() - 3))));
            break;
        case kSst: g.shared = ReadSharedStrings(records.WithContinues(r)); break;
        case kBoundSheet:
            Need(r, 8);
            // Chart, macro and module sheets hold no rows: the first sheet is the first worksheet.
            if (!g.worksheetFound && quint8(r.data[5]) == 0) {
                g.worksheetFound = true;
                g.firstWorksheetAt = U32(r.data, 0);
                const int chars = quint8(r.data[6]);
                if (g.excel8) {
                    qsizetype at = 8;
                    g.firstWorksheetName = Characters(r.data, at, chars, quint8(r.data[7]));
                } else {
                    g.firstWorksheetName = g.Text8(r.data.sliced(7, std::min<qsizetype>(chars, r.data.size() - 7)));
                }
            }
            break;
        default: break;
        }
    }
    if (!ended) Broken(QStringLiteral("the workbook's records are cut short"));
    if (!g.worksheetFound) Broken(QStringLiteral("the workbook holds no worksheet"));
    return g;
}

// The cells of the first worksheet: numbers, booleans, dates, texts and formulas'
// cached values. Which shared texts the cells use goes to `used`.
std::map<std::pair<int, int>, SheetCell> ReadSheet(const QByteArray& stream, const Globals& g, std::vector<int>* used)
{
    std::map<std::pair<int, int>, SheetCell> cells;
    auto put = [&](int row, int column, SheetCell cell) {
        if (column >= kColumns) Broken(QStringLiteral("the sheet has a cell beyond its last column"));
        cells[{row, column}] = std::move(cell);
        if (qint64(cells.size()) > SheetBuilder::kMaxCells)
            Fail(SheetError::TooLarge, QStringLiteral("the sheet holds more than %1 cells").arg(SheetBuilder::kMaxCells));
    };
    auto number = [&](int row, int column, int xf, double value) {
        if (!std::isfinite(value)) Broken(QStringLiteral("cell %1 holds no number").arg(CellName(row, column)));
        if (const auto kind = g.DateKind(xf))
            if (const auto dt = DateTimeOfSerial(value, g.date1904)) return put(row, column, SheetCell::DateTime(*dt, value, *kind));
        put(row, column, SheetCell::Number(value));
    };
    // A cell's own text: Excel 8 writes it with a 16-bit length and its option byte,
    // Excel 5 with a 16-bit length in the code page.
    auto ownText = [&](const Record& r) {
        Need(r, 8);
        if (g.excel8) return UnicodeString(r, 6);
        return g.Text8(r.data.sliced(8, std::min<qsizetype>(U16(r.data, 6), r.data.size() - 8)));
    };

    Records records(stream, qsizetype(g.firstWorksheetAt));
    Record r;
    if (!records.Next(&r) || r.type != kBof) Broken(QStringLiteral("the first worksheet does not begin where the workbook says"));
    int textRow = -1, textColumn = 0; // a formula whose text result follows in a STRING record
    while (records.Next(&r) && r.type != kEof) {
        switch (r.type) {
        case kNumber:
            Need(r, 14);
            number(U16(r.data, 0), U16(r.data, 2), U16(r.data, 4), F64(r.data, 6));
            break;
        case kRk: {
            Need(r, 10);
            double v;
            if (!DecodeRk(U32(r.data, 6), &v)) Broken(QStringLiteral("the sheet has a broken number"));
            number(U16(r.data, 0), U16(r.data, 2), U16(r.data, 4), v);
            break;
        }
        case kMulRk: {
            Need(r, 12);
            const int row = U16(r.data, 0), first = U16(r.data, 2);
            const int count = int((r.data.size() - 6) / 6);
            for (int i = 0; i < count; ++i) {
                double v;
                if (!DecodeRk(U32(r.data, 4 + 6 * i + 2), &v)) Broken(QStringLiteral("the sheet has a broken number"));
                number(row, first + i, U16(r.data, 4 + 6 * i), v);
            }
            break;
        }
        case kBoolErr:
            Need(r, 8);
            // An error value shows as no value, as it does in a formula's result.
            put(U16(r.data, 0), U16(r.data, 2), r.data[7] ? SheetCell() : SheetCell::Boolean(r.data[6] != 0));
            break;
        case kLabel:
        case kRString: put(U16(r.data, 0), U16(r.data, 2), SheetCell::Text(ownText(r))); break;
        case kLabelSst: {
            Need(r, 10);
            const quint32 index = U32(r.data, 6);
            if (index >= quint32(g.shared.size()))
                Broken(QStringLiteral("cell %1 names shared text %2 of %3").arg(CellName(U16(r.data, 0), U16(r.data, 2))).arg(index).arg(g.shared.size()));
            put(U16(r.data, 0), U16(r.data, 2), SheetCell::Text(g.shared.at(qsizetype(index))));
            used->push_back(int(index));
            break;
        }
        case kFormula: {
            Need(r, 14);
            const int row = U16(r.data, 0), column = U16(r.data, 2);
            textRow = -1;
            if (U16(r.data, 12) != 0xFFFF) {
                number(row, column, U16(r.data, 4), F64(r.data, 6));
                break;
            }
            switch (quint8(r.data[6])) {
            case 0:
                textRow = row;
                textColumn = column;
                break;
            case 1: put(row, column, SheetCell::Boolean(r.data[8] != 0)); break;
            default: put(row, column, SheetCell()); break; // an error or an empty text
            }
            break;
        }
        case kString: {
            if (textRow < 0) break;
            QString text;
            if (g.excel8) {
                Need(r, 3);
                Segments in(records.WithContinues(r));
                const int chars = int(in.Unsigned(2));
                const quint8 options = quint8(in.Unsigned(1));
                text = in.Characters(chars, options & 0x01);
            } else {
                Need(r, 2);
                text = g.Text8(r.data.sliced(2, std::min<qsizetype>(U16(r.data, 0), r.data.size() - 2)));
            }
            put(textRow, textColumn, SheetCell::Text(text));
            textRow = -1;
            break;
        }
        default: break;
        }
    }
    return cells;
}

QByteArray RecordBytes(quint16 type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToLittleEndian(type, out.data());
    qToLittleEndian(quint16(data.size()), out.data() + 2);
    return out + data;
}

template <typename T>
void Put(QByteArray& out, T value)
{
    char b[sizeof(T)];
    qToLittleEndian(value, b);
    out.append(b, sizeof b);
}

// A workbook in the plainest form FreeXL reads: one worksheet, a shared-text table of
// the given texts as UTF-16 (each text's characters split across CONTINUE records with
// the option byte the format wants), and one cell per text, down the first columns.
QByteArray PlainWorkbook(const QStringList& texts)
{
    auto bof = [](quint16 kind) {
        QByteArray d;
        Put<quint16>(d, 0x0600);
        Put<quint16>(d, kind);
        Put<quint16>(d, 0x0DBB);
        Put<quint16>(d, 0x07CC);
        Put<quint32>(d, 0);
        Put<quint32>(d, 6);
        return RecordBytes(kBof, d);
    };
    QByteArray globals = bof(0x0005);
    QByteArray codePage;
    Put<quint16>(codePage, 1200);
    globals += RecordBytes(kCodePage, codePage);
    QByteArray sheet;
    Put<quint32>(sheet, 0); // its offset, set below
    sheet += QByteArray("\x00\x00\x01\x00" "A", 5); // visible worksheet "A"
    const qsizetype sheetAt = globals.size() + 4;
    globals += RecordBytes(kBoundSheet, sheet);

    QList<QByteArray> records{QByteArray()};
    Put<quint32>(records.last(), quint32(texts.size()));
    Put<quint32>(records.last(), quint32(texts.size()));
    for (const QString& text : texts) {
        if (kMaxRecord - records.last().size() < 5) records << QByteArray();
        Put<quint16>(records.last(), quint16(text.size()));
        records.last().append('\x01');
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (kMaxRecord - records.last().size() < 2) {
                records << QByteArray(1, '\x01');
            }
            Put<quint16>(records.last(), text.at(i).unicode());
        }
    }
    globals += RecordBytes(kSst, records.first());
    for (qsizetype i = 1; i < records.size(); ++i) globals += RecordBytes(kContinue, records.at(i));
    globals += RecordBytes(kEof, {});

    const quint32 rows = quint32(std::min<qsizetype>(texts.size(), 65536));
    const quint16 columns = quint16((texts.size() + 65535) / 65536);
    QByteArray body = bof(0x0010);
    QByteArray size;
    Put<quint32>(size, 0);
    Put<quint32>(size, rows);
    Put<quint16>(size, 0);
    Put<quint16>(size, columns);
    Put<quint16>(size, 0);
    body += RecordBytes(kDimensions, size);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QByteArray cell;
        Put<quint16>(cell, quint16(i % 65536));
        Put<quint16>(cell, quint16(i / 65536));
        Put<quint16>(cell, 0);
        Put<quint32>(cell, quint32(i));
        body += RecordBytes(kLabelSst, cell);
    }
    body += RecordBytes(kEof, {});
    qToLittleEndian(quint32(globals.size()), globals.data() + sheetAt);
    return globals + body;
}

struct FreeXlCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};

// The shared texts the sheet uses, read again through FreeXL from a plain workbook
// holding them alone. FreeXL 1.0 reads past its buffers on a broken table of texts, so
// it never sees the file itself, only a table built from texts read and checked here;
// a text FreeXL gives back otherwise is damage.
void ConfirmThroughFreeXl(const QStringList& texts)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/zqsheet-XXXXXX.xls"));
    const QByteArray compound = CompoundFile::Single(QStringLiteral("Workbook"), PlainWorkbook(texts));
    if (!file.open() || file.write(compound) != compound.size() || !file.flush())
        Fail(SheetError::CannotOpen, QStringLiteral("the workbook's texts cannot be written to the temporary folder"));

    const void* raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(file.fileName()).constData(), &raw);
    // FreeXL hands back its handle even when it fails to open the file at all.
    const std::unique_ptr<const void, FreeXlCloser> handle(raw);
    if (opened != FREEXL_OK || !raw || freexl_select_active_worksheet(raw, 0) != FREEXL_OK)
        Broken(QStringLiteral("the workbook's texts cannot be read (FreeXL error %1)").arg(opened));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        FreeXL_CellValue value;
        if (freexl_get_cell_value(raw, unsigned(i % 65536), quint16(i / 65536), &value) != FREEXL_OK ||
            value.type != FREEXL_CELL_SST_TEXT || !value.value.text_value ||
            QString::fromUtf8(value.value.text_value) != texts.at(i).section(QChar(0), 0, 0))
            Broken(QStringLiteral("the workbook's text \"%1\" cannot be read").arg(texts.at(i).left(40)));
    }
}

} // namespace

SheetResult XlsReader::ReadFirstSheet(const QString& path) const
{
    return Guarded([&] {
        QFile file(path);
        if (!file.exists()) Fail(SheetError::CannotOpen, QStringLiteral("the file does not exist"));
        if (!file.open(QIODevice::ReadOnly)) Fail(SheetError::CannotOpen, QStringLiteral("the file cannot be read: %1").arg(file.errorString()));
        if (file.size() > kMaxFileBytes)
            Fail(SheetError::TooLarge, QStringLiteral("the file holds more than %1 MiB").arg(kMaxFileBytes >> 20));
        const QByteArray bytes = file.readAll();
        file.close();

        CompoundFile compound;
        switch (compound.Open(bytes)) {
        case CompoundFile::Status::NotCompound:
            Fail(SheetError::NotWorkbook, QStringLiteral("the file is not a compound file, so no .xls workbook"));
        case CompoundFile::Status::Damaged: Broken(compound.Reason());
        case CompoundFile::Status::Ok: break;
        }
        // An Office Open XML workbook saved with a password is a compound file holding
        // the encrypted package.
        if (compound.HasStream(QStringLiteral("EncryptedPackage")) || compound.HasStream(QStringLiteral("EncryptionInfo")))
            Fail(SheetError::PasswordProtected, QStringLiteral("the workbook is locked by a password"));
        std::optional<QByteArray> stream = compound.Stream(QStringLiteral("Workbook"));
        if (!stream && compound.Reason().isEmpty()) stream = compound.Stream(QStringLiteral("Book"));
        if (!stream) {
            if (!compound.Reason().isEmpty()) Broken(compound.Reason());
            Fail(SheetError::NotWorkbook, QStringLiteral("the compound file holds no workbook"));
        }

        const Globals globals = ReadGlobals(*stream);
        if (globals.locked) Fail(SheetError::PasswordProtected, QStringLiteral("the workbook is locked by a password"));
        std::vector<int> used;
        std::map<std::pair<int, int>, SheetCell> cells = ReadSheet(*stream, globals, &used);
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        QStringList texts;
        for (int i : used) texts << globals.shared.at(i);
        if (!texts.isEmpty()) ConfirmThroughFreeXl(texts);

        SheetBuilder sheet;
        for (auto& [at, cell] : cells) sheet.Put(at.first, at.second, std::move(cell));
        SheetResult result;
        result.sheet = sheet.Take(globals.firstWorksheetName);
        return result;
    });
}

} // namespace zq

#include "platform/sheet/XlsReader.h"

#include "platform/sheet/CompoundFile.h"
#include "platform/sheet/SheetBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QHash>
#include <QStringDecoder>
#include <QtEndian>

#include <freexl.h>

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

struct Globals {
    bool excel8 = true;
    bool date1904 = false;
    bool locked = false;
    int codePage = 1252;
    QHash<int, QString> formats;
    std::vector<int> formatOfXf;
    quint32 firstWorksheetAt = 0;
    // The globals as FreeXL is given them: every record but the other sheets' BOUNDSHEET.
    QByteArray kept;
    qsizetype keptSheetAt = -1; // where the first worksheet's BOUNDSHEET lies in `kept`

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
    g.kept.append(r.Raw());
    bool ended = false;
    while (records.Next(&r)) {
        switch (r.type) {
        case kFilePass: g.locked = true; return g;
        case kCodePage: Need(r, 2); g.codePage = U16(r.data, 0); break;
        case kDate1904: Need(r, 2); g.date1904 = U16(r.data, 0) != 0; break;
        case kXf: Need(r, 4); g.formatOfXf.push_back(U16(r.data, 2)); break;
        case kFormat:
            Need(r, 3);
            if (g.excel8) g.formats.insert(U16(r.data, 0), UnicodeString(r, 2));
            else g.formats.insert(U16(r.data, 0), g.Text8(r.data.sliced(3, std::min<qsizetype>(quint8(r.data[2]), r.data.size() - 3))));
            break;
        case kBoundSheet:
            Need(r, 6);
            // Chart, macro and module sheets hold no rows: the first sheet is the first worksheet.
            if (g.keptSheetAt < 0 && quint8(r.data[5]) == 0) {
                g.firstWorksheetAt = U32(r.data, 0);
                g.keptSheetAt = g.kept.size();
                g.kept.append(r.Raw());
            }
            continue;
        default: break;
        }
        g.kept.append(r.Raw());
        if (r.type == kEof) {
            ended = true;
            break;
        }
    }
    if (!ended) Broken(QStringLiteral("the workbook's records are cut short"));
    if (g.keptSheetAt < 0) Broken(QStringLiteral("the workbook holds no worksheet"));
    return g;
}

struct SheetRecords {
    std::map<std::pair<int, int>, SheetCell> cells;
    std::vector<std::pair<int, int>> sharedTexts; // cells whose text is in the shared table
    QByteArray raw;                               // the sheet's records, BOF to EOF
};

// The first worksheet's records: numbers, booleans, dates, formulas' cached values and
// the texts kept in the cells themselves; where the shared texts go.
SheetRecords ReadSheet(const QByteArray& stream, const Globals& g)
{
    SheetRecords sheet;
    auto& cells = sheet.cells;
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
    const QByteArray bof = r.Raw().toByteArray();
    // The cells' extent, for the size record FreeXL is given: the sheet's own may be
    // missing or too small, and FreeXL then refuses or misplaces cells.
    int lastRow = -1, lastColumn = -1;
    auto extend = [&](int row, int column) {
        lastRow = std::max(lastRow, row);
        lastColumn = std::max(lastColumn, column);
    };
    QByteArray body;
    int textRow = -1, textColumn = 0; // a formula whose text result follows in a STRING record
    while (records.Next(&r) && r.type != kEof) {
        if (r.type == kDimensions) continue;
        body.append(r.Raw());
        switch (r.type) {
        case kMulRk:
            if (r.data.size() >= 12) extend(U16(r.data, 0), std::min(U16(r.data, 2) + int((r.data.size() - 6) / 6) - 1, kColumns - 1));
            break;
        case kNumber:
        case kRk:
        case kBoolErr:
        case kLabel:
        case kRString:
        case kLabelSst:
        case kFormula:
            if (r.data.size() >= 4) extend(U16(r.data, 0), std::min<int>(U16(r.data, 2), kColumns - 1));
            break;
        default: break;
        }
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
        case kLabelSst:
            Need(r, 10);
            if (U16(r.data, 2) >= kColumns) Broken(QStringLiteral("the sheet has a cell beyond its last column"));
            sheet.sharedTexts.emplace_back(U16(r.data, 0), U16(r.data, 2));
            put(U16(r.data, 0), U16(r.data, 2), SheetCell()); // its text comes from FreeXL
            break;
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
                const int chars = U16(r.data, 0);
                qsizetype at = 3;
                text = Characters(r.data, at, chars, quint8(r.data[2]));
                // A long text goes on in CONTINUE records, each opening with its own option byte.
                Records more = records;
                Record c;
                while (text.size() < chars && more.Next(&c) && c.type == kContinue && !c.data.isEmpty()) {
                    qsizetype cat = 1;
                    text += Characters(c.data, cat, chars - int(text.size()), quint8(c.data[0]));
                    records = more;
                    body.append(c.Raw());
                }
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
    const quint32 rows = quint32(lastRow + 1), columns = quint32(lastColumn + 1);
    QByteArray dimensions = g.excel8 ? QByteArray("\x00\x02\x0E\x00", 4) + QByteArray(14, '\0') : QByteArray("\x00\x02\x0A\x00", 4) + QByteArray(10, '\0');
    if (g.excel8) {
        qToLittleEndian(rows, dimensions.data() + 8);
        qToLittleEndian(quint16(columns), dimensions.data() + 14);
    } else {
        qToLittleEndian(quint16(rows), dimensions.data() + 6);
        qToLittleEndian(quint16(columns), dimensions.data() + 10);
    }
    sheet.raw = bof + dimensions + body + QByteArray("\x0A\x00\x00\x00", 4);
    return sheet;
}

QString FreeXlProblem(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("the workbook needs more memory than there is");
    case FREEXL_INVALID_CHARACTER: return QStringLiteral("the workbook has a text that is not valid in its code page");
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("the workbook's code page is not supported");
    case FREEXL_BIFF_INVALID_SST: return QStringLiteral("the workbook's table of texts is broken");
    case FREEXL_BIFF_ILLEGAL_SST_INDEX: return QStringLiteral("a cell names a text the workbook does not hold");
    case FREEXL_ILLEGAL_CELL_ROW_COL: return QStringLiteral("a cell lies outside the sheet's stated size");
    default: return QStringLiteral("the workbook's records are broken (FreeXL error %1)").arg(code);
    }
}

struct FreeXlCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};

// The shared texts of the sheet, through FreeXL, from a compound file holding only the
// globals and the first worksheet; and the sheet's name.
QString ReadSharedTexts(const Globals& g, SheetRecords& sheet)
{
    QByteArray stream = g.kept;
    qToLittleEndian(quint32(stream.size()), stream.data() + g.keptSheetAt + 4);
    stream.append(sheet.raw);
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/zqsheet-XXXXXX.xls"));
    // FreeXL reads only files; this one is laid out plainly whatever the original's
    // layout was, and holds no sheet but the one read.
    const QByteArray compound = CompoundFile::Single(QStringLiteral("Workbook"), stream);
    if (!file.open() || file.write(compound) != compound.size() || !file.flush())
        Fail(SheetError::CannotOpen, QStringLiteral("the workbook's copy cannot be written to the temporary folder"));

    const void* raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(file.fileName()).constData(), &raw);
    // FreeXL hands back its handle even when it fails to open the file at all.
    const std::unique_ptr<const void, FreeXlCloser> handle(raw);
    if (opened != FREEXL_OK || !raw) Broken(FreeXlProblem(opened));
    const char* name = nullptr;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK || freexl_get_worksheet_name(raw, 0, &name) != FREEXL_OK ||
        freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
        Broken(QStringLiteral("the workbook's first worksheet cannot be read"));
    for (const auto& [row, column] : sheet.sharedTexts) {
        FreeXL_CellValue value;
        if (unsigned(row) >= rows || column >= columns || freexl_get_cell_value(raw, unsigned(row), quint16(column), &value) != FREEXL_OK ||
            value.type != FREEXL_CELL_SST_TEXT || !value.value.text_value)
            Broken(QStringLiteral("the text of cell %1 cannot be read").arg(CellName(row, column)));
        sheet.cells[{row, column}] = SheetCell::Text(QString::fromUtf8(value.value.text_value));
    }
    return name ? QString::fromUtf8(name) : QString();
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
        SheetRecords records = ReadSheet(*stream, globals);
        const QString name = ReadSharedTexts(globals, records);

        SheetBuilder sheet;
        for (auto& [at, cell] : records.cells) sheet.Put(at.first, at.second, std::move(cell));
        SheetResult result;
        result.sheet = sheet.Take(name);
        return result;
    });
}

} // namespace zq

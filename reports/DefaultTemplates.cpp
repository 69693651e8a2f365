#include "reports/DefaultTemplates.h"

#include "platform/db/Database.h"
#include "platform/db/InstallSteps.h"
#include "platform/os/Cp936.h"
#include "platform/os/FileOps.h"
#include "reports/ReportStream.h"
#include "reports/TReportTemplate.h"
#include "reports/TextMeasurer.h"
#include "reports/TemplateStore.h"
#include "shell/Enrolment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace zq::reports {

namespace {

// A4, as a page of a template that has never seen a printer.
constexpr int kA4Width = 758;
constexpr int kA4Height = 1037;
constexpr int kA4Code = 9;
constexpr int kMostPortraitColumns = 8;
constexpr int kMasterPairsPerLine = 3;
constexpr int kLargestLetter = 15;
constexpr int kSmallestLetter = 7;
constexpr int kSampleLetters = 5;
constexpr int kLongestSampleLetters = 6;

std::vector<TDefaultTemplateSource>& sources()
{
    static std::vector<TDefaultTemplateSource> s;
    return s;
}

std::vector<TDefaultTemplateSetting>& settings()
{
    static std::vector<TDefaultTemplateSetting> s;
    return s;
}

// The margins of a new template, in page pixels as the designer works them out.
int MarginPixels(int mm) { return int(std::trunc(mm * double(kPagePixelsPerInch) / 25 + 0.5)); }

TLogFont Font(int pixels, bool bold)
{
    TLogFont f = DefaultLogFont();
    f.lfHeight = -pixels;
    if (bold) f.lfWeight = 700;
    return f;
}

enum Align { Left = 0, Centre = 1, Right = 2 };

struct CellLook {
    TLogFont font;
    bool borders = true;
    int inset = 5;
};

// A line of cells across the page, each with its text and alignment: of equal widths, or
// of widths in the proportions given.
void AddLine(TReportTemplate& t, const QStringList& texts, const std::vector<int>& aligns, const CellLook& look,
             const std::vector<int>& weights = {})
{
    auto line = std::make_unique<TReportLine>();
    line->ReportControl = &t;
    const int width = t.PageWidth - t.LeftMarginPx - t.RightMarginPx;
    line->CreateLine(t.LeftMarginPx, int(texts.size()), width);
    if (!weights.empty()) {
        qint64 total = 0;
        for (int w : weights) total += w;
        int left = t.LeftMarginPx, given = 0;
        for (int i = 0; i < line->CellCount(); ++i) {
            const int w = i + 1 == line->CellCount() ? width - given : int(qint64(width) * weights[size_t(i)] / total);
            line->Cell(i)->SetCellLeft(left);
            line->Cell(i)->SetCellWidth(w);
            left += w;
            given += w;
        }
    }
    for (int i = 0; i < line->CellCount(); ++i) {
        TReportCell* c = line->Cell(i);
        c->LeftMargin = look.inset;
        c->SetLogFont(look.font);
        c->SetLeftLine(look.borders);
        c->SetTopLine(look.borders);
        c->SetRightLine(look.borders);
        c->SetBottomLine(look.borders);
        c->HorzAlign = aligns[size_t(i)];
        c->SetText(texts[i]);
    }
    t.LineList.push_back(std::move(line));
}

QString Code(QChar kind, const TPrintFields& f) { return kind + f.Alias.toUpper() + QLatin1Char('.') + f.FieldName.toUpper(); }

// The width in page pixels `text` takes on one line in `font`.
int OneLineWidth(const TLogFont& font, const QString& text)
{
    if (text.isEmpty()) return 0;
    TextMeasurer& m = Measurer();
    const int line = m.TextHeight(font, QStringLiteral("X"), 100000);
    int low = 1, high = 8000;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (m.TextHeight(font, text, mid) <= line) high = mid;
        else low = mid + 1;
    }
    return low;
}

bool Dated(const TPrintFields& f)
{
    const QString name = f.FieldName.toUpper();
    return name.contains(QLatin1String("DATE")) || f.Caption.endsWith(QStringLiteral("日期")) ||
           f.Caption.endsWith(QStringLiteral("时间"));
}

bool Timed(const TPrintFields& f)
{
    const QString name = f.FieldName.toUpper();
    return name.contains(QLatin1String("DATE_TIME")) || f.Caption.endsWith(QStringLiteral("时间"));
}

// A value of the column's kind as wide as its values come: a date, a date and a time, an
// amount of eight digits, the room line, an ID number, or a text as wide as its column
// shows them (a name of five letters where the column does not say, at most six letters;
// a longer one takes further lines).
QString SampleValue(const TDefaultTemplate& d, const TPrintFields& f)
{
    if (d.Summed.contains(f.FieldName, Qt::CaseInsensitive)) return QStringLiteral("9999999.99");
    // Every list's room line is the building, the room and the resident:
    // ROOM_ADD || ROOM_ID || ' ' || CLIENT_NAME.
    if (f.FieldName.compare(QLatin1String("CLIENT_ROOM_ADD"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("阳光花园A栋1101 张三丰");
    if (f.Caption.trimmed() == QStringLiteral("身份证号")) return QStringLiteral("11010119900307123X");
    // A bill's number is the date and a serial of four digits; a telephone number may carry
    // its area code; the place of a room is the estate and the building.
    if (f.FieldName.compare(QLatin1String("CLIENT_PAY_ID"), Qt::CaseInsensitive) == 0) return QStringLiteral("202612310001");
    if (f.Caption.contains(QStringLiteral("电话"))) return QStringLiteral("0755-12345678");
    if (f.FieldName.compare(QLatin1String("ROOM_ADD"), Qt::CaseInsensitive) == 0) return QStringLiteral("阳光花园A栋");
    const int shown = d.ValueWidths.value(f.FieldName.toUpper(), 0);
    if (Timed(f)) return QStringLiteral("2026-12-31 23:59");
    if (Dated(f) || shown == kDateValues) return QStringLiteral("2026-12-31");
    // A charge item's name has at most six letters.
    if (f.FieldName.endsWith(QLatin1String("ITEM_NAME"), Qt::CaseInsensitive)) return QString(6, QChar(0x7269));
    const int letters = shown > 0 ? qBound(4, (shown + 1) / 2, kLongestSampleLetters) : kSampleLetters;
    return QString(letters, QChar(0x7269)); // 物
}

// Each column's width at that letter: its caption in the heading's bold letter and its
// sample value, whichever is wider, on one line between the insets.
std::vector<int> ColumnWidths(const TPrintFieldList& columns, const std::vector<QString>& samples, int letter, int inset)
{
    const TLogFont bold = Font(letter, true), plain = Font(letter, false);
    std::vector<int> widths;
    for (size_t i = 0; i < columns.size(); ++i)
        widths.push_back(qMax(OneLineWidth(bold, columns[i].Caption), OneLineWidth(plain, samples[i])) + 2 * inset + 4);
    return widths;
}

// The fields that every table holding a column of that name holds as a number: a name
// that is a text anywhere (a code, a month) is not one.
QSet<QString> NumberFields(zq::Database& db)
{
    QSet<QString> numbers, others;
    for (const QString& table : db.Tables())
        for (const TableColumn& c : db.Columns(table)) {
            const QString type = c.type.toUpper();
            const bool number = type.contains(QLatin1String("INT")) || type.contains(QLatin1String("NUMERIC")) ||
                                type.contains(QLatin1String("DECIMAL")) || type.contains(QLatin1String("REAL")) ||
                                type.contains(QLatin1String("DOUBLE")) || type.contains(QLatin1String("FLOAT"));
            (number ? numbers : others).insert(c.name.toUpper());
        }
    return numbers - others;
}

} // namespace

QStringList SummedColumns(const TFieldsDataArray& rules)
{
    QStringList summed;
    for (const TFieldsData& r : *rules)
        if (r.Footer == QLatin1String("@Sum")) summed << r.FieldName;
    return summed;
}

QHash<QString, int> ValueWidthsOf(const TFieldsDataArray& rules)
{
    QHash<QString, int> widths;
    if (!rules) return widths;
    for (const TFieldsData& r : *rules) {
        if (r.Kind == QLatin1String("D")) widths.insert(r.FieldName.toUpper(), kDateValues);
        else if (r.Width > 0) widths.insert(r.FieldName.toUpper(), r.Width);
    }
    return widths;
}

DefaultTemplateRegistrar::DefaultTemplateRegistrar(TDefaultTemplateSource source) { sources().push_back(std::move(source)); }

DefaultTemplateSettingRegistrar::DefaultTemplateSettingRegistrar(TDefaultTemplateSetting setting)
{
    settings().push_back(std::move(setting));
}

std::vector<TDefaultTemplate> RegisteredDefaultTemplates(zq::Database& db)
{
    // Put back in the reverse order, whatever a source throws.
    struct PutBack {
        std::vector<std::function<void()>> steps;
        ~PutBack()
        {
            for (auto step = steps.rbegin(); step != steps.rend(); ++step)
                if (*step) (*step)();
        }
    } putBack;
    for (const TDefaultTemplateSetting& setting : settings()) putBack.steps.push_back(setting(db));
    std::vector<TDefaultTemplate> all;
    for (const TDefaultTemplateSource& source : sources())
        for (TDefaultTemplate& d : source(db)) all.push_back(std::move(d));
    const QSet<QString> numbers = NumberFields(db);
    for (TDefaultTemplate& d : all)
        for (const TPrintFields& f : d.Fields)
            if (numbers.contains(f.FieldName.toUpper()) && !d.Numbers.contains(f.FieldName, Qt::CaseInsensitive))
                d.Numbers << f.FieldName;
    return all;
}

void LayOutDefaultTemplate(const TDefaultTemplate& d, const QString& title, const QString& kind, TReportTemplate& into)
{
    into.FreeLines();
    const bool withMaster = kind == QLatin1String("MD");
    TPrintFieldList columns, master;
    for (const TPrintFields& f : d.Fields) {
        if (f.Detail) columns.push_back(f);
        else if (withMaster && f.Master) master.push_back(f);
    }
    const int count = int(columns.size());
    const bool landscape = count > kMostPortraitColumns;
    into.PaperSize = kA4Code;
    into.Orientation = landscape ? 2 : 1;
    into.PaperLength = 2970;
    into.PaperWidth = 2100;
    into.PageWidth = landscape ? kA4Height : kA4Width;
    into.PageHeight = landscape ? kA4Width : kA4Height;
    // A wide list takes the paper's width less narrow margins.
    if (landscape) into.LeftMarginMm = into.RightMarginMm = 10;
    into.LeftMarginPx = MarginPixels(into.LeftMarginMm);
    into.TopMarginPx = MarginPixels(into.TopMarginMm);
    into.RightMarginPx = MarginPixels(into.RightMarginMm);
    into.BottomMarginPx = MarginPixels(into.BottomMarginMm);

    const int width = into.PageWidth - into.LeftMarginPx - into.RightMarginPx;
    // Each column as wide as its caption and a value of its kind on one line: the largest
    // letter at which they all fit the page (many columns take a smaller one). A list
    // that does not fit even in the smallest letter leaves out the audit columns, then its
    // last columns that are not summed, until it does: a value is never broken over two
    // lines. The designer adds what the office wants beyond that.
    int letter = kLargestLetter;
    int inset = 5;
    std::vector<int> weights;
    auto widthsAt = [&](int at) {
        std::vector<QString> samples;
        for (const TPrintFields& f : columns) samples.push_back(SampleValue(d, f));
        return ColumnWidths(columns, samples, at, at <= 9 ? 2 : 5);
    };
    auto total = [](const std::vector<int>& w) {
        qint64 sum = 0;
        for (int x : w) sum += x;
        return sum;
    };
    auto fitLetter = [&]() -> int {
        for (int at = kLargestLetter; at >= kSmallestLetter; --at)
            if (total(widthsAt(at)) <= width) return at;
        return 0;
    };
    letter = fitLetter();
    if (letter == 0 && !columns.empty()) {
        const QStringList audit{QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"), QStringLiteral("EDIT_NAME"),
                                QStringLiteral("EDIT_DATE"),   QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE")};
        columns.erase(std::remove_if(columns.begin(), columns.end(),
                                     [&](const TPrintFields& f) { return audit.contains(f.FieldName, Qt::CaseInsensitive); }),
                      columns.end());
        letter = fitLetter();
        while (letter == 0 && columns.size() > 1) {
            auto last = std::find_if(columns.rbegin(), columns.rend(), [&](const TPrintFields& f) {
                return !d.Summed.contains(f.FieldName, Qt::CaseInsensitive);
            });
            if (last == columns.rend()) last = columns.rbegin();
            columns.erase(std::next(last).base());
            letter = fitLetter();
        }
        if (letter == 0) letter = kSmallestLetter;
    }
    inset = letter <= 9 ? 2 : 5;
    weights = widthsAt(letter);
    const CellLook plain{Font(letter, false), false};
    const CellLook ruled{Font(letter, false), true, inset};
    const CellLook heading{Font(letter, true), true, inset};

    AddLine(into, {title}, {Centre}, CellLook{Font(24, true), false});
    AddLine(into, {QStringLiteral("`单位名称"), QStringLiteral("`DATE")}, {Left, Right}, plain);
    for (size_t i = 0; i < master.size(); i += kMasterPairsPerLine) {
        QStringList texts;
        for (size_t j = i; j < i + kMasterPairsPerLine; ++j) {
            texts << (j < master.size() ? master[j].Caption + QStringLiteral("：") : QString());
            texts << (j < master.size() ? Code(QLatin1Char('@'), master[j]) : QString());
        }
        std::vector<int> aligns;
        for (int k = 0; k < kMasterPairsPerLine; ++k) aligns.insert(aligns.end(), {Right, Left});
        // A caption on one line, its value in the rest.
        std::vector<int> pairWeights;
        for (int k = 0; k < kMasterPairsPerLine; ++k) pairWeights.insert(pairWeights.end(), {2, 3});
        AddLine(into, texts, aligns, plain, pairWeights);
    }
    if (!columns.empty()) {
        QStringList captions, codes, sums;
        std::vector<int> centred, detailAligns;
        bool summed = false;
        for (size_t i = 0; i < columns.size(); ++i) {
            const TPrintFields& f = columns[i];
            const bool sum = d.Summed.contains(f.FieldName, Qt::CaseInsensitive);
            summed = summed || sum;
            captions << f.Caption;
            codes << Code(QLatin1Char('#'), f);
            sums << (sum ? QStringLiteral("`SUM(%1)").arg(i + 1) : QString());
            centred.push_back(Centre);
            detailAligns.push_back(sum || d.Numbers.contains(f.FieldName, Qt::CaseInsensitive) ? Right : Left);
        }
        AddLine(into, captions, centred, heading, weights);
        AddLine(into, codes, detailAligns, ruled, weights);
        if (summed) {
            if (sums.first().isEmpty()) sums.first() = QStringLiteral("合计");
            AddLine(into, sums, detailAligns, ruled, weights);
        }
    }
    if (!d.TotalField.isEmpty()) {
        // The total in figures and in capitals beside them.
        const TPrintFields total{d.TotalField, d.TotalCaption, QStringLiteral("M"), true, false};
        AddLine(into, {d.TotalCaption + QStringLiteral("："), Code(QLatin1Char('@'), total), QStringLiteral("大写："), Code(QLatin1Char('@'), total)},
                {Right, Left, Right, Left}, plain, {2, 3, 1, 6});
        into.LineList.back()->Cell(3)->SetDisplayFormat(zq::ToCp936(QStringLiteral("大写金额")));
    }
    AddLine(into, {QStringLiteral("`PageNum/")}, {Centre}, plain);
    into.LayoutLines();
}

QByteArray DefaultTemplateStream(const TDefaultTemplate& d, const QString& title, const QString& kind)
{
    TReportTemplate t;
    LayOutDefaultTemplate(d, title, kind, t);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    WriteTemplate(out, 0, t);
    return out.data();
}

namespace {

// The places a default of the installation at `databaseFolder` is kept in.
struct Places {
    explicit Places(const QString& databaseFolder)
        : databaseDir(QDir::cleanPath(databaseFolder)), programDir(QFileInfo(databaseDir).dir().absolutePath())
    {
    }
    QString folderOf(const TDefaultTemplate& d) const
    {
        return d.Place == TDefaultTemplate::Store::ProgramFolder ? programDir : databaseDir;
    }
    QString databaseDir, programDir;
};

// The template kept where the default's register looks; nothing when there is none.
std::optional<QByteArray> StoredTemplate(zq::Database& db, const Places& places, const TDefaultTemplate& d)
{
    if (d.Place == TDefaultTemplate::Store::Table) return ReadTemplateRow(db, d.Table, d.PrintId);
    QFile file(TemplateFilePath(places.folderOf(d), d.PrintId));
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

// Writes the template where the default's register looks, over what is there; the line
// that says where.
QString StoreTemplate(zq::Database& db, const Places& places, const TDefaultTemplate& d, const QString& title,
                      const QByteArray& stream)
{
    if (d.Place == TDefaultTemplate::Store::Table) {
        WriteTemplateRow(db, d.Table, d.PrintId, stream);
        return QStringLiteral("Template %1 (%2) laid out in %3").arg(d.PrintId, title, d.Table.toUpper());
    }
    const QString folder = places.folderOf(d);
    const QString path = TemplateFilePath(folder, d.PrintId);
    QDir().mkpath(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(stream) != stream.size() || !file.commit())
        throw EFCreateError(zq::FileNotWrittenText(path).toStdString());
    return QStringLiteral("Template %1 (%2) laid out in %3").arg(d.PrintId, title, QDir::toNativeSeparators(path));
}

// Each catalogue row the enrolment writes with its default (the first registered for it)
// and the default's template as laid out on the database now.
struct LaidOut {
    const TCatalogueRow* row;
    TDefaultTemplate d;
    QByteArray stream;
};
std::vector<LaidOut> LayOutDefaults(zq::Database& db)
{
    std::vector<LaidOut> out;
    std::vector<TDefaultTemplate> defaults = RegisteredDefaultTemplates(db);
    for (const TCatalogueRow& row : EnrolCatalogueRows()) {
        const auto d = std::find_if(defaults.begin(), defaults.end(), [&](const auto& x) { return x.PrintId == row.PrintId; });
        if (d == defaults.end()) continue;
        QByteArray stream = DefaultTemplateStream(*d, row.PrintName, row.PrintType);
        out.push_back({&row, std::move(*d), std::move(stream)});
    }
    return out;
}

} // namespace

QStringList WriteDefaultTemplates(zq::Database& db, const QString& databaseFolder)
{
    const Places places(databaseFolder);
    QStringList written;
    for (const LaidOut& l : LayOutDefaults(db)) {
        if (StoredTemplate(db, places, l.d)) continue;
        written << StoreTemplate(db, places, l.d, l.row->PrintName, l.stream);
    }
    return written;
}

QStringList RenewUnchangedDefaults(zq::Database& db, const QString& databaseFolder, const QHash<QString, QByteArray>& laidOut)
{
    const Places places(databaseFolder);
    QStringList written;
    for (const LaidOut& l : LayOutDefaults(db)) {
        const auto before = laidOut.constFind(l.d.PrintId);
        if (before == laidOut.constEnd() || *before == l.stream) continue;
        // Only a template that is still the default as it was laid out: an office's own, or
        // one it changed in the designer, stays.
        if (StoredTemplate(db, places, l.d) != *before) continue;
        written << StoreTemplate(db, places, l.d, l.row->PrintName, l.stream);
    }
    return written;
}

QHash<QString, QByteArray> DefaultTemplateStreams(zq::Database& db)
{
    QHash<QString, QByteArray> streams;
    for (LaidOut& l : LayOutDefaults(db)) streams.insert(l.d.PrintId, std::move(l.stream));
    return streams;
}

namespace {

const InstallStepRegistrar layOut([](zq::Database& db) { return WriteDefaultTemplates(db, db.Folder()); });

// The installer lays the defaults out before an office is enrolled, under the captions of a
// room card not written yet; those the office has not changed are laid out again under the
// captions its enrolment gives the card.
const EnrolmentFollowUpRegistrar renew([](zq::Database& db) -> std::function<void()> {
    return [&db, before = DefaultTemplateStreams(db)] { RenewUnchangedDefaults(db, db.Folder(), before); };
});

} // namespace

} // namespace zq::reports

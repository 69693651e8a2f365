#include "reports/DefaultTemplates.h"

#include "platform/db/Database.h"
#include "platform/db/InstallSteps.h"
#include "reports/ReportStream.h"
#include "reports/TReportTemplate.h"
#include "reports/TemplateStore.h"
#include "shell/Enrolment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <memory>

namespace zq::reports {

namespace {

// A4, as a page of a template that has never seen a printer.
constexpr int kA4Width = 758;
constexpr int kA4Height = 1037;
constexpr int kA4Code = 9;
constexpr int kMostPortraitColumns = 8;
constexpr int kMasterPairsPerLine = 3;

std::vector<TDefaultTemplateSource>& sources()
{
    static std::vector<TDefaultTemplateSource> s;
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

} // namespace

QStringList SummedColumns(const TFieldsDataArray& rules)
{
    QStringList summed;
    for (const TFieldsData& r : *rules)
        if (r.Footer == QLatin1String("@Sum")) summed << r.FieldName;
    return summed;
}

DefaultTemplateRegistrar::DefaultTemplateRegistrar(TDefaultTemplateSource source) { sources().push_back(std::move(source)); }

std::vector<TDefaultTemplate> RegisteredDefaultTemplates(zq::Database& db)
{
    std::vector<TDefaultTemplate> all;
    for (const TDefaultTemplateSource& source : sources())
        for (TDefaultTemplate& d : source(db)) all.push_back(std::move(d));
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

    // Many columns take a smaller letter and a narrower inset, so that their captions and
    // amounts still fit.
    const int letter = count > 24 ? 8 : count > 16 ? 9 : count > 12 ? 11 : count > 8 ? 13 : 15;
    const int inset = count > 16 ? 2 : 5;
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
        AddLine(into, texts, aligns, plain);
    }
    if (!columns.empty()) {
        QStringList captions, codes, sums;
        std::vector<int> centred, detailAligns, weights;
        bool summed = false;
        for (size_t i = 0; i < columns.size(); ++i) {
            const TPrintFields& f = columns[i];
            const bool sum = d.Summed.contains(f.FieldName, Qt::CaseInsensitive);
            summed = summed || sum;
            captions << f.Caption;
            codes << Code(QLatin1Char('#'), f);
            sums << (sum ? QStringLiteral("`SUM(%1)").arg(i + 1) : QString());
            centred.push_back(Centre);
            detailAligns.push_back(sum ? Right : Left);
            // A column as wide as its caption, a summed one as eight digits and a point
            // (half a letter each), whichever is more.
            weights.push_back(qMax(int(f.Caption.size()) * 2, sum ? 9 : 0) + 1);
        }
        AddLine(into, captions, centred, heading, weights);
        AddLine(into, codes, detailAligns, ruled, weights);
        if (summed) {
            if (sums.first().isEmpty()) sums.first() = QStringLiteral("合计");
            AddLine(into, sums, detailAligns, ruled, weights);
        }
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

QStringList WriteDefaultTemplates(zq::Database& db, const QString& databaseFolder)
{
    const QString databaseDir = QDir::cleanPath(databaseFolder);
    const QString programDir = QFileInfo(databaseDir).dir().absolutePath();
    QStringList written;
    const std::vector<TDefaultTemplate> defaults = RegisteredDefaultTemplates(db);
    for (const TCatalogueRow& row : EnrolCatalogueRows()) {
        for (const TDefaultTemplate& d : defaults) {
            if (d.PrintId != row.PrintId) continue;
            const QByteArray stream = DefaultTemplateStream(d, row.PrintName, row.PrintType);
            if (d.Place == TDefaultTemplate::Store::Table) {
                if (ReadTemplateRow(db, d.Table, d.PrintId)) break;
                WriteTemplateRow(db, d.Table, d.PrintId, stream);
                written << QStringLiteral("Template %1 (%2) laid out in %3").arg(d.PrintId, row.PrintName, d.Table.toUpper());
                break;
            }
            const QString folder = d.Place == TDefaultTemplate::Store::ProgramFolder ? programDir : databaseDir;
            const QString path = TemplateFilePath(folder, d.PrintId);
            if (QFileInfo::exists(path)) break;
            QDir().mkpath(folder);
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(stream) != stream.size() || !file.commit())
                throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()).toStdString());
            written << QStringLiteral("Template %1 (%2) laid out in %3").arg(d.PrintId, row.PrintName, QDir::toNativeSeparators(path));
            break;
        }
    }
    return written;
}

namespace {

const InstallStepRegistrar layOut([](zq::Database& db) { return WriteDefaultTemplates(db, db.Folder()); });

} // namespace

} // namespace zq::reports

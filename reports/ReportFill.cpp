// Cell codes and the filling of a template into pages.

#include "reports/TReportRunTime.h"

#include "core/MessageBoxes.h"
#include "core/Rounding.h"
#include "platform/db/Dataset.h"
#include "platform/os/Cp936.h"
#include "reports/NumberFormat.h"
#include "reports/ReportStream.h"

#include <QDateTime>
#include <QImage>

namespace {

// A cell with exactly this display format shows its amount in words; FieldText and SumOf test for
// it before FormatNumber sees the format.
const QString kCapitals = QStringLiteral("大写金额");
const QString kSerial = QStringLiteral("`序号");

bool IsNumeric(zq::FieldType t)
{
    return t == zq::FieldType::Integer || t == zq::FieldType::Float || t == zq::FieldType::Numeric;
}

// A numeric field's value, exactly as stored; nothing for a value no decimal holds.
std::optional<Decimal> DecimalOf(const zq::Field& f)
{
    // An integer goes over as whole units and a Numeric value through its text, so neither passes
    // through a double and loses digits.
    switch (f.DataType()) {
    case zq::FieldType::Integer:
        return Decimal::fromUnits(Decimal::Units(f.AsInteger()), 0);
    case zq::FieldType::Float:
        return Decimal::fromDouble(f.AsFloat());
    default:
        return Decimal::parse(f.AsString());
    }
}

QString CapitalsOf(const Decimal& value)
{
    return AmountInWords(value.toString()).value_or(QString::fromUtf8(AmountOutOfRangeText));
}

// The text a field shows in a cell of that display format; a picture goes into the cell.
QString FieldText(const zq::Field& f, const QString& format, TReportCell& filled)
{
    // The empty format is tested before null, so a null number without a format shows its
    // DisplayText, while one with a format leaves the cell blank.
    if (IsNumeric(f.DataType())) {
        if (format.isEmpty())
            return f.DisplayText();
        if (f.IsNull())
            return {};
        // A value that no decimal holds shows its plain display text here, but in a detail cell
        // BuildPages still stops on it, as it cannot be summed.
        const std::optional<Decimal> value = DecimalOf(f);
        if (!value)
            return f.DisplayText();
        return format == kCapitals ? CapitalsOf(*value) : zq::reports::FormatNumber(format, *value);
    }
    // A blob gives no text: its picture goes straight into the filled cell. Bytes that are no
    // image leave the picture as CopyLook set it.
    if (f.DataType() == zq::FieldType::Blob) {
        if (f.IsNull())
            return {};
        const QImage image = QImage::fromData(f.AsBytes());
        if (!image.isNull()) {
            filled.SetPicture(image);
            filled.HasPicture = true;
        }
        return {};
    }
    return f.AsString();
}

// Everything of a template cell's look and place, as a filled cell takes it over.
void CopyLook(TReportCell& to, const TReportCell& from)
{
    to.LeftMargin = from.LeftMargin;
    to.CellIndex = from.CellIndex;
    to.CellLeft = from.CellLeft;
    to.CellWidth = from.CellWidth;
    to.DraggedHeight = from.DraggedHeight;
    to.MinHeight = from.MinHeight;
    to.LeftLine = from.LeftLine;
    to.LeftLineWidth = from.LeftLineWidth;
    to.TopLine = from.TopLine;
    to.TopLineWidth = from.TopLineWidth;
    to.RightLine = from.RightLine;
    to.RightLineWidth = from.RightLineWidth;
    to.BottomLine = from.BottomLine;
    to.BottomLineWidth = from.BottomLineWidth;
    to.Diagonal = from.Diagonal;
    to.TextColor = from.TextColor;
    to.BackColor = from.BackColor;
    to.HorzAlign = from.HorzAlign;
    to.VertAlign = from.VertAlign;
    to.LogFont = from.LogFont;
    to.DisplayFormat = from.DisplayFormat;
    to.HasPicture = from.HasPicture;
    if (from.HasPicture) {
        if (!from.PictureBmp().isEmpty())
            to.SetPictureBmp(from.PictureBmp());
        else
            to.SetPicture(from.Picture());
    }
    to.CellRect = TRect{};
    to.TextRect = TRect{};
}

// A build stopped after its message.
struct BuildStopped {};

// Unwinds to BuildPages, which cleans up and returns -1. The message has been shown by then, so
// callers end quietly on that result.
void StatisticsError()
{
    ShowHintBox(QStringLiteral("统计时发生错误，请检查模板设置是否正确"));
    throw BuildStopped{};
}

} // namespace

// What a template cell holds, read once per template: the engine fills the same cells
// for every record.
struct TReportRunTime::CellPlan {
    enum Kind { Plain, Master, Detail, PageTime, Serial, Function };
    Kind kind = Plain;
    QString text;
    QString format;
    QString field;       // of a detail code
    bool overallSum = false; // a "`SUM(" cell: its line closes the last page only
};

// The key is the template cell's address, so an entry holds only while that cell lives with its
// text and format unchanged.
const TReportRunTime::CellPlan& TReportRunTime::PlanOf(const TReportCell& cell) const
{
    auto it = plans_.constFind(&cell);
    if (it != plans_.constEnd())
        return **it;
    auto plan = std::make_shared<CellPlan>();
    plan->text = cell.Text();
    plan->format = cell.DisplayFormat.isEmpty() ? QString() : zq::FromCp936(cell.DisplayFormat);
    const QString up = plan->text.toUpper();
    if (plan->text.startsWith(QLatin1Char('@'))) {
        plan->kind = CellPlan::Master;
    } else if (plan->text.startsWith(QLatin1Char('#'))) {
        plan->kind = CellPlan::Detail;
        plan->field = FieldOfCode(plan->text);
    } else if (up.startsWith(QLatin1String("`PAGENUM")) || up.startsWith(QLatin1String("`SUM("))
               || up.startsWith(QLatin1String("`SUMPAGE("))) {
        // Page numbers and sums are known only when the page is stored.
        plan->kind = CellPlan::PageTime;
        // The parenthesis keeps the two sums apart: "`SUM(2)" sets the flag, "`SUMPAGE(2)" does
        // not. This branch stands before the function test because page codes start with a
        // backtick too.
        plan->overallSum = up.startsWith(QLatin1String("`SUM("));
    } else if (plan->text == kSerial) {
        plan->kind = CellPlan::Serial;
    } else if (plan->text.startsWith(QLatin1Char('`'))) {
        plan->kind = CellPlan::Function;
    }
    // The plan lives on the heap behind a shared pointer, so the returned reference stays good
    // when later inserts move the table's entries.
    return **plans_.insert(&cell, std::move(plan));
}

// Turns captions into the codes PlanOf reads: "{caption}" becomes "@alias.field" from a master
// entry of FieldMap, "[caption]" becomes "#alias.field" from a detail entry, and "<name>" becomes
// "`name". Text around the brackets is dropped on a match. The first complete pair of braces or
// square brackets settles the case: if its caption is unknown, the text comes back unchanged.
QString TReportRunTime::ResolveCellCodes(const QString& text) const
{
    auto between = [&](QChar open, QChar close, QString* inner) {
        // For "x{ab}y" a is 1 and b is 4, so mid(2, 2) gives "ab".
        const qsizetype a = text.indexOf(open);
        const qsizetype b = a >= 0 ? text.indexOf(close, a + 1) : -1;
        if (b < 0)
            return false;
        *inner = text.mid(a + 1, b - a - 1).trimmed();
        return true;
    };
    QString inner;
    if (between(QLatin1Char('{'), QLatin1Char('}'), &inner)) {
        if (!inner.isEmpty())
            for (const TPrintFields& f : FieldMap)
                if (f.Master && f.Caption == inner)
                    return QLatin1Char('@') + f.Alias + QLatin1Char('.') + f.FieldName;
        return text;
    }
    if (between(QLatin1Char('['), QLatin1Char(']'), &inner)) {
        if (!inner.isEmpty())
            for (const TPrintFields& f : FieldMap)
                if (f.Detail && f.Caption == inner)
                    return QLatin1Char('#') + f.Alias + QLatin1Char('.') + f.FieldName;
        return text;
    }
    if (between(QLatin1Char('<'), QLatin1Char('>'), &inner) && !inner.isEmpty())
        return QLatin1Char('`') + inner;
    return text;
}

QString TReportRunTime::EvaluateFunction(const QString& code) const
{
    if (code.isEmpty() || !code.startsWith(QLatin1Char('`')) || code == kSerial)
        return {};
    // The engine writes dates and times in its own formats and leaves the program's
    // date settings alone.
    const QString up = code.toUpper();
    const QDateTime now = QDateTime::currentDateTime();
    QString result;
    if (up == QLatin1String("`DATE"))
        result = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    else if (up == QLatin1String("`TIME"))
        result = now.time().toString(QStringLiteral("HH:mm:ss"));
    else if (up == QLatin1String("`DATETIME"))
        result = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Looked up last, so a variable named like a built-in code, such as DATE, overrides it. The
    // name goes in without the backtick, in the template's own case.
    if (const std::optional<QString> v = VarValue(code.mid(1)))
        result = *v;
    return result;
}

// Fills one page cell from its template cell. With empty set, only the look and the merging are
// taken over, which gives the blank lines that pad the last page.
void TReportRunTime::FillCell(bool empty, TReportCell& filled, const TReportCell& templateCell, zq::Dataset* detail)
{
    CopyLook(filled, templateCell);
    QString text;
    if (!empty) {
        const CellPlan& plan = PlanOf(templateCell);
        switch (plan.kind) {
        case CellPlan::Master:
            if (const zq::Field* f = FindField(plan.text))
                text = FieldText(*f, plan.format, filled);
            break;
        case CellPlan::Detail:
            if (detail)
                text = FieldText(detail->FieldByName(plan.field), plan.format, filled);
            break;
        case CellPlan::Function:
            text = EvaluateFunction(plan.text);
            break;
        case CellPlan::Serial:
            // Only the record lines are numbered.
            text = serial_ > 0 ? QString::number(serial_) : QString();
            break;
        // Page codes have to survive here, since WritePage finds them by their leading backtick
        // and only then knows their values.
        case CellPlan::PageTime:
        case CellPlan::Plain:
            filled.CellText = templateCell.CellText;
            break;
        }
        if (plan.kind != CellPlan::PageTime && plan.kind != CellPlan::Plain)
            filled.CellText = text.isEmpty() ? QByteArray() : CutCp936(zq::ToCp936(text), kMaxCellTextBytes);
    }
    // cellTable_ leads from a template's owner cell to the page cell last filled from it, and
    // covered cells join that one. An owner must therefore be filled before the cells it covers; a
    // covered cell whose owner has no entry stays on its own.
    if (templateCell.CoveredCount() > 0) {
        cellTable_.insert(&templateCell, &filled);
    } else if (templateCell.OwnerCell) {
        if (TReportCell* owner = cellTable_.value(templateCell.OwnerCell))
            owner->AddCoveredCell(&filled);
    }
    filled.CalcMinHeight();
}

std::unique_ptr<TReportLine> TReportRunTime::NewPageLine(const TReportLine& templateLine, bool empty,
                                                         zq::Dataset* detail)
{
    auto line = std::make_unique<TReportLine>();
    line->ReportControl = &page_;
    line->MinHeight = templateLine.MinHeight;
    line->DraggedHeight = templateLine.DraggedHeight;
    for (const auto& t : templateLine.Cells) {
        TReportCell* c = line->InsertCell(-1, std::make_unique<TReportCell>());
        FillCell(empty, *c, *t, detail);
    }
    line->CalcLineHeight();
    return line;
}

// cellTable_ holds plain pointers, so this has to run while the line and its cells still exist.
// Otherwise a cell filled later could be joined to a freed owner.
void TReportRunTime::ForgetFilledCells(const TReportLine& line)
{
    for (auto it = cellTable_.begin(); it != cellTable_.end();) {
        if (it.value()->OwnerLine == &line)
            it = cellTable_.erase(it);
        else
            ++it;
    }
}

// Adds a record's values to both sets of sums, or takes them off again when sign is not positive.
// Both move together, so a record moved to the next page is counted once in the totals.
void TReportRunTime::AddToSums(const std::vector<Decimal>& values, int sign)
{
    try {
        for (size_t i = 0; i < values.size() && i < PageSums.size(); ++i) {
            if (sign > 0) {
                PageSums[i] += values[i];
                TotalSums[i] += values[i];
            } else {
                PageSums[i] -= values[i];
                TotalSums[i] -= values[i];
            }
        }
    } catch (const std::exception&) {
        StatisticsError();
    }
}

// Fills the template into pages and returns their number, or -1 after a message has stopped the
// build. Lines above the first line with a detail code are the header, that line is repeated for
// the records, and the lines below it are the footer. CountAndProduce runs this twice: with
// produce false pages are only counted, with produce true they are appended.
int TReportRunTime::BuildPages(bool produce, int totalPages)
{
    // A detail line moved to the next page is taken off the page with the values it added.
    struct RecordLine {
        std::vector<Decimal> values;
    };

    // The storing run follows the counting run on the same object, so everything the first one
    // left must go; totals kept from it would count double.
    ClearPages();
    cellTable_.clear();
    page_.FreeLines();
    page_.LeftMarginPx = Template.LeftMarginPx;
    PageSums.clear();
    TotalSums.clear();
    DetailLineIndex = -1;
    FirstSumLine = 0;
    serial_ = 0;

    std::vector<std::unique_ptr<TReportLine>> pageFooter, lastFooter;
    auto cleanUp = [&] {
        page_.FreeLines();
        pageFooter.clear();
        lastFooter.clear();
        cellTable_.clear();
    };

    try {
        const int top = Template.TopMarginPx;
        const int bottom = Template.BottomMarginPx;
        int pageHeight = PaginationHeight;
        int pageNumber = 1;

        // The scan stops at the first line with a detail code. The lines passed on the way are
        // filled once and stay in page_ as the header from page to page.
        for (int i = 0; i < Template.LineCount() && DetailLineIndex < 0; ++i) {
            const TReportLine& line = *Template.Line(i);
            for (const auto& c : line.Cells)
                if (PlanOf(*c).kind == CellPlan::Detail) {
                    DetailLineIndex = i;
                    break;
                }
            if (DetailLineIndex < 0)
                page_.LineList.push_back(NewPageLine(line, false, nullptr));
        }
        // Without a detail line the whole template is one page, and pageTail_ past the last line
        // means that it has no footer.
        if (DetailLineIndex < 0) {
            page_.LayoutLines();
            pageTail_ = page_.LineCount();
            if (produce)
                AppendPage(1, totalPages);
            cleanUp();
            return 1;
        }

        const TReportLine& detailLine = *Template.Line(DetailLineIndex);
        zq::Dataset* detail = nullptr;
        for (const auto& c : detailLine.Cells)
            if (PlanOf(*c).kind == CellPlan::Detail) {
                detail = DataSetOfCode(PlanOf(*c).text);
                break;
            }
        if (!detail)
            detail = DefaultDataSet;
        const int recordCount = detail ? detail->RecordCount() : 0;
        // The run that counts and the run that stores see the same rows: each leaves the
        // detail data set where it found it, so a master field of the same data set shows
        // the same record in both.
        const TScopedRecord back(detail);
        if (detail)
            detail->First();
        // One sum for each cell of the detail line, numeric or not, so that a cell's position
        // gives its index: "`SUM(3)" reads entry 2.
        PageSums.assign(size_t(detailLine.CellCount()), Decimal());
        TotalSums = PageSums;

        const int headerCount = page_.LineCount();
        int headerHeight = 0;
        for (const auto& l : page_.LineList)
            headerHeight += l->GetLineHeight();

        for (int i = DetailLineIndex + 1; i < Template.LineCount(); ++i) {
            const TReportLine& line = *Template.Line(i);
            bool overall = false;
            for (const auto& c : line.Cells)
                overall = overall || PlanOf(*c).overallSum;
            // A footer line's index is at least 1, because the detail line stands before it, so 0
            // can mean that there is no overall sum line.
            if (overall && FirstSumLine == 0)
                FirstSumLine = i;
            if (!overall)
                pageFooter.push_back(NewPageLine(line, false, detail));
        }
        // Both footers are filled ahead, with the data set on its first record, because the fit
        // tests need their heights. This set has all the lines; pageFooter leaves out those with
        // an overall sum.
        for (int i = DetailLineIndex + 1; i < Template.LineCount(); ++i)
            lastFooter.push_back(NewPageLine(*Template.Line(i), false, detail));
        int pageFooterHeight = 0, lastFooterHeight = 0;
        for (const auto& l : pageFooter)
            pageFooterHeight += l->GetLineHeight();
        for (const auto& l : lastFooter)
            lastFooterHeight += l->GetLineHeight();

        int row = 0;
        int detailHeight = 0;
        int fillers = 0;
        bool moveOn = true;
        bool addSpace = AddSpace;
        if (FitPage) {
            // The raised limit lets the records run on down one page, which WritePage then sizes
            // to its lines. Padding would fill the page up to that limit, so it is turned off.
            pageHeight = 50000;
            addSpace = false;
        }
        std::vector<RecordLine> records;
        auto takeLastRecord = [&] {
            // The height and the table entries are taken from the line while it still exists, and
            // its values leave the sums before the record is dropped.
            std::unique_ptr<TReportLine>& last = page_.LineList.back();
            detailHeight -= last->GetLineHeight();
            ForgetFilledCells(*last);
            page_.LineList.pop_back();
            AddToSums(records.back().values, -1);
            records.pop_back();
        };
        auto height = [&](int footer) { return qint64(top) + headerHeight + detailHeight + footer + bottom; };

        // A record is placed first and tested on the next pass. If four records fit, the fifth
        // makes the page too high and is taken back, row drops from 5 to 4, the page is stored,
        // and the record with index 4 opens the next one. The last page is stored when row still
        // equals recordCount after the corrections, and the loop ends there.
        while (row <= recordCount) {
            if (addSpace && row == recordCount && height(lastFooterHeight) < pageHeight) {
                for (;;) {
                    std::unique_ptr<TReportLine> filler = NewPageLine(detailLine, true, detail);
                    const int h = filler->GetLineHeight();
                    // An exact fit is kept. With 900 of 1000 pixels used and lines of 30, three
                    // fillers reach 990 and the fourth, which would reach 1020, is dropped.
                    if (height(lastFooterHeight) + h > pageHeight) {
                        ForgetFilledCells(*filler);
                        break;
                    }
                    detailHeight += h;
                    page_.LineList.push_back(std::move(filler));
                    ++fillers;
                }
            }

            if (height(pageFooterHeight) > pageHeight || row == recordCount) {
                if (row < recordCount) {
                    if (!records.empty()) {
                        takeLastRecord();
                        // The cursor already stands one past the record taken back, so it steps
                        // back together with row.
                        detail->Prior();
                        --row;
                    }
                } else if (height(lastFooterHeight) > pageHeight && fillers == 0 && !records.empty()) {
                    // The last record fits but the overall sums do not: it opens a page of
                    // its own, and this page ends with the page footer.
                    takeLastRecord();
                    detail->Last();
                    --row;
                    // The cursor is on the last record now, and there is no further one to move to
                    // after it is filled again.
                    moveOn = false;
                }
                // Only the header is left on the page: there were no records and no fillers, or a
                // single record is too high to fit with the header and footer. Stopping here keeps
                // the loop from trying the same record without end.
                if (page_.LineCount() == headerCount) {
                    ShowHintBox(QStringLiteral("没有数据记录"));
                    throw BuildStopped{};
                }
                pageTail_ = page_.LineCount();
                // row is read after the corrections above: a page that gave back its last record
                // is no longer the last one and ends with the page footer.
                std::vector<std::unique_ptr<TReportLine>>& footer = row == recordCount ? lastFooter : pageFooter;
                // The footer lines are lent to page_ so that the page is laid out and stored as
                // one list, then moved back for the next page. That leaves empty pointers at the
                // end of the list, which the resize removes.
                for (auto& l : footer)
                    page_.LineList.push_back(std::move(l));
                page_.LayoutLines();
                if (produce)
                    AppendPage(pageNumber, totalPages);
                for (size_t k = 0; k < footer.size(); ++k)
                    footer[k] = std::move(page_.LineList[size_t(pageTail_) + k]);
                page_.LineList.resize(size_t(pageTail_));
                while (page_.LineCount() > headerCount) {
                    ForgetFilledCells(*page_.LineList.back());
                    page_.LineList.pop_back();
                }
                records.clear();
                // Only the page's sums start again; the totals run on. This waits until the page
                // is stored, because its sum codes read these values.
                std::fill(PageSums.begin(), PageSums.end(), Decimal());
                ++pageNumber;
                detailHeight = 0;
                fillers = 0;
                if (row == recordCount)
                    break;
            }

            // The number runs on across pages, and a record moved to the next page gets the same
            // one again, as row was stepped back. Zero outside this call leaves serial cells of
            // header and footer blank.
            serial_ = row + 1;
            std::unique_ptr<TReportLine> line = NewPageLine(detailLine, false, detail);
            serial_ = 0;
            RecordLine record;
            record.values.assign(PageSums.size(), Decimal());
            // detail is set here: without a data set recordCount is 0 and the loop has ended
            // above. Cells without a numeric value keep their zero, so the indexes still match the
            // sums.
            for (int i = 0; i < detailLine.CellCount(); ++i) {
                const CellPlan& plan = PlanOf(*detailLine.Cell(i));
                if (plan.kind != CellPlan::Detail)
                    continue;
                const zq::Field* f = detail->FindField(plan.field);
                if (!f || !IsNumeric(f->DataType()) || f->IsNull())
                    continue;
                const std::optional<Decimal> v = DecimalOf(*f);
                if (!v)
                    StatisticsError();
                record.values[size_t(i)] = *v;
            }
            AddToSums(record.values, 1);
            records.push_back(std::move(record));
            detailHeight += line->GetLineHeight();
            page_.LineList.push_back(std::move(line));
            if (moveOn && detail)
                detail->Next();
            ++row;
        }
        cleanUp();
        return pageNumber - 1;
    } catch (const BuildStopped&) {
        cleanUp();
        return -1;
    } catch (...) {
        cleanUp();
        throw;
    }
}

// ---- sums and page codes ----

QString TReportRunTime::SumOf(const QString& format, const QString& code, bool overall, bool* invalid)
{
    *invalid = false;
    const QString name = overall ? QStringLiteral("SumAll") : QStringLiteral("Sumpage");
    // The lengths of "`SUM(" and "`SUMPAGE(". In "`SUM(3+4-5)" the parenthesis closes at 10, so
    // the expression is "3+4-5" and the result is entry 2 plus entry 3 minus entry 4.
    const qsizetype prefix = overall ? 5 : 9;
    const qsizetype close = code.indexOf(QLatin1Char(')'));
    if (close < 0) {
        ShowHintBox(QStringLiteral("统计时发生错误，请检查`") + name + QStringLiteral("()设置是否正确"));
        return {};
    }
    const QString expression = code.mid(prefix, close - prefix);
    const std::vector<Decimal>& sums = overall ? TotalSums : PageSums;
    Decimal result;
    QChar op = QLatin1Char('+');
    qsizetype start = 0;
    // The step at i equal to the size closes the last operand, which has no sign after it.
    for (qsizetype i = 0; i <= expression.size(); ++i) {
        if (i < expression.size() && expression[i] != QLatin1Char('+') && expression[i] != QLatin1Char('-'))
            continue;
        bool ok = false;
        // Blanks around a position are allowed, but a leading sign leaves an empty operand, which
        // fails as not a number. As a minus ends an operand, a position read here cannot be
        // negative.
        const int position = expression.mid(start, i - start).trimmed().toInt(&ok);
        if (!ok)
            throw zq::ConvertError(zq::ConvertError::Kind::Integer, expression.mid(start, i - start).trimmed(),
                                   QStringLiteral("模板中`") + name + QStringLiteral("()括号内参数"));
        if (position == 0) {
            ShowHintBox(QStringLiteral("模板中`") + name + QStringLiteral("()括号内参数不应为零"));
            *invalid = true;
            return {};
        }
        // Positions are cells of the detail line; one beyond it names nothing.
        if (position > int(sums.size())) {
            *invalid = true;
            return {};
        }
        const Decimal& v = sums[size_t(position - 1)];
        result = op == QLatin1Char('+') ? result + v : result - v;
        if (i < expression.size())
            op = expression[i];
        start = i + 1;
    }
    // Zero shows as a blank. PageCodeText turns that into "0" for an overall sum, while a page sum
    // stays blank.
    if (result.isZero())
        return {};
    return format == kCapitals ? CapitalsOf(result) : zq::reports::FormatNumber(format, result);
}

QString TReportRunTime::SumAll(const QString& format, const QString& code)
{
    bool invalid = false;
    return SumOf(format, code, true, &invalid);
}

QString TReportRunTime::SumPage(const QString& format, const QString& code)
{
    bool invalid = false;
    return SumOf(format, code, false, &invalid);
}

std::optional<QString> TReportRunTime::PageCodeText(const QString& text, const QString& format, int pageNumber,
                                                    int totalPages)
{
    // The page number codes must match the whole text, the sums only its beginning. No value means
    // that the text is no page code and stays as it is, while an empty string is a code whose
    // value is blank.
    const QString up = text.toUpper();
    const QString n = QString::number(pageNumber);
    const QString total = QString::number(totalPages);
    if (up == QLatin1String("`PAGENUM"))
        return QStringLiteral("第 ") + n + QStringLiteral(" 页");
    if (up == QLatin1String("`PAGENUM/"))
        return QStringLiteral("第 ") + n + QLatin1Char('/') + total + QStringLiteral(" 页");
    // For page 2 of 5 the slash form gives "第 2/5 页" and this one "第 5-2 页".
    if (up == QLatin1String("`PAGENUM-"))
        return QStringLiteral("第 ") + total + QLatin1Char('-') + n + QStringLiteral(" 页");
    bool invalid = false;
    if (up.startsWith(QLatin1String("`SUMPAGE(")))
        return SumOf(format, text, false, &invalid);
    if (up.startsWith(QLatin1String("`SUM("))) {
        const QString sum = SumOf(format, text, true, &invalid);
        return sum.isEmpty() && !invalid ? QStringLiteral("0") : sum;
    }
    return std::nullopt;
}

void TReportRunTime::WritePage(QBuffer& into, int pageNumber, int totalPages)
{
    // The page's codes become their values and the formats go, for the writing only: the
    // footer lines serve the next page too.
    struct Kept {
        TReportCell* cell;
        QByteArray text;
        QByteArray format;
    };
    std::vector<Kept> kept;
    for (const auto& line : page_.LineList)
        for (const auto& cell : line->Cells) {
            TReportCell* c = cell.get();
            std::optional<QString> value;
            if (c->CellText.startsWith('`'))
                value = PageCodeText(c->Text(), c->DisplayFormat.isEmpty() ? QString() : zq::FromCp936(c->DisplayFormat),
                                     pageNumber, totalPages);
            if (!value && c->DisplayFormat.isEmpty())
                continue;
            kept.push_back(Kept{c, c->CellText, c->DisplayFormat});
            c->DisplayFormat.clear();
            if (value) {
                c->CellText = CutCp936(zq::ToCp936(*value), kMaxCellTextBytes);
                c->CalcMinHeight();
            }
        }
    page_.LayoutLines();

    if (FitPage) {
        // Comes after the codes are replaced and the lines laid out, so the page is sized by the
        // heights of the values it shows.
        qint64 h = qint64(Template.TopMarginPx) + Template.BottomMarginPx;
        for (const auto& line : page_.LineList)
            h += line->GetLineHeight();
        SetPageSize(Template.PageWidth, FitExtent(h));
    }
    page_.CopyValues(Template);
    page_.TailLineIndex = pageTail_;
    zq::reports::WriteTemplate(into, 0, page_);

    for (const Kept& k : kept) {
        k.cell->DisplayFormat = k.format;
        if (k.cell->CellText != k.text) {
            k.cell->CellText = k.text;
            k.cell->CalcMinHeight();
        }
    }
}

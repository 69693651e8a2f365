/*
 * Turns ledger rows into the texts of a printed table and lays them into a banded report.
 * LedgerSlots is filled first, one PlaceNext per money column, and builds the portrait and
 * landscape arrangements side by side, so either can be picked later without placing the columns
 * again. LedgerTexts then walks the dataset once for captions, rows and summary, and
 * PrepareLedgerReport adds paper, fonts and widths and prepares the pages. Captions, rows and
 * summary must keep the same column order and length, because the report columns are built from
 * positions in the caption list.
 */
#include "charges/LedgerLayouts.h"

#include "core/MoneyText.h"
#include "core/Registry.h"
#include "core/TextHelpers.h"
#include "framework/inputs/Fonts.h"
#include "core/Globals.h"
#include "platform/db/Dataset.h"
#include "platform/os/Cp936.h"
#include "platform/print/BandedReport.h"

#include <QPageSize>

#include <cmath>

namespace {

// Widths are measured in CP936 bytes, not characters: a Chinese character counts two and an ASCII
// one, so "3栋201室" is 1 + 2 + 3 + 2 = 8.
int bytesOf(const QString& text) { return int(zq::ToCp936(text).size()); }

// A cell as the layouts print it: the number without padding zeros; empty stays empty.
QString plainNumber(const QString& text)
{
    if (text.trimmed().isEmpty()) return {};
    return MoneyTextToNumber(text).normalized().toString();
}

QString cellText(const zq::Dataset& rows, int row, const QString& field)
{
    // A field name that is empty or unknown to the dataset gives an empty text, so a missing
    // column prints blank.
    const zq::Field* f = field.isEmpty() ? nullptr : rows.FindField(field);
    return f ? rows.CellText(row, *f) : QString();
}

// Addresses longer than 22 bytes break every 23; from 23 bytes they print in the small
// size.
constexpr int kAddressWrap = 23;
// The line width handed to WrapText for captions in both layouts. It is not the threshold: a
// landscape caption of 11 bytes stays whole, one of 12 is wrapped at 11.
constexpr int kCaptionWrap = 11;

} // namespace

LedgerLayout LedgerLayoutFromRegistry()
{
    const QString number = ReadRegNumber(LedgerLayoutValue);
    // Text that is no number converts to 0 and gives portrait. 0.5 and 1.4 round to 1, landscape;
    // 1.5 rounds to 2 and is portrait again.
    return std::lround(number.toDouble()) == 1 ? LedgerLayout::Landscape : LedgerLayout::Portrait;
}

// The number is also the position in LedgerLayoutChoices, where portrait stands first, so the
// enum, this mapping and that list must change together.
int LedgerLayoutNumber(LedgerLayout layout) { return layout == LedgerLayout::Landscape ? 1 : 0; }

int LedgerCaptionWrapBytes(LedgerLayout layout) { return layout == LedgerLayout::Landscape ? 12 : 11; }

void LedgerSlots::Clear()
{
    // Both lists get their full length here, since PlaceNext writes by index and OtherStart reads
    // the last element.
    landscape_.assign(LandscapeSlots, {});
    portrait_.assign(PortraitSlots, {});
    landscapeStart_ = portraitStart_ = -1;
    placed_ = 0;
}

// With columns 0 to 7 placed in order, the first five go to both layouts. Column 5 takes portrait
// slot 5 and becomes portraitStart_; column 6 goes to landscape slot 6 and turns portrait slot 5
// into "其他费用", which then covers columns 5, 6 and 7. Landscape does the same at its tenth and
// eleventh columns.
void LedgerSlots::PlaceNext(int column, const QString& field, const QString& title)
{
    const LedgerSlot slot{title, field};
    const LedgerSlot other{LedgerOtherCaption, OtherField};
    const int s = placed_++;
    if (s < PortraitSlots - 1) {
        landscape_[size_t(s)] = slot;
        portrait_[size_t(s)] = slot;
    } else if (s == PortraitSlots - 1) {
        landscape_[size_t(s)] = slot;
        portrait_[size_t(s)] = slot;
        portraitStart_ = column;
    } else if (s == PortraitSlots) {
        landscape_[size_t(s)] = slot;
        portrait_[size_t(PortraitSlots - 1)] = other;
    } else if (s < LandscapeSlots - 1) {
        landscape_[size_t(s)] = slot;
    } else if (s == LandscapeSlots - 1) {
        landscape_[size_t(s)] = slot;
        landscapeStart_ = column;
    } else {
        // Reached by the eleventh column and each later one; the start column stays the one
        // recorded for slot 9.
        landscape_[size_t(LandscapeSlots - 1)] = other;
    }
}

const std::vector<LedgerSlot>& LedgerSlots::Slots(LedgerLayout layout) const
{
    return layout == LedgerLayout::Landscape ? landscape_ : portrait_;
}

int LedgerSlots::OtherStart(LedgerLayout layout) const
{
    const std::vector<LedgerSlot>& slotList = Slots(layout);
    // The start is recorded when the last slot is filled, before it is known whether more columns
    // follow. With exactly six columns portraitStart_ is set, but slot 5 still prints its own
    // column, so the answer is -1.
    if (!slotList.back().Other()) return -1;
    return layout == LedgerLayout::Landscape ? landscapeStart_ : portraitStart_;
}

LedgerPrintTexts LedgerTexts(const LedgerPrint& print)
{
    LedgerPrintTexts out;
    const std::vector<LedgerSlot>& slotList = print.Slots.Slots(print.Layout);
    const int wrapFrom = LedgerCaptionWrapBytes(print.Layout);
    const bool period = !print.PeriodField.isEmpty();
    out.AddressColumn = period ? 2 : 1;
    out.Captions << QStringLiteral("序号");
    if (period) out.Captions << QStringLiteral("费用年月");
    out.Captions << QStringLiteral("物业地址");
    for (const LedgerSlot& s : slotList)
        out.Captions << (!s.Other() && bytesOf(s.Caption) >= wrapFrom ? WrapText(s.Caption, kCaptionWrap) : s.Caption);
    out.Captions << print.TotalCaption;

    // Every total is kept exact: the printed texts read back as decimals.
    std::vector<Decimal> totals(slotList.size());
    Decimal grand;
    const int start = print.Slots.OtherStart(print.Layout);
    // A null or closed dataset gives no rows; the captions and the summary are still produced.
    const zq::Dataset* rows = print.Rows && print.Rows->Active() ? print.Rows : nullptr;
    const int count = rows ? rows->RecordCount() : 0;
    for (int r = 0; r < count; ++r) {
        QStringList texts;
        texts << QString::number(r + 1);
        if (period) texts << cellText(*rows, r, print.PeriodField);
        const QString address = cellText(*rows, r, print.AddressField);
        texts << (bytesOf(address) > kAddressWrap - 1 ? WrapText(address, kAddressWrap) : address);
        for (size_t s = 0; s < slotList.size(); ++s) {
            QString text;
            if (slotList[s].Other()) {
                // The start column is included, because "其他费用" took its slot. With a start of 5,
                // columns 5, 6 and 8 are added and 4 is left out, as it already prints in its own
                // slot.
                Decimal sum;
                for (const LedgerAmountColumn& c : print.OtherColumns)
                    if (c.Column >= start) sum = sum + MoneyTextToNumber(cellText(*rows, r, c.Field));
                text = sum.normalized().toString();
            } else if (!slotList[s].Caption.isEmpty()) {
                text = plainNumber(cellText(*rows, r, slotList[s].Field));
            }
            totals[s] = totals[s] + MoneyTextToNumber(text);
            texts << text;
        }
        // The row's total comes from its own field and is not added up from the slots, so it does
        // not depend on which columns were placed.
        const QString total = plainNumber(cellText(*rows, r, print.TotalField));
        grand = grand + MoneyTextToNumber(total);
        texts << total;
        out.Rows.push_back(texts);
    }

    // The label stands under the serial number, then a blank for the address and one more for a
    // period, so the totals fall under their slots.
    out.Summary << QStringLiteral("合计：") << QString();
    if (period) out.Summary << QString();
    for (size_t s = 0; s < slotList.size(); ++s) {
        const QString& caption = slotList[s].Caption;
        // The callback gets the slot's own caption, not the wrapped one in Captions, so line
        // breaks cannot disturb a comparison with a title.
        const bool shown = !caption.isEmpty() && (!print.SlotHasTotal || print.SlotHasTotal(caption));
        out.Summary << (shown ? FormatMoney(2, false, totals[s]) : QString());
    }
    out.Summary << FormatMoney(2, false, grand);
    return out;
}

int PrepareLedgerReport(zq::BandedReport& report, const LedgerPrint& print)
{
    const bool landscape = print.Layout == LedgerLayout::Landscape;
    LedgerPrintTexts texts = LedgerTexts(print);

    report.PageLayout = QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QFont body = LanguageFont(LanguageCode == QLatin1String("BIG5") ? QStringLiteral("BIG5") : QStringLiteral("GB"));
    body.setPointSize(9);
    QFont small = body;
    small.setPointSize(8);
    QFont title = body;
    title.setPointSize(15);
    title.setBold(true);
    report.BodyFont = body;
    report.SmallFont = small;
    report.TitleFont = title;
    report.Title = print.Title;
    report.HeaderText = print.Company;
    report.TitleOnEveryPage = true;
    report.HeaderLines = 2;
    report.BreakLines = true;
    report.RowsPerPage = landscape ? 22 : 35;
    report.FixedRows = true;
    report.RowHeight = 19;
    report.PrintDate = print.PrintDate;
    const int address = texts.AddressColumn;
    // The report keeps this function after the call ends, so the column number is captured by
    // value. Line breaks added by WrapText are removed before counting, or they would add to the
    // length of the address.
    report.SmallText = [address](int column, const QString& text) {
        return column == address && bytesOf(QString(text).remove(QLatin1Char('\n'))) >= kAddressWrap;
    };

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The caller's report may have served an earlier print, whose columns would otherwise stay in
    // front of the new ones.
    report.Columns.clear();
    report.Columns.push_back({{}, texts.Captions[0], 34, Qt::AlignCenter});
    // A period as the charges due name it ("2026-11", a quarter's name) on one line.
    if (address == 2) report.Columns.push_back({{}, texts.Captions[1], 60, Qt::AlignCenter});
    report.Columns.push_back({{}, texts.Captions[address], 104, Qt::AlignLeft | Qt::AlignVCenter});
    // The slots lie between the address and the total. A portrait ledger with a period has 3 + 6 +
    // 1 = 10 captions, so c runs from 3 to 8.
    for (int c = address + 1; c < texts.Captions.size() - 1; ++c) report.Columns.push_back({{}, texts.Captions[c], 0, right});
    report.Columns.push_back({{}, texts.Captions.back(), 62, right});

    report.Footer = {{zq::FooterPiece::Text, QStringLiteral("共"), Qt::AlignLeft},
                     {zq::FooterPiece::PageCount, {}, Qt::AlignLeft},
                     {zq::FooterPiece::Text, QStringLiteral("页"), Qt::AlignLeft},
                     {zq::FooterPiece::Text, QStringLiteral("  第"), Qt::AlignLeft},
                     {zq::FooterPiece::PageNumber, {}, Qt::AlignLeft},
                     {zq::FooterPiece::Text, QStringLiteral("页"), Qt::AlignLeft},
                     {zq::FooterPiece::Text, QStringLiteral("打印日期:"), Qt::AlignRight},
                     {zq::FooterPiece::PrintDate, {}, Qt::AlignRight}};
    report.Summary = texts.Summary;
    // Rows and summary must be in place before Prepare; the rows are moved, so texts.Rows is not
    // to be read after this.
    report.SetRows(std::move(texts.Rows));
    return report.Prepare();
}

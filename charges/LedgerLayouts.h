#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zq {
class BandedReport;
class Dataset;
}

// The two page layouts a ledger of rooms by period prints through: A4 landscape with ten
// money slots and 22 rows a page ("RepMoneyAccountList"), A4 portrait with six and 35
// ("RepMoneyAccountListNew"). The caller lays its columns into the slots by its own rules;
// when they do not all fit, the last slot of a layout prints "其他费用", the row's sum of
// the caller's amount columns from a remembered start column on. Knows nothing of the
// tables the rows come from.

enum class LedgerLayout { Portrait = 0, Landscape = 1 };

inline const QString LedgerOtherCaption = QStringLiteral("其他费用");
// The registry value that keeps the layout chosen in the preview, and its choices.
inline const QString LedgerLayoutValue = QStringLiteral("RepMoneyAccountList");
inline const QString LedgerLayoutChoices = QStringLiteral("A4;A4横向打印");

// The layout the registry value names: "1" (or a number that rounds to 1) landscape,
// anything else, an absent value included, portrait.
LedgerLayout LedgerLayoutFromRegistry();
int LedgerLayoutNumber(LedgerLayout layout);

// One money slot: its caption and the field of the ledger rows it prints; both empty
// while no column is placed in it.
struct LedgerSlot {
    QString Caption;
    QString Field;
    bool Other() const { return Caption == LedgerOtherCaption; }
};

// The slots of both layouts, filled in step: the n-th column placed goes into slot n of
// both while it fits; the landscape's slot 9 and the portrait's slot 5 turn into
// "其他费用" when a further column comes, and remember the column that went there first
// (its position among the caller's columns) as where "其他费用" starts.
class LedgerSlots {
public:
    static constexpr int LandscapeSlots = 10;
    static constexpr int PortraitSlots = 6;

    LedgerSlots() { Clear(); }
    void Clear();
    // Places the column (its position among the caller's columns, its field and title)
    // into the next slot.
    void PlaceNext(int column, const QString& field, const QString& title);
    int Placed() const { return placed_; }
    const std::vector<LedgerSlot>& Slots(LedgerLayout layout) const;
    // The column "其他费用" starts at; -1 while the layout needs none.
    int OtherStart(LedgerLayout layout) const;
    // The field ("SUM_DATA35") a "其他费用" slot is bound to.
    QString OtherField = QStringLiteral("SUM_DATA35");

private:
    std::vector<LedgerSlot> landscape_;
    std::vector<LedgerSlot> portrait_;
    int landscapeStart_ = -1;
    int portraitStart_ = -1;
    int placed_ = 0;
};

// A column "其他费用" adds up: its position among the caller's columns and its field.
struct LedgerAmountColumn {
    int Column = 0;
    QString Field;
};

// What a ledger print is made of.
struct LedgerPrint {
    LedgerLayout Layout = LedgerLayout::Portrait;
    QString Title;
    QString Company;
    QDate PrintDate = QDate::currentDate();
    const zq::Dataset* Rows = nullptr; // the caller's, every row printed in its order
    // The rows' period, printed as "费用年月" after the serial number; empty: a ledger
    // whose rows have none.
    QString PeriodField;
    QString AddressField = QStringLiteral("CLIENT_ROOM_ADD");
    QString TotalField = QStringLiteral("SUM_DATA35");
    QString TotalCaption = QStringLiteral("合计金额");
    LedgerSlots Slots;
    // The columns whose amounts "其他费用" adds up, those before its start column left out.
    std::vector<LedgerAmountColumn> OtherColumns;
    // Whether a slot's summary shows its total (a caption that is not empty always asks);
    // empty: every placed slot does.
    std::function<bool(const QString& caption)> SlotHasTotal;
};

// The printed texts of one layout, before they are laid into pages: a row per ledger row
// (serial number, period when the ledger has one, address, one text per slot, the row's
// total) and the summary.
struct LedgerPrintTexts {
    int AddressColumn = 1; // 2 after a period
    QStringList Captions;
    std::vector<QStringList> Rows;
    QStringList Summary;
};
LedgerPrintTexts LedgerTexts(const LedgerPrint& print);

// Lays the layout out into the report (paper, fonts, bands, columns, rows, summary) and
// prepares it; returns the page count.
int PrepareLedgerReport(zq::BandedReport& report, const LedgerPrint& print);

// The byte count (CP936) from which a caption prints on two lines in the layout.
int LedgerCaptionWrapBytes(LedgerLayout layout);

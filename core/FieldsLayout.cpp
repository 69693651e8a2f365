// The column rules of TZQQuery applied to its fields, with the user's saved grid layout.
#include "core/MoneyText.h"
#include "core/TZQQuery.h"

#include <algorithm>
#include <numeric>

namespace {

// Saved pixels to characters: × 0.16, halves to even, on the decimal digits so that
// 15.625 pixels give 2 and not whatever the nearest double says.
int charsFromPixels(const QString& pixels)
{
    // The factor is 16 units at scale 2, so the product stays decimal: 100 pixels give 16.00 and
    // so 16 characters.
    const Decimal v = MoneyTextToNumber(pixels) * Decimal::fromUnits(16, 2);
    std::int64_t pow = 1;
    for (int i = 0; i < v.scale(); ++i) pow *= 10;
    const std::int64_t u = v.units();
    std::int64_t q = u / pow;
    const std::int64_t r = u % pow;
    if (r < 0) return int(q); // widths are never negative; a bad text reads as 0
    // Comparing twice the remainder with the divisor avoids fractions: 1.5 has the odd quotient 1
    // and goes up to 2, while 2.5 stays at 2.
    if (2 * r > pow || (2 * r == pow && (q % 2) != 0)) ++q;
    return int(q);
}

bool isFooterColumn(const TFieldsData& r)
{
    return r.Footer == QLatin1String("@Count") || r.Footer == QLatin1String("@Sum");
}

} // namespace

// Merges the saved layout into the rules and moves the fields; widths and visibility reach the
// fields only through ApplyFieldsData, so that has to run afterwards.
void TZQQuery::ApplyGridLayout()
{
    if (!DBNGride || !fieldsData_) return;
    DBNGride->CacheGridLayout();
    SavedGridLayout& saved = DBNGride->CachedLayout();
    const int n = int(saved.fieldNames.size());

    savedOrder_.clear();
    if (DBNGride->SaveFieldOrder()) {
        std::vector<int> idx(n);
        std::iota(idx.begin(), idx.end(), 0);
        // Orders are stored as text, so they are compared as numbers, otherwise "10" would sort
        // before "9". Equal orders keep their stored sequence.
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
            return MoneyTextToNumber(saved.orders.value(a)) < MoneyTextToNumber(saved.orders.value(b));
        });
        SavedGridLayout sorted;
        // All three lists are rebuilt from one index, so they stay parallel. The result replaces
        // the cached layout, because saved is a reference.
        for (int i : idx) {
            sorted.fieldNames << saved.fieldNames.value(i);
            sorted.widths << saved.widths.value(i);
            sorted.orders << saved.orders.value(i);
        }
        saved = sorted;
        savedOrder_ = saved.fieldNames;
        for (int k = 0; k < n; ++k)
            if (zq::Field* f = FindField(saved.fieldNames[k])) f->SetIndex(k);
    }

    for (int i = 0; i < n; ++i) {
        const QString& name = saved.fieldNames[i];
        for (TFieldsData& r : *fieldsData_) {
            // A width of -1 is a fixed marker that a saved width must not overwrite;
            // ApplyFieldsData tests for it.
            if (r.FieldName != name || r.Width == -1) continue;
            const int w = charsFromPixels(saved.widths.value(i));
            // 10 pixels give 1.6, rounded to 2, and are kept; 9 pixels give 1.44, rounded to 1,
            // and count as hidden.
            if (w > 1) {
                r.Width = w;
            } else {
                r.Width = 0;
                // A footer column can't be hidden by narrowing: it stays visible, and width 0
                // makes ApplyFieldsData skip the rule's width.
                if (isFooterColumn(r)) {
                    r.Visible = true;
                } else {
                    r.Visible = false;
                    DBNGride->DeleteHiddenField(name);
                }
            }
        }
    }
    // With no saved rows the rules keep their own visibility; otherwise a column missing from the
    // saved layout is hidden.
    if (n > 0)
        for (TFieldsData& r : *fieldsData_)
            if (!saved.fieldNames.contains(r.FieldName)) r.Visible = false;
}

void TZQQuery::ApplyFieldsData()
{
    if (!fieldsData_ || FieldCount() < 2) return;
    // Positions are filled from 0 upwards, so a later move does not disturb the fields already
    // placed.
    for (int k = 0; k < savedOrder_.size(); ++k)
        if (zq::Field* f = FindField(savedOrder_[k])) f->SetIndex(k);
    for (zq::Field* f : Fields()) {
        bool found = false;
        for (const TFieldsData& r : *fieldsData_) {
            if (r.FieldName != f->FieldName()) continue;
            found = true;
            // The defaults by kind come first so that a positive rule width can replace them.
            if (r.Kind == QLatin1String("N") && f->Tag == 0) f->DisplayWidth = 13;
            if (r.Kind == QLatin1String("D") && f->Tag == 0) f->DisplayWidth = 10;
            f->DisplayLabel = r.Caption;
            if (r.Width > 0) f->DisplayWidth = r.Width;
            f->Visible = r.Visible;
            // Tested last, so the marker overrides a Visible that was switched off earlier.
            if (r.Width == -1) {
                f->Visible = true;
                f->DisplayWidth = 0;
            }
        }
        if (!found) f->Visible = false;
    }
}

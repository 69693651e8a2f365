// The bill statistics and the receipt ledger in the registry of module windows, for the
// main menu.
#include "framework/windows/WindowRegistry.h"
#include "payments/TClientSumChargeMoneyBillForm.h"
#include "payments/TSumClientPayChargeItemNameForm.h"
#include "payments/TSumClientPayMoneyBillForm.h"

namespace {

// N102 "物业收费单据统计查询".
const ModuleRegistrar billSums(QStringLiteral("SumClientPayMoneyBillForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TSumClientPayMoneyBillForm>(c.Owner);
});

// N46 "物业收费明细统计查询".
const ModuleRegistrar lineSums(QStringLiteral("SumClientPayChargeItemNameForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TSumClientPayChargeItemNameForm>(c.Owner);
});

// N67 "物业收费单据台账管理".
const ModuleRegistrar ledger(QStringLiteral("ClientSumChargeMoneyBillForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TClientSumChargeMoneyBillForm>(c.Owner);
});

} // namespace

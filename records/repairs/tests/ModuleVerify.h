#pragma once

#include "records/repairs/tests/RepairFixture.h"


#include <gtest/gtest.h>

#include <functional>

namespace repairtest {

// Two workstations on one record of a module on the repair requests' pattern (the repair
// requests, the complaints): this one shows it "未审核"; the other verifies it meanwhile
// through a connection of its own. The module is the test's parameter.
class ModuleVerify : public RepairFixture, public testing::WithParamInterface<const TRecordCardDescriptor*> {
protected:
    enum class Window { Register, Card, RoomList };

    ModuleVerify();
    ~ModuleVerify() override;
    const TRecordCardDescriptor& d() const { return *GetParam(); }

    void otherVerifies();
    // STATUS, VERIFY_NAME and the note as stored.
    QStringList stored();
    void reset();
    // Shows `window` on the record; `act` runs in the card, or in the list or register.
    void in(Window window, zqtest::ScopedResponder& answers, const std::function<void(QWidget&)>& act);

    zq::Database* other_ = nullptr;
};

} // namespace repairtest

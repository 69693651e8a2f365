#pragma once

#include "records/repairs/tests/RepairFixture.h"

namespace complainttest {

const TRecordCardDescriptor& Complaints();

// The repair tests' fixture (both modules' titles and rights, rooms R1 to R4), the
// complaints' captions and flags started afresh after each test.
class ComplaintFixture : public repairtest::RepairFixture {
protected:
    ~ComplaintFixture() override;
    // A complaint of a room, dated when `date` is given.
    void AddComplaint(const QString& recordId, const QString& room, const QString& key, const QString& date = {},
                      const QList<QPair<QString, zq::Value>>& more = {});
};

// Both modules, for the cases that run on each.
const TRecordCardDescriptor* const Modules[] = {&repairtest::Repairs(), &Complaints()};

} // namespace complainttest

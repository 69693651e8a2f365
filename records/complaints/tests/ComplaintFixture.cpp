/*
 * Supplies complaint records and a clean state to the module's tests, on top of the repair tests'
 * fixture. It also runs the shared two-workstation suite on the complaints' descriptor.
 */
#include "records/complaints/tests/ComplaintFixture.h"

#include "recordcard/RecordCardLists.h"
#include "records/complaints/ClientTruckDescriptor.h"
#include "records/repairs/tests/ModuleVerify.h"

namespace complainttest {

const TRecordCardDescriptor& Complaints() { return ClientTruckDescriptor(); }

ComplaintFixture::~ComplaintFixture()
{
    // Captions and reset flags are kept per descriptor outside the fixture, so one test's would
    // otherwise leak into the next.
    RecordCardCaptions(Complaints()).clear();
    LayoutResetFlags(Complaints()) = {};
}

void ComplaintFixture::AddComplaint(const QString& recordId, const QString& room, const QString& key, const QString& date,
                                    const QList<QPair<QString, zq::Value>>& more)
{
    QList<QPair<QString, zq::Value>> columns = more;
    // Without a date the column is left out of the record altogether, not stored as an empty text.
    if (!date.isEmpty()) columns.prepend({QStringLiteral("TRUCK_DATE"), date});
    AddRecord(Complaints(), recordId, room, key, QStringLiteral("未审核"), columns);
}

} // namespace complainttest

// The two workstations of every module on the repair requests' pattern, on the complaints.
namespace repairtest {
INSTANTIATE_TEST_SUITE_P(Complaints, ModuleVerify, testing::Values(&ClientTruckDescriptor()));
} // namespace repairtest

/*
 * Checks how a repeated key is treated when a record is saved, depending on the module's
 * uniqueness setting and the kind of window. Each case stores one record, builds the check and
 * insert rules for its window, and saves a second record with the same key. The messages shown and
 * the number of stored rows then tell whether it was refused or written.
 */
#include "recordcard/RecordCardLists.h"

#include "core/Guarded.h"
#include "core/TZQQuery.h"
#include "recordcard/tests/RecordFixture.h"

#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

class KeyRules : public rctest::RecordFixture {
protected:
    KeyRules()
    {
        // Two owners, so that the same key can be repeated within a building or in another one.
        rctest::AddBuilding(t.db(), QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"));
        rctest::AddBuilding(t.db(), QStringLiteral("E2"), QStringLiteral("002"), QStringLiteral("2号楼"));
    }
};

// A second record with the key of the first, in the same building or another, saved under
// the rules of a window: refused with the text of that kind of window, or written.
TEST_F(KeyRules, TheKeyIsCheckedAsTheModuleSaysWithTheTextOfTheWindow)
{
    struct Case {
        const char* name;
        TKeyUniqueness uniqueness;
        TRecordListKind window;
        const char* building; // of the second record; the first is in E1
        const char* refusal;  // nullptr: written
    };
    // A key unique within its owner is compared together with the building: 外墙 in E1 refuses a
    // second 外墙 in E1 but allows one in E2.
    const Case cases[] = {
        {"unique, the register", TKeyUniqueness::Unique, TRecordListKind::Register, "E2", "工程名称编号重复"},
        {"unique, a per-owner list", TKeyUniqueness::Unique, TRecordListKind::OwnerList, "E2", "工程名称重复"},
        {"unique, a statistics list", TKeyUniqueness::Unique, TRecordListKind::StatisticsList, "E2", "工程名称重复"},
        {"unique in the owner, the same building", TKeyUniqueness::UniqueInOwner, TRecordListKind::Register, "E1",
         "工程名称重复"},
        {"unique in the owner, another building", TKeyUniqueness::UniqueInOwner, TRecordListKind::Register, "E2", nullptr},
        {"not checked", TKeyUniqueness::None, TRecordListKind::Register, "E1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so the setting of one case does not change the shared module used by the next.
        TRecordCardDescriptor d = rctest::Works();
        d.KeyUniqueness = c.uniqueness;
        // Leaves the table with just the first record, which the expected counts of 1 and 2 rely
        // on.
        t.db().Exec(QStringLiteral("DELETE FROM ") + d.MainTable);
        rctest::AddRecord(t.db(), d, QStringLiteral("A1"), QStringLiteral("E1"), QStringLiteral("外墙"));
        std::unique_ptr<TZQQuery> records = OpenRecords(d);
        const TCheckDataArray rules = RecordCheckRules(d, QStringLiteral("工程名称"), false, c.window);
        // One rule guards the record id and stays in every case; the second, for the key, is left
        // out when the key is not checked.
        EXPECT_EQ(int(rules->size()), c.uniqueness == TKeyUniqueness::None ? 1 : 2) << "the record id's rule stays";
        records->SetCheckData(rules);
        records->SetInsertData(RecordInsertRules(d, c.window, false));
        ScopedResponder answers;
        // A refused save ends in a message that the responder collects, and the test goes on to
        // its checks.
        Guarded(nullptr, [&] {
            records->AppendRecord();
            records->FieldByName(QStringLiteral("WORK_NAME")).SetAsString(QStringLiteral("外墙"));
            records->FieldByName(QStringLiteral("EDIFICE_RECORD_ID")).SetAsString(QString::fromLatin1(c.building));
            records->SaveRecord();
        });
        EXPECT_EQ(answers.texts(), c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList());
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + d.MainTable).toInt(), c.refusal ? 1 : 2);
        // A refused record is still open and has to be dropped; after a successful save there is
        // nothing to cancel.
        if (records->Editing()) records->CancelRecord();
    }
}

} // namespace

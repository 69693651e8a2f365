// The family query's default previewed from its print button over the members it lists.
#include "core/Globals.h"
#include "residents/TQueryClientFamilyForm.h"
#include "residents/tests/FamilyFixture.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/program/EveryTemplatePreviewed.h"
#include "tests/support/EnrolledCatalogue.h"

namespace {

using programtest::EveryTemplatePreviewed;

// Two rooms' members, on an installation whose defaults are laid out once the family card
// is set up.
class FamilyDefaults : public familytest::FamilyFixture {
protected:
    const zqtest::SavedGlobals saved{CompanyName};
    zqtest::ScopedResponder answers;
    EveryTemplatePreviewed previews{answers};
};

TEST_F(FamilyDefaults, TheFamilyQueryPreviewsItsMembersFromItsDefault)
{
    CompanyName = QStringLiteral("阳光物业管理公司");
    SeedFieldTable();
    zqtest::InstallEnrolledCatalogue(t.db());
    AddMember(QStringLiteral("M1"), QStringLiteral("F1"), QStringLiteral("张小明"));
    AddMember(QStringLiteral("M2"), QStringLiteral("F3"), QStringLiteral("王小刚"));
    roomtest::GrantRights(t.db(), 3, 0, "NNNYYNN");
    previews.answerAll();
    QPointer<TQueryClientFamilyForm> form = CreateForm<TQueryClientFamilyForm>(&main);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->ZQChild->ShowCentred(0));
    ASSERT_TRUE(formtest::ShowActive(form));
    previews.printAndCheck(*form, {QStringLiteral("家庭成员资料报表")}, {QStringLiteral("张小明"), QStringLiteral("王小刚")});
    delete form.data();
}

} // namespace

#include "staff/TDeptForm.h"

#include "staff/tests/StaffSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DeptForm, Builds)
{
    stafftest::StaffFixture f;
    std::unique_ptr<TDeptForm> form(CreateForm<TDeptForm>());
    EXPECT_TRUE(form->Query.Active());
}

} // namespace

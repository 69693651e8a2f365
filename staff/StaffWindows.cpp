// The staff windows other folders open by name: the shell's menu commands N26 and N11.
// The employee picker registers beside its window (TSelectEmployeeForm.cpp).
#include "framework/windows/WindowRegistry.h"
#include "staff/TDeptForm.h"
#include "staff/TEmployeeForm.h"

namespace {

const ModuleRegistrar deptFormRegistrar(QStringLiteral("DeptForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TDeptForm>(c.Owner);
});

const ModuleRegistrar employeeFormRegistrar(QStringLiteral("EmployeeForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TEmployeeForm>(c.Owner);
});

} // namespace

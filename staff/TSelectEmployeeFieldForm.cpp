/*
 * Passes the employee card's descriptor to the base dialog, which does the rest.
 */
#include "staff/TSelectEmployeeFieldForm.h"

#include "staff/EmployeeCard.h"

TSelectEmployeeFieldForm::TSelectEmployeeFieldForm(QWidget* parent)
    : TSelectRecordCardFieldForm(EmployeeCard(), parent)
{
}

/*
 * Supplies the family descriptor to the engine's slot dialog when the caller passes none, and
 * otherwise leaves the work to the base class.
 */
#include "residents/TSelectClientDetailFieldForm.h"

#include "residents/FamilyDescriptor.h"

TSelectClientDetailFieldForm::TSelectClientDetailFieldForm(QWidget* parent)
    : TSelectClientDetailFieldForm(FamilyDescriptor(), parent)
{
}

TSelectClientDetailFieldForm::TSelectClientDetailFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TSelectRecordCardFieldForm(descriptor, parent)
{
}

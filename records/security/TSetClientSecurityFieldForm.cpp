/*
 * Puts the security card's own slot dialog into the engine's field set-up window by overriding its
 * factory method.
 */
#include "records/security/TSetClientSecurityFieldForm.h"

TSelectClientSecurityFieldForm::TSelectClientSecurityFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TSelectRecordCardFieldForm(descriptor, parent)
{
    setObjectName(QStringLiteral("SelectClientSecurityFieldForm"));
}

TSetClientSecurityFieldForm::TSetClientSecurityFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TSetRecordCardFieldForm(descriptor, parent)
{
}

std::unique_ptr<TSelectRecordCardFieldForm> TSetClientSecurityFieldForm::CreateSlotDialog()
{
    auto dialog = std::make_unique<TSelectClientSecurityFieldForm>(Descriptor());
    // Create() runs here, so the caller receives a dialog already created and owns it through the
    // returned pointer.
    dialog->Create();
    return dialog;
}

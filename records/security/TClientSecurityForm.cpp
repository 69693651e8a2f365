/*
 * Stops an edit on an open but empty register with a hint; otherwise the click goes on to the
 * engine's register.
 */
#include "records/security/TClientSecurityForm.h"

#include "core/MessageBoxes.h"

TClientSecurityForm::TClientSecurityForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TRecordCardRegisterForm(descriptor, parent)
{
}

void TClientSecurityForm::button_editClick(QObject* Sender)
{
    // A query that is not open passes this test and reaches the base handler.
    if (Query.Active() && Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有") + Descriptor().TitleText() + QStringLiteral("资料"));
        return;
    }
    TRecordCardRegisterForm::button_editClick(Sender);
}

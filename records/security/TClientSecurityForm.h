#pragma once

#include "recordcard/TRecordCardRegisterForm.h"

// The security-event register "<title>管理窗口" (window name "ClientSecurityForm"): the
// engine's register on the security descriptor, under the tree of the estates. It keeps
// the estate picker (TSelectRegionRootForm) and the employee picker (TSelectEmployeeForm)
// for all its cards.
class TClientSecurityForm : public TRecordCardRegisterForm {
    Q_OBJECT
public:
    explicit TClientSecurityForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);

    // On an empty grid edit says so ("没有" + title + "资料"); a double click stays silent.
    void button_editClick(QObject* Sender) override;
};

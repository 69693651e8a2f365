#pragma once

#include "framework/windows/TZQBaseForm.h"

class QPushButton;
class TZQEdit;

// The password change of the logged-on user. Opened like a module window (shown centred,
// not modal, registered with the shell); it stays open after every refusal and closes
// itself after a change was stored.
class TPasswordChangeForm : public TZQBaseForm {
    Q_OBJECT
public:
    explicit TPasswordChangeForm(QWidget* parent = nullptr);

    TZQEdit* ZQEdit3 = nullptr; // old password
    TZQEdit* ZQEdit1 = nullptr; // new password
    TZQEdit* ZQEdit2 = nullptr; // new password again
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    void Button_okClick(QObject* Sender);
    void Button_CloseClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void CreateControls();
};

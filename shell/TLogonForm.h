#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TZQComboBox;
class TZQEdit;

// The logon dialog. Accepted only after a successful check, which has written the current
// user into the working state; every other way out rejects it, the last failed try included.
class TLogonForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogonForm(QWidget* parent = nullptr);

    QLabel* LongNameLabel = nullptr;
    QLabel* LongPasswordLabel = nullptr;
    TZQComboBox* UserIDBox = nullptr;
    TZQEdit* PasswordEdit = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

    // Failed tries so far; the fourth ends the dialog.
    int FailureCount() const { return failures_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void FormShow();
    bool FormKeyDown(QKeyEvent* event);
    bool UserIDBoxKeyDown(QKeyEvent* event);
    void ButtonOKClick();
    void ButtonCancelClick();

    int failures_ = 0;
};

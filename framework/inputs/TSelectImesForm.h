#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TZQComboBox;

// The dialog in which the user picks the input method of the system's text inputs.
// Accepted (OK or Escape): the caller takes ZQComboBox1's text as the new name (empty
// for none) and stores it.
class TSelectImesForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectImesForm(QWidget* parent = nullptr);

    TZQComboBox* ZQComboBox1;
    QLabel* Label1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

// A small modal choice between two or three options. The caller sets the window caption
// and the texts of RadioButton1 and RadioButton2 (and shows RadioButton3 with its text
// when it wants a third), runs it through ExecModal, reads which button is checked when
// the result is Accepted, and frees it. RadioButton1 is checked on creation.
class TSelectReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectReportForm(QWidget* parent = nullptr);

    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr; // hidden until the caller shows it
    QPushButton* Button_ok = nullptr;     // "确定", also pressed by Escape

    // Closes with the Accepted result, or says "必须选择一个选项" and stays open while
    // no shown option is checked.
    void Button_okClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

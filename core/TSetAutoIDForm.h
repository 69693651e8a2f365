#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

// The system options window: nine switches of the settings store. Created, shown
// modally and freed by its caller. Leaving it always saves: "确定" is also its cancel
// button, so Escape saves as well.
class TSetAutoIDForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetAutoIDForm(QWidget* parent = nullptr);

    // Top to bottom: CheckBox1 … CheckBox9.
    std::array<QCheckBox*, 9> CheckBoxes{};
    QPushButton* button_ok = nullptr;

    // Writes the nine settings (a failed write shows its message; the others still
    // run), sets FinanceFormat from box 4 and closes the window with the OK result.
    void button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
};

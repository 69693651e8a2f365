#pragma once

#include "framework/windows/TZQWindow.h"

#include <QList>
#include <vector>

class QCheckBox;
class QFrame;
class QPushButton;

// The common part of the two formula choosers: one panel a formula, each with a tick box;
// at most one box is ticked, its panel coloured $E7FCD3, the others $DDFFFF. Clicking a
// panel ticks its box. Shown modally by its caller, who sets the code before and reads it
// after.
class TFormulaChooser : public TZQWindow {
    Q_OBJECT
public:
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    QFrame* Panel(int code) const;
    QCheckBox* CheckBox(int code) const;
    // Ticks or unticks the box of that code as a click would.
    void SetTicked(int code, bool ticked);

protected:
    TFormulaChooser(QWidget* parent, const QList<int>& codes);
    // The chosen code, 0 for none.
    virtual int Chosen() const = 0;
    virtual void SetChosen(int code) = 0;
    virtual void Button_okClick(QObject* Sender) = 0;
    // Ticks the chosen code's box and colours the panels.
    void ShowChosen();
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ticked(int code, bool on);

    struct Choice {
        int code;
        QFrame* panel;
        QCheckBox* box;
    };
    std::vector<Choice> choices_;
    bool updating_ = false;
};

#pragma once

#include "framework/inputs/EditTypes.h"
#include "framework/inputs/TZQInput.h"

#include <QComboBox>

// The own combo box: focus colour, key filter by kind on its text, and the input method
// by kind on entry. Data-aware combo boxes add their field through the protected hooks.
class TZQComboBox : public TZQInput<QComboBox> {
    Q_OBJECT
    // What the window's data source writes (see TZQDataSource).
    Q_PROPERTY(QColor ColorOnFocus READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(QColor ExitColor READ Color WRITE SetColor)
public:
    explicit TZQComboBox(QWidget* parent = nullptr);

    TEditTypes EditType() const { return InputKind(); }
    void SetEditType(TEditTypes kind) { SetInputKind(kind); }

    // The list opens right under the box (over it when the screen has no room below),
    // wherever its current item is: one place for every opening.
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void BeforeEntry() override;
    void SelectAllText() override;
    void ApplyImeAttribute() override;

    // The most characters the clerk may type into the text (0: no limit); a text set into
    // it is shown whole (SetTextWhole).
    int TypingLimit() const { return typingLimit_; }
    // A key that changes the text or the picked item is about to act; false drops it.
    virtual bool BeforeModify() { return true; }
    // A printable character that passed the kind's filter; false drops it with a beep.
    virtual bool AcceptsChar(QChar) { return true; }
    // Escape; true when it was used.
    virtual bool HandleEscape() { return false; }

private:
    void setTypingLimit(int limit);

    int typingLimit_ = 0;
};

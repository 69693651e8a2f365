#pragma once

#include "framework/EditTypes.h"

#include <QColor>
#include <QLineEdit>

// How an input picks its input method on entry.
enum class ImePolicy {
    ByKind,      // the chosen one for text kinds, none for numbers and dates
    AlwaysChosen // the chosen one whatever the kind
};

// The single-line edit under the system's own edits: focus colour, key filter by input
// kind, maximum length, input method on entry and the OnSelect hook. Data-aware edits
// add their field through the protected hooks.
class TZQCustomEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TZQCustomEdit(QWidget* parent = nullptr);

    QColor ColorOnFocus = DefaultColorOnFocus();
    bool FocusColorChange = true;
    TSelectEvent OnSelect;

    TEditTypes EditType() const { return editType_; }
    void SetEditType(TEditTypes kind);

    // 0 is no limit (QLineEdit's own default stands for it).
    int MaxLength() const;
    void SetMaxLength(int length);

    // The name this input switches to when it gets the focus (empty: none).
    const QString& ImeName() const { return imeName_; }
    void SetImeName(const QString& name);
    ImePolicy ImeMode() const { return imePolicy_; }

    // The colour shown without the focus; set while focused it is what leaving restores.
    QColor Color() const;
    void SetColor(const QColor& colour);

    // Lets OnSelect answer an Enter; true when it handled it.
    bool Select();

    // Read-only as the data link wants it (unbound, closed, field or link read-only).
    void SetLinkReadOnly(bool on);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // A typed character or a key that changes the text (Delete, paste, cut) is about to
    // act; false drops it. Data-aware edits put their dataset in edit mode here.
    virtual bool BeforeModify() { return true; }
    // A printable character that passed the kind's filter; false drops it with a beep.
    virtual bool AcceptsChar(QChar) { return true; }
    // Escape; true when it was used.
    virtual bool HandleEscape() { return false; }
    // Leaving the input by a focus move inside the window. Throwing keeps the focus in
    // the input with its text selected: zq::EAbort silently, any other exception after
    // an error box with its message.
    virtual void WriteOnLeave() {}
    // The input was entered or left; data-aware edits switch between edit and display text.
    virtual void Entered() {}
    virtual void Left() {}
    // Extra keys of a subclass, seen first; true consumes the key.
    virtual bool HandleOwnKey(QKeyEvent*) { return false; }
    // Works out the text field's read-only state; combo edits add their own switches.
    virtual void RefreshReadOnly() { setReadOnly(linkReadOnly_); }
    bool LinkReadOnly() const { return linkReadOnly_; }

private:
    void applyImeAttribute();

    TEditTypes editType_ = etString;
    QString imeName_;
    ImePolicy imePolicy_ = ImePolicy::ByKind;
    QColor savedColor_;
    bool entered_ = false;
    bool reporting_ = false;
    bool linkReadOnly_ = false;

    friend class TZQSetForm;
    friend void SetImeNames(QObject*, const QString&);
};

// The character a key event types, as the key filter sees it: Ctrl with a letter gives
// its control code (Ctrl+V is 22), Backspace 8, Enter 13, Escape 27; 0 for keys that type
// nothing (arrows, Delete, function keys).
QChar TypedChar(const QKeyEvent* event);

#pragma once

#include "framework/inputs/EditTypes.h"
#include "framework/inputs/FieldLink.h"
#include "framework/inputs/TZQInput.h"

#include <QColor>
#include <QLineEdit>

// The single-line edit under the system's own edits: focus colour, key filter by input
// kind, maximum length, input method on entry and the OnSelect hook. Data-aware edits
// add their field through the protected hooks.
class TZQCustomEdit : public TZQInput<QLineEdit>, public FieldLinkTarget {
    Q_OBJECT
    // What the window's data source writes (see TZQDataSource).
    Q_PROPERTY(QColor ColorOnFocus READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(QColor ExitColor READ Color WRITE SetColor)
    Q_PROPERTY(bool readOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TZQCustomEdit(QWidget* parent = nullptr);

    TSelectEvent OnSelect;

    TEditTypes EditType() const { return InputKind(); }
    void SetEditType(TEditTypes kind) { SetInputKind(kind); }

    // The most characters the clerk may type (0: no limit). It limits typing and pasting
    // only: a text set into the input longer than that is shown whole.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    // Sets the text whole, whatever the maximum length (QLineEdit's own would cut it).
    void setText(const QString& text);

    // The input's own read-only switch; for data-aware inputs it is the binding's flag.
    // The text field is read-only when this or the binding says so.
    virtual bool ReadOnly() const { return ownReadOnly_; }
    virtual void SetReadOnly(bool on);

    // Lets OnSelect answer an Enter; true when it handled it.
    bool Select();

    // An amount input: it takes at most `decimals` decimals (0 to 2, never finer than a
    // fen) and refuses more, naming itself by `caption` in the message. A digit typed past
    // them is refused with that message; an amount typed or pasted otherwise is refused
    // when the input is left, which keeps the focus. A negative count ends the limit.
    void SetAmountDecimals(int decimals, const QString& caption);
    int AmountDecimals() const { return amountDecimals_; }
    const QString& AmountCaption() const { return amountCaption_; }
    // False when this is an amount input whose text holds more decimals than it takes.
    bool AmountFits() const;
    // The check a window makes before it uses a typed amount or time (Enter may act
    // without the input being left): one the clerk typed that does not fit is refused with
    // the input's message, the input gets the focus with its text selected; false then.
    // Text the window put there itself is not the clerk's and passes.
    bool CheckTyped();

    // A time input: it takes a time of day ("09:30"; "9:30" is written "09:30") or nothing,
    // and refuses any other text the clerk typed when it is left, naming itself by
    // `caption`; the focus stays. An empty caption ends the rule.
    void SetTimeInput(const QString& caption);

    // FieldLinkTarget
    QString LinkText() const override { return text(); }
    // A value longer than the input shows its start, unless the clerk is typing in it.
    void SetLinkText(const QString& t) override;
    void SelectLinkText() override { selectAll(); }
    int LinkMaxLength() const override { return MaxLength(); }
    void SetLinkMaxLength(int length) override { SetMaxLength(length); }
    void SetLinkAlignment(Qt::Alignment a) override { setAlignment(a); }
    void SetLinkReadOnly(bool on) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void BeforeEntry() override;
    void CheckOnLeave() override;
    void SelectAllText() override { selectAll(); }

    // A typed character or a key that changes the text (Delete, paste, cut) is about to
    // act; false drops it. Data-aware edits put their dataset in edit mode here.
    virtual bool BeforeModify() { return true; }
    // A printable character that passed the kind's filter; false drops it with a beep.
    virtual bool AcceptsChar(QChar) { return true; }
    // Escape; true when it was used.
    virtual bool HandleEscape() { return false; }
    // Extra keys of a subclass, seen first; true consumes the key.
    virtual bool HandleOwnKey(QKeyEvent*) { return false; }
    // Works out the text field's read-only state; combo edits add their own switches.
    virtual void RefreshReadOnly() { setReadOnly(linkReadOnly_ || ownReadOnly_); }
    bool LinkReadOnly() const { return linkReadOnly_; }
    // The kind the window's data source knows this input by.
    void SetZQKind(const char* kind) { setProperty("ZQKind", QString::fromLatin1(kind)); }

private:
    // True when typing `key` over the selection would put more decimals in the amount
    // than it takes.
    bool typesPastDecimals(QChar key) const;
    void refuseAmount();
    // Refuses typed text with `refusal` over this input, which takes the focus with its
    // text selected; true, refusing nothing, for an empty refusal.
    // What the input refuses its text for: an amount finer than it takes, a time that is
    // none; empty when the text fits.
    QString refusal() const;

    bool linkReadOnly_ = false;
    bool ownReadOnly_ = false;
    int maxLength_ = 0;
    int amountDecimals_ = -1;
    QString amountCaption_;
    QString timeCaption_; // empty: no time input
    bool selectOnClick_ = false;
};

// The character a key event types, as the key filter sees it: Ctrl with a letter gives
// its control code (Ctrl+V is 22), Backspace 8, Enter 13, Escape 27; 0 for keys that type
// nothing (arrows, Delete, function keys).
QChar TypedChar(const QKeyEvent* event);

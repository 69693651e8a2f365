#pragma once

#include "framework/inputs/EditTypes.h"
#include "framework/inputs/InputLeave.h"
#include "framework/inputs/InputMethods.h"

#include "core/MessageBoxes.h"
#include "platform/db/Errors.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <exception>

// How an input picks its input method on entry.
enum class ImePolicy {
    ByKind,       // the chosen one for text kinds, none for numbers and dates
    AlwaysChosen, // the chosen one whatever the kind
    Unchanged     // keeps the name it was given (the list boxes)
};

// What every own input adds to its Qt widget: the focus colour and the colour it goes back
// to, the input-method name it switches to on entry, and the entry and exit steps. The
// subclass names the widget's kind for the window's data source ("ZQKind") and declares
// the properties the data source writes ("ColorOnFocus", "ExitColor").
template <class Base>
class TZQInput : public Base {
public:
    explicit TZQInput(QWidget* parent = nullptr) : Base(parent) {}

    QColor ColorOnFocus = DefaultColorOnFocus();
    bool FocusColorChange = true;

    // The name this input switches to when it gets the focus (empty: none).
    const QString& ImeName() const { return imeName_; }
    void SetImeName(const QString& name)
    {
        imeName_ = name;
        ApplyImeAttribute();
    }
    ImePolicy ImeMode() const { return imePolicy_; }

    // The colour shown without the focus; set while focused it is what leaving restores.
    QColor Color() const
    {
        return entered_ && FocusColorChange ? savedColor_ : this->palette().color(QPalette::Base);
    }
    void SetColor(const QColor& colour)
    {
        if (entered_ && FocusColorChange)
            savedColor_ = colour;
        else
            paintBase(colour);
    }
    QColor FocusColor() const { return ColorOnFocus; }
    void SetFocusColor(const QColor& colour)
    {
        ColorOnFocus = colour;
        if (entered_ && FocusColorChange) paintBase(colour);
    }

protected:
    TEditTypes InputKind() const { return kind_; }
    void SetInputKind(TEditTypes kind)
    {
        kind_ = kind;
        ApplyImeAttribute();
    }
    void SetImeMode(ImePolicy policy)
    {
        imePolicy_ = policy;
        ApplyImeAttribute();
    }
    bool IsEntered() const { return entered_; }

    // True when the input types with an input method at all (its name still decides which).
    bool UsesInputMethod() const { return imePolicy_ != ImePolicy::ByKind || TakesInputMethod(kind_); }

    virtual void ApplyImeAttribute()
    {
        // Numbers and dates never take an input method; other inputs follow their name, so
        // a text input with no name chosen types plain keys too.
        this->setAttribute(Qt::WA_InputMethodEnabled, UsesInputMethod() && !imeName_.isEmpty());
    }

    // Steps of a subclass: before anything else on entry (length rules), the first entry,
    // the write on leaving and the exit. A throwing WriteOnLeave keeps the focus in the
    // input with its text selected: zq::EAbort silently, any other exception after an
    // error box with its message.
    virtual void BeforeEntry() {}
    virtual void Entered() {}
    // What must hold of the text before it is written on leaving; it throws as
    // WriteOnLeave does.
    virtual void CheckOnLeave() {}
    virtual void WriteOnLeave() {}
    virtual void Left() {}
    virtual void SelectAllText() {}

    void focusInEvent(QFocusEvent* event) override
    {
        BeforeEntry();
        if (!entered_) {
            entered_ = true;
            if (FocusColorChange) {
                savedColor_ = this->palette().color(QPalette::Base);
                paintBase(ColorOnFocus);
            }
            Entered();
        }
        // An input the window keeps as designed (Tag 100) keeps its own name.
        if (this->property("Tag").toInt() != 100 && imePolicy_ != ImePolicy::Unchanged)
            SetImeName(UsesInputMethod() ? ChosenImeName() : QString());
        const bool on = this->testAttribute(Qt::WA_InputMethodEnabled);
        ActivateInputMethod(this, on ? imeName_ : QString());
        Base::focusInEvent(event);
        // Item views switch input methods off on entry (they want them only in their cell
        // editors); the list boxes type their first letters with one.
        if (this->testAttribute(Qt::WA_InputMethodEnabled) != on) ActivateInputMethod(this, on ? imeName_ : QString());
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        // Focus that moves because another window became active (a message box, a drop-down
        // list, another program) is no exit: the input stays entered, its field unwritten.
        // Should the focus come back to another input of this window, this one leaves then.
        const bool windowSwitch =
            event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
        if (windowSwitch && entered_ && !reporting_) watchReturn();
        if (windowSwitch || !entered_ || reporting_) {
            Base::focusOutEvent(event);
            return;
        }
        if (leave()) Base::focusOutEvent(event);
    }

    void changeEvent(QEvent* event) override
    {
        Base::changeEvent(event);
        // The window's data source recolours its inputs by their palette, also the one that
        // has the focus: that colour is where leaving goes back to, and the focus colour stays.
        if (event->type() == QEvent::PaletteChange && !painting_ && entered_ && FocusColorChange) {
            const QColor now = this->palette().color(QPalette::Base);
            if (now != ColorOnFocus) {
                savedColor_ = now;
                paintBase(ColorOnFocus);
            }
        }
    }

private:
    // The exit: the write, then the colour, the input method and the subclass's last step.
    // A refused write keeps the focus here: false.
    bool leave()
    {
        QObject::disconnect(returnWatch_);
        QString error;
        bool refused = false;
        try {
            CheckOnLeave();
            WriteOnLeave();
        } catch (const zq::EAbort&) {
            refused = true;
        } catch (const std::exception& e) {
            refused = true;
            error = QString::fromStdString(e.what());
        }
        if (refused) {
            // The input keeps the focus with its text selected, so the user corrects it in
            // place. The message box takes the focus while it is up; that is no exit.
            if (!error.isEmpty() && ShouldShowRefusal(*this, error)) {
                reporting_ = true;
                ShowErrorBox(error);
                reporting_ = false;
            }
            NoteRefusedLeave(*this, error);
            this->setFocus(Qt::OtherFocusReason);
            SelectAllText();
            return false;
        }
        entered_ = false;
        if (FocusColorChange) paintBase(savedColor_);
        // The user may have switched methods while typing text: the next text input opens
        // with the one they switched to. Number and date inputs run without one, so what is
        // active when they are left says nothing about the user's choice.
        if (UsesInputMethod()) {
            const QString active = ActiveInputMethod();
            if (!active.isEmpty() && InstalledInputMethods().contains(active)) SetChosenImeName(active);
        }
        Left();
        return true;
    }

    // After the focus went to another window: when it comes back to another widget of this
    // window, this input was left (only one input shows the focus colour).
    void watchReturn()
    {
        QObject::disconnect(returnWatch_);
        returnWatch_ = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now || now == this || now->window() != this->window()) return;
            QObject::disconnect(returnWatch_);
            if (entered_ && !reporting_) leave();
        });
    }

    void paintBase(const QColor& colour)
    {
        painting_ = true;
        QPalette p = this->palette();
        p.setColor(QPalette::Base, colour);
        this->setPalette(p);
        painting_ = false;
    }

    TEditTypes kind_ = etString;
    ImePolicy imePolicy_ = ImePolicy::ByKind;
    QString imeName_;
    QColor savedColor_;
    bool entered_ = false;
    bool reporting_ = false;
    bool painting_ = false;
    QMetaObject::Connection returnWatch_;
};

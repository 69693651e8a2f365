#pragma once

#include <QObject>
#include <QString>

class QWidget;

// A component that keeps an input-method name of its own and hands it on (the find
// dialogs pass it to their search windows).
class TImeNameTarget {
public:
    virtual ~TImeNameTarget() = default;
    virtual void SetImeName(const QString& name) = 0;
};

// The per-window settings component: gives the chosen input method to the window's text
// inputs and none to its number, date and grid inputs. Owned by its window.
class TZQSetForm : public QObject {
    Q_OBJECT
public:
    explicit TZQSetForm(QWidget* owner);

    QWidget* Owner() const { return owner_; }

    // Walks the owner's components in order. An input with Tag 100 keeps the input
    // method of its window description.
    void ApplyInputMethod(const QString& name);

private:
    QWidget* owner_;
};

// Gives the name to every own input and grid of the window, whatever their kind or Tag.
void SetImeNames(QObject* owner, const QString& name);

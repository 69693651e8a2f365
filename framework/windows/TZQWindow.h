#pragma once

#include <QDialog>

#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

class QAbstractButton;
class QFrame;
class QPushButton;
class QKeyEvent;
class QVBoxLayout;

// What every window of the system shares, whether it carries the base-window components
// or only its own controller: buttons with click handlers that run under the event-loop
// guard, and keys that stay with the key maps instead of the dialog's default buttons.
//
// A window is built in two steps: its constructor builds the controls (base first, as
// C++ does), then Create() runs the creation handlers from the base down, once all the
// controls exist. CreateForm<T>(...) does both.
class TZQWindow : public QDialog {
    Q_OBJECT
public:
    explicit TZQWindow(QWidget* parent = nullptr);

    // Runs FormCreate; once.
    void Create();

    // The click handler bound to a button (empty when none).
    std::function<void(QObject*)> ClickHandler(QAbstractButton* button) const;
    // Calls the button's click handler with the window as sender when the button is
    // enabled, visible and has one; true when it did. Errors go to the event-loop guard.
    bool ClickIfUsable(QAbstractButton* button);

protected:
    virtual void FormCreate() {}
    // Binds a handler to a button's click; the handler gets the button as sender.
    void BindClick(QAbstractButton* button, std::function<void(QObject*)> handler);
    void keyPressEvent(QKeyEvent* event) override;
    // A push button at the end of the panel's row of buttons (the panel gets a row layout
    // when it has none); never a default button, so Enter stays with the controller.
    static QPushButton* AddButton(QWidget* panel, const char* name, const QString& caption);
    // Lays the panel's buttons out again in `rows` rows of equal count, in the order they
    // were added and `last` (when given) at the end: a row of buttons too wide for the
    // screen. Buttons added later with AddButton go below; lay them out again then.
    static void ButtonsInRows(QWidget* panel, int rows, QWidget* last = nullptr);
    // A panel of the window at the end of its column of panels.
    static QFrame* AddPanel(QWidget* window, QVBoxLayout* layout, const char* name, int stretch = 0);

    // A key of the window's key map and the button it clicks.
    struct KeyButton {
        int key;
        QAbstractButton* button;
    };
    // Clicks the button the event's key maps to, as ClickIfUsable does. True when the key is
    // in the map (whether or not its button could be used): the key is consumed.
    bool ClickForKey(const QKeyEvent* event, std::initializer_list<KeyButton> keys);

private:
    bool created_ = false;
    std::map<QAbstractButton*, std::function<void(QObject*)>> clicks_;
};

// Deletes the window's child widgets now: a window whose datasets are members calls it
// in its destructor, so that no control outlives the dataset it is bound to.
void DeleteControls(QWidget* window);

// Builds a window and runs its creation handlers.
template <typename T, typename... Args>
T* CreateForm(Args&&... args)
{
    T* form = new T(std::forward<Args>(args)...);
    form->Create();
    return form;
}

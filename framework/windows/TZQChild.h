#pragma once

#include "core/TSqlType.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QKeyEvent;
class TZQDataSource;

namespace zq {
class Dataset;
}

// The rights of one user in one program: the seven right columns of SYS_RIGHT_TABLE
// (true for "是") and whether a rights row was found at all.
struct TUserRights {
    bool Add = false;
    bool Edit = false;
    bool Delete = false;
    bool Browse = false;
    bool Print = false;
    bool Verify = false;
    bool Currency = false;
    bool Loaded = false;
};

enum TMoveOption : unsigned { moEnter = 1, moUpDn = 2 };
using TMoveOptions = unsigned;

// What a window does with the system commands of its title bar.
enum class TSystemCommand { Minimize, Maximize, Restore };

// The window's own handlers, which the controller runs after its own steps. Any of them
// may be empty.
struct TFormHandlers {
    // Gets every key the window sees first; true consumes the key (the focused control
    // then never sees it).
    std::function<bool(QKeyEvent*)> KeyDown;
    std::function<void(QKeyEvent*)> KeyPress;
    // May refuse the close by setting the flag false.
    std::function<void(bool& canClose)> CloseQuery;
    // Runs at the first show only.
    std::function<void()> Show;
    // Runs after the controller has closed the datasets and saved the grid layouts.
    std::function<void()> Destroy;
};

// The per-window controller: the window's rights, colours and fonts of its controls,
// Enter and arrow keys as focus moves, the close guard, and the registered messages that
// tell the shell when the window is shown, minimised or closed. Owned by its window
// (one per window), main thread only.
class TZQChild : public QObject {
    Q_OBJECT
public:
    // Throws std::logic_error "TZQChild控件只能有一个" when the owner already has one.
    explicit TZQChild(QWidget* owner);
    ~TZQChild() override;

    bool EnterMove = true;
    TMoveOptions Options = moEnter | moUpDn;
    bool NotTopShow = false;
    bool MainMenuChange = false;
    QString DataBaseName;
    QColor Color = QColor(0, 0, 0);
    QColor LabelColor = QColor(0, 0, 0);
    QColor EditColor = QColor(0, 0, 0);
    QColor ColorOnFocus = QColor(0, 0, 0);
    QString Language;
    TSqlType SqlType = urStandard;
    // The top a restored window returns to (0: none).
    int RestoreTop = 0;
    // A pop-up window (a card, a bill) put over the main window each time it is shown: after
    // its own show handler, its frame centred on the main window's frame and then its top at
    // ShowTop on the screen, or centred both ways while ShowTop is negative; placed once more
    // when the window manager has settled its frame (CentreOnMainWindow). Off: the window is put where
    // Qt or its own handlers put it.
    bool CentredOnMainWindow = false;
    int ShowTop = -1;

    QWidget* Owner() const { return owner_; }

    // The owner's datasets and data sources (its non-visual components), in their order.
    // The owner keeps ownership; a component must be removed before it is destroyed
    // unless the window goes first.
    void AddDataSet(zq::Dataset* dataset);
    void RemoveDataSet(zq::Dataset* dataset);
    void AddDataSource(TZQDataSource* source);
    const QList<zq::Dataset*>& DataSets() const { return datasets_; }
    // The owner's find dialogs (TFindFormDialog, TFindSimpleFormDialog): they take the
    // window's SQL dialect from ApplySettings and the input method from the settings
    // component. The owner keeps them; one that goes before the window is removed first.
    template <class FindDialog>
    void AddFindDialog(FindDialog& dialog)
    {
        addFindDialog(&dialog, &dialog.SqlType, &dialog.ImeName);
    }
    void RemoveFindDialog(const void* dialog);
    // Gives every find dialog of the owner the input-method name.
    void SetFindDialogImeNames(const QString& name);

    // Registers the messages, remembers the window, takes over its keys, close, show and
    // destroy with the window's own handlers chained, then runs ApplySettings. Once.
    void Attach(TFormHandlers own = {});
    void ApplySettings(QWidget* owner);

    // The remembered window (null: none, before Attach and after the close message).
    QWidget* WindowHandle() const { return handle_; }
    // No more messages to the shell from this window.
    void ForgetWindowHandle() { handle_ = nullptr; }

    // Unknown group or program: one hint box and no rights. No rights row: no rights, no
    // message. Database errors throw.
    TUserRights LoadUserRights(const QString& groupName, const QString& programName, const QString& userId);
    // One right column ("是"/"否"); "否" without a row, for a blank column or an index
    // outside 0..6. Database errors throw.
    QString GetUserRight(const QString& userId, int group, int rightIndex, int program);
    // Writes one right column, updating the user's row or inserting it. False, with
    // nothing shown, when the write failed or the index is outside 0..6; false after a
    // hint box without a database name.
    [[nodiscard]] bool SetUserRight(const QString& userId, int group, const QString& value, int rightIndex,
                                    int program);

    // Places the window in the middle of the main window, shows it and tells the shell.
    // Show mode 1 keeps the window's style; any other lets it stay on top. Returns the
    // window, or null when showing failed (the close message is then posted).
    QWidget* ShowCentred(int showMode);
    // Left and top ShowCentred gives a window of that size in the main window.
    static QPoint CentredPosition(const QSize& mainSize, int mainClientWidth, const QSize& windowSize);

    // A system command of the owner's title bar; the window then handles it as usual.
    void FilterMessage(TSystemCommand command);

    // Closes every dataset and saves every grid layout, then runs the window's own
    // destroy handler; once. The controller runs it when the window's deferred deletion
    // arrives; a window destroyed directly calls it at the start of its destructor.
    void RunDestroy();

    static const std::array<QString, 7>& RightColumns();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FindDialogLink {
        const void* dialog;
        TSqlType* sqlType;
        QString* imeName;
    };
    void addFindDialog(const void* dialog, TSqlType* sqlType, QString* imeName);
    bool handleKey(QWidget* receiver, QKeyEvent* event);
    bool closeGuard();
    void placeOverMainWindow();
    void post(int type);
    bool moveFocus(bool next);
    // The move from a given control of the window; false when an input refused to be left
    // (its text is wrong there, and it has said so).
    bool moveFocusFrom(QWidget* from, bool next);

    QPointer<QWidget> owner_;
    QPointer<QWidget> handle_;
    int hideMessage_ = 0;
    int showMessage_ = 0;
    int closeMessage_ = 0;
    int showMode_ = 0;
    bool shownOnce_ = false;
    // The show being handled has placed the window (the filter sees each event twice: on
    // the application and on the window).
    bool placedThisShow_ = false;
    bool attached_ = false;
    bool destroyed_ = false;
    TFormHandlers own_;
    QList<zq::Dataset*> datasets_;
    QList<TZQDataSource*> sources_;
    std::vector<FindDialogLink> findDialogs_;
};

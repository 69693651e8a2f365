#pragma once

#include "framework/windows/TZQWindow.h"

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TBackupWindowFlag;

// The repair window (administrators only): it copies the database folder aside, then
// checks and rebuilds every table of the main database, listing the tables it could not
// repair in the message window. Shown through ExecModal by the system menu's command.
class TDataRebuildForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TDataRebuildForm(QWidget* parent = nullptr);
    ~TDataRebuildForm() override;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* PBProgressBar = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    // Copies the database folder into a folder the user chooses (on PostgreSQL, whose
    // tables are not in that folder, writes a backup container of every table under the
    // copy's name instead); true only when the copy was made. Cancelling the folder
    // dialog, or no database folder, gives false silently.
    bool BackupBeforeRepair();
    // Checks and rebuilds every table. An error that stops it still shows the lines
    // collected so far, then is thrown on.
    void RepairTables();

    void FormShow();
    void Button_okClick(QObject* Sender);
    void Button_CloseClick(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void showProgress(bool running);
    // While the window is shown no module window may open: it rebuilds their tables.
    std::unique_ptr<TBackupWindowFlag> backupFlag_;
};

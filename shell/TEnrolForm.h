#pragma once

#include "framework/windows/TZQThread.h"
#include "shell/Enrolment.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TZQComboBox;
class TZQEdit;

// The first-run enrolment dialog, shown by start-up when the database has no
// administrator. Accepted only after the whole enrolment was written; the administrator is
// then logged on in the working state. After a refused input or a failed write it stays
// open for another try with nothing written; any other way out rejects it. A print
// catalogue left incomplete is reported and the enrolment still completes.
class TEnrolForm : public QDialog {
    Q_OBJECT
public:
    explicit TEnrolForm(QWidget* parent = nullptr);

    TZQEdit* ZQEdit1 = nullptr; // company name
    TZQEdit* ZQEdit6 = nullptr; // postcode
    TZQEdit* ZQEdit7 = nullptr; // fax
    TZQEdit* ZQEdit8 = nullptr; // telephone
    TZQEdit* ZQEdit9 = nullptr; // address
    TZQEdit* ZQEdit4 = nullptr; // user number
    TZQEdit* ZQEdit5 = nullptr; // user name
    TZQEdit* ZQEdit2 = nullptr; // password
    TZQEdit* ZQEdit3 = nullptr; // password again
    TZQComboBox* ZQComboBox1 = nullptr; // input method, not shown
    QPushButton* Button_Ok = nullptr;
    QPushButton* Button_Close = nullptr;

    // The progress window of the catalogue rows.
    TZQThread ZQThread;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void FormShow();
    bool FormKeyDown(QKeyEvent* event);
    void Button_OkClick();
    void Button_CloseClick();
    // The room-card variant the office picks ("操作选择"); None when the picker was left.
    TRoomFieldVariant PickRoomFieldVariant();
    // Writes the room-card variant's caption into the working state.
    void SeedRoomFields(TRoomFieldVariant variant);
};

#pragma once

#include "framework/windows/TZQWindow.h"

#include <QString>
#include <QStringList>

class QFileDialog;
class QPlainTextEdit;
class QPushButton;

// The message window: a read-only list of text lines that the user can save to a text
// file. Created by its caller, filled through Memo1, shown through ExecModal and freed by
// the caller.
class TErrorMsgForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TErrorMsgForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button_Save = nullptr;
    QPushButton* Button_Close = nullptr;
    QFileDialog* SaveDialog = nullptr;
    // The file name the save dialog starts with.
    QString FileName;

    void AddLine(const QString& line);
    // The memo's lines; none while it is empty.
    QStringList Lines() const;

    // Asks for a file through SaveDialog and writes the lines there in code page 936, one
    // text line each. Cancelling writes nothing; a file that cannot be written throws.
    void Button_SaveClick(QObject* Sender);
    void Button_CloseClick(QObject* Sender);

private:
    void CreateControls();
};

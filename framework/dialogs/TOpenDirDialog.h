#pragma once

#include "framework/dialogs/TDirOpenForm.h"

#include <QString>

#include <memory>

enum class TLanguage { GB, BIG5 };
enum class TDialogType { Open, Save };

// The folder chooser component: it makes its window when it is made and frees it with
// itself; each Execute shows it modally through the system's hook.
class TOpenDirDialog {
public:
    TOpenDirDialog();
    ~TOpenDirDialog();

    TLanguage Language = TLanguage::GB;
    TDialogType DialogType = TDialogType::Open;
    // The folder the chooser opens at; empty: the one it had open last.
    QString InitialFolder;

    // True when the window closed with OK (which it allows only with a folder shown).
    bool Execute();
    // The folder shown in the window, ending with the path separator.
    QString Directory() const;
    TDirOpenForm& Form() { return *form_; }

    // A folder path with the separator appended unless it ends with one already.
    static QString WithSeparator(const QString& folder);

private:
    std::unique_ptr<TDirOpenForm> form_;
};

#pragma once

#include <QFileDialog>
#include <QString>

#include <memory>

enum class TLanguage { GB, BIG5 };
enum class TDialogType { Open, Save };

// The folder chooser: Qt's folder dialog, shown modally through the system's hook.
class TOpenDirDialog {
public:
    TOpenDirDialog();
    ~TOpenDirDialog();

    TLanguage Language = TLanguage::GB;
    TDialogType DialogType = TDialogType::Open;
    // The folder the chooser starts in.
    QString InitialFolder;

    // True when a folder was chosen. An empty choice shows "必须选择一个目录".
    bool Execute();
    // The chosen folder, ending with the path separator.
    QString Directory() const;
    QFileDialog& Form() { return *form_; }

    // A folder path with the separator appended unless it ends with one already.
    static QString WithSeparator(const QString& folder);

private:
    std::unique_ptr<QFileDialog> form_;
    QString chosen_;
};

#pragma once

#include <QFileIconProvider>
#include <QString>

class QFileDialog;
class QFileInfo;

// The types of the files of one dialog where the program names them itself (a backup's name
// has no extension: it is a "备份文件", not a file of the tail of its time stamp). Installed as
// the dialog's icon provider before the dialog is shown; the dialog's list then shows the
// names it gives, and the list's own type for every file it gives none. The dialog does not
// own it: it outlives the dialog.
class TFileTypeNames : public QFileIconProvider {
public:
    // The type of the file or folder, or an empty text where the list's own type serves.
    virtual QString TypeName(const QFileInfo& info) const = 0;
    QString type(const QFileInfo& info) const override;
};

// Shows a file dialog's list the office's way, whatever the desktop's language: types
// ("文件夹", "XLSX 文件"), sizes ("81.5 KB") and dates ("2026-12-27 13:35:51") in full, in
// columns wide enough for them; the types a dialog's TFileTypeNames gives come first. A dialog not shown yet is made the toolkit's own dialog; a
// dialog set up once keeps it. Every file dialog the program shows gets it as it is shown.
void ShowFilesInChinese(QFileDialog& dialog);

// The size of a file as the list shows it: "500 字节", "81.5 KB", "2.3 MB", "1.1 GB".
QString FileSizeText(qint64 bytes);

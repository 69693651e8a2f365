#pragma once

#include <QString>

class QFileDialog;

// Shows a file dialog's list the office's way, whatever the desktop's language: types
// ("文件夹", "XLSX 文件"), sizes ("81.5 KB") and dates ("2026-12-27 13:35:51") in full, in
// columns wide enough for them. A dialog not shown yet is made the toolkit's own dialog; a
// dialog set up once keeps it. Every file dialog the program shows gets it as it is shown.
void ShowFilesInChinese(QFileDialog& dialog);

// The size of a file as the list shows it: "500 字节", "81.5 KB", "2.3 MB", "1.1 GB".
QString FileSizeText(qint64 bytes);

#pragma once

#include <QString>

// Shows the picture file in the picture viewer under the caption; `nameForType` names the
// file type by its extension (the stored attachments have none). A picture that cannot be
// loaded is reported ("图片文件打开错误") and nothing is shown.
void ShowPictureFile(const QString& caption, const QString& fileName, const QString& nameForType);

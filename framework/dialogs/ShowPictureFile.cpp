#include "framework/dialogs/ShowPictureFile.h"

#include "core/ForceFocus.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/TShowPictureForm.h"

void ShowPictureFile(const QString& caption, const QString& fileName, const QString& nameForType)
{
    TShowPictureForm form;
    form.setWindowTitle(caption);
    if (!form.LoadPicture(fileName, nameForType)) {
        ShowHintBox(QStringLiteral("图片文件打开错误"));
        return;
    }
    ForceFocus(&form);
    ExecModal(form);
}

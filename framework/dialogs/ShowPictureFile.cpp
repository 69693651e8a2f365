#include "framework/dialogs/ShowPictureFile.h"

#include "core/ForceFocus.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/TShowPictureForm.h"
#include "framework/windows/ScreenFit.h"

void ShowPictureFile(const QString& caption, const QString& fileName, const QString& nameForType)
{
    TShowPictureForm form;
    form.setWindowTitle(caption);
    if (!form.LoadPicture(fileName, nameForType)) {
        ShowHintBox(QStringLiteral("图片文件打开错误"));
        return;
    }
    // Over the whole screen of the window it is opened from, sized rather than maximised:
    // a window manager maps it as any other window, frames it and keeps it on that screen.
    form.setGeometry(AvailableArea(CurrentOpener(&form)));
    ForceFocus(&form);
    ExecModal(form);
}

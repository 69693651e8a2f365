/*
 * Gives the engine's attachment card its own object name and, after the base's FormCreate, a
 * window title built from FamilyTitle.
 */
#include "residents/TEditFamilyPictureForm.h"

#include "core/Globals.h"

TEditFamilyPictureForm::TEditFamilyPictureForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TEditAttachmentForm(store, parent)
{
    setObjectName(QStringLiteral("EditFamilyPictureForm"));
}

void TEditFamilyPictureForm::FormCreate()
{
    TEditAttachmentForm::FormCreate();
    setWindowTitle(FamilyTitle + QStringLiteral("电子文档保存窗口"));
}

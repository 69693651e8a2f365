#include "residents/TSelectClientDetailFileForm.h"

#include "core/MessageBoxes.h"
#include "residents/FamilyDescriptor.h"

#include <QPushButton>

TSelectClientDetailFileForm::TSelectClientDetailFileForm(const TAttachmentDescriptor& store, QWidget* parent)
    : TSelectAttachmentForm(store, parent)
{
    // Pictures say when none is stored, also where the list is empty.
    // TODO: drop once the engine's browse says so itself.
    BindClick(button_find, [this](QObject*) {
        if (Store().Pictures && (!Query.Active() || Query.IsEmpty())) {
            ShowHintBox(QStringLiteral("没有保存的图片"));
            return;
        }
        BrowseOrExportAttachment(true);
    });
}

void TSelectClientDetailFileForm::DBGridDblClick(QObject*) {}

void TSelectClientDetailFileForm::FormShow()
{
    HeaderText = residents::FamilyColumnCaption(QStringLiteral("FAMILY_NAME")) + QStringLiteral(":") + OwnerNumber;
    TSelectAttachmentForm::FormShow();
}

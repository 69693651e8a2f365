#include "records/maintenance/TSelectEdificeProjectForm.h"

#include "records/maintenance/ProjectDescriptor.h"

TSelectEdificeProjectForm::TSelectEdificeProjectForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind,
                                                     QWidget* parent)
    : TSelectRecordCardForm(descriptor, kind, parent)
{
}

void TSelectEdificeProjectForm::FormCreate()
{
    // The list writes the same rows as the manager window, not the engine's unmarked ones.
    SeedProjectFieldTable();
    TSelectRecordCardForm::FormCreate();
    // No sort is offered: the newest start comes first.
    OrderText = Descriptor().OwnerListSort;
}

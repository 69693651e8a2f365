/*
 * Shares its base with the per-room list; the kind passed in is handed on unchanged.
 */
#include "records/repairs/TSelectShowClientDemandForm.h"

TSelectShowClientDemandForm::TSelectShowClientDemandForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind,
                                                         QWidget* parent)
    : TSelectRecordCardForm(descriptor, kind, parent)
{
}

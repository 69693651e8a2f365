#pragma once

#include "recordcard/RecordCardDescriptor.h"

#include <QString>

// The family instance of the record-card engine: the members of each room's household on
// a card of 21 slots, the name in slot 1 (no number), slot 2 free, the note in slot 21, no
// status, no time pairs, no widening, documents and pictures. The descriptor lives for the
// process; titles are read through its functions when a window opens.
const TRecordCardDescriptor& FamilyDescriptor();

namespace residents {

// The window names other folders and the print templates know the family windows by.
inline const QString MemberListName = QStringLiteral("SelectClientDetailForm");
inline const QString QueryName = QStringLiteral("QueryClientFamilyForm");

// The caption each family column was last given by the field table (the name's
// "成员名称" until a table says otherwise), read by the card's pick lists, the attachment
// windows and the find dialog's pick lists.
QString FamilyColumnCaption(const QString& column);
void StoreFamilyColumnCaption(const QString& column, const QString& caption);

} // namespace residents

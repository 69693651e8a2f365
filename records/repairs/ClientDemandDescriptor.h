#pragma once

#include "recordcard/RecordCardDescriptor.h"

// The repair requests on the record-card engine: 33 slots, the request number in slot 1
// (generated with the setting "物业报修编号" on), the note in slot 33, the status, the
// reported and the completed date-time, one room per request, documents, and the title
// "物业报修" the office may rename (programs 1 and 3 of group 3). Built once, from texts
// alone: titles and program names are read when a window opens.
const TRecordCardDescriptor& ClientDemandDescriptor();

#pragma once

#include "recordcard/RecordCardDescriptor.h"

// The complaints on the record-card engine, the repair requests' twin under the complaint
// names: 33 slots, the complaint number in slot 1 (generated with the setting
// "物业投诉编号" on), the note in slot 33, the status, the complaint and the finish
// date-time, one room per complaint, documents, and the title "物业投诉" the office may
// rename (programs 2 and 4 of group 3).
const TRecordCardDescriptor& ClientTruckDescriptor();

#pragma once

#include "recordcard/RecordCardDescriptor.h"

// The maintenance-works projects of the buildings on the record-card engine:
// ZQ_EDIFICE_PROJECT_TABLE, one row per project of a building (EDIFICE_RECORD_ID; its estate
// is the building's), named by PROJECT_NAME (slot 1, names may repeat), with the note in
// slot 33, the start and the completion as date-time pairs, two date, twelve text and six
// number columns, the status and its documents ("J" rows of ZQ_PROJECT_MASTER_FILE_TABLE).
// The title is MaintenanceTitle. The manager window TRoomProjectForm hosts the windows; the
// list of one building's projects is "SelectEdificeProjectForm".
const TRecordCardDescriptor& ProjectDescriptor();

// "SELECT * FROM SYS_EDIFICE_PROJECT_FIELD_TABLE ORDER BY FIELD_ORDER", and the seeding of
// its eight default rows into an empty table (whichever window opens first; true when it
// wrote them).
QString ProjectFieldTableSelect();
bool SeedProjectFieldTable();

#pragma once

#include "recordcard/RecordCardDescriptor.h"

// The security events on the record-card engine: ZQ_CLIENT_SECURITY_TABLE, one row per
// event of an estate (ROOM_TYPE_ID), 33 slots, the event number SECURITY_ID in slot 1
// (generated with the setting "保安事件编号" on), the note in slot 33, the status, the start
// and the end as date-time pairs, the handling staff member SECURITY_EMPLOYEE_NAME picked
// from the employees, and documents. The title "保安事件" may be renamed (SecurityTitle).
// Built once, from texts alone: titles and program names are read when a window opens.
const TRecordCardDescriptor& ClientSecurityDescriptor();

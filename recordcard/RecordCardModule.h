#pragma once

#include "recordcard/RecordCardDescriptor.h"

// Puts a record-card module's windows into the window registry, so that the main
// window's commands and the room register reach them by name, each made by the module's
// factory where it has one (TRecordCardFactories):
//   "<stem>Form"       the register (module window; where HasRegisterWindow),
//   "<stem>QueryForm"  the statistics window (module window; where HasStatisticsWindow),
//   "Select<stem>Form" the records of one owner (modal window; where HasOwnerList): the
//                      context's RoomDataSet (else DataSet) positioned on the owner (a
//                      room: ROOM_RECORD_ID, ROOM_ID, CLIENT_NAME, ROOM_ADD, ROOM_TYPE_ID
//                      among its columns); Rights the opener's (the list loads none of
//                      its own); PrintFields the owner's, for a list that prints its owner
//                      as the master (OwnerListPrintMaster).
// `descriptor` is called at the registration (for the names) and whenever a window is
// made: a module keeps its descriptor in a function-local static, built from texts alone
// (titles and program names are read through its functions when a window opens). False
// when a name was taken already.
//
//   static const TRecordCardRegistrar repairs(&ClientDemandDescriptor);
bool RegisterRecordCardWindows(const TRecordCardDescriptor& (*descriptor)());

struct TRecordCardRegistrar {
    explicit TRecordCardRegistrar(const TRecordCardDescriptor& (*descriptor)());
    bool Registered = false;
};

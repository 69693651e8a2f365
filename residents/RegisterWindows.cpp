// The family windows in the registry of cross-module windows: the family query for the
// main menu (N73), the members of a room for the room register's family button.

#include "framework/windows/WindowRegistry.h"
#include "recordcard/RecordCardFactories.h"
#include "residents/FamilyDescriptor.h"
#include "residents/TQueryClientFamilyForm.h"
#include "residents/TSelectClientDetailForm.h"

namespace {

const ModuleRegistrar queryForm(residents::QueryName,
                                [](const TWindowContext& c) -> QWidget* { return CreateForm<TQueryClientFamilyForm>(c.Owner); });

// The register hands its room list positioned on the room, its rights and its print fields.
const ModuleRegistrar memberList(residents::MemberListName,
                                 TModalWindow{[](const TWindowContext& c) -> QDialog* {
                                                  std::unique_ptr<TSelectRecordCardForm> made =
                                                      MakeRecordList(FamilyDescriptor(), TRecordListKind::OwnerList, c.Owner);
                                                  auto* list = static_cast<TSelectClientDetailForm*>(made.release());
                                                  list->RoomQuery = c.RoomDataSet ? c.RoomDataSet : c.DataSet;
                                                  list->Rights = c.Rights;
                                                  list->RoomPrintFields = c.PrintFields;
                                                  return list;
                                              },
                                              {}});

} // namespace

/*
 * Gives the hosting window one function for each thing it does with buildings. Apart from the
 * title, the functions pass EdificeDescriptor() to the record-card engine together with the
 * caller's query or arguments, so the rules of the module stay in the descriptor. No query is kept
 * here; what outlives a call is the global EdificeTitle and the caption map. The host prepares its
 * building query before opening it, and opens the card and the attachment lists on that same
 * query.
 */
#include "records/buildings/EdificeHost.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/Settings.h"
#include "core/TZQQuery.h"
#include "recordcard/RecordCardFactories.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/RecordCardOwner.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/TEditRecordCardForm.h"
#include "records/buildings/EdificeDescriptor.h"
#include "records/buildings/TSelectEdiFiceFileForm.h"

namespace {

// The tree's root names no particular estate: EdificeSelect drops its estate filter for it, and
// OpenEdificeCard presets nothing.
const QString kRoot = QStringLiteral("G001");

} // namespace

QString LoadEdificeTitle()
{
    const QString stored = GetParameter(QStringLiteral("维修工程"));
    // The global is written as well as returned because the picture delete message and the
    // picker's window title read it directly.
    EdificeTitle = stored.isEmpty() ? QStringLiteral("物业") : stored;
    return EdificeTitle;
}

bool SeedEdificeFieldTable() { return TRecordCardFieldTable(EdificeDescriptor()).Seed(true); }

QString EdificeFieldTableSelect() { return EdificeDescriptor().FieldTableSelect(); }

TRecordCardColumns EdificeColumns(const std::vector<TRecordCardFieldRow>& rows)
{
    return BuildRecordCardColumns(EdificeDescriptor(), rows, TRecordListKind::Register);
}

QString EdificeSelect(const QString& estateId, const QString& findCondition, const QString& orderText)
{
    const TRecordCardDescriptor& d = EdificeDescriptor();
    const QString node = estateId.isEmpty() || estateId == kRoot ? QString() : OwnerNodeCondition(d, estateId, 1);
    // A caller's orderText replaces the default sort entirely, so it has to bring its own ORDER
    // BY, as DefaultSort does.
    return RecordSelect(d, TRecordListKind::Register, findCondition, node, QString(),
                        orderText.isEmpty() ? d.DefaultSort : orderText);
}

TCheckDataArray EdificeCheckRules(const QString& nameCaption)
{
    return RecordCheckRules(EdificeDescriptor(), nameCaption, false, TRecordListKind::Register);
}

void PrepareEdificeQuery(TZQQuery& query, const QString& nameCaption)
{
    PrepareRecordQuery(query, EdificeDescriptor(), TRecordListKind::Register);
    query.SetEditData(RecordEditRules());
    query.SetCheckData(EdificeCheckRules(nameCaption));
}

QHash<QString, QString>& EdificeColumnCaptions() { return RecordCardCaptions(EdificeDescriptor()); }

bool DeleteEdifice(TZQQuery& query) { return DeleteRecordWithAttachments(EdificeDescriptor(), query); }

void OpenEdificeCard(TZQQuery& query, const TUserRights& rights, const TEdificeCardOpening& how, QWidget* owner)
{
    TRecordCardOpening opening;
    opening.FieldQuery = how.FieldQuery;
    opening.RoomPicker = how.EstatePicker;
    // A building cannot be added under the root, so its id and name are not handed on, and the
    // card's chooseEstate asks the picker instead. An empty id passes this test but ends in the
    // same question.
    if (how.PresetEstateId != kRoot) {
        opening.PresetRoomTypeId = how.PresetEstateId;
        opening.PresetRoomTypeName = how.PresetEstateName;
    }
    opening.StartAdd = how.AddOnShow;
    opening.StartEdit = how.EditOnShow;
    OpenRecordCard(EdificeDescriptor(), query, rights, opening, owner);
}

bool RunEdificeFieldSetup(zq::Dataset& fieldQuery, QWidget* owner)
{
    const TRecordCardDescriptor& d = EdificeDescriptor();
    // A false return leaves the saved layouts alone; they are dropped only when the set-up reports
    // a change, because they were saved for the former columns.
    if (!RunFieldSetup(d, fieldQuery, owner)) return false;
    DropModuleLayouts(d, false);
    return true;
}

void OpenEdificeAttachments(TZQQuery& query, bool pictures, const TUserRights& rights, QWidget* owner)
{
    OpenRecordAttachments(EdificeDescriptor(), query, pictures, rights, QString(), owner);
}

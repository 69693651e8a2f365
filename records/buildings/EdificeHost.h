#pragma once

#include "core/ColumnRules.h"
#include "recordcard/RecordCardLists.h"

#include <QHash>
#include <QString>

#include <vector>

class QWidget;
class TModulePicker;
class TZQQuery;
struct TUserRights;

namespace zq {
class Dataset;
}

// What the window that hosts the building windows (the maintenance-works window) takes
// from the buildings: the module's title, its field table, the building query's statement,
// rules and columns, the delete of a building with its documents and pictures, and the
// openers of the card, the set-up window and the two attachment lists. The picker is
// TSelectEdifictForm (records/buildings/TSelectEdifictForm.h), also the row picker
// "SelectEdifictForm" of the window registry. Main thread only; database errors throw
// unless a function says otherwise.

// Reads the title from the setting "维修工程" into EdificeTitle ("物业" when the setting is
// empty) and returns it.
QString LoadEdificeTitle();

// Writes the eight default rows into an empty SYS_EDIFICE_FIELD_TABLE (one transaction;
// another workstation seeding at the same moment leaves one set); true when it wrote them.
bool SeedEdificeFieldTable();
// "SELECT * FROM SYS_EDIFICE_FIELD_TABLE ORDER BY FIELD_ORDER": the field-table query the
// host keeps open and hands to the card and the set-up window.
QString EdificeFieldTableSelect();

// The columns of the building grid from the field table's rows (in slot order): STATUS
// ("状态", footer "合计"), the estate name ROOM_TYPE_NAME (hidden, searchable), one rule per
// row (numbers summed, the name counted), the audit columns; the sort choices of the rows
// marked "是"; KeyCaption, the name's caption. Fills EdificeColumnCaptions on the way.
TRecordCardColumns EdificeColumns(const std::vector<TRecordCardFieldRow>& rows);

// The building query's text: the buildings of the estate (every building for an empty
// estate or the root "G001"), under the find condition, in `orderText` (empty:
// " ORDER BY A.EDIFICE_ORDER,A.EDIFICE_NAME"). The estate's name ROOM_TYPE_NAME comes from
// the region table, outer-joined: a building whose estate row is gone is listed with an
// empty name. The building's own columns are those of alias A.
QString EdificeSelect(const QString& estateId, const QString& findCondition = QString(),
                      const QString& orderText = QString());

// Sets the building query up before its first open: ZQ_EDIFICE_TABLE with an update object
// over every column keyed by EDIFICE_RECORD_ID, the status guard (only "未审核" rows are
// edited or deleted, and an edit is written only over the status as loaded), the edit
// rules (EDIT_NAME, EDIT_DATE) and the check rules of EdificeCheckRules. The card gives it
// the insert rules of a new building when it opens.
void PrepareEdificeQuery(TZQQuery& query, const QString& nameCaption);
// The check rules: a name another building of the same estate has (`nameCaption` + "重复",
// "楼号名称重复" with the default rows), a record id another row has ("纪录编号重复").
// Rebuild them (SetCheckData) after a change of the field table renamed the name.
TCheckDataArray EdificeCheckRules(const QString& nameCaption);

// Each building column's caption as the field table last gave it (EDIFICE_NAME,
// EDIFICE_TEXT_FIELD1 ...), for the pick lists and the host's messages; a column that lost
// its row keeps its former caption. Filled by EdificeColumns and the picker.
QHash<QString, QString>& EdificeColumnCaptions();

// Deletes the query's current building after "请确认是否删除", with its document and picture
// rows in one transaction, their stored files after the commit; the query's own
// BeforeDelete (the host's refusal of a building that has projects: zq::Abort after its
// hint) runs first. A failed attachment delete shows "该" + title + "的电子文档记录删除过程
// 发生错误" (pictures: "…的电子图片记录删除过程发生错误") and keeps everything. True when the
// building went.
bool DeleteEdifice(TZQQuery& query);

// How the host opens the card on its building query: its open field-table query, the
// estate picker it keeps (a TSelectRegionRootForm; asked when no estate is preset), the
// estate of its tree node (empty or "G001": none), and whether the card starts adding or
// editing (neither: browsing the current row).
struct TEdificeCardOpening {
    zq::Dataset* FieldQuery = nullptr;
    TModulePicker* EstatePicker = nullptr;
    QString PresetEstateId;
    QString PresetEstateName;
    bool AddOnShow = false;
    bool EditOnShow = false;
};
// The card (TEditEdificeForm), modal, on the query's current row with the host's rights
// and the query's check rules; freed when it closes.
void OpenEdificeCard(TZQQuery& query, const TUserRights& rights, const TEdificeCardOpening& how, QWidget* owner);

// "设置": administrators only ("只有系统管理员才能设置"); the set-up window
// (TSetEdificeFieldForm) on the host's field-table query. True when it changed the field
// table or the title: every user's saved layout of the building grid (SYS_EDIFICE_TABLE)
// is gone then, and the host reopens its field-table query and rebuilds its grid,
// columns, check rules and captions.
bool RunEdificeFieldSetup(zq::Dataset& fieldQuery, QWidget* owner);

// The documents (pictures) of the query's current building: "没有" + title + "记录,不能有" +
// title + "电子文档" ("图片资料") on an empty query; else the list (TSelectEdiFiceFileForm,
// TSelectEdificePictureForm), modal, whose walking buttons move the query. The add right
// enables add, edit and delete.
void OpenEdificeAttachments(TZQQuery& query, bool pictures, const TUserRights& rights, QWidget* owner);

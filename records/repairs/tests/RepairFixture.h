#pragma once

#include "records/tests/ModuleFixture.h"
#include "recordcard/RecordCardDescriptor.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace repairtest {

using moduletest::Column;
using moduletest::FooterOf;
using moduletest::OrderOf;
using moduletest::PickOtherStatus;
using moduletest::ShownCaptions;
using moduletest::SortBy;

const TRecordCardDescriptor& Repairs();

// The engine tests' fixture (a fresh installed database, an administrator T01 "测试员", the
// attachment folder beside the database folder, two estates with rooms R1 to R3), with
// the module titles "物业报修" and "物业投诉", every right of the repair and the complaint
// programs ("物业报修管理", "物业报修统计", "物业投诉管理", "物业投诉统计") and a fourth
// room without a room number:
//   001 东区 ─ 001001 一号楼 ─ R1 "101" 张三, R2 "102" 李四
//   002 西区 ─ R3 "201" 王五, R4 without a room number, 赵六
// The field table stays empty until a window or Seed() fills it.
class RepairFixture : public moduletest::ModuleFixture {
protected:
    RepairFixture();
    ~RepairFixture() override;

    // The default rows as the register writes them (the key and the time sortable).
    void Seed();
    using ModuleFixture::Seed;
    // A request of a room; `more` sets further columns.
    void AddRequest(const QString& recordId, const QString& room, const QString& key,
                    const QString& status = QStringLiteral("未审核"), const QList<QPair<QString, zq::Value>>& more = {});
    // One room's list of a module as the room register opens it, shown modally over the
    // rooms (R1 current) with the rights to add, edit, verify and print; its order asked as
    // it opens is answered with the first choice, then `act` runs in the list.
    void ShowRoomList(const TRecordCardDescriptor& d, zqtest::ScopedResponder& answers,
                      const std::function<void(QDialog&)>& act);
    // The number setting "物业报修编号" on or off.
    void SetNumbering(bool on);
};

// Answers of the windows the module opens, for ScopedResponder::onDialog; the engine's
// tests' answers (rctest::AllRecords, Cancel, Activate) serve too.
// The find dialog: one condition on the column of that caption (a date in the date box).
std::function<void(QDialog&)> FindWhere(const QString& caption, const QString& relation, const QString& value);

// The records behind the current row of a statistics window, as its list button opens
// them: the list's sort question (the `sorts` offered, answered with `entry`), its order and
// keys, its card read-only, its documents without adding (the register's program grants
// none in these tests).
void ExpectReadOnlyListBehindRow(QWidget& statistics, zqtest::ScopedResponder& answers, int entry,
                                 const QStringList& sorts, const QString& order, const QString& keyColumn,
                                 const QStringList& keys);

// Keeps a screenshot as a test artifact (tests/artifacts/<module>/<name>.png in the
// build folder's screenshots).
inline void Shot(QWidget* widget, const QString& name, const QString& module = QStringLiteral("repairs"))
{
    moduletest::Shot(widget, module, name);
}

} // namespace repairtest

#pragma once

#include "framework/windows/tests/FormSupport.h"
#include "recordcard/RecordCardDescriptor.h"
#include "recordcard/tests/RecordFixture.h"
#include "platform/db/Value.h"
#include "tests/support/Responders.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

class QDialog;
class QWidget;
class TZQNDBGrid;

namespace zq {
class Dataset;
}

// Failures show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << l.size() << " [" << l.join(QStringLiteral("|")).toStdString() << ']';
}

namespace repairtest {

const TRecordCardDescriptor& Repairs();

// The engine tests' fixture (a fresh installed database, an administrator T01 "测试员", the
// attachment folder beside the database folder, two estates with rooms R1 to R3), with
// the module titles "物业报修" and "物业投诉", every right of the repair and the complaint
// programs ("物业报修管理", "物业报修统计", "物业投诉管理", "物业投诉统计") and a fourth
// room without a room number:
//   001 东区 ─ 001001 一号楼 ─ R1 "101" 张三, R2 "102" 李四
//   002 西区 ─ R3 "201" 王五, R4 without a room number, 赵六
// The field table stays empty until a window or Seed() fills it.
class RepairFixture : public rctest::RecordFixture {
protected:
    RepairFixture();
    ~RepairFixture() override;

    // The default rows as the register writes them (the key and the time sortable).
    void Seed();
    void Seed(const TRecordCardDescriptor& d);
    // A request of a room; `more` sets further columns.
    void AddRequest(const QString& recordId, const QString& room, const QString& key,
                    const QString& status = QStringLiteral("未审核"), const QList<QPair<QString, zq::Value>>& more = {});
    // A record of a room in the module's main table.
    void AddRecord(const TRecordCardDescriptor& d, const QString& recordId, const QString& room, const QString& key,
                   const QString& status = QStringLiteral("未审核"), const QList<QPair<QString, zq::Value>>& more = {});
    // A module window ("ClientDemandForm", "ClientDemandQueryForm") as the main window's
    // command opens it, shown; its opening find and sort are answered by the responder of
    // the caller. Owned by the caller (null when it did not open).
    QWidget* OpenModuleWindow(const QString& name);
    template <class Form>
    std::unique_ptr<Form> Open(const QString& name)
    {
        QWidget* w = OpenModuleWindow(name);
        auto* form = qobject_cast<Form*>(w);
        EXPECT_TRUE(form || !w) << name.toStdString();
        if (!form) delete w;
        return std::unique_ptr<Form>(form);
    }
    // One room's list of a module as the room register opens it, shown modally over the
    // rooms (R1 current) with the rights to add, edit, verify and print; its order asked as
    // it opens is answered with the first choice, then `act` runs in the list.
    void ShowRoomList(const TRecordCardDescriptor& d, zqtest::ScopedResponder& answers,
                      const std::function<void(QDialog&)>& act);
    // The number setting "物业报修编号" on or off.
    void SetNumbering(bool on);
    // One column of a table's rows, ordered by `order`.
    QStringList Stored(const QString& sql);

};

// Answers of the windows the module opens, for ScopedResponder::onDialog; the engine's
// tests' answers (rctest::AllRecords, Cancel, Activate) serve too.
// The find dialog: one condition on the column of that caption (a date in the date box).
std::function<void(QDialog&)> FindWhere(const QString& caption, const QString& relation, const QString& value);
// "排序方式选择": the entry counted from 1; the captions offered land in `offered`.
std::function<void(QDialog&)> SortBy(int entry, QStringList* offered = nullptr);
// The status picker answered with the status it proposes (the other one).
void PickOtherStatus(QDialog& d);

// The records behind the current row of a statistics window, as its list button opens
// them: the list's sort question (the `sorts` offered, answered with `entry`), its order and
// keys, its card read-only, its documents without adding (the register's program grants
// none in these tests).
void ExpectReadOnlyListBehindRow(QWidget& statistics, zqtest::ScopedResponder& answers, int entry,
                                 const QStringList& sorts, const QString& order, const QString& keyColumn,
                                 const QStringList& keys);

// The texts of one column of a dataset, in row order.
QStringList Column(const zq::Dataset& ds, const QString& field);
// The order a statement ends with: what follows its last " ORDER BY ", the engine's
// "empty dates last" marks left out ("A.DEMAND_DATE,A.DEMAND_ID").
QString OrderOf(const QString& sql);
// The captions of the grid's shown columns, left to right.
QStringList ShownCaptions(const TZQNDBGrid& grid);
// The footer of a field's column ("" without one).
QString FooterOf(const TZQNDBGrid& grid, const QString& field);

// Keeps a screenshot as a test artifact (tests/artifacts/<module>/<name>.png in the
// build folder's screenshots).
void Shot(QWidget* widget, const QString& name, const QString& module = QStringLiteral("repairs"));

} // namespace repairtest

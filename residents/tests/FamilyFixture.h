#pragma once

#include "core/TZQQuery.h"
#include "framework/windows/tests/FormSupport.h"
#include "recordcard/RecordCardDescriptor.h"
#include "tests/support/Responders.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QString>
#include <QTemporaryDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <vector>

class QDialog;

// Texts in failure messages as the user reads them.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace familytest {

// One row of the family field table as a test writes it; widths and type come from the
// family catalogue.
struct Slot {
    const char* column;
    const char* findType;
    int slot;
    const char* caption;
    const char* orderType = "";
};

// A fresh database with an administrator logged on, the room statuses "未审核" (initial),
// "入住" and "售出" (final), and two estates:
//   001 东区 ─ 001001 A栋 ─ rooms F1 "101" 张三, F2 "102" 李四
//   002 西区 ─ room F3 "201" 王五 (售出)
// `rooms` is the room register's query over them (final statuses closed to edits), on F1.
// The working state it changes is put back afterwards.
class FamilyFixture : public ::testing::Test {
protected:
    FamilyFixture();

    // The field table as these rows (empty: an empty table).
    void WriteFieldTable(const std::vector<Slot>& rows);
    void SeedFieldTable();
    // A member of a room with further columns.
    void AddMember(const QString& id, const QString& room, const QString& name,
                   const std::vector<std::pair<QString, QString>>& more = {});
    // The field table's rows as "FIELD_NAME:FIELD_ORDER:FIELD_ORDER_TYPE", in slot order.
    QStringList FieldRows();
    // The field table opened as the list opens it.
    std::unique_ptr<TZQQuery> OpenFieldTable();
    // One column of the member table in FAMILY_RECORD_ID order (of one room when given).
    QStringList Members(const QString& column, const QString& room = {});
    // The texts of one column of a dataset, in row order.
    static QStringList Column(const zq::Dataset& ds, const QString& column);
    // Moves the register's query to the room.
    void GoToRoom(const QString& recordId);
    // A file of this name and content outside the program's folders, for the file dialogs.
    QString SourceFile(const QString& name, const QByteArray& content);
    // A small picture in that image format ("JPEG", "BMP", "PNG").
    static QByteArray Picture(const char* format);

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    zqtest::ScopedWindows windows;
    TZQQuery rooms;

private:
    QTemporaryDir sources_;
    zqtest::SavedGlobals saved_;
};

// Answers: a window left without OK; "排序方式选择" with the entry counted from 1; the
// find dialog's "全部数据", or one condition on the column of that caption.
void Cancel(QDialog& d);
std::function<void(QDialog&)> SortBy(int entry);
void AllRecords(QDialog& d);
std::function<void(QDialog&)> FindWhere(const QString& caption, const QString& relation, const QString& value);

} // namespace familytest

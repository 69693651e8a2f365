#pragma once

#include "framework/windows/WindowRegistry.h"
#include "framework/windows/tests/FormSupport.h"
#include "recordcard/tests/TestInstances.h"
#include "tests/support/Responders.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QDialog>
#include <QHash>

#include "platform/db/UpdateSql.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class TZQQuery;

namespace zq {
class Dataset;
}

namespace rctest {

// The room picker of the rooms module as a test stands in for it: a dialog the test's
// responder accepts or rejects, and the room it then hands back.
class StandInRoomPicker : public TRowPicker {
public:
    explicit StandInRoomPicker(QWidget* owner);
    QDialog& Window() override { return dialog_; }
    QString ChosenText(const QString& column) const override { return chosenFrom ? chosenFrom->value(column) : QString(); }
    const QHash<QString, QString>* chosenFrom = nullptr;

private:
    QDialog dialog_;
};

// The estate picker of the rooms module as a test stands in for it: a dialog the test's
// responder accepts or rejects, and the estate it then hands back.
class StandInEstatePicker : public TTreePicker {
public:
    explicit StandInEstatePicker(QWidget* owner);
    QDialog& Window() override { return dialog_; }
    QString SelectedCode() const override { return code ? *code : QString(); }
    QString SelectedName() const override { return name ? *name : QString(); }
    int SelectedLevel() const override { return 1; }
    const QString* code = nullptr;
    const QString* name = nullptr;

private:
    QDialog dialog_;
};

// Answers to the modal windows of the registers, for ScopedResponder::onDialog.
// The find dialog: "全部数据".
void AllRecords(QDialog& d);
// The find dialog: one condition on the column of that caption, confirmed.
std::function<void(QDialog&)> FindWhere(const QString& caption, const QString& relation, const QString& value);
// "排序方式选择": the entry counted from 1.
std::function<void(QDialog&)> SortBy(int entry);
// Any window left without OK.
void Cancel(QDialog& d);
// The set-up window that 设 置 opens: the slot's button clicked and the window closed; then
// the slot dialog it opened: the caption typed, the kind chosen ("2字符字段"), OK.
void AnswerSlotSetUp(zqtest::ScopedResponder& answers, int slot, const QString& caption, const QString& kind);

// Shows the window and makes it the active one, waiting until the activations queued by
// windows that just closed have been handled (so that focus changes reach its inputs).
bool Activate(QWidget* window);

// One row of a field table as a test writes it.
struct FieldSlot {
    const char* column;
    const char* findType;
    int slot;
    const char* caption;
    const char* orderType = "";
};

// A fresh database with both instances' tables, an administrator logged on with every
// right of the test program, the attachment folder beside the database folder, and an
// estate tree with three rooms:
//   001 东区 ─ 001001 一号楼 ─ rooms R1 "101" 张三, R2 "102" 李四
//   002 西区 ─ room R3 "201" 王五
// The working state it changes is put back afterwards.
class RecordFixture : public ::testing::Test {
protected:
    RecordFixture();
    ~RecordFixture() override;

    // Writes the 33-slot instance's default rows into its field table.
    void SeedRepairs();
    // An instance's field table as these rows, each with the catalogue's type and widths;
    // the key and the note rows are added unless given.
    void WriteFieldTable(const TRecordCardDescriptor& d, const std::vector<FieldSlot>& rows);
    // A query as the register opens it (every record with its room).
    std::unique_ptr<TZQQuery> OpenRecords(const TRecordCardDescriptor& d);
    std::unique_ptr<zq::Dataset> OpenFieldTable(const TRecordCardDescriptor& d);
    // Registers the room picker stand-in ("SelectRegionRoomForm") and the room card
    // ("ShowRoomForm", a dialog that records its context and closes).
    void StandInRoomWindows();
    // Registers the estate picker ("SelectRegionRootForm", handing back pickedEstate and
    // pickedEstateName), the building picker ("SelectEdifictForm", pickedBuilding) and the
    // employee picker ("SelectEmployeeForm", pickedEmployee).
    void StandInOwnerPickers();

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    zqtest::ScopedWindows windows;
    // The room the picker stand-in hands back.
    QHash<QString, QString> pickedRoom;
    QString pickedEstate, pickedEstateName;
    QHash<QString, QString> pickedBuilding;
    QHash<QString, QString> pickedEmployee;

private:
    std::vector<std::unique_ptr<zq::UpdateSql>> updates_;
    zqtest::SavedGlobals saved_;
};

} // namespace rctest

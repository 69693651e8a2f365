#include "recordcard/tests/RecordFixture.h"

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/TSelectRecordCardFieldForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

namespace rctest {

void AllRecords(QDialog& d)
{
    auto& find = dynamic_cast<TZQFindForm&>(d);
    QTest::mouseClick(find.AllDataButton, Qt::LeftButton);
}

std::function<void(QDialog&)> FindWhere(const QString& caption, const QString& relation, const QString& value)
{
    // Captures by value because the callable runs after this function has returned, when the
    // caller's temporary strings are gone.
    return [=](QDialog& d) {
        auto& find = dynamic_cast<TZQFindForm&>(d);
        find.ComboBox1->setCurrentIndex(find.ComboBox1->findText(caption));
        // findText gives -1 for a caption the dialog does not offer. The assertion then leaves
        // this lambda alone, before any button is clicked, and the message names the caption.
        ASSERT_GE(find.ComboBox1->currentIndex(), 0) << caption.toStdString();
        find.ComboBox2->setCurrentIndex(find.ComboBox2->findText(relation));
        find.TextEdit->setText(value);
        QTest::mouseClick(find.DownButton, Qt::LeftButton);
        QTest::mouseClick(find.SureButton, Qt::LeftButton);
    };
}

std::function<void(QDialog&)> SortBy(int entry)
{
    return [entry](QDialog& d) {
        auto& sort = dynamic_cast<TSelectItemQueryForm&>(d);
        // Callers count entries from 1 and the radio group from 0, so SortBy(2) selects index 1.
        sort.RadioGroup->SetItemIndex(entry - 1);
        QTest::mouseClick(sort.Button_ok, Qt::LeftButton);
    };
}

void Cancel(QDialog& d) { d.reject(); }

void AnswerSlotSetUp(zqtest::ScopedResponder& answers, int slot, const QString& caption, const QString& kind)
{
    // The two answers are queued in the order the dialogs open: the set-up window first, then the
    // slot dialog that its button brings up. Swapping them would make both casts throw.
    answers.onDialog([slot](QDialog& d) {
        auto& setup = dynamic_cast<TSetRecordCardFieldForm&>(d);
        QTest::mouseClick(setup.SpeedButton(slot), Qt::LeftButton);
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    });
    // Caption and kind are copied into the callable, since it runs only when the slot dialog
    // appears.
    answers.onDialog([caption, kind](QDialog& d) {
        auto& dialog = dynamic_cast<TSelectRecordCardFieldForm&>(d);
        formtest::TypeText(dialog.ZQEdit1, caption);
        dialog.ZQComboBox1->setCurrentIndex(dialog.ZQComboBox1->findText(kind));
        QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
    });
}

bool Activate(QWidget* window)
{
    if (!formtest::ShowActive(window)) return false;
    // Makes at most ten rounds of event handling, activation request and a 10 ms wait, so a window
    // that never becomes active costs about 100 ms and not a hang. A window that is already active
    // skips the loop.
    for (int i = 0; i < 10 && !window->isActiveWindow(); ++i) {
        QApplication::processEvents();
        window->activateWindow();
        QTest::qWait(10);
    }
    // Reads the state afresh, because the last round may have activated the window after the
    // loop's previous check.
    return window->isActiveWindow();
}

StandInRoomPicker::StandInRoomPicker(QWidget* owner) : dialog_(owner)
{
    dialog_.setObjectName(QStringLiteral("SelectRegionRoomForm"));
    dialog_.setWindowTitle(QStringLiteral("物业选择窗口"));
}

StandInEstatePicker::StandInEstatePicker(QWidget* owner) : dialog_(owner)
{
    dialog_.setObjectName(QStringLiteral("SelectRegionRootForm"));
    dialog_.setWindowTitle(QStringLiteral("物业项目选择窗口"));
}

// The globals are captured in the initializer list, ahead of the assignments in the body. Any
// further global a test setting changes here must join that list, or its value would carry over
// into later tests.
RecordFixture::RecordFixture()
    : saved_(CurrentUserId, CurrentUserName, CurrentUserIsAdmin, DataRootFolder, RepairTitle, FamilyTitle)
{
    CurrentUserId = QStringLiteral("T01");
    CurrentUserName = QStringLiteral("测试员");
    CurrentUserIsAdmin = true;
    DataRootFolder = t.programFolder();
    RepairTitle = QStringLiteral("客户报修");
    FamilyTitle = QStringLiteral("家庭成员");
    ServerToday();
    // The tables have to exist before the program, estate and room rows below can be inserted.
    ApplyTables(t.db());
    formtest::AddProgram(t.db(), "YYYYYYY");
    AddEstate(t.db(), QStringLiteral("001"), QStringLiteral("东区"), QStringLiteral("G001"), 1);
    AddEstate(t.db(), QStringLiteral("002"), QStringLiteral("西区"), QStringLiteral("G001"), 2);
    // The building lies one level below estate 001 and holds R1 and R2, while R3 hangs directly on
    // 002. A query for 001 therefore finds rooms only if it takes in the subtree.
    AddEstate(t.db(), QStringLiteral("001001"), QStringLiteral("一号楼"), QStringLiteral("001"), 1);
    AddRoom(t.db(), QStringLiteral("R1"), QStringLiteral("001001"), QStringLiteral("101"), QStringLiteral("张三"),
            QStringLiteral("0001"), QStringLiteral("东区一号楼"));
    AddRoom(t.db(), QStringLiteral("R2"), QStringLiteral("001001"), QStringLiteral("102"), QStringLiteral("李四"),
            QStringLiteral("0002"), QStringLiteral("东区一号楼"));
    AddRoom(t.db(), QStringLiteral("R3"), QStringLiteral("002"), QStringLiteral("201"), QStringLiteral("王五"),
            QStringLiteral("0003"), QStringLiteral("西区"));
}

RecordFixture::~RecordFixture()
{
    // The module's state of the process starts afresh with the next test.
    for (const TRecordCardDescriptor* d : {&Repairs(), &Families(), &Events(), &Works(), &Notes()}) {
        // Both calls return references to state that outlives the fixture, so captions or flags
        // left by one test would be seen by the next. A further descriptor used in tests must be
        // added to the list above.
        RecordCardCaptions(*d).clear();
        LayoutResetFlags(*d) = {};
    }
}

// A failed assertion returns from this function only; the statements after the call in a caller
// still run.
void RecordFixture::SeedRepairs() { ASSERT_TRUE(TRecordCardFieldTable(Repairs()).Seed(true)); }

void RecordFixture::WriteFieldTable(const TRecordCardDescriptor& d, const std::vector<FieldSlot>& rows)
{
    // Replaces the whole field table. For example, a single row for DEMAND_TEXT_FIELD1 at slot 2
    // ends as three rows: that one, the key at slot 1 and the note at the last slot.
    t.db().Exec(QStringLiteral("DELETE FROM ") + d.FieldTable);
    bool key = false, note = false;
    auto write = [&](const QString& column, const QString& find, int slot, const QString& caption, const QString& order) {
        const TRecordCardKind* kind = d.KindOfColumn(column);
        // A column the catalogue does not know fails the test and returns from the lambda, so
        // nothing is inserted for it, but the loop goes on with the next row.
        ASSERT_NE(kind, nullptr) << column.toStdString();
        t.db().Exec(QStringLiteral("INSERT INTO ") + d.FieldTable +
                        QStringLiteral(" (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH,"
                                       " FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (:N, :C, :T, :W, :DW, :F, :O, :S)"),
                    {{QStringLiteral("N"), column},
                     {QStringLiteral("C"), caption},
                     {QStringLiteral("T"), kind->FieldType},
                     {QStringLiteral("W"), qint64(kind->Width)},
                     {QStringLiteral("DW"), qint64(kind->DisplayWidth)},
                     {QStringLiteral("F"), find},
                     {QStringLiteral("O"), order.isEmpty() ? zq::Value() : zq::Value(order)},
                     {QStringLiteral("S"), qint64(slot)}});
        // Remembers whether the caller supplied the key or the note row itself, so that its slot
        // and caption are kept and no second row is added below.
        if (column == d.KeyColumn) key = true;
        if (column == d.NoteColumn) note = true;
    };
    for (const FieldSlot& s : rows)
        write(QString::fromLatin1(s.column), QString::fromLatin1(s.findType), s.slot, QString::fromUtf8(s.caption),
              QString::fromUtf8(s.orderType));
    if (!key) write(d.KeyColumn, QStringLiteral("T"), 1, d.KeyIsNumber ? QStringLiteral("报修编号") : QStringLiteral("成员名称"), {});
    if (!note) write(d.NoteColumn, QStringLiteral("T"), d.LastSlot(), QStringLiteral("备注"), {});
}

std::unique_ptr<TZQQuery> RecordFixture::OpenRecords(const TRecordCardDescriptor& d)
{
    auto q = std::make_unique<TZQQuery>();
    // The query holds a bare pointer to its update object, so the fixture owns that object and
    // keeps it for the rest of the test. Growth of the vector moves the unique_ptrs but not the
    // objects they point to, so earlier queries stay valid.
    updates_.push_back(std::make_unique<zq::UpdateSql>());
    q->UpdateObject = updates_.back().get();
    q->CachedUpdates = true;
    PrepareRecordQuery(*q, d, TRecordListKind::Register);
    // Ordering by the record id gives rows a fixed position: records A1, A2 and A3 come back in
    // that order.
    q->SetSQL(RecordSelect(d, TRecordListKind::Register, {}, {}, {}, QStringLiteral(" ORDER BY A.") + d.RecordIdColumn));
    q->OpenWithHooks();
    return q;
}

std::unique_ptr<zq::Dataset> RecordFixture::OpenFieldTable(const TRecordCardDescriptor& d)
{
    auto q = std::make_unique<zq::Dataset>();
    q->SetSQL(d.FieldTableSelect());
    q->Open();
    return q;
}

void RecordFixture::StandInOwnerPickers()
{
    // The factories run when a window is requested and pass the addresses of the members, so a
    // test may set pickedEstate before or after this call.
    windows.picker(QStringLiteral("SelectRegionRootForm"), [this](const TWindowContext& c) {
        auto picker = std::make_unique<StandInEstatePicker>(c.Owner);
        picker->code = &pickedEstate;
        picker->name = &pickedEstateName;
        return picker;
    });
    windows.picker(QStringLiteral("SelectEdifictForm"), [this](const TWindowContext& c) {
        auto picker = std::make_unique<StandInRoomPicker>(c.Owner);
        // Replaces the room picker's name set by the constructor, so that a test can tell from the
        // object name which picker was opened.
        picker->Window().setObjectName(QStringLiteral("SelectEdifictForm"));
        picker->chosenFrom = &pickedBuilding;
        return picker;
    });
    windows.picker(QStringLiteral("SelectEmployeeForm"), [this](const TWindowContext& c) {
        auto picker = std::make_unique<StandInRoomPicker>(c.Owner);
        picker->Window().setObjectName(QStringLiteral("SelectEmployeeForm"));
        picker->chosenFrom = &pickedEmployee;
        return picker;
    });
}

void RecordFixture::StandInRoomWindows()
{
    windows.picker(QStringLiteral("SelectRegionRoomForm"), [this](const TWindowContext& c) {
        auto picker = std::make_unique<StandInRoomPicker>(c.Owner);
        picker->chosenFrom = &pickedRoom;
        return picker;
    });
    TModalWindow card;
    card.Create = [](const TWindowContext& c) -> QDialog* {
        auto* d = new QDialog(c.Owner);
        d->setObjectName(QStringLiteral("ShowRoomForm"));
        d->setWindowTitle(QStringLiteral("物业资料显示窗口"));
        return d;
    };
    windows.modal(QStringLiteral("ShowRoomForm"), std::move(card));
}

} // namespace rctest

/*
 * Tests the dialog that assigns a column kind, an input mode and a caption to one slot of the
 * parking card. The dialog is created directly, without the register or the set-up window, and
 * confirm() presets its fields as that window would. It then makes the choices, presses OK and
 * returns what was seen. The tests compare this result with the rows in the field table, which
 * starts with the default rows in slots 1 to 7 and 33.
 */
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "recordcard/RecordCardFieldTable.h"
#include "records/parking/TSelectClientParkingSpaceFieldForm.h"
#include "records/parking/tests/ParkingFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using parkingtest::Parking;
using zqtest::ScopedResponder;

class ParkingSlotDialog : public parkingtest::ParkingFixture {
protected:
    ParkingSlotDialog() { Seed(); }

    // What one pass through the dialog leaves behind. The state of the mode box is copied while
    // the dialog is still shown, just before OK is pressed.
    struct Run {
        int result = QDialog::Rejected;
        QStringList texts;
        bool modeEnabled = true;
        QString modeShown;
    };
    // The dialog of one slot as the set-up window presets it; the kind and the mode chosen
    // (mode -1: left as shown), the caption typed, then "确定".
    Run confirm(int slot, const QString& column, const QString& caption, const QString& findType, const char* kind,
                int mode, const QString& typed)
    {
        Run r;
        TSelectClientParkingSpaceFieldForm dialog(Parking());
        dialog.Create();
        // The presets are written after Create() and before the dialog is run, so it already has
        // the slot's values when it appears.
        dialog.FieldName = column;
        dialog.FieldDisplayName = caption;
        dialog.FieldFindType = findType;
        dialog.FieldOrder = QString::number(slot);
        ScopedResponder answers;
        answers.onDialog([&](QDialog& shown) {
            EXPECT_TRUE(formtest::ShowActive(&shown));
            // A null kind keeps the one the dialog shows. The kind is chosen before the mode
            // because it decides whether the mode can be changed at all.
            if (kind) dialog.ZQComboBox1->setCurrentIndex(dialog.ZQComboBox1->findText(QString::fromUtf8(kind)));
            if (mode >= 0) dialog.ZQComboBox2->setCurrentIndex(mode);
            r.modeEnabled = dialog.ZQComboBox2->isEnabled();
            r.modeShown = dialog.ZQComboBox2->currentText();
            // Clears the preset caption, so the stored name is exactly the typed text.
            dialog.ZQEdit1->clear();
            formtest::TypeText(dialog.ZQEdit1, typed);
            QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
        });
        // The handler queued above runs during this call, which returns after the dialog has
        // ended.
        r.result = ExecModal(dialog);
        r.texts = answers.texts();
        return r;
    }
    std::optional<TRecordCardFieldRow> rowOf(const char* column)
    {
        // Builds a new table object on each call, so it is not tied to one made before the dialog
        // wrote. The result is empty when the column has no row.
        return TRecordCardFieldTable(Parking()).RowOfColumn(QString::fromLatin1(column));
    }
};

TEST_F(ParkingSlotDialog, TheCatalogueOffersTheTwentyFiveColumnKinds)
{
    QStringList labels;
    // The expected list adds up to 25: 12 text, 2 date, 6 number and 2 time kinds, then the
    // number, the room and the note. It is compared as a whole, so the order counts too.
    for (int n = 1; n <= 12; ++n) labels << QStringLiteral("%1字符字段").arg(n);
    labels << QStringLiteral("1日期字段") << QStringLiteral("2日期字段");
    for (int n = 1; n <= 6; ++n) labels << QStringLiteral("%1数据字段").arg(n);
    labels << QStringLiteral("1时间字段") << QStringLiteral("2时间字段") << QStringLiteral("编号字段") << QStringLiteral("物业位置字段")
           << QStringLiteral("备注字段");
    EXPECT_EQ(Parking().KindLabels(), labels);
    EXPECT_EQ(Parking().ColumnOfKind(QStringLiteral("物业位置字段")), QStringLiteral("PARKING_ROOM_ADD"));
    EXPECT_EQ(Parking().ColumnOfKind(QStringLiteral("2时间字段")), QStringLiteral("PARKING_END_DATE_TIME"));
}

// The input mode each kind stores in a free slot, whatever the mode box was left at.
TEST_F(ParkingSlotDialog, EachKindStoresItsInputMode)
{
    struct Case {
        const char* kind;
        int mode; // 0 直接输入, 1 选择输入, -1 left
        const char* column;
        const char* stored;
        bool modeLocked;
    };
    // The stored code is DT for a chosen value, T for direct input and D for dates and times. Just
    // the text kinds leave the choice to the user: mode 1 stores DT and mode 0 stores T. For the
    // others the box is locked and -1 leaves it alone.
    const Case cases[] = {
        {"物业位置字段", -1, "PARKING_ROOM_ADD", "DT", true},
        {"8字符字段", 1, "PARKING_TEXT_FIELD8", "DT", false},
        {"9字符字段", 0, "PARKING_TEXT_FIELD9", "T", false},
        {"3数据字段", -1, "PARKING_NUMBER_FIELD3", "T", true},
        {"1日期字段", -1, "PARKING_DATE_FIELD1", "D", true},
        {"2时间字段", -1, "PARKING_END_DATE_TIME", "D", true},
    };
    // The six cases use slots 9 to 14, one each. The default rows fill 1 to 7 and 33, so none of
    // these is taken.
    int slot = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The room column is in slot 7 already: free it first.
        if (QString::fromLatin1(c.column) == QLatin1String("PARKING_ROOM_ADD"))
            t.db().Exec(QStringLiteral("DELETE FROM SYS_CLIENT_PARKING_SPACE_FIELD_TABLE WHERE FIELD_NAME = 'PARKING_ROOM_ADD'"));
        // The empty column, caption and mode mark the slot as free. The caption contains the slot
        // number, for example 字段9 for the first case, so no two cases store the same name.
        const Run r = confirm(slot, {}, {}, {}, c.kind, c.mode, QStringLiteral("字段%1").arg(slot));
        EXPECT_EQ(r.result, QDialog::Accepted);
        EXPECT_TRUE(r.texts.isEmpty()) << r.texts.join(u'|').toStdString();
        EXPECT_EQ(!r.modeEnabled, c.modeLocked);
        const auto row = rowOf(c.column);
        // Stops here when nothing was stored, because the checks below read through the optional.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->FindType, QString::fromLatin1(c.stored));
        EXPECT_EQ(row->Order, slot);
        ++slot;
    }
}

// Refusals: the fixed columns outside their slots, a column that stands in another slot.
// The table stays as it was and the dialog open.
TEST_F(ParkingSlotDialog, FixedColumnsAndColumnsOfOtherSlotsAreRefused)
{
    struct Case {
        const char* name;
        int slot;
        const char* column; // the slot's stored column
        const char* caption;
        const char* kind;
        const char* text;
    };
    // The first two cases break the rule that the number belongs to slot 1 and the note to slot
    // 33. The third picks the room column, which the default rows already place in slot 7, and the
    // message names it by its caption.
    const Case cases[] = {
        {"the number outside slot 1", 5, "PARKING_TEXT_FIELD4", "车主姓名", "编号字段", "第一个字段才能是\"编号字段\""},
        {"the note outside slot 33", 32, "", "", "备注字段", "最后一个字段才能是\"备注字段\""},
        {"the room of slot 7 chosen for slot 5", 5, "PARKING_TEXT_FIELD4", "车主姓名", "物业位置字段",
         "该字段已被定义为：物业位置\r\n不能重复定义"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty column text means the slot has no row, so its input mode is left empty too. The
        // two cases in slot 5 pass T.
        const Run r = confirm(c.slot, QString::fromLatin1(c.column), QString::fromUtf8(c.caption),
                              *c.column ? QStringLiteral("T") : QString(), c.kind, -1, QStringLiteral("新字段"));
        EXPECT_NE(r.result, QDialog::Accepted);
        EXPECT_EQ(r.texts, QStringList{QString::fromUtf8(c.text)});
        // The table is not reset between cases, since a refusal must change nothing: slot 5 keeps
        // the owner's name, slot 7 the room, and slot 32 stays empty.
        EXPECT_EQ(rowOf("PARKING_TEXT_FIELD4")->Order, 5);
        EXPECT_EQ(rowOf("PARKING_ROOM_ADD")->Order, 7);
        EXPECT_FALSE(TRecordCardFieldTable(Parking()).RowInSlot(32).has_value());
    }
}

// A note row that stands in another slot is taken back into slot 33 by its dialog.
TEST_F(ParkingSlotDialog, SlotThirtyThreeTakesTheNoteRowBack)
{
    t.db().Exec(QStringLiteral("UPDATE SYS_CLIENT_PARKING_SPACE_FIELD_TABLE SET FIELD_ORDER = 21 WHERE FIELD_NAME = 'PARKING_TEXT_NOTE'"));
    // A null kind and mode -1 leave the dialog's choices as they are, so the caption is the one
    // thing entered. The row must move to slot 33 on confirming alone.
    const Run r = confirm(33, QStringLiteral("PARKING_TEXT_NOTE"), QStringLiteral("备注"), QStringLiteral("T"), nullptr, -1,
                          QStringLiteral("说明"));
    EXPECT_EQ(r.result, QDialog::Accepted);
    EXPECT_TRUE(r.texts.isEmpty()) << r.texts.join(u'|').toStdString();
    const auto note = rowOf("PARKING_TEXT_NOTE");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Order, 33);
    EXPECT_EQ(note->DisplayName, QStringLiteral("说明"));
    // Still eight rows: the note was moved from slot 21 to 33, not added a second time.
    EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_PARKING_SPACE_FIELD_TABLE")), QStringList{"8"});
}

} // namespace

/*
 * Tests the register of events through its window: the field rows written at the first opening,
 * sorting and searching, the estate tree, the refusals on an empty grid, adding with either kind
 * of numbering, and an event whose estate is gone. The fixture's three events are chosen so that a
 * wrong order or filter shows up in the list of their numbers. Dialogs are answered by handlers
 * queued on a ScopedResponder before the step that opens them. The texts it records are compared
 * too, so an unexpected message fails a test as well.
 */
#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardOwner.h"
#include "records/security/TClientSecurityForm.h"
#include "records/security/TEditClientSecurityForm.h"
#include "records/security/tests/SecurityFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using sectest::Column;
using zqtest::ScopedResponder;

// Cuts the sort list out of a query: it takes what follows the last " ORDER BY " (10 characters)
// and drops NULLS LAST, so "A.SECURITY_START_DATE NULLS LAST,A.SECURITY_ID" becomes
// "A.SECURITY_START_DATE,A.SECURITY_ID". A query without a sort gives an empty string.
QString orderOf(const QString& sql)
{
    const int at = sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    return at < 0 ? QString() : sql.mid(at + 10).remove(QStringLiteral(" NULLS LAST")).trimmed();
}

// The find dialog: one condition on a date column, the date typed in its date box.
std::function<void(QDialog&)> findDate(const QString& caption, const QString& relation, const QString& date)
{
    // Captures by copy, because the handler runs after findDate has returned, when references to
    // its arguments could be dangling.
    return [=](QDialog& d) {
        auto& find = dynamic_cast<TZQFindForm&>(d);
        find.ComboBox1->setCurrentIndex(find.ComboBox1->findText(caption));
        // findText gives -1 for a caption the dialog does not offer, and the handler stops here
        // instead of searching on no column.
        ASSERT_GE(find.ComboBox1->currentIndex(), 0) << caption.toStdString();
        ASSERT_TRUE(find.DateEdit->isVisibleTo(&find)) << "a date column";
        find.ComboBox2->setCurrentIndex(find.ComboBox2->findText(relation));
        find.DateEdit->setText(date);
        QTest::mouseClick(find.DownButton, Qt::LeftButton);
        QTest::mouseClick(find.SureButton, Qt::LeftButton);
    };
}

// Three events whose orders by number and by start differ; the third has no start date.
class SecurityRegister : public sectest::SecurityFixture {
protected:
    SecurityRegister()
    {
        // By number the events run A2, A3, A1; by start they run A1, A2, A3, with the undated one
        // last. A1 has a start date and a time, A2 only a date and A3 only a time, which covers
        // the ways a date-time text can be put together.
        AddEvent(QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("BA003"), QStringLiteral("未审核"),
                 {{QStringLiteral("SECURITY_START_DATE"), QStringLiteral("2024-03-01")},
                  {QStringLiteral("SECURITY_START_TIME"), QStringLiteral("21:30")},
                  {QStringLiteral("SECURITY_END_DATE"), QStringLiteral("2024-03-02")}});
        AddEvent(QStringLiteral("A2"), QStringLiteral("002"), QStringLiteral("BA001"), QStringLiteral("已审核"),
                 {{QStringLiteral("SECURITY_START_DATE"), QStringLiteral("2024-03-05")},
                  {QStringLiteral("SECURITY_END_DATE"), QStringLiteral("2024-03-05")}});
        AddEvent(QStringLiteral("A3"), QStringLiteral("001"), QStringLiteral("BA002"), QStringLiteral("未审核"),
                 {{QStringLiteral("SECURITY_START_TIME"), QStringLiteral("08:00")}});
    }
};

TEST_F(SecurityRegister, FirstOpeningSeedsTheDefaultRowsOnceAndShowsTheirColumnsAndSorts)
{
    struct Case {
        const char* name;
        int entry;
        const char* order;
        QStringList keys;
    };
    // The number breaks ties in the sort by time, so events of the same day have a fixed order.
    const Case cases[] = {
        {"by number", 1, "A.SECURITY_ID", {"BA001", "BA002", "BA003"}},
        // The calculated text is never named: its date, then the number; no date last.
        {"by event time", 2, "A.SECURITY_START_DATE,A.SECURITY_ID", {"BA003", "BA001", "BA002"}},
    };
    // Only the first pass meets a field table without rows; the second one opens on the rows left
    // by the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResponder answers;
        QStringList offered;
        // Two dialogs are answered in turn: the first handler takes all records, the second reads
        // the sort choices and then picks one, counting from 1.
        answers.onDialog(rctest::AllRecords).onDialog([&](QDialog& d) {
            for (const QString& choice : sectest::SortChoices(d)) offered << choice;
            rctest::SortBy(c.entry)(d);
        });
        auto form = OpenRegister(answers, 0);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("保安事件管理窗口"));
        EXPECT_EQ(offered, (QStringList{"按事件编号排序", "按事件时间排序"}));
        EXPECT_EQ(orderOf(form->Query.SQL()), QString::fromLatin1(c.order));
        EXPECT_EQ(Column(form->Query, QStringLiteral("SECURITY_ID")), c.keys);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        // A later opening finds the rows and writes nothing: a caption changed meanwhile stays.
        t.db().Exec(QStringLiteral("UPDATE SYS_CLIENT_SECURITY_FIELD_TABLE SET FIELD_DISPLAY_NAME = '说明'"
                                   " WHERE FIELD_NAME = 'SECURITY_TEXT_FIELD9'"));
    }
    // Five default fields, the key and the note make seven, so the second opening added no rows.
    EXPECT_EQ(Count(QStringLiteral("SYS_CLIENT_SECURITY_FIELD_TABLE")), 7);
    EXPECT_EQ(t.db()
                  .SelectValue(QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_CLIENT_SECURITY_FIELD_TABLE"
                                              " WHERE FIELD_NAME = 'SECURITY_TEXT_FIELD9'"))
                  .toString(),
              QStringLiteral("说明"));
    // Each mark reads name, slot and sort mark, as in "SECURITY_ID:1:是". The two rows marked 是 are
    // the two sort choices offered above.
    QStringList marks;
    for (const auto& row : t.db()
                               .Select(QStringLiteral("SELECT FIELD_NAME, FIELD_ORDER, FIELD_ORDER_TYPE FROM"
                                                      " SYS_CLIENT_SECURITY_FIELD_TABLE ORDER BY FIELD_ORDER"))
                               .rows)
        marks << row[0].toString() + u':' + row[1].toString() + u':' + row[2].toString();
    EXPECT_EQ(marks, (QStringList{"SECURITY_ID:1:是", "SECURITY_START_DATE_TIME:2:是", "SECURITY_END_DATE_TIME:3:",
                                  "SECURITY_EMPLOYEE_NAME:4:", "SECURITY_TEXT_FIELD9:5:", "SECURITY_TEXT_FIELD10:9:",
                                  "SECURITY_TEXT_NOTE:33:"}));

    // With one sortable column nothing is asked: the start date, then the number.
    t.db().Exec(QStringLiteral("UPDATE SYS_CLIENT_SECURITY_FIELD_TABLE SET FIELD_DISPLAY_NAME = '事件说明'"
                               " WHERE FIELD_NAME = 'SECURITY_TEXT_FIELD9'"));
    // Leaves the number as the only column marked for sorting.
    t.db().Exec(QStringLiteral("UPDATE SYS_CLIENT_SECURITY_FIELD_TABLE SET FIELD_ORDER_TYPE = '否'"
                               " WHERE FIELD_NAME = 'SECURITY_START_DATE_TIME'"));
    ScopedResponder answers;
    auto form = OpenRegister(answers, 0);
    ASSERT_TRUE(form);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // This order names the columns without the "A." that the chosen sorts carry, and the start
    // date still leads although it is no longer marked as sortable.
    EXPECT_EQ(orderOf(form->Query.SQL()), QStringLiteral("SECURITY_START_DATE,SECURITY_ID"));
    const QStringList shown = sectest::ShownCaptions(*form->DBGrid1);
    EXPECT_EQ(shown.mid(0, 8), (QStringList{"状态", "事件编号", "事件时间", "结束时间", "处理人员", "事件说明", "处理结果", "备注"}));
    // The audit columns are sorted on both sides before the comparison, so the test fixes which of
    // them are shown but not their order.
    QStringList audit = shown.mid(8);
    audit.sort();
    QStringList expectedAudit{"审核人员", "审核日期", "修改人员", "修改日期", "建档人员", "建档日期"};
    expectedAudit.sort();
    EXPECT_EQ(audit, expectedAudit);
    TZQNDBGrid& grid = *form->DBGrid1;
    // The footer has the word for the total under the status and the number of events under the
    // event number.
    EXPECT_EQ(grid.FooterValue(grid.ColumnOfField(QStringLiteral("STATUS"))), QStringLiteral("合计"));
    EXPECT_EQ(grid.FooterValue(grid.ColumnOfField(QStringLiteral("SECURITY_ID"))), QStringLiteral("3"));
    // One blank between the date and the time, also when a piece is missing.
    EXPECT_EQ(Column(form->Query, QStringLiteral("SECURITY_START_DATE_TIME")),
              (QStringList{"2024-03-01 21:30", "2024-03-05 ", " 08:00"}));
    // The third row is the event without a start date, A3. It has no end date or end time either,
    // so only the blank between the two is left.
    EXPECT_EQ(Column(form->Query, QStringLiteral("SECURITY_END_DATE_TIME")).value(2), QStringLiteral(" "));
}

TEST_F(SecurityRegister, ASearchOnAnEventTimeComparesItsStoredDate)
{
    Seed();
    struct Case {
        const char* caption;
        const char* column;
        const char* date;
        QStringList keys;
    };
    // BA001 both starts and ends on 2024-03-05, so the first case cannot tell the two columns
    // apart by its result; the column is therefore looked for in the SQL as well. In the second
    // case no event ends on 2024-03-01, and a condition on the end date would find nothing.
    const Case cases[] = {
        {"结束时间", "A.SECURITY_END_DATE", "2024-03-05", {"BA001"}},
        {"事件时间", "A.SECURITY_START_DATE", "2024-03-01", {"BA003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ScopedResponder answers;
        // Both answers are queued before the window is created: first the find dialog with its
        // condition, then the sort by number.
        answers.onDialog(findDate(QString::fromUtf8(c.caption), QStringLiteral("等于"), QString::fromLatin1(c.date)))
            .onDialog(rctest::SortBy(1));
        TWindowContext context;
        context.Owner = &main;
        // The window is created by its name and comes back as a plain QWidget. The cast below
        // shows that this name leads to the security register.
        std::unique_ptr<QWidget> form(CreateModuleWindow(QStringLiteral("ClientSecurityForm"), context));
        auto* reg = qobject_cast<TClientSecurityForm*>(form.get());
        ASSERT_TRUE(reg);
        ASSERT_TRUE(formtest::ShowActive(reg));
        EXPECT_TRUE(reg->Query.SQL().contains(QString::fromLatin1(c.column))) << reg->Query.SQL().toStdString();
        EXPECT_EQ(Column(reg->Query, QStringLiteral("SECURITY_ID")), c.keys);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    }
}

TEST_F(SecurityRegister, TheTreeShowsAllEstatesAtTheRootAndOneEstateBelowIt)
{
    Seed();
    ScopedResponder answers;
    auto form = OpenRegister(answers, 1);
    ASSERT_TRUE(form);
    QTreeWidgetItem* root = form->TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("物业项目"));
    EXPECT_FALSE(form->button_Room->isVisibleTo(form.get())) << "an event has no room to show";
    // Two levels: the estates, never the region below 东区.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->childCount(), 0);
    // Estate 001 has A1 and A3, which are BA003 and BA002, and the list stays sorted by number.
    sectest::SelectNode(*form, QStringLiteral("001"));
    EXPECT_EQ(Column(form->Query, QStringLiteral("SECURITY_ID")), (QStringList{"BA002", "BA003"}));
    EXPECT_EQ(Column(form->Query, QStringLiteral("ROOM_TYPE_NAME")), (QStringList{"东区", "东区"}));
    // Going back to the root has to lift the estate's filter again, so all three events return.
    sectest::SelectNode(*form, QStringLiteral("G001"));
    EXPECT_EQ(Column(form->Query, QStringLiteral("SECURITY_ID")), (QStringList{"BA001", "BA002", "BA003"}));
}

// An empty register: edit and the documents say why nothing opens, a double click does
// nothing, add opens the card.
TEST_F(SecurityRegister, AnEmptyRegisterRefusesEditAndDocumentsButAdds)
{
    Seed();
    t.db().Exec(QStringLiteral("DELETE FROM ZQ_CLIENT_SECURITY_TABLE"));
    ScopedResponder answers;
    auto form = OpenRegister(answers, 1);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Query.IsEmpty());
    // Hints are kept in texts() and windows in dialogs(), so an unchanged count here means that
    // only messages appeared.
    const auto shownBefore = answers.dialogs().size();
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    QTest::mouseClick(form->button_File, Qt::LeftButton);
    // Called directly after the two clicks; a hint from it would show up as a third text below.
    form->DBGrid1DblClick();
    EXPECT_EQ(answers.texts(), (QStringList{"没有保安事件资料", "没有保安事件记录,不能有保安事件电子文档"}));
    EXPECT_EQ(answers.dialogs().size(), shownBefore) << "nothing opened";
    // Set inside the handler, because its checks would simply not run if the card never opened.
    bool opened = false;
    answers.onDialog(sectest::OnCard([&](TEditClientSecurityForm& card) {
        opened = true;
        EXPECT_EQ(card.windowTitle(), QStringLiteral("保安事件资料录入编辑窗口"));
        EXPECT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
    }));
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    EXPECT_TRUE(opened);
}

// Each case adds an event on the card of one register with 西区 selected.
TEST_F(SecurityRegister, AnEventAddedOnTheCardIsNumberedByTheSettingAndTakesTheSelectedEstate)
{
    Seed();
    struct Case {
        const char* name;
        bool numbering;
        const char* typed; // the number typed, or nullptr to keep what the card proposes
        const char* idPrefix;
        const char* message; // the refusal, or empty when the event is stored
    };
    const QString year = WorkDate.left(4);
    // BA002 is the number of the seeded event A3, which makes it the duplicate in the last case.
    const Case cases[] = {
        {"numbering on: an N record with the year's first serial", true, nullptr, "N", ""},
        {"numbering off: an A record with the number typed", false, "BA100", "A", ""},
        // Saved from a card opened after an earlier card of this register was closed: the
        // number's rule reaches no editor of a closed card.
        {"numbering off: a number taken already", false, "BA002", "A", "事件编号编号重复"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is written before the register and its card are opened, so the whole pass
        // runs under it.
        SetNumbering(c.numbering);
        ScopedResponder answers;
        auto form = OpenRegister(answers, 1);
        ASSERT_TRUE(form);
        sectest::SelectNode(*form, QStringLiteral("002"));
        const QString message = QString::fromUtf8(c.message);
        if (!message.isEmpty()) {
            // The handler does nothing: this card only has to open and close once before the add
            // below.
            answers.onDialog(sectest::OnCard([](TEditClientSecurityForm&) {}));
            QTest::mouseClick(form->button_edit, Qt::LeftButton);
        }
        QString proposed;
        answers.onDialog(sectest::OnCard([&](TEditClientSecurityForm& card) {
            EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString(), QStringLiteral("002"));
            EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("西区"));
            EXPECT_TRUE(card.KeyEditor->hasFocus());
            // Read before the editor is cleared, so it holds the number the card proposed and not
            // the one typed.
            proposed = card.KeyEditor->text();
            if (c.typed) {
                card.KeyEditor->clear();
                formtest::TypeText(card.KeyEditor, QString::fromLatin1(c.typed));
            }
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            // A refused save returns the focus to the number for correction; after a successful
            // one the focus is elsewhere.
            EXPECT_EQ(card.KeyEditor->hasFocus(), !message.isEmpty());
        }));
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(answers.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // With numbering on, the key is the four digits of the working year and a serial of six: a
        // working date in 2024 gives 2024000001. The three events already stored do not raise the
        // serial.
        const QString key = c.typed ? QString::fromLatin1(c.typed) : year + QStringLiteral("000001");
        if (!c.typed) {
            EXPECT_EQ(proposed, key) << "the year and a serial of six";
        }
        // The fixture's own events are left out because A3 already has the number BA002; otherwise
        // the refused case would find that row and look as if it had been stored.
        const zq::ResultRows stored =
            t.db().Select(QStringLiteral("SELECT SECURITY_RECORD_ID, ROOM_TYPE_ID, STATUS, CREATE_NAME FROM ZQ_CLIENT_SECURITY_TABLE"
                                         " WHERE SECURITY_ID = :K AND SECURITY_RECORD_ID NOT IN ('A1', 'A2', 'A3')"),
                          {{QStringLiteral("K"), key}});
        if (!message.isEmpty()) {
            EXPECT_TRUE(stored.isEmpty());
            continue;
        }
        ASSERT_EQ(stored.rows.size(), 1u);
        const QString id = stored.rows[0][0].toString();
        // The prefix and twelve more characters make 13; the letter shows which kind of numbering
        // the record was created under.
        EXPECT_TRUE(id.startsWith(QString::fromLatin1(c.idPrefix)) && id.size() == 13) << id.toStdString();
        EXPECT_EQ(stored.rows[0][1].toString(), QStringLiteral("002"));
        EXPECT_EQ(stored.rows[0][2].toString(), QStringLiteral("未审核"));
        EXPECT_EQ(stored.rows[0][3].toString(), QStringLiteral("测试员"));
        // Removes the new event, so the next case starts from the same three again.
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_CLIENT_SECURITY_TABLE WHERE SECURITY_RECORD_ID = :ID"), {{QStringLiteral("ID"), id}});
    }
}

// An event whose estate node was deleted: listed at the root without an estate name, and
// still corrected and deleted there.
TEST_F(SecurityRegister, AnEventOfADeletedEstateIsListedAtTheRootEditedAndDeleted)
{
    Seed();
    // The tree has only the estates 001 and 002, so 009 stands for a deleted one. The number BA000
    // sorts first, which lets First() land on this event.
    AddEvent(QStringLiteral("A9"), QStringLiteral("009"), QStringLiteral("BA000"));
    ScopedResponder answers;
    auto form = OpenRegister(answers, 1);
    ASSERT_TRUE(form);
    ASSERT_EQ(Column(form->Query, QStringLiteral("SECURITY_ID")), (QStringList{"BA000", "BA001", "BA002", "BA003"}));
    form->Query.First();
    // The event stays in the list although no estate name is found for it; a join that demanded a
    // match would lose the row.
    EXPECT_EQ(form->Query.FieldByName(QStringLiteral("ROOM_TYPE_NAME")).AsString(), QString());
    answers.onDialog(sectest::OnCard([&](TEditClientSecurityForm& card) {
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QString());
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        ASSERT_TRUE(card.CardQuery->Editing());
        // Written through the card's query and not typed, since the test is about saving and not
        // about the editor.
        card.CardQuery->FieldByName(QStringLiteral("SECURITY_TEXT_FIELD9")).SetAsString(QStringLiteral("门禁损坏"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
    }));
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(Stored(QStringLiteral("A9"), QStringLiteral("SECURITY_TEXT_FIELD9")), QStringLiteral("门禁损坏"));
    // The save keeps the code of the missing estate and asks for no other: the demand for an
    // estate, shown when the code is empty, does not arise here.
    EXPECT_EQ(Stored(QStringLiteral("A9"), QStringLiteral("ROOM_TYPE_ID")), QStringLiteral("009"));

    // Puts the register back on BA000 wherever the edit left it, since the delete works on the
    // current row.
    form->Query.First();
    answers.answerYes();
    QTest::mouseClick(form->button_delete, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    EXPECT_EQ(Count(QStringLiteral("ZQ_CLIENT_SECURITY_TABLE"), QStringLiteral("SECURITY_RECORD_ID = 'A9'")), 0);
    // The three events with known estates are untouched by the delete.
    EXPECT_EQ(Column(form->Query, QStringLiteral("SECURITY_ID")), (QStringList{"BA001", "BA002", "BA003"}));
}

} // namespace

/*
 * Checks how the set-up window and its slot dialog propose, refuse and store columns of the field
 * table, and how the register and the card follow. Each test scripts nested dialogs: the answer
 * for the set-up window queues the answer for the slot dialog and then clicks a slot button.
 * Results are gathered in local variables inside those callbacks and compared after the outer
 * click has returned, together with the rows read back from the database.
 */
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Dataset.h"
#include "records/security/TClientSecurityForm.h"
#include "records/security/TSetClientSecurityFieldForm.h"
#include "records/security/TEditClientSecurityForm.h"
#include "records/security/tests/SecurityFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

// Adds two helpers to the shared fixture: a textual snapshot of the field table, for comparing
// before and after, and a way to run the set-up window without the register around it.
class SecuritySetup : public sectest::SecurityFixture {
protected:
    // The whole field table as "column:find type:slot:caption" lines.
    QStringList table()
    {
        // Sorting by column name gives a stable order, so two snapshots are equal exactly when
        // these four values match in every row. A line reads like "SECURITY_TEXT_FIELD3:T:6:地点".
        QStringList out;
        for (const auto& row : t.db()
                                   .Select(QStringLiteral("SELECT FIELD_NAME, FIELD_FIND_TYPE, FIELD_ORDER, FIELD_DISPLAY_NAME"
                                                          " FROM SYS_CLIENT_SECURITY_FIELD_TABLE ORDER BY FIELD_NAME"))
                                   .rows)
            out << QStringLiteral("%1:%2:%3:%4").arg(row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString());
        return out;
    }

    // The set-up window over the field table as it stands, shown; `act` clicks in it.
    void setUp(const std::function<void(TSetClientSecurityFieldForm&)>& act)
    {
        // Declared before the window, so it is destroyed after it: the window gets a bare pointer
        // to this dataset, which has to be set before the window is shown.
        std::unique_ptr<zq::Dataset> fields = OpenFieldTable(sectest::Security());
        TSetClientSecurityFieldForm window(sectest::Security());
        window.Create();
        window.FieldQuery = fields.get();
        ASSERT_TRUE(formtest::ShowActive(&window));
        act(window);
    }
};

// The register's "设置" opens the module's set-up window, whose slot buttons open the
// module's dialog; each case works in one slot of the default rows.
TEST_F(SecuritySetup, TheSlotDialogStoresWhatTheKindAllowsAndRefusesTheRest)
{
    // One pass through the slot dialog: what is entered, what the mode box then shows, and either
    // the refusal text or the row that results. Exactly one of refusal and stored is set in each
    // case.
    struct Case {
        const char* name;
        int slot;
        const char* caption; // typed over the one shown; nullptr: left
        QStringList kinds;   // chosen from the list in turn, or typed when none; empty: left
        int mode;            // 0 "直接输入", 1 "选择输入", -1 left
        const char* shownMode; // the mode after the kind was chosen
        bool modeLocked;
        const char* refusal;   // nullptr: stored
        const char* stored;    // the slot's row afterwards, "column:find type"
    };
    // In the first case slot 4 goes from "1字符字段" to "人员字段", so the lock must come from the change
    // of kind; the mode is left alone (-1), yet must read "选择输入", and the row ends as DT. In the
    // second, slot 2 keeps caption and kind and switches the mode to 0, which stores D. The number
    // and note kinds are tried in slots 5 and 32, just not the slots 1 and 33 that admit them. The
    // last kind is typed text that must be refused.
    const Case cases[] = {
        {"the person locks the choice and stores DT", 4, "值班人员", {"1字符字段", "人员字段"}, -1, "选择输入", true, nullptr,
         "SECURITY_EMPLOYEE_NAME:DT"},
        {"the first time typed still stores D", 2, nullptr, {}, 0, "直接输入", false, nullptr,
         "SECURITY_START_DATE_TIME:D"},
        {"the number kind outside slot 1", 5, nullptr, {"编号字段"}, -1, "直接输入", true, "第一个字段才能是\"编号字段\"",
         nullptr},
        {"the note kind outside slot 33", 32, "说明", {"备注字段"}, -1, "直接输入", true, "最后一个字段才能是\"备注字段\"",
         nullptr},
        {"a kind typed that is none", 7, "地点", {"13字符字段"}, 0, "直接输入", false, "字段类别错误", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases change the table, so each one starts again from the default rows; the
        // snapshot below has to follow the seeding to be a valid reference for refusals.
        t.db().Exec(QStringLiteral("DELETE FROM SYS_CLIENT_SECURITY_FIELD_TABLE"));
        Seed();
        const QStringList before = table();
        ScopedResponder answers;
        auto form = OpenRegister(answers, 1);
        ASSERT_TRUE(form);
        QString shownMode;
        bool modeLocked = false;
        // Stays false if the slot dialog does not come up, which tells a dialog that failed to
        // open from one that opened with wrong values.
        bool opened = false;
        answers.onDialog([&](QDialog& d) {
            auto& setup = dynamic_cast<TSetClientSecurityFieldForm&>(d);
            // Queued from inside the set-up window's answer, because the slot dialog appears while
            // that window is still open. The click below it triggers this answer.
            answers.onDialog([&](QDialog& shown) {
                auto& dialog = dynamic_cast<TSelectClientSecurityFieldForm&>(shown);
                opened = true;
                if (c.caption) {
                    dialog.ZQEdit1->clear();
                    formtest::TypeText(dialog.ZQEdit1, QString::fromUtf8(c.caption));
                }
                for (const QString& kind : c.kinds) {
                    const int i = dialog.ZQComboBox1->findText(kind);
                    // A kind from the list is chosen by index; findText gives -1 for text the list
                    // lacks, and the kind is then typed into the edit field, which is how the
                    // invalid one gets in.
                    if (i >= 0)
                        dialog.ZQComboBox1->setCurrentIndex(i);
                    else
                        dialog.ZQComboBox1->setEditText(kind);
                }
                // Set after the kind, since choosing a kind can change and lock the mode.
                if (c.mode >= 0) dialog.ZQComboBox2->setCurrentIndex(c.mode);
                // Read before OK is clicked, so the values are those the choice of kind and mode
                // produced, not something left after storing or closing.
                shownMode = dialog.ZQComboBox2->currentText();
                modeLocked = !dialog.ZQComboBox2->isEnabled();
                QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
                // A refused entry can leave the dialog open; it has to be closed here, or control
                // would not get back to the set-up window.
                if (dialog.isVisible()) dialog.reject();
            });
            QTest::mouseClick(setup.SpeedButton(c.slot), Qt::LeftButton);
            setup.reject();
        });
        QTest::mouseClick(form->Button_Set, Qt::LeftButton);
        EXPECT_TRUE(opened);
        EXPECT_EQ(shownMode, QString::fromUtf8(c.shownMode));
        EXPECT_EQ(modeLocked, c.modeLocked);
        // Compares the complete list of messages, so a stored case must raise none and a refused
        // one exactly its own.
        EXPECT_EQ(answers.texts(), c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList());
        if (c.refusal) {
            // A refusal must leave the whole table as it was, not just the slot that was clicked.
            EXPECT_EQ(table(), before);
            continue;
        }
        // Looked up by slot rather than by column, so the check also proves which column ended up
        // there. For slot 2 the joined result is "SECURITY_START_DATE_TIME:D".
        const auto row = t.db().Select(QStringLiteral("SELECT FIELD_NAME, FIELD_FIND_TYPE FROM SYS_CLIENT_SECURITY_FIELD_TABLE"
                                                      " WHERE FIELD_ORDER = :S"),
                                       {{QStringLiteral("S"), c.slot}});
        ASSERT_EQ(row.rows.size(), 1u);
        EXPECT_EQ(row.rows[0][0].toString() + u':' + row.rows[0][1].toString(), QString::fromLatin1(c.stored));
        // The register rebuilt its grid from the table when the window closed.
        if (c.caption) {
            EXPECT_TRUE(sectest::ShownCaptions(*form->DBGrid1).contains(QString::fromUtf8(c.caption)));
        }
    }
}

// What a slot without a row proposes: over an empty table the key, a typed end time, two
// texts and the note; over a table with rows the two times.
TEST_F(SecuritySetup, ASlotWithoutARowProposesWhatTheTableCallsFor)
{
    // What the dialog should hold on opening for one slot; three empty strings mean that it has
    // nothing to propose.
    struct Proposal {
        int slot;
        const char* column; // "" when the slot opens empty
        const char* caption;
        const char* findType;
    };
    struct Case {
        const char* name;
        bool rows;
        std::vector<Proposal> proposals;
    };
    // The same slot answers differently depending on the table: slot 6 proposes the end time as T
    // over an empty table and nothing once a row exists, while slots 2 and 3 do the reverse and
    // propose the two times as D.
    const Case cases[] = {
        {"an empty table",
         false,
         {{1, "SECURITY_ID", "事件编号", "T"},
          {2, "", "", ""},
          {3, "", "", ""},
          {6, "SECURITY_END_DATE_TIME", "结束时间", "T"},
          {7, "SECURITY_TEXT_FIELD1", "客户反馈", "T"},
          {9, "SECURITY_TEXT_FIELD2", "处理结果", "T"},
          {33, "SECURITY_TEXT_NOTE", "备注", "T"}}},
        {"rows, none in slots 2 and 3",
         true,
         {{2, "SECURITY_START_DATE_TIME", "事件时间", "D"}, {3, "SECURITY_END_DATE_TIME", "结束时间", "D"}, {6, "", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM SYS_CLIENT_SECURITY_FIELD_TABLE"));
        // A single row in slot 1 is enough to make the table count as filled, and it leaves slots
        // 2, 3 and 6 free for the proposals.
        if (c.rows) WriteFieldTable(sectest::Security(), {{"SECURITY_ID", "T", 1, "事件编号"}});
        // Taken before the window opens: 0 for the empty table, 1 for the other. The same count
        // afterwards shows that opening and rejecting the dialogs wrote no row.
        const qint64 rows = Count(QStringLiteral("SYS_CLIENT_SECURITY_FIELD_TABLE"));
        setUp([&](TSetClientSecurityFieldForm& setup) {
            for (const Proposal& p : c.proposals) {
                SCOPED_TRACE(p.slot);
                ScopedResponder answers;
                // A fresh responder per slot, so the pending count after the click speaks for this
                // slot alone: zero means that the dialog came up and took its answer.
                answers.onDialog([&](QDialog& shown) {
                    auto& dialog = dynamic_cast<TSelectClientSecurityFieldForm&>(shown);
                    EXPECT_EQ(dialog.FieldName, QString::fromLatin1(p.column));
                    EXPECT_EQ(dialog.FieldDisplayName, QString::fromUtf8(p.caption));
                    EXPECT_EQ(dialog.FieldFindType, QString::fromLatin1(p.findType));
                    EXPECT_FALSE(dialog.CheckBox1->isChecked());
                    dialog.reject();
                });
                QTest::mouseClick(setup.SpeedButton(p.slot), Qt::LeftButton);
                EXPECT_EQ(answers.pendingAnswers(), 0);
                // The dialog was rejected, so the button must not take over the proposed caption.
                EXPECT_EQ(setup.SpeedButton(p.slot)->text(), p.slot == 1 && c.rows ? QStringLiteral("事件编号") : QStringLiteral("未定义"));
            }
        });
        EXPECT_EQ(Count(QStringLiteral("SYS_CLIENT_SECURITY_FIELD_TABLE")), rows) << "a proposal is never stored";
    }
}

// A column added in the slot to the right of a text that had its row to itself stands in
// that slot: the text narrows to its own cell on the card, the column shows beside it.
TEST_F(SecuritySetup, ASlotAddedBesideAWidenedTextStandsWhereItWasClicked)
{
    Seed();
    // The text in SECURITY_TEXT_FIELD9 gives the card real content in the editor whose width is
    // measured later.
    AddEvent(QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("BA001"), QStringLiteral("未审核"),
             {{QStringLiteral("SECURITY_TEXT_FIELD9"), QStringLiteral("东门车辆剐蹭，车主已联系物业")}});
    ScopedResponder answers;
    auto form = OpenRegister(answers, 1);
    ASSERT_TRUE(form);
    // Starts at 0, which is not the expected slot, so the comparison with 6 also fails if the
    // dialog does not open.
    int proposed = 0;
    answers.onDialog([&](QDialog& d) {
        auto& setup = dynamic_cast<TSetClientSecurityFieldForm&>(d);
        answers.onDialog([&](QDialog& shown) {
            auto& dialog = dynamic_cast<TSelectClientSecurityFieldForm&>(shown);
            // Read before anything is entered, so it is the slot the dialog took from the click.
            proposed = dialog.FieldOrder.toInt();
            dialog.ZQEdit1->clear();
            formtest::TypeText(dialog.ZQEdit1, QStringLiteral("地点"));
            dialog.ZQComboBox1->setCurrentIndex(dialog.ZQComboBox1->findText(QStringLiteral("3字符字段")));
            dialog.ZQComboBox2->setCurrentIndex(0);
            QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
            if (dialog.isVisible()) dialog.reject();
        });
        // The slot to the right of 事件说明, which the card widened it over.
        QTest::mouseClick(setup.SpeedButton(6), Qt::LeftButton);
        // Both buttons are checked while the window is still open: the new column must show in the
        // clicked slot 6 and must not have been moved to slot 13.
        EXPECT_EQ(setup.SpeedButton(6)->text(), QStringLiteral("地点"));
        EXPECT_EQ(setup.SpeedButton(13)->text(), QStringLiteral("未定义"));
        setup.reject();
    });
    QTest::mouseClick(form->Button_Set, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(proposed, 6);
    EXPECT_TRUE(table().contains(QStringLiteral("SECURITY_TEXT_FIELD3:T:6:地点"))) << table().join(u'|').toStdString();

    // The card is opened after the set-up window has closed, so it lays itself out from the table
    // with the new row. Editors are found by a name made of the control type and the column, and a
    // missing one gives null, hence the assertions before each use.
    answers.onDialog(sectest::OnCard([&](TEditClientSecurityForm& card) {
        QWidget* text = card.Editor(QStringLiteral("ZQDBComboEdit_SECURITY_TEXT_FIELD9"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->width(), 135) << "事件说明 keeps its own cell";
        QWidget* added = card.Editor(QStringLiteral("ZQDBEdit_SECURITY_TEXT_FIELD3"));
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(added->isVisible());
        // Compared with the card's own geometry for slot 6 instead of fixed coordinates, which
        // ties the editor to the slot stored in the row.
        EXPECT_EQ(added->pos(), card.SlotGeometry(6).topLeft());
        sectest::Shot(&card, QStringLiteral("card-slot-added"));
    }));
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace

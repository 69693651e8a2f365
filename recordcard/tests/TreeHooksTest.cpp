/*
 * Checks that a window derived from the record tree form can replace the engine's caption, root
 * condition, columns and statement through virtual methods. The derived window has two switches,
 * an extra condition and its own columns, which a test sets before the window is shown. The
 * fixture stores two records in different estates, and the tests compare the keys in the opened
 * query with those expected at the root or at an estate.
 */
#include "recordcard/TRecordCardTreeForm.h"

#include "core/Globals.h"
#include "framework/inputs/TZQTreeView.h"
#include "recordcard/tests/RecordFixture.h"

#include <gtest/gtest.h>

namespace {

using rctest::Repairs;
using zqtest::ScopedResponder;

// A window of its own on the engine's tree, as the family query is: every record of the
// node at once, the whole tree only for those allowed, its own statement.
class QueryWindow : public TRecordCardTreeForm {
public:
    explicit QueryWindow(const TRecordCardDescriptor& d) : TRecordCardTreeForm(d, TRecordListKind::Register) {}
    QString statementTail; // added to the engine's statement
    bool ownColumns = false; // the key captioned its own way, STATUS searched only

protected:
    QString CaptionText() const override { return QStringLiteral("查询窗口"); }
    QString DefaultOrder() const override { return QStringLiteral(" ORDER BY A.DEMAND_ID"); }
    bool OpeningFind() const override { return false; }
    QString TreeRootCaption() const override { return QStringLiteral("物业名称"); }
    QString RootCondition() const override { return WholeTreeCondition(Rights); }
    TRecordCardColumns BuildColumns(const std::vector<TRecordCardFieldRow>& rows) const override
    {
        TRecordCardColumns c = TRecordCardTreeForm::BuildColumns(rows);
        if (!ownColumns) return c;
        // The loop takes each rule by reference through the Rules pointer, so the returned columns
        // carry the changes. STATUS is hidden, not removed: the query still has the field, as the
        // last test reads it.
        for (TFieldsData& r : *c.Rules) {
            if (r.FieldName == QLatin1String("DEMAND_ID")) r.Caption = QStringLiteral("单号");
            if (r.FieldName == QLatin1String("STATUS")) r.Visible = false;
        }
        return c;
    }
    QString Statement() const override
    {
        QString sql = TRecordCardTreeForm::Statement();
        // The condition has to stand before the sort clause. With the tail used below, the end of
        // the statement becomes " AND A.DEMAND_ID <> 'K1' ORDER BY A.DEMAND_ID". The replace acts
        // on every " ORDER BY" in the text, so a statement with a sorted subquery would get the
        // tail twice.
        return statementTail.isEmpty() ? sql : sql.replace(QStringLiteral(" ORDER BY"), statementTail + QStringLiteral(" ORDER BY"));
    }
};

class TreeHooks : public rctest::RecordFixture {
protected:
    TreeHooks()
    {
        WriteFieldTable(Repairs(), {});
        // K1 and K2 belong to rooms of different estates, so the second estate's node lists K2
        // alone while the whole tree lists both.
        rctest::AddDemand(t.db(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("K1"));
        rctest::AddDemand(t.db(), QStringLiteral("A2"), QStringLiteral("R3"), QStringLiteral("K2"));
    }

    static QStringList keys(QueryWindow& form)
    {
        QStringList out;
        for (int row = 0; row < form.Query.RecordCount(); ++row)
            out << form.Query.CellText(row, form.Query.FieldByName(QStringLiteral("DEMAND_ID")));
        return out;
    }
};

TEST_F(TreeHooks, TheWholeTreeShowsOnlyToThoseAllowedAndNoFindOpensTheWindow)
{
    struct Case {
        const char* name;
        bool admin;
        bool currency;
        QStringList atRoot;
    };
    const Case cases[] = {
        {"an administrator", true, false, {"K1", "K2"}},
        {"a holder of CURRENCY_RIGHT", false, true, {"K1", "K2"}},
        {"anyone else", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sources of the right are set before the window is created, and each case sets both,
        // so nothing carries over from the case before.
        CurrentUserIsAdmin = c.admin;
        // There is no WHERE, so the right changes in every row and the test need not know which
        // one belongs to the current user.
        t.db().Exec(QStringLiteral("UPDATE SYS_RIGHT_TABLE SET CURRENCY_RIGHT = :C"),
                    {{QStringLiteral("C"), c.currency ? QStringLiteral("是") : QStringLiteral("否")}});
        ScopedResponder answers;
        std::unique_ptr<QueryWindow> form(CreateForm<QueryWindow>(Repairs()));
        ASSERT_TRUE(formtest::ShowActive(form.get()));
        EXPECT_TRUE(answers.dialogs().isEmpty()) << "no find dialog, no sort without sortable columns";
        EXPECT_EQ(form->TreeView1->topLevelItem(0)->text(0), QStringLiteral("物业名称"));
        EXPECT_EQ(keys(*form), c.atRoot);
        // Selecting a node reloads the records. Even the user who got an empty list at the root
        // must see K2 here.
        form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0)->child(1));
        EXPECT_EQ(keys(*form), QStringList{QStringLiteral("K2")}) << "an estate's records for everyone";
    }
}

TEST_F(TreeHooks, AWindowsOwnStatementIsTheOneOpened)
{
    ScopedResponder answers;
    std::unique_ptr<QueryWindow> form(CreateForm<QueryWindow>(Repairs()));
    // Set before the window is shown. K1 is the record this condition takes out, so its absence
    // proves that the override's text was the one opened.
    form->statementTail = QStringLiteral(" AND A.DEMAND_ID <> 'K1'");
    ASSERT_TRUE(formtest::ShowActive(form.get()));
    EXPECT_EQ(keys(*form), QStringList{QStringLiteral("K2")});
}

TEST_F(TreeHooks, AWindowsOwnColumnsAreTheGrids)
{
    ScopedResponder answers;
    auto form = std::make_unique<QueryWindow>(Repairs());
    // The flag is set between the constructor and Create(), so it already holds whenever the
    // window first asks for its columns.
    form->ownColumns = true;
    form->Create();
    ASSERT_TRUE(formtest::ShowActive(form.get()));
    EXPECT_EQ(form->Query.FieldByName(QStringLiteral("DEMAND_ID")).DisplayLabel, QStringLiteral("单号"));
    EXPECT_FALSE(form->Query.FieldByName(QStringLiteral("STATUS")).Visible);
}

} // namespace

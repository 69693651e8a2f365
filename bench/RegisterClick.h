#pragma once

// A record-card register's tree click, timed from the click until the node's rows are drawn
// with the grid's count footer, beside either the bare SQL of the statement the click ran
// (prepared, every row stepped and every cell read as a value) or a plain Qt program doing
// the whole job (bench/PlainView.h: the same rows stepped into a table model, a plain
// QTableView shaped like the grid grabbed as the grid is; its connection has just read the
// node the click comes from, as the register's has). The register is opened as the menu
// opens it, its find answered with all the data and its sort with the first order.

#include "BenchSupport.h"
#include "InstalledOffice.h"
#include "PlainView.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/TZQChild.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Database.h"
#include "recordcard/TRecordCardRegisterForm.h"

#include <QPushButton>
#include <QTreeWidgetItem>

#include <memory>

namespace bench {

enum class Beside { Select, PlainView };

struct RegisterClick {
    QString window;     // the module window's name
    QString countField; // the column whose footer counts the rows
    bool toRoot = false; // from the seventh estate to the root, else the other way
    long expectedRows = 0;
    const char* wrongRows = "the register does not list the node's rows";
};

inline void RunRegisterClick(benchmark::State& state, zq::Database& db, const RegisterClick& click, Beside beside)
{
    CurrentUserId = QStringLiteral("B01");
    CurrentUserName = QStringLiteral("管理员");
    CurrentUserIsAdmin = true;
    SetMessageResponder([](const MessageRequest&) { return MessageAnswer::Ok; });
    SetModalResponder([](QDialog& d) {
        if (auto* find = dynamic_cast<TZQFindForm*>(&d))
            find->AllDataButton->click();
        else if (auto* sort = dynamic_cast<TSelectItemQueryForm*>(&d)) {
            sort->RadioGroup->SetItemIndex(1);
            sort->accept();
        } else
            d.reject();
    });
    sqlite3* bare = OpenBare(OfficeDatabaseFile());
    std::unique_ptr<TRecordCardRegisterForm> form;
    QString statement, fromStatement;
    long rows = 0;
    QString count;
    std::unique_ptr<PlainList> plain;
    Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            form.reset();
            TWindowContext context;
            form.reset(qobject_cast<TRecordCardRegisterForm*>(CreateModuleWindow(click.window, context)));
            form->resize(1200, 700);
            form->ZQChild->ShowCentred(0);
            QTreeWidgetItem* root = form->TreeView1->topLevelItem(0);
            root->setExpanded(true);
            QTreeWidgetItem* estate = root->child(6);
            // The click starts from the other node, its rows loaded outside the clock.
            form->TreeView1->setCurrentItem(click.toRoot ? estate : root);
            fromStatement = form->Query.SQL();
            clock.start();
            form->TreeView1->setCurrentItem(click.toRoot ? root : estate);
            benchmark::DoNotOptimize(form->DBGrid1->grab());
            count = form->DBGrid1->FooterValue(form->DBGrid1->ColumnOfField(click.countField));
            rows = form->Query.RecordCount();
            statement = form->Query.SQL();
        },
        [&](QElapsedTimer& clock) {
            const QString text = db.Prepared(statement).text;
            if (beside == Beside::PlainView) {
                // Shaped once on the grid as the first click left it.
                if (!plain) plain = std::make_unique<PlainList>(bare, *form->DBGrid1, statement);
                const QByteArray utf8 = text.toUtf8();
                // It starts where the click starts: its connection has just read the node
                // the click comes from, as the register's has.
                benchmark::DoNotOptimize(ReadAllBare(bare, db.Prepared(fromStatement).text));
                clock.start();
                plain->Show(utf8, true);
                return;
            }
            clock.start();
            benchmark::DoNotOptimize(ReadAllBare(bare, text));
        });
    if (plain && !plain->Matches(*form->DBGrid1)) state.SkipWithError("the plain view shows other cells");
    plain.reset();
    form.reset();
    sqlite3_close(bare);
    state.counters["rows"] = double(rows);
    if (rows != click.expectedRows) state.SkipWithError(click.wrongRows);
    if (count != QString::number(click.expectedRows)) state.SkipWithError("no count footer");
    SetModalResponder({});
    SetMessageResponder({});
}

} // namespace bench

// The staff windows on a large company: 20,000 employees in 500 departments (50 on the
// first level with 9 below each), on an installed SQLite database, offscreen:
//
// - NodeSwitch: the employee register moving between two first-level departments (400
//   employees each with their sub-departments): the tree's selection, the list's
//   statement, the open, the grid laid out, one frame drawn;
// - PickerRootList: the employee picker reading every employee for the company root
//   (20,000 rows with their departments' names), one frame drawn.
//
// Each beside what a plain Qt program does for the same rows: the bare SQL of the same
// statement (as the connection runs it) stepped through the sqlite3 C API, every cell read
// into a table model as the value a program holding Qt types keeps, and one frame of a plain
// QTableView over it drawn, shaped and painted as the grid (bench/PlainView.h). Each reports
// the medians of its runs (layer_ms, bare_ms) and their ratio. Run with
// --benchmark_counters_tabular=true.

#include "BenchSupport.h"
#include "PlainView.h"
#include "InstalledOffice.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "recordcard/RecordCardFieldTable.h"
#include "schema/SchemaTexts.h"
#include "staff/EmployeeCard.h"
#include "staff/TEmployeeForm.h"
#include "staff/TSelectEmployeeForm.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kFirstLevel = 50;
constexpr int kSecondLevel = 9;
constexpr int kEmployees = 20000;

zq::Database& database()
{
    static zq::Database* db = nullptr;
    if (db) return *db;
    db = &bench::InstallOffice();
    zq::Transaction t(*db);
    db->Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                            "VALUES ('G001', 'G002', 1, '金桥物业')"));
    QStringList codes;
    for (int i = 1; i <= kFirstLevel; ++i) {
        const QString code = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        db->Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                                "VALUES (:C, 'G001', :O, :N)"),
                 {{QStringLiteral("C"), code}, {QStringLiteral("O"), i}, {QStringLiteral("N"), QStringLiteral("部门%1").arg(i)}});
        codes << code;
        for (int k = 1; k <= kSecondLevel; ++k) {
            const QString child = code + QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
            db->Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                                    "VALUES (:C, :P, :O, :N)"),
                     {{QStringLiteral("C"), child},
                      {QStringLiteral("P"), code},
                      {QStringLiteral("O"), k},
                      {QStringLiteral("N"), QStringLiteral("小组%1-%2").arg(i).arg(k)}});
            codes << child;
        }
    }
    for (int e = 0; e < kEmployees; ++e) {
        const QString number = QStringLiteral("%1").arg(e + 1, 5, 10, QLatin1Char('0'));
        db->Exec(QStringLiteral("INSERT INTO ZQ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                                "EMPLOYEE_NAME, EMPLOYEE_ORDER_ID, EMPLOYEE_TEXT_FIELD1, EMPLOYEE_NUMBER_FIELD1) "
                                "VALUES (:C, :R, :I, :N, :O, :S, :M)"),
                 {{QStringLiteral("C"), codes[e % codes.size()]},
                  {QStringLiteral("R"), QStringLiteral("25%1").arg(e, 10, 10, QLatin1Char('0'))},
                  {QStringLiteral("I"), number},
                  {QStringLiteral("N"), QStringLiteral("员工%1").arg(e)},
                  {QStringLiteral("O"), e},
                  {QStringLiteral("S"), e % 2 ? QStringLiteral("男") : QStringLiteral("女")},
                  {QStringLiteral("M"), 100.5 + e % 7}});
    }
    t.commit();
    TRecordCardFieldTable(EmployeeCard()).Seed(true);
    db->ExecRaw(QStringLiteral("ANALYZE"));
    CurrentUserId = QStringLiteral("ADM");
    CurrentUserName = QStringLiteral("管理员");
    CurrentUserIsAdmin = true;
    CompanyName = QStringLiteral("金桥物业");
    ServerToday();
    return *db;
}

// The rows of a statement stepped on a bare connection into the values a plain Qt program
// holds, as its table model for a plain view.
class BareRowsModel : public QAbstractTableModel {
public:
    void Load(sqlite3* db, const QByteArray& sql)
    {
        beginResetModel();
        cells_.clear();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        columns_ = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < columns_; ++c) cells_.push_back(cell(st, c));
        sqlite3_finalize(st);
        endResetModel();
    }
    QString ColumnName(sqlite3* db, const QByteArray& sql, int column) const
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        const QString name = QString::fromUtf8(sqlite3_column_name(st, column));
        sqlite3_finalize(st);
        return name;
    }
    void SetCaptions(QStringList captions) { captions_ = std::move(captions); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || columns_ == 0 ? 0 : int(cells_.size()) / columns_;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        return cells_[size_t(index.row()) * columns_ + index.column()].toString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
        return captions_.value(section);
    }

private:
    static QVariant cell(sqlite3_stmt* st, int c)
    {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: return qint64(sqlite3_column_int64(st, c));
        case SQLITE_FLOAT: return sqlite3_column_double(st, c);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        default: return {};
        }
    }

    std::vector<QVariant> cells_;
    int columns_ = 0;
    QStringList captions_;
};

// The bare side of a list: the statement's rows into a plain model and one frame of a plain
// QTableView drawn, the view shaped like the grid it is measured beside (the grid's columns
// with their captions and widths, the others hidden, its cells drawn as the grid draws).
class PlainList {
public:
    // The grid shows the rows of `sql` (any statement of the same columns).
    PlainList(sqlite3* db, const TZQNDBGrid& like, const QString& sql) : db_(db)
    {
        const QByteArray text = Text(sql);
        rows_.Load(db_, text);
        QStringList captions;
        std::vector<bool> numbers;
        for (int c = 0; c < rows_.columnCount(); ++c) {
            const int g = like.ColumnOfField(rows_.ColumnName(db_, text, c));
            const zq::Field* f = like.FieldOfColumn(g);
            const bool shown = f && !like.isColumnHidden(g);
            const zq::FieldType t = shown ? f->DataType() : zq::FieldType::String;
            captions << (shown ? like.model()->headerData(g, Qt::Horizontal).toString() : QString());
            numbers.push_back(t == zq::FieldType::Integer || t == zq::FieldType::Float || t == zq::FieldType::Numeric);
            widths_.push_back(shown ? like.columnWidth(g) : -1);
        }
        rows_.SetCaptions(captions);
        bench::ShapeLikeGrid(view_, numbers, like);
        view_.setModel(&rows_);
        view_.show();
        QApplication::processEvents();
    }
    // The statement as the connection runs it.
    static QByteArray Text(const QString& sql) { return database().Prepared(sql).text.toUtf8(); }

    // The timed part: the rows read, the columns set out again after the model's reset and
    // one frame drawn.
    void Show(const QByteArray& text)
    {
        rows_.Load(db_, text);
        for (int c = 0; c < int(widths_.size()); ++c) {
            if (widths_[c] < 0) view_.setColumnHidden(c, true);
            else view_.setColumnWidth(c, widths_[c]);
        }
        view_.viewport()->repaint();
    }
    // Both draw the same rows and as many columns.
    bool Matches(const TZQNDBGrid& like) const
    {
        int shown = 0;
        for (int c = 0; c < like.model()->columnCount(); ++c) shown += like.isColumnHidden(c) ? 0 : 1;
        return rows_.rowCount() == like.model()->rowCount() &&
               shown == int(std::count_if(widths_.begin(), widths_.end(), [](int w) { return w >= 0; }));
    }

private:
    sqlite3* db_;
    BareRowsModel rows_;
    QTableView view_;
    std::vector<int> widths_;
};

QTreeWidgetItem* node(TZQTreeView& tree, const QString& code)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (tree.NodeId(*it) == code) return *it;
    return nullptr;
}

// The sort question of the register's first opening is left without a choice.
void answerWithoutChoice()
{
    SetModalResponder([](QDialog& d) { d.done(QDialog::Rejected); });
}

void BM_NodeSwitch(benchmark::State& state)
{
    database();
    answerWithoutChoice();
    std::unique_ptr<TEmployeeForm> form(CreateForm<TEmployeeForm>());
    form->show();
    QApplication::processEvents();
    TZQTreeView& tree = *form->ZQTreeView;
    QTreeWidgetItem* a = node(tree, QStringLiteral("010"));
    QTreeWidgetItem* b = node(tree, QStringLiteral("030"));
    sqlite3* bare = bench::OpenBare(bench::OfficeDatabaseFile());
    PlainList plain(bare, *form->DBGrid1, form->Query.SQL());
    bool toA = true;
    QString lastSql;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            QTreeWidgetItem* target = toA ? a : b;
            toA = !toA;
            clock.start();
            tree.setCurrentItem(target);
            form->DBGrid1->viewport()->repaint();
            lastSql = form->Query.SQL();
        },
        [&](QElapsedTimer& clock) {
            const QByteArray text = PlainList::Text(lastSql.isEmpty() ? form->Query.SQL() : lastSql);
            clock.start();
            plain.Show(text);
        });
    state.counters["rows"] = form->Query.RecordCount();
    if (!plain.Matches(*form->DBGrid1)) state.SkipWithError("the plain view shows other cells");
    sqlite3_close(bare);
    SetModalResponder({});
}
BENCHMARK(BM_NodeSwitch)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

void BM_PickerRootList(benchmark::State& state)
{
    database();
    TSelectEmployeeForm picker;
    picker.Create();
    picker.show();
    QApplication::processEvents();
    sqlite3* bare = bench::OpenBare(bench::OfficeDatabaseFile());
    PlainList plain(bare, *picker.DBGrid, picker.EmployeeList.SQL());
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clock.start();
            // The box's click reads the list again, for the root and its whole subtree.
            picker.CheckBox1Click();
            picker.DBGrid->viewport()->repaint();
        },
        [&](QElapsedTimer& clock) {
            const QByteArray text = PlainList::Text(picker.EmployeeList.SQL());
            clock.start();
            plain.Show(text);
        });
    state.counters["rows"] = picker.EmployeeList.RecordCount();
    if (!plain.Matches(*picker.DBGrid)) state.SkipWithError("the plain view shows other cells");
    sqlite3_close(bare);
    picker.hide();
}
BENCHMARK(BM_PickerRootList)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zq::Database::Remove(QStringLiteral("ZQRoomDataBase"));
    return 0;
}

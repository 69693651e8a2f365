/*
 * Gives the record modules' tests their rows, windows and readers. The fixture writes records from
 * a module's descriptor, so one insert serves modules with different tables and key columns, and
 * opens windows through the same registry function by name. The free functions either answer a
 * dialog, for queuing before the window opens, or turn a grid, statement or card into plain texts
 * and places to compare. Captions and layout flags live outside the fixture, per descriptor, which
 * is why its destructor resets them.
 */
#include "records/tests/ModuleFixture.h"

#include "core/Settings.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/RecordCardOwner.h"
#include "recordcard/TEditRecordCardForm.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace moduletest {

ModuleFixture::ModuleFixture(std::initializer_list<const TRecordCardDescriptor*> modules) : modules_(modules) {}

ModuleFixture::~ModuleFixture()
{
    for (const TRecordCardDescriptor* d : modules_) {
        RecordCardCaptions(*d).clear();
        LayoutResetFlags(*d) = {};
    }
}

void ModuleFixture::Seed(const TRecordCardDescriptor& d) { ASSERT_TRUE(TRecordCardFieldTable(d).Seed(true)); }

void ModuleFixture::AddRecord(const TRecordCardDescriptor& d, const QString& recordId, const QString& owner,
                              const QString& key, const QString& status, const QList<QPair<QString, zq::Value>>& more)
{
    // The order matters: the first four columns pair with P0 to P3 by position.
    QStringList columns{d.RecordIdColumn, OwnerLinkColumn(d), d.KeyColumn, QStringLiteral("STATUS")};
    zq::Params params{{QStringLiteral("P0"), recordId},
                      {QStringLiteral("P1"), owner},
                      {QStringLiteral("P2"), key},
                      {QStringLiteral("P3"), status}};
    for (const auto& [column, value] : more) {
        // The parameter takes its number from the column count before the column is added: the
        // first extra column finds four and becomes P4. Appending first would shift the names away
        // from the marks built below.
        params.ParamByName(QStringLiteral("P%1").arg(columns.size())).SetValue(value);
        columns << column;
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral(":P%1").arg(i);
    t.db().Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(d.MainTable, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                params);
}

QWidget* ModuleFixture::OpenModuleWindow(const QString& name, const std::function<void(QWidget&)>& beforeShow)
{
    TWindowContext context;
    context.Owner = &main;
    QWidget* form = CreateModuleWindow(name, context);
    EXPECT_TRUE(form) << name.toStdString();
    if (form) {
        // Runs between creation and showing, because the window's first query happens on show and
        // hooks set later would miss it.
        if (beforeShow) beforeShow(*form);
        EXPECT_TRUE(formtest::ShowActive(form));
    }
    return form;
}

void ModuleFixture::SetSwitch(const QString& setting, bool on)
{
    ASSERT_TRUE(SetParameter(setting, on ? QStringLiteral("是") : QStringLiteral("否")));
}

QStringList ModuleFixture::Stored(const QString& sql)
{
    QStringList out;
    // Takes the first value of a row, so the statement must select at least one column.
    for (const auto& row : t.db().Select(sql).rows) out << row.front().toString();
    return out;
}

QString ModuleFixture::SourceFile(const QString& name, const QByteArray& content)
{
    const QString path = QDir(sources_.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes reach the disk when f is destroyed at the return, so the caller gets the path of a
    // finished file.
    f.write(content);
    return path;
}

std::function<void(QDialog&)> SortBy(int entry, QStringList* offered)
{
    // The lambda keeps the pointer, not a copy of the list, so `offered` must still exist when the
    // dialog opens.
    return [entry, offered](QDialog& d) {
        // Read before the dialog is answered, since either answer closes it.
        if (offered) *offered << SortChoices(d);
        if (entry <= 0)
            rctest::Cancel(d);
        else
            rctest::SortBy(entry)(d);
    };
}

QStringList SortChoices(QDialog& d)
{
    QStringList out;
    for (const QRadioButton* b : dynamic_cast<TSelectItemQueryForm&>(d).RadioGroup->findChildren<QRadioButton*>())
        out << b->text();
    return out;
}

void PickOtherStatus(QDialog& d) { QTest::mouseClick(dynamic_cast<TSetStatusForm&>(d).Button_ok, Qt::LeftButton); }

QStringList Column(const zq::Dataset& ds, const QString& field) { return roomtest::Column(ds, field); }

QString OrderOf(const QString& sql)
{
    // The last match is taken, so an ordering inside a subquery is passed over. The marker is ten
    // characters long: "... ORDER BY A.D NULLS LAST,A.ID" gives "A.D,A.ID", and a statement
    // without an order gives an empty text.
    const int at = sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    if (at < 0) return {};
    return sql.mid(at + 10).remove(QStringLiteral(" NULLS LAST")).trimmed();
}

QStringList ShownCaptions(const TZQNDBGrid& grid)
{
    QStringList out;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walks visual positions and maps them back to model columns, so columns that were moved
        // come out in the order seen on screen.
        const int column = header->logicalIndex(visual);
        if (!grid.isColumnHidden(column))
            out << grid.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return out;
}

QString FooterOf(const TZQNDBGrid& grid, const QString& field)
{
    const int column = grid.ColumnOfField(field);
    return column < 0 ? QStringLiteral("<none>") : grid.FooterValue(column);
}

void ExpectCardPlaces(TEditRecordCardForm& card, const std::vector<CardPlace>& places)
{
    for (const CardPlace& p : places) {
        SCOPED_TRACE(p.name);
        const QString name = QString::fromLatin1(p.name);
        // "Label12" is cut after five characters and asks for the label of slot 12; other names
        // are looked up as editors.
        QWidget* w = name.startsWith(QLatin1String("Label")) ? static_cast<QWidget*>(card.SlotLabel(name.mid(5).toInt()))
                                                             : card.Editor(name);
        ASSERT_TRUE(w);
        // Asks whether the widget would show within the card, so the answer does not depend on the
        // card itself being on screen.
        EXPECT_EQ(w->isVisibleTo(&card), p.shown);
        const QRect g = w->geometry();
        // A -1 is replaced by the actual value and so always matches: x 100, y -1, width 80 checks
        // x and width alone. The height is never checked.
        EXPECT_EQ(QRect(p.x < 0 ? g.x() : p.x, p.y < 0 ? g.y() : p.y, p.width < 0 ? g.width() : p.width, g.height()), g);
    }
}

QStringList TabWalk(int steps)
{
    QStringList walked;
    // The focus is read anew at each step, and the walk ends early, with a shorter list, when
    // nothing has it.
    for (int i = 0; i < steps && QApplication::focusWidget(); ++i) {
        walked << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return walked;
}

void Shot(QWidget* widget, const QString& module, const QString& name)
{
    QDir().mkpath(formtest::ShotPath(module));
    EXPECT_TRUE(widget->grab().save(formtest::ShotPath(QStringLiteral("%1/%2.png").arg(module, name))));
}

} // namespace moduletest

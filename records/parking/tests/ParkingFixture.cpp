#include "records/parking/tests/ParkingFixture.h"

#include "core/Globals.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/TEditRecordCardForm.h"
#include "records/parking/ClientParkingSpaceDescriptor.h"
#include "records/parking/TClientParkingSpaceForm.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QRadioButton>

namespace parkingtest {

const TRecordCardDescriptor& Parking() { return ClientParkingSpaceDescriptor(); }

ParkingFixture::ParkingFixture() : savedTitle_(ParkingTitle)
{
    ParkingTitle = QStringLiteral("停车位");
    roomtest::GrantRights(t.db(), 3, 6, "YYYYYYY");
}

ParkingFixture::~ParkingFixture()
{
    ParkingTitle = savedTitle_;
    // The module's process-wide captions and flags start afresh with the next test.
    RecordCardCaptions(Parking()).clear();
    LayoutResetFlags(Parking()) = {};
}

void ParkingFixture::Seed() { ASSERT_TRUE(TRecordCardFieldTable(Parking()).Seed(true)); }

void ParkingFixture::AddSpace(const QString& recordId, const QString& estate, const QString& key, const QString& status,
                              const QList<QPair<QString, zq::Value>>& more)
{
    QStringList columns{QStringLiteral("PARKING_RECORD_ID"), QStringLiteral("ROOM_TYPE_ID"), QStringLiteral("PARKING_ID"),
                        QStringLiteral("STATUS")};
    zq::Params params{{QStringLiteral("P0"), recordId},
                      {QStringLiteral("P1"), estate},
                      {QStringLiteral("P2"), key},
                      {QStringLiteral("P3"), status}};
    for (const auto& [column, value] : more) {
        params.ParamByName(QStringLiteral("P%1").arg(columns.size())).SetValue(value);
        columns << column;
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral(":P%1").arg(i);
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PARKING_SPACE_TABLE (%1) VALUES (%2)")
                    .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                params);
}

std::unique_ptr<TClientParkingSpaceForm> ParkingFixture::OpenRegister(const std::function<void(TClientParkingSpaceForm&)>& beforeShow)
{
    TWindowContext context;
    context.Owner = &main;
    QWidget* w = CreateModuleWindow(QStringLiteral("ClientParkingSpaceForm"), context);
    auto* form = qobject_cast<TClientParkingSpaceForm*>(w);
    EXPECT_TRUE(form) << "ClientParkingSpaceForm";
    if (!form) {
        delete w;
        return nullptr;
    }
    if (beforeShow) beforeShow(*form);
    EXPECT_TRUE(formtest::ShowActive(form));
    return std::unique_ptr<TClientParkingSpaceForm>(form);
}

std::unique_ptr<TClientParkingSpaceForm> ParkingFixture::OpenAt(int estate,
                                                               const std::function<void(TClientParkingSpaceForm&)>& beforeShow)
{
    zqtest::ScopedResponder answers;
    // Over fewer than two sortable rows no order is asked.
    answers.onDialog(rctest::AllRecords).onDialog(SortBy(1));
    auto form = OpenRegister(beforeShow);
    if (form) SelectEstate(*form, estate);
    return form;
}

QStringList ParkingFixture::Stored(const QString& sql)
{
    QStringList out;
    for (const auto& row : t.db().Select(sql).rows) out << row.front().toString();
    return out;
}

QString ParkingFixture::StoredOf(const QString& recordId, const char* column)
{
    return Stored(QStringLiteral("SELECT %1 FROM ZQ_CLIENT_PARKING_SPACE_TABLE WHERE PARKING_RECORD_ID = '%2'")
                      .arg(QString::fromLatin1(column), recordId))
        .value(0);
}

QString ParkingFixture::SourceFile(const QString& name, const QByteArray& content)
{
    const QString path = QDir(sources_.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

std::function<void(QDialog&)> SortBy(int entry, QStringList* offered)
{
    return [entry, offered](QDialog& d) {
        if (offered)
            for (const QRadioButton* b : dynamic_cast<TSelectItemQueryForm&>(d).RadioGroup->findChildren<QRadioButton*>())
                *offered << b->text();
        if (entry <= 0)
            rctest::Cancel(d);
        else
            rctest::SortBy(entry)(d);
    };
}

std::function<void(QDialog&)> OnCard(const std::function<void(TEditRecordCardForm&)>& check)
{
    return [check](QDialog& d) {
        auto* card = dynamic_cast<TEditRecordCardForm*>(&d);
        ASSERT_TRUE(card) << d.objectName().toStdString();
        ASSERT_TRUE(rctest::Activate(card));
        check(*card);
    };
}

void SelectEstate(TClientParkingSpaceForm& form, int estate)
{
    QTreeWidgetItem* root = form.TreeView1->topLevelItem(0);
    form.TreeView1->setCurrentItem(estate < 0 ? root : root->child(estate));
}

QStringList Column(const zq::Dataset& ds, const QString& field) { return roomtest::Column(ds, field); }

QString OrderOf(const QString& sql)
{
    const int at = sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    if (at < 0) return {};
    return sql.mid(at + 10).remove(QStringLiteral(" NULLS LAST")).trimmed();
}

QStringList ShownCaptions(const TZQNDBGrid& grid)
{
    QStringList out;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!grid.isColumnHidden(column))
            out << grid.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return out;
}

void Shot(QWidget* widget, const QString& name)
{
    QDir().mkpath(formtest::ShotPath(QStringLiteral("parking")));
    EXPECT_TRUE(widget->grab().save(formtest::ShotPath(QStringLiteral("parking/%1.png").arg(name))));
}

} // namespace parkingtest

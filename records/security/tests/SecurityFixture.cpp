#include "records/security/tests/SecurityFixture.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/RecordCardLists.h"
#include "records/security/ClientSecurityDescriptor.h"
#include "records/security/TClientSecurityForm.h"
#include "records/security/TEditClientSecurityForm.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/tests/RoomTestSupport.h"
#include "staff/TSelectEmployeeForm.h"
#include "staff/tests/StaffSupport.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace sectest {

namespace {
QString savedTitle;
}

const TRecordCardDescriptor& Security() { return ClientSecurityDescriptor(); }

SecurityFixture::SecurityFixture()
{
    savedTitle = SecurityTitle;
    SecurityTitle = QStringLiteral("保安事件");
    roomtest::GrantRights(t.db(), 3, 5, "YYYYYYY");
    stafftest::AddCompany(t.db(), QStringLiteral("金桥物业"));
    stafftest::AddDept(t.db(), QStringLiteral("001"), QStringLiteral("G001"), 1, QStringLiteral("保安部"));
    stafftest::AddDept(t.db(), QStringLiteral("002"), QStringLiteral("G001"), 2, QStringLiteral("工程部"));
    stafftest::AddEmployee(t.db(), QStringLiteral("001"), QStringLiteral("E01"), QStringLiteral("张强"));
    stafftest::AddEmployee(t.db(), QStringLiteral("001"), QStringLiteral("E02"), QStringLiteral("李明"));
    stafftest::AddEmployee(t.db(), QStringLiteral("002"), QStringLiteral("E03"), QStringLiteral("王工"));
}

SecurityFixture::~SecurityFixture()
{
    SecurityTitle = savedTitle;
    // The module's process-wide captions and flags start afresh with the next test.
    RecordCardCaptions(Security()).clear();
    LayoutResetFlags(Security()) = {};
}

void SecurityFixture::Seed() { ASSERT_TRUE(TRecordCardFieldTable(Security()).Seed(true)); }

void SecurityFixture::AddEvent(const QString& recordId, const QString& estate, const QString& key, const QString& status,
                               const QList<QPair<QString, zq::Value>>& more)
{
    QStringList columns{QStringLiteral("SECURITY_RECORD_ID"), QStringLiteral("ROOM_TYPE_ID"), QStringLiteral("SECURITY_ID"),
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
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_SECURITY_TABLE (%1) VALUES (%2)")
                    .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                params);
}

std::unique_ptr<TClientSecurityForm> SecurityFixture::OpenRegister(zqtest::ScopedResponder& answers, int sortEntry)
{
    answers.onDialog(rctest::AllRecords);
    if (sortEntry) answers.onDialog(rctest::SortBy(sortEntry));
    TWindowContext context;
    context.Owner = &main;
    QWidget* w = CreateModuleWindow(QStringLiteral("ClientSecurityForm"), context);
    auto* form = qobject_cast<TClientSecurityForm*>(w);
    EXPECT_TRUE(form) << "ClientSecurityForm";
    if (!form) {
        delete w;
        return nullptr;
    }
    EXPECT_TRUE(formtest::ShowActive(form));
    return std::unique_ptr<TClientSecurityForm>(form);
}

void SecurityFixture::SetNumbering(bool on)
{
    ASSERT_TRUE(SetParameter(QStringLiteral("保安事件编号"), on ? QStringLiteral("是") : QStringLiteral("否")));
}

QString SecurityFixture::Stored(const QString& recordId, const QString& column)
{
    return t.db()
        .SelectValue(QStringLiteral("SELECT %1 FROM ZQ_CLIENT_SECURITY_TABLE WHERE SECURITY_RECORD_ID = :R").arg(column),
                     {{QStringLiteral("R"), recordId}})
        .toString();
}

qint64 SecurityFixture::Count(const QString& table, const QString& where)
{
    return t.db()
        .SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

std::function<void(QDialog&)> OnCard(std::function<void(TEditClientSecurityForm&)> body)
{
    return [body](QDialog& d) {
        auto& card = dynamic_cast<TEditClientSecurityForm&>(d);
        ASSERT_TRUE(rctest::Activate(&card));
        body(card);
        if (card.button_cancel->isEnabled()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        card.reject();
    };
}

std::function<void(QDialog&)> PickEmployee(const QString& department, const QString& name)
{
    return [department, name](QDialog& d) {
        auto& picker = dynamic_cast<TSelectEmployeeForm&>(d);
        stafftest::ClickNode(*picker.ZQTreeView, department);
        zq::Dataset& list = picker.EmployeeList;
        const zq::Field* field = list.FindField(QStringLiteral("EMPLOYEE_NAME"));
        ASSERT_NE(field, nullptr);
        for (list.First(); !list.Eof(); list.Next())
            if (field->AsString() == name) break;
        ASSERT_FALSE(list.Eof()) << name.toStdString();
        QTest::mouseClick(picker.Button_OK, Qt::LeftButton);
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

void SelectNode(TClientSecurityForm& form, const QString& code)
{
    QTreeWidgetItem* root = form.TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    if (code == QLatin1String("G001")) {
        form.TreeView1->setCurrentItem(root);
        return;
    }
    for (int i = 0; i < root->childCount(); ++i)
        if (form.TreeView1->NodeId(root->child(i)) == code) {
            form.TreeView1->setCurrentItem(root->child(i));
            return;
        }
    ADD_FAILURE() << "no estate " << code.toStdString();
}

QStringList Column(const zq::Dataset& ds, const QString& field) { return roomtest::Column(ds, field); }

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
    QDir().mkpath(formtest::ShotPath(QStringLiteral("security")));
    EXPECT_TRUE(widget->grab().save(formtest::ShotPath(QStringLiteral("security/%1.png").arg(name))));
}

} // namespace sectest

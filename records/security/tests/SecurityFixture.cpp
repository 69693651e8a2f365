/*
 * Sets up the database, the global title and the scripted dialog answers on which the security
 * register's tests rest. The constructor prepares title, rights and staff before any window
 * exists; a test then fills the field table, adds events and opens the register. Windows are
 * driven through callbacks: OnCard and PickEmployee merely build functions, which run once a
 * responder hands them the dialog, so they have to be queued before the click that opens it.
 * Stored and Count read the database directly, which lets a test compare what a window shows with
 * what was written.
 */
#include "records/security/tests/SecurityFixture.h"

#include "core/Globals.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "records/security/ClientSecurityDescriptor.h"
#include "records/security/TClientSecurityForm.h"
#include "records/security/TEditClientSecurityForm.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/tests/RoomTestSupport.h"
#include "staff/TSelectEmployeeForm.h"
#include "staff/tests/StaffSupport.h"

#include <QPushButton>
#include <QTest>

namespace sectest {

namespace {
// One slot for the title that was in force before the fixture. Two fixtures alive at once would
// overwrite it, and the second would save the replaced title.
QString savedTitle;
}

const TRecordCardDescriptor& Security() { return ClientSecurityDescriptor(); }

SecurityFixture::SecurityFixture() : ModuleFixture({&Security()})
{
    // Saved before the assignment below, because SecurityTitle is global and outlives the fixture;
    // without the restore in the destructor the test title would leak into later tests of the same
    // process.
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
}

void SecurityFixture::Seed() { ModuleFixture::Seed(Security()); }

void SecurityFixture::AddEvent(const QString& recordId, const QString& estate, const QString& key, const QString& status,
                               const QList<QPair<QString, zq::Value>>& more)
{
    AddRecord(Security(), recordId, estate, key, status, more);
}

std::unique_ptr<TClientSecurityForm> SecurityFixture::OpenRegister(zqtest::ScopedResponder& answers, int sortEntry)
{
    // Queued before Open, since the questions come up while the window is opening. Zero for
    // sortEntry queues no sort answer, so nothing is left pending when that question is not asked.
    answers.onDialog(rctest::AllRecords);
    if (sortEntry) answers.onDialog(rctest::SortBy(sortEntry));
    return Open<TClientSecurityForm>(QStringLiteral("ClientSecurityForm"));
}

void SecurityFixture::SetNumbering(bool on) { SetSwitch(QStringLiteral("保安事件编号"), on); }

QString SecurityFixture::Stored(const QString& recordId, const QString& column)
{
    // A column name cannot be a bound parameter, so it is spliced into the text, while the record
    // id is bound.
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
    // The body is captured by value because the function runs after OnCard has returned. A failed
    // ASSERT inside the body returns from the body alone, so the card is still cancelled and
    // closed below.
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
        // The field follows the dataset's cursor, so one lookup serves every row. Breaking out
        // leaves the cursor on the first match, which the OK button then confirms; reaching Eof
        // means that the name is not in the list.
        for (list.First(); !list.Eof(); list.Next())
            if (field->AsString() == name) break;
        ASSERT_FALSE(list.Eof()) << name.toStdString();
        QTest::mouseClick(picker.Button_OK, Qt::LeftButton);
    };
}

void SelectNode(TClientSecurityForm& form, const QString& code)
{
    QTreeWidgetItem* root = form.TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    if (code == QLatin1String("G001")) {
        form.TreeView1->setCurrentItem(root);
        return;
    }
    // Looks one level below the root: "001" is found, but a region such as "001001" under it ends
    // in the failure below.
    for (int i = 0; i < root->childCount(); ++i)
        if (form.TreeView1->NodeId(root->child(i)) == code) {
            form.TreeView1->setCurrentItem(root->child(i));
            return;
        }
    ADD_FAILURE() << "no estate " << code.toStdString();
}

} // namespace sectest

// The templates the installer lays out: every catalogue row of a register of the program
// prints, and a template a user saved is never replaced.
#include "platform/db/Dataset.h"
#include "platform/db/InstallSteps.h"
#include "reports/DefaultTemplates.h"
#include "reports/TReportRunTime.h"
#include "reports/TemplateStore.h"
#include "shell/Enrolment.h"
#include "tests/support/PdfText.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zq::reports;

namespace {

// The catalogue rows whose registers the program does not have yet.
const QSet<QString> kWithoutRegister{};

const QString kAmount = QStringLiteral("4321.75");

QString ProgramFolder(const zqtest::TestDatabase& t) { return QFileInfo(QDir::cleanPath(t.databaseFolder())).dir().absolutePath(); }

// Where the register's catalogue finds the default: the template's bytes, empty when none.
QByteArray StoredTemplate(zqtest::TestDatabase& t, const TDefaultTemplate& d)
{
    if (d.Place == TDefaultTemplate::Store::Table) return ReadTemplateRow(t.db(), d.Table, d.PrintId).value_or(QByteArray());
    QFile f(TemplateFilePath(d.Place == TDefaultTemplate::Store::ProgramFolder ? ProgramFolder(t) : t.databaseFolder(), d.PrintId));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One row of the register's data: every field the template names, the summed ones an amount.
std::unique_ptr<zq::Dataset> OneRow(const TDefaultTemplate& d)
{
    QStringList columns;
    QSet<QString> seen;
    for (const TPrintFields& f : d.Fields) {
        if (seen.contains(f.FieldName)) continue;
        seen.insert(f.FieldName);
        columns << (d.Summed.contains(f.FieldName) ? kAmount : QStringLiteral("'") + f.Caption + QStringLiteral("'")) +
                       QStringLiteral(" AS ") + f.FieldName;
    }
    auto ds = std::make_unique<zq::Dataset>();
    ds->SetSQL(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")));
    ds->Open();
    return ds;
}

class DefaultTemplates : public ::testing::Test {
protected:
    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
};

// Each catalogue row of a register the program has prints from its default with one row of
// the register's data: the title, the company and the register's sum are on the page.
TEST_F(DefaultTemplates, EveryCatalogueRowOfARegisterPrintsFromItsDefault)
{
    const QStringList laidOut = zq::RunInstallSteps(t.db());
    const std::vector<TDefaultTemplate> defaults = RegisteredDefaultTemplates(t.db());
    QTemporaryDir pdfs;
    for (const TCatalogueRow& row : EnrolCatalogueRows()) {
        SCOPED_TRACE((row.PrintId + QLatin1Char(' ') + row.PrintName).toStdString());
        const auto d = std::find_if(defaults.begin(), defaults.end(), [&](const auto& x) { return x.PrintId == row.PrintId; });
        if (kWithoutRegister.contains(row.PrintId)) {
            EXPECT_EQ(d, defaults.end());
            continue;
        }
        ASSERT_NE(d, defaults.end()) << "no default for a register the program has";
        EXPECT_EQ(laidOut.filter(row.PrintId).size(), 1);
        QByteArray bytes = StoredTemplate(t, *d);
        ASSERT_FALSE(bytes.isEmpty()) << "not where the register's catalogue looks";

        QWidget owner;
        TReportRunTime engine(&owner);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        ASSERT_TRUE(engine.LoadFromStream(in, 0));
        const std::unique_ptr<zq::Dataset> data = OneRow(*d);
        for (const TPrintFields& f : d->Fields) engine.AddDataSet(f.Alias, data.get());
        engine.DefaultDataSet = data.get();
        engine.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("阳光物业管理公司"));
        const QString pdf = pdfs.filePath(row.PrintId + QStringLiteral(".pdf"));
        {
            QPdfWriter writer(pdf);
            ASSERT_TRUE(engine.PrintToDevice(writer));
        }
        const QString text = zqtest::PdfText(pdf);
        EXPECT_TRUE(text.contains(row.PrintName)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("阳光物业管理公司"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("第1/1页"))) << text.toStdString();
        // The amount stands in its row and again in the sums line under it.
        if (!d->Summed.isEmpty()) {
            EXPECT_GE(text.count(kAmount), 2) << text.toStdString();
        }
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    }
}

// A second installer run lays out nothing over what is there: neither a user's template in
// a file nor one in a template table, nor the defaults of the first run.
TEST_F(DefaultTemplates, ASecondInstallerRunKeepsWhatIsThere)
{
    ASSERT_FALSE(zq::RunInstallSteps(t.db()).isEmpty());
    const QString file = TemplateFilePath(ProgramFolder(t), QStringLiteral("200700000023"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("a receipt of the office's own");
    }
    WriteTemplateRow(t.db(), QStringLiteral("SYS_PRINT_EMPLOYEE_TABLE"), QStringLiteral("200700000007"), "a list of the office's own");
    EXPECT_EQ(zq::RunInstallSteps(t.db()), QStringList());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a receipt of the office's own"));
    EXPECT_EQ(ReadTemplateRow(t.db(), QStringLiteral("SYS_PRINT_EMPLOYEE_TABLE"), QStringLiteral("200700000007")),
              QByteArray("a list of the office's own"));
}

} // namespace

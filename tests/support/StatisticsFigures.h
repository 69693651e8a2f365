#pragma once

// What a statistics window shows, prints and exports of sums that no binary double holds
// exactly: the cases, the catalogue rows and default templates its print lists, and readers
// of the grid, of the catalogue's preview and of the exported workbook as the file holds it.
// Header only: for the test programs of windows that print through the template catalogue.

#include "core/Globals.h"
#include "platform/sheet/tests/XlsxReadBack.h"
#include "reports/TPreviewForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "tests/support/EnrolledCatalogue.h"
#include "tests/support/PreviewLines.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QDialog>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zqtest {

// Amounts whose binary sum has a tail (233.3 + 320.6 is 553.9000000000001 in doubles), and
// one, 80.555, that a spreadsheet writer's sixteen digits write as 80.55500000000001.
struct FigureSum {
    const char* name;
    std::vector<const char*> amounts;
    const char* sum;
};

inline const std::vector<FigureSum>& FigureSums()
{
    static const std::vector<FigureSum> sums = {
        {"233.3 + 320.6", {"233.3", "320.6"}, "553.9"},
        {"0.1 + 0.2", {"0.1", "0.2"}, "0.3"},
        {"1.1 + 2.2 + 3.3", {"1.1", "2.2", "3.3"}, "6.6"},
        {"40.1 + 40.455", {"40.1", "40.455"}, "80.555"},
    };
    return sums;
}

// The sums of the cases, in their order.
inline QStringList FigureSumTexts()
{
    QStringList out;
    for (const FigureSum& c : FigureSums()) out << QString::fromLatin1(c.sum);
    return out;
}

// The texts of more than eight decimals: binary tails, which no amount has.
inline QStringList BinaryTails(const QStringList& texts)
{
    static const QRegularExpression tail(QStringLiteral("\\d\\.\\d{9,}"));
    return texts.filter(tail);
}

// Every sum stands among the printed texts, and no binary tail does.
inline void ExpectPrinted(const QStringList& printed, const QStringList& sums)
{
    for (const QString& sum : sums) EXPECT_TRUE(printed.contains(sum)) << "printed " << sum.toStdString();
    EXPECT_EQ(BinaryTails(printed), QStringList()) << "printed";
}

// The catalogue rows the enrolment writes and the default templates the installer lays
// out for them, in the program folder the registers' catalogues read.
inline void InstallCatalogue(TestDatabase& t)
{
    DatabaseFolder = t.databaseFolder();
    DataRootFolder = t.programFolder();
    InstallEnrolledCatalogue(t.db());
}

// What a grid shows in one of its columns, row by row.
inline QStringList ShownColumn(const QTableView& grid, int column)
{
    QStringList out;
    const QAbstractItemModel* m = grid.model();
    if (!m || column < 0) return out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, column), Qt::DisplayRole).toString();
    return out;
}

// What the print and the export of a catalogue gave.
struct PrintedFigures {
    QStringList page;      // the first previewed page, line by line, the cells joined with "|"
    sheettest::ReadBack sheet;
    // Every text of the previewed page's cells.
    QStringList pageCells() const
    {
        QStringList out;
        for (const QString& line : page) out << line.split(QLatin1Char('|'));
        return out;
    }
    // The texts of the `rows` cells below the exported column's caption, as the file holds
    // them.
    QStringList exportedColumn(const QString& caption, int rows) const
    {
        static const QRegularExpression ref(QStringLiteral("^([A-Z]+)(\\d+)$"));
        QStringList out;
        for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
            if (it.value().text != caption) continue;
            const auto m = ref.match(it.key());
            for (int row = m.captured(2).toInt() + 1; out.size() < rows; ++row)
                out << sheet.at(m.captured(1) + QString::number(row));
            break;
        }
        return out;
    }
};

// Clicks a window's export button, answers its file dialog with `xlsx` and reads the file.
inline sheettest::ReadBack ExportThrough(ScopedResponder& answers, QAbstractButton* button, const QString& xlsx)
{
    answers.onDialog([xlsx](QDialog& f) {
        static_cast<QFileDialog&>(f).selectFile(xlsx);
        f.accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return sheettest::readXlsx(xlsx);
}

// Answers the print catalogue of a register: previews the template named `templateName`
// (the default the installer laid out; none when empty), exports the register's rows into
// `xlsx` (none when empty: a catalogue without its export), and closes the catalogue. The preview is read and closed by the answer queued
// after it.
inline std::function<void(QDialog&)> PrintAndExport(ScopedResponder& answers, const QString& templateName,
                                                    const QString& xlsx, PrintedFigures& out)
{
    return [&answers, templateName, xlsx, &out](QDialog& d) {
        auto& select = dynamic_cast<TSelectPrintTableForm&>(d);
        if (!templateName.isEmpty()) answers.onDialog([&out](QDialog& p) {
            auto& preview = dynamic_cast<TPreviewForm&>(p);
            out.page << PreviewLines(preview);
            preview.close();
        });
        if (!templateName.isEmpty()) {
            select.SetItemIndex(int(select.TemplateNames().indexOf(templateName)));
            QTest::mouseClick(select.Button_Pre, Qt::LeftButton);
        }
        if (!xlsx.isEmpty()) out.sheet = ExportThrough(answers, select.Button_Excel, xlsx);
        select.reject();
    };
}

} // namespace zqtest

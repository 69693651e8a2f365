#pragma once

#include "reports/TPrintFields.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TReportTemplate;

namespace zq {
class Database;
}

namespace zq::reports {

// The templates a fresh installation prints with: one for each row of the template
// catalogue the enrolment writes, laid out by the installer from what the row's register
// hands the catalogue, and written where that register's catalogue looks for it.
struct TDefaultTemplate {
    QString PrintId; // the catalogue row's (its name and kind come from the row)
    // Where the register's catalogue looks: a file named PrintId in the program folder (the
    // folder that holds the database folder) or in the database folder, or the PrintId row
    // of a template data table.
    enum class Store { ProgramFolder, DatabaseFolder, Table } Place = Store::ProgramFolder;
    QString Table;
    // The print fields as the register hands them for the row's kind: those for the detail
    // line are the columns; in a master-and-lines template those of the master only are
    // shown above them.
    TPrintFieldList Fields;
    // The columns whose sums the register shows under its grid.
    QStringList Summed = {};
    // How wide the register shows each column's values (upper-case field name: width in
    // halves of a letter, as the grid's column rules give it; kDateValues a date); a column
    // not named takes a width of its kind.
    QHash<QString, int> ValueWidths = {};
    // The columns whose values are numbers, printed right-aligned as the grids show them
    // (the summed ones are). RegisteredDefaultTemplates adds every field the database holds
    // as a number in each of its tables.
    QStringList Numbers = {};
    // A master's amount shown under the lines in figures and in capitals (empty: none).
    QString TotalField = {};
    QString TotalCaption = {};
};

constexpr int kDateValues = -1;

// The widths of the register's column rules' values (ValueWidths).
QHash<QString, int> ValueWidthsOf(const TFieldsDataArray& rules);

// The columns a register's grid sums under itself (footer "@Sum").
QStringList SummedColumns(const TFieldsDataArray& rules);

// A module's defaults, worked out when the installer runs (a module's captions may come
// from the database).
using TDefaultTemplateSource = std::function<std::vector<TDefaultTemplate>(zq::Database& db)>;
struct DefaultTemplateRegistrar {
    explicit DefaultTemplateRegistrar(TDefaultTemplateSource source);
};
std::vector<TDefaultTemplate> RegisteredDefaultTemplates(zq::Database& db);

// What a module sets for the time the defaults are worked out on a database, and puts back
// after: the captions its windows keep in memory, as that database gives them (the
// installer works on a database the program has not opened). It returns what puts them
// back.
using TDefaultTemplateSetting = std::function<std::function<void()>(zq::Database& db)>;
struct DefaultTemplateSettingRegistrar {
    explicit DefaultTemplateSettingRegistrar(TDefaultTemplateSetting setting);
};

// The template of a default under its title, of its kind ("M" a list, "MD" a master with
// its lines), on the engine's own model: the title, the company's name and the date, the
// master's fields, the column captions, the detail line, the sums line of the last page
// and the page number on every page. A list of more than eight columns is laid out on a
// landscape page.
void LayOutDefaultTemplate(const TDefaultTemplate& d, const QString& title, const QString& kind, TReportTemplate& into);
QByteArray DefaultTemplateStream(const TDefaultTemplate& d, const QString& title, const QString& kind);

// Writes each registered default of a catalogue row the enrolment writes where its register
// looks for it, unless a template is there already (a user's, or an earlier installation's).
// One line for each template written. `databaseFolder` is the folder the alias names.
QStringList WriteDefaultTemplates(zq::Database& db, const QString& databaseFolder);

// The template of each default of a catalogue row the enrolment writes, as the database
// gives them now (PrintId: stream).
QHash<QString, QByteArray> DefaultTemplateStreams(zq::Database& db);
// Lays out again each default whose template is still the one `laidOut` holds for it and
// comes out otherwise now; a template an office saved or changed stays. One line for each
// template written.
QStringList RenewUnchangedDefaults(zq::Database& db, const QString& databaseFolder, const QHash<QString, QByteArray>& laidOut);

} // namespace zq::reports

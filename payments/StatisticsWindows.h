#pragma once

#include <QString>
#include <QStringList>

#include "core/ColumnRules.h"

#include <memory>

class QFrame;
class TZQQuery;
class QLabel;
class QTreeWidgetItem;
class QWidget;
class TFindFormDialog;
class TRowPicker;
class TZQDForm;
class TZQNDBGrid;
class TZQTreeView;

// What the bill statistics, the bill-line statistics and the receipt ledger share.

// A register that only reads: the find, navigation, print and close buttons in that
// order, the editing buttons, the check and the settings button hidden.
void SetUpReadingToolBar(TZQDForm& form);

// The region tree on the left of the window's body and the column on its right, which
// the caller fills from the top.
struct TStatisticsBody {
    TZQTreeView* Tree;
    QFrame* Right;
    QLabel* FindLabel;
};
TStatisticsBody AddStatisticsBody(TZQDForm& form);

// A change of the tree's selection: the node's code and name, true; without a node the
// list is closed and the root's code and name kept, false.
bool TakeRegionNode(const TZQTreeView& tree, QTreeWidgetItem* node, TZQQuery& list, QString& code, QString& name);

// A grid of whole rows, read-only, that offers the default layout on a right click.
TZQNDBGrid* AddStatisticsGrid(QWidget* parent, const char* name);

// Paints the rows of unverified bills (STATUS "未审核") in the bill lists' tint.
void PaintUnverifiedBills(TZQNDBGrid& grid);

// "查找条件：" and the text, centred over the panel's width less 10.
void SetFindLabel(QLabel* label, const QString& text);

// Runs the find dialog. On OK: `condition` is empty for all data, else "(" + the parts
// + ")", and the label shows the conditions; true. On cancel nothing changes; false.
bool RunStatisticsSearch(TFindFormDialog& dialog, QString& condition, QLabel* label);

// The order clause: the one kept, else the user's choice among the sort options, else
// `defaultOrder` when the choice is cancelled.
QString ChosenOrder(const QString& kept, const QStringList& captions, const QStringList& columns,
                    const QString& defaultOrder);

// Answers the find dialog's request for a value of the payment mode or the collector.
// The employee picker is made on first use and kept in `employees`.
bool PickBillSearchValue(QWidget* owner, const QString& field, QString& value, QString& id,
                         std::unique_ptr<TRowPicker>& employees);

// What a statistics window hands the template catalogue when it prints.
struct TStatisticsPrint {
    QString AddCaption;  // the caption of the add choice
    QString Key;         // the catalogue key
    int Kind = 1;        // of new templates: 1 list, 2 master-detail
    QString Statement;   // "D,Window.Query"
    QString Table;       // the template table; empty: files in the program folder
    QString ReportName;  // of the export
    TPrintFieldsArray Fields;
    QStringList Footed;  // the fields whose footer sums go with the export
};
// Shows the catalogue modally over the query, which does not update its controls
// meanwhile; the export is on, with its serial number.
void ShowStatisticsPrint(QWidget* owner, TZQQuery& query, const TZQNDBGrid& grid, const TStatisticsPrint& print);

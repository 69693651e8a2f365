/*
 * Shows the rows of a caller's query in a grid and closes with OK or cancel. Query_Select feeds
 * DBGrid, and the caller opens it before the show, because showEvent takes the column widths from
 * the open fields. OK leaves the query open on its current row, which is how the choice gets back
 * to the caller.
 */
#include "framework/dialogs/TSelectForm.h"

#include "core/Colors.h"
#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/Dataset.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

TSelectForm::TSelectForm(QWidget* parent) : QDialog(parent), Query_Select(std::make_unique<zq::Dataset>())
{
    setWindowTitle(QStringLiteral("数据选择窗口"));
    Query_Select->Name = QStringLiteral("Query_Select");
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    DBGrid = new TZQNDBGrid(this);
    DBGrid->setObjectName("DBGrid");
    DBGrid->FillEmptyRows = true;
    DBGrid->SetDataSet(Query_Select.get());
    QPalette pal = DBGrid->palette();
    pal.setColor(QPalette::Base, ColorFromBgr(16750539));
    pal.setColor(QPalette::Button, ColorFromBgr(16761414)); // the fixed colour: titles and indicator
    DBGrid->setPalette(pal);
    DBGrid->FooterColor = QColor(255, 255, 0);
    // A scroll area's mouse events go to its viewport, so the filter is installed there and not on
    // the grid.
    DBGrid->viewport()->installEventFilter(this);
    layout->addWidget(DBGrid);
    auto* buttons = new QHBoxLayout;
    Button_OK = new QPushButton(QStringLiteral("确认[F3]"), this);
    Button_OK->setObjectName("Button_OK");
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("关闭[F12]"), this);
    Button_Cancel->setObjectName("Button_Cancel");
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    layout->addLayout(buttons);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Query_Select is freed right after this body, but the grid, a child widget, lives until the
// QWidget base is destroyed. It must let go of the dataset first, or it would be left pointing at
// a freed one.
TSelectForm::~TSelectForm()
{
    DBGrid->SetDataSet(nullptr);
    Query_Select->Close();
}

// Brings the widths nearer to a total of 102 by steps of k, without hitting it exactly. Widening
// 20 and 30: k is 52 / 2 - 1 = 25, giving 45 and 55. Narrowing 50, 60 and 40: k is 48 / 3 - 1 =
// 15; 50 and 60 exceed 3k = 45 and lose 15 each, while 40 stays, giving 35, 45 and 40.
std::vector<int> TSelectForm::FitWidths(const std::vector<int>& widths)
{
    std::vector<int> out = widths;
    const int n = int(widths.size());
    // Without fields there is nothing to fit, and the divisions by n below need at least one.
    if (n == 0) return out;
    int total = 0;
    for (int w : widths) total += w;
    // Halves round to even, as the office's widths always did.
    if (total >= 102) {
        const int k = int(std::nearbyint(double(total - 102) / n - 1));
        for (int& w : out) {
            // The tests run from the widest class down, so each width loses only the share of the
            // first class it fits; the widest give up 4k, and those up to 3k keep their width.
            if (w > 10 * k)
                w -= 4 * k;
            else if (w > 8 * k)
                w -= 3 * k;
            else if (w > 6 * k)
                w -= 2 * k;
            else if (w > 3 * k)
                w -= k;
        }
    } else {
        const int k = int(std::nearbyint(double(102 - total) / n - 1));
        for (int& w : out) w += k;
    }
    return out;
}

// The fitted widths are written back to the fields, so showing the same open query again starts
// from the fitted values, not the original ones.
void TSelectForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (Query_Select->Active()) {
        std::vector<int> widths;
        for (zq::Field* f : Query_Select->Fields()) widths.push_back(f->DisplayWidth);
        const std::vector<int> fitted = FitWidths(widths);
        const QList<zq::Field*> fields = Query_Select->Fields();
        for (int i = 0; i < fields.size(); ++i) {
            fields[i]->DisplayWidth = fitted[i];
            // A field may have no column in the grid; it still gets its new width but nothing is
            // resized.
            const int c = DBGrid->ColumnOfField(fields[i]->FieldName());
            if (c >= 0) DBGrid->horizontalHeader()->resizeSection(c, TZQNDBGrid::PixelsOfChars(std::max(0, fitted[i])));
        }
    }
    DBGrid->setFocus();
}

// Enter and F3 accept directly, without looking at the record count, so an accepted result alone
// does not prove that there is a current row. Keys not listed, such as Escape, go on to QDialog.
void TSelectForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    case Qt::Key_F12:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TSelectForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // A double click picks a row only when there is one. The event is swallowed either way, so
        // the grid never handles it.
        if (Query_Select->Active() && Query_Select->RecordCount() > 0) Button_OK->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Builds a fixed-size calendar window and keeps its title label equal to the selected day. The
 * calendar's own selection is the only stored date: Date reads it, and the year and month buttons
 * compute a new day from it and pass that through SetDate. Keys, buttons and activating a day all
 * end in a click on button_ok or button_close, which close the dialog with accept or reject.
 */
#include "framework/dialogs/TDateForm.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

TDateForm::TDateForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("日期选择窗口"));
    // The children are placed by absolute geometry with no layout, so the size is fixed to match;
    // moving one control means checking the others by hand.
    setFixedSize(315, 197);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText(QStringLiteral("<<"));
    SpeedButton1->setGeometry(8, 6, 24, 22);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText(QStringLiteral(">>"));
    SpeedButton2->setGeometry(34, 6, 24, 22);
    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName("TitleLabel");
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setGeometry(89, 6, 136, 22);
    PrevMonthBtn = new QToolButton(this);
    PrevMonthBtn->setObjectName("PrevMonthBtn");
    PrevMonthBtn->setText(QStringLiteral("<"));
    PrevMonthBtn->setGeometry(257, 6, 24, 22);
    NextMonthBtn = new QToolButton(this);
    NextMonthBtn->setObjectName("NextMonthBtn");
    NextMonthBtn->setText(QStringLiteral(">"));
    NextMonthBtn->setGeometry(283, 6, 24, 22);
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName("Calendar");
    Calendar->setGeometry(9, 32, 297, 128);
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    // The seven days fill the calendar's width; a column of week numbers beside them would
    // push Saturday out of the view.
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The names' row and six weeks share the calendar's height. Qt's least row height is
    // made for Latin text; with the Chinese typeface it would make the rows taller than
    // the calendar, and the view would scroll the day names away to show the last week.
    if (auto* days = Calendar->findChild<QTableView*>())
        days->verticalHeader()->setMinimumSectionSize(days->fontMetrics().ascent() + days->fontMetrics().descent());
    // The window's own four buttons and TitleLabel take the place of Qt's navigation bar.
    Calendar->setNavigationBarVisible(false);
    Calendar->setStyleSheet(QStringLiteral("QCalendarWidget QAbstractItemView { background: white; }"));
    button_ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    button_ok->setObjectName("button_ok");
    button_ok->setDefault(true);
    button_ok->setGeometry(70, 166, 75, 25);
    button_close = new QPushButton(QStringLiteral("关闭[F4]"), this);
    button_close->setObjectName("button_close");
    button_close->setGeometry(170, 166, 75, 25);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SetDate(MoveYears(Date(), -1)); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SetDate(MoveYears(Date(), 1)); });
    // addMonths shortens a day the target month lacks: from 31 March a step back gives the last
    // day of February, and a step on from there does not return to the 31st.
    connect(PrevMonthBtn, &QToolButton::clicked, this, [this] { SetDate(Date().addMonths(-1)); });
    connect(NextMonthBtn, &QToolButton::clicked, this, [this] { SetDate(Date().addMonths(1)); });
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TDateForm::refreshTitle);
    // A double click or Enter on a day counts as OK.
    connect(Calendar, &QCalendarWidget::activated, button_ok, &QPushButton::click);
    connect(button_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(button_close, &QPushButton::clicked, this, &QDialog::reject);
    // No date has been set yet, so the title starts on the calendar's default selection, today.
    refreshTitle();
}

QDate TDateForm::Date() const { return Calendar->selectedDate(); }

// Expects a valid date, since the year and month of an invalid one are 0. Selecting the day
// already selected emits no selectionChanged, so the page and the title are also set here
// directly; that brings the right month back into view.
void TDateForm::SetDate(const QDate& date)
{
    Calendar->setSelectedDate(date);
    Calendar->setCurrentPage(date.year(), date.month());
    refreshTitle();
}

// addYears alone would move 29 February only when the target year lacks it. Here 2024-02-29
// becomes the 28th first, so four years on gives 2028-02-28 even though 2028 has a 29th.
QDate TDateForm::MoveYears(const QDate& date, int years)
{
    QDate d = date;
    if (d.month() == 2 && d.day() == 29) d = QDate(d.year(), 2, 28);
    return d.addYears(years);
}

// The label's format is fixed with dashes; the separator setting affects only the text PickDate
// returns.
void TDateForm::refreshTitle() { TitleLabel->setText(Date().toString(QStringLiteral("yyyy-MM-dd"))); }

void TDateForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refreshTitle();
}

// The function keys click the buttons instead of calling accept or reject, so they follow the same
// path as the mouse. Other keys, Escape and Enter among them, keep QDialog's handling.
void TDateForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        button_ok->click();
        return;
    }
    if (event->key() == Qt::Key_F4) {
        button_close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

// The calendar for picking a date. The caller sets the calendar's date, shows the window
// modally and reads the date on the OK result.
class TDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TDateForm(QWidget* parent = nullptr);

    QLabel* TitleLabel;
    QToolButton* SpeedButton1; // a year back
    QToolButton* SpeedButton2; // a year on
    QToolButton* PrevMonthBtn;
    QToolButton* NextMonthBtn;
    QCalendarWidget* Calendar;
    QPushButton* button_ok;
    QPushButton* button_close;

    QDate Date() const;
    void SetDate(const QDate& date);

    // One year on (or back, with a negative count); 29 February first becomes 28 February.
    static QDate MoveYears(const QDate& date, int years);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshTitle();
};

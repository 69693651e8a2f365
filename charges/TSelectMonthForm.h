#pragma once

#include "framework/windows/TZQWindow.h"

class QLabel;
class QPushButton;
class TZQChild;
class TZQComboBox;

// "物业费用年月输入窗口": the charging period, free text. The list suggests the working
// date's month ("2024年03月"), quarter ("2024一季度") and year ("2024年度"); any text that is
// not blank is taken, trimmed. The caller sets the caption, Label1 and the preset text of
// ZQComboBox1, shows it through ExecModal and reads MonthText after OK.
class TSelectMonthForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectMonthForm(QWidget* parent = nullptr);

    QLabel* Label1;
    TZQComboBox* ZQComboBox1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;
    TZQChild* ZQChild;

    // Out, after OK: the period, trimmed.
    QString MonthText;

    void Button_okClick(QObject* Sender);
    void Button_CloseClick(QObject* Sender);

    // The three suggestions for a working date ("yyyy-MM-dd"), in list order.
    static QStringList Suggestions(const QString& workDate);

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;

private:
    bool FormKeyDown(QKeyEvent* event);
};

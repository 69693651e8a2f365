#pragma once

#include "core/TZQQuery.h"
#include "framework/windows/TZQWindow.h"

#include <QList>

class QLabel;
class QPushButton;
class TZQChild;
class TZQNDBGrid;

// "数据选择窗口": the charges due a bill editor offers for a new line. The caller gives
// Query_Select its statement and opens it (OpenWithHooks), shows the picker only when it has
// rows, and after OK takes every row (AllRows), the marked rows (MarkedRows, when more than
// one is marked) or the current one. A single current row that is "未审核" is never
// returned: unverified charges due are not collected.
class TSelectOughtChargeItemForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectOughtChargeItemForm(QWidget* parent = nullptr);
    ~TSelectOughtChargeItemForm() override;

    TZQQuery Query_Select;
    TZQNDBGrid* DBGrid;
    TZQChild* ZQChild;
    QPushButton* Button_OK;     // 确认[F3]
    QPushButton* BitBtn1;       // 全部选择
    QPushButton* Button_Cancel; // 关闭[F12]
    QLabel* Label1;
    QLabel* Label2;

    // Out, after OK.
    bool AllRows = false;
    // The marked rows of the grid, in list order (the current row alone when nothing else
    // is marked).
    QList<int> MarkedRows() const;

    void Button_OKClick(QObject* Sender);
    void BitBtn1Click(QObject* Sender);

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;

private:
    bool FormKeyDown(QKeyEvent* event);
};

#pragma once

#include "core/TZQQuery.h"
#include "framework/windows/TZQAppPopBillForm.h"

#include <QList>

class QLabel;
class TZQDBEdit;

namespace zq {
class Dataset;
}

// "物业收费单据显示窗口": one bill, its header and its lines, read-only. The opener hands the
// room (RoomDataSet, its current ROOM_RECORD_ID) and its list of bills or bill lines
// (ListDataSet, whose current PAY_RECORD_ID names the bill), and the rights; the moving
// buttons walk that list and show the bill of each row. It writes nothing.
class TShowClientPayMoneyDetailForm : public TZQAppPopBillForm {
    Q_OBJECT
public:
    explicit TShowClientPayMoneyDetailForm(QWidget* parent = nullptr);
    ~TShowClientPayMoneyDetailForm() override;

    zq::Dataset* RoomDataSet = nullptr;
    zq::Dataset* ListDataSet = nullptr;

    TZQQuery QyMasterShow; // the bill with its room
    TZQQuery Query;        // its lines
    QLabel* ZQ3DLabel1;    // the room
    // The header's inputs, then the current line's, by column.
    QList<TZQDBEdit*> HeaderInputs;
    QList<TZQDBEdit*> LineInputs;

    // Reads the bill of the list's current row.
    void LoadBill();
    TZQDBEdit* Input(const QString& column) const;

    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;

    // The background of a line (invalid: the grid's own) and its text when highlighted.
    static QColor LineColour(const QString& billStatus, bool chargeDueLine);
    static QColor HighlightedLineText(const QString& billStatus, bool chargeDueLine);

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
};

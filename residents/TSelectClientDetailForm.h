#pragma once

#include "recordcard/TSelectRecordCardForm.h"

class QLabel;

// "<title>录入编辑窗口": the family members of one room, the engine's per-owner list on the
// family descriptor. The room register opens it (window name "SelectClientDetailForm") on
// its current room, steps it from room to room, and hands it its rights and print fields;
// members are added and edited on the family card, deleted with their documents and
// pictures, printed as detail rows under the room. "设置" (F3) is the administrator's.
class TSelectClientDetailForm : public TSelectRecordCardForm {
    Q_OBJECT
public:
    explicit TSelectClientDetailForm(QWidget* parent = nullptr);
    TSelectClientDetailForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind, QWidget* parent);

    // The room register's query, positioned on the room (the engine's RoomDataSet).
    zq::Dataset*& RoomQuery = RoomDataSet;
    // The room register's print fields (room columns, alias "M"), copied in at each print.
    TPrintFieldsArray RoomPrintFields;

    TZQ3DLabel* Label24; // the room line

    void button_editClick(QObject* Sender) override;
    void button_findClick(QObject* Sender);
    void button_OkClick(QObject* Sender) override;
    void Button_PrintClick(QObject* Sender);

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    QString HeaderText() const override;
    TRecordCardColumns BuildColumns(const std::vector<TRecordCardFieldRow>& rows) const override;
};

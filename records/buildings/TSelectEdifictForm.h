#pragma once

#include "framework/windows/TZQAppPopForm.h"
#include "framework/windows/WindowRegistry.h"
#include "recordcard/RecordCardLists.h"

// The building picker "<title>选择窗口": every building of every estate (also one whose
// estate row is gone: its estate name is then empty), in the columns of the building field
// table, read anew at every showing, unverified rows tinted. OK ("确定[F3]") takes the
// current row (a hint on an empty list, and the picker stays open); "关闭[F12]" rejects.
// Nothing is written but the field table's default rows, when the table is empty at the
// picker's creation.
//
// Its opener (the maintenance-works window) creates it once, keeps it for its project
// cards and frees it; the columns follow the field table as it stood at the creation.
// Also registered as the row picker "SelectEdifictForm".
class TSelectEdifictForm : public TZQAppPopForm, public TRowPicker {
    Q_OBJECT
public:
    explicit TSelectEdifictForm(QWidget* parent = nullptr);
    ~TSelectEdifictForm() override;

    TRecordCardColumns Columns;

    // Reads every building again, the first one current.
    void RefreshQuery();

    // TRowPicker: any column of the current row ("ROOM_TYPE_ID", "ROOM_TYPE_NAME",
    // "EDIFICE_RECORD_ID", "EDIFICE_NAME" ...); empty text for a missing column or row.
    QDialog& Window() override { return *this; }
    QString ChosenText(const QString& column) const override;

protected:
    void FormCreate() override;
    void FormShow() override;
    // Every showing reads the buildings again (FormShow runs at the first one only).
    void showEvent(QShowEvent* event) override;

private:
    void BuildFieldDescriptors();
};

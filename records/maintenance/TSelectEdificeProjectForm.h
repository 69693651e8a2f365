#pragma once

#include "recordcard/TSelectRecordCardForm.h"

// "<title>录入编辑窗口", the projects of one building: the engine's per-owner list over the
// manager window's building query (RoomDataSet), newest start first; its walking buttons
// move that query and with it the manager's building grid. The first window of the module
// to open writes the project field table's default rows, sort marks included.
class TSelectEdificeProjectForm : public TSelectRecordCardForm {
    Q_OBJECT
public:
    TSelectEdificeProjectForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind, QWidget* parent = nullptr);

protected:
    void FormCreate() override;
};

#pragma once

#include "recordcard/TEditRecordCardForm.h"

// The family-member card "<title>录入编辑窗口": the engine's 21-slot card on the family
// descriptor, over the members list's query, with the room's line as its header. The list
// opens it through the engine (OpenRecordCard) with the room register's query as the owner
// a new member takes its room from; the card prints nothing and verifies nothing.
class TEditClientDetailForm : public TEditRecordCardForm {
    Q_OBJECT
public:
    explicit TEditClientDetailForm(QWidget* parent = nullptr);
    TEditClientDetailForm(const TRecordCardDescriptor& descriptor, QWidget* parent);

    // The engine's header under its family name: the room line, red and bold.
    TZQ3DLabel* Label24;
    // The name's editor (the engine's key editor).
    TZQDBEdit* ZQDBEdit41;

    // ROOM_ADD + ROOM_ID + " " + CLIENT_NAME of the owner's current row.
    void ShowHeader() override;

protected:
    QString CaptionText() const override;
    QString KeyRequiredText() const override;
};

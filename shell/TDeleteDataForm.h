#pragma once

#include "framework/windows/TZQBaseForm.h"

#include <memory>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class TZQPackTable;
class TZQThread;
class TBackupWindowFlag;

// The deletion of outdated data: the user picks one of five groups of data tables, and
// after a confirmation every table of the group is emptied and the database packed.
// Opened modally by the system menu while no module window is open.
class TDeleteDataForm : public TZQBaseForm {
    Q_OBJECT
public:
    explicit TDeleteDataForm(QWidget* parent = nullptr);
    ~TDeleteDataForm() override;

    // The options, item index 0 to 4; none checked when the window opens.
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioItems = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;
    TZQThread* ZQThread = nullptr;
    TZQPackTable* ZQPackTable = nullptr;

    // The chosen option, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);

    void Button_okClick(QObject* Sender);
    void Button_CloseClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CreateControls();
    // While the window is shown no module window may open: it empties their tables.
    std::unique_ptr<TBackupWindowFlag> backupFlag_;
};

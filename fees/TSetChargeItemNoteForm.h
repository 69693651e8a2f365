#pragma once

#include "fees/MasterSteps.h"
#include "framework/windows/TZQBasePopForm.h"

class QLabel;
class TZQDBMemo;

// "收费项目说明录入编辑窗口": the free-text note of the register's current item, one row of
// ZQ_CHARGE_ITEM_NOTE_TABLE an item. Its first, prior, next and last buttons move the
// register's list and the window follows. The register sets ItemQuery and Rights, shows it
// modally and frees it.
class TSetChargeItemNoteForm : public TZQBasePopForm {
    Q_OBJECT
public:
    explicit TSetChargeItemNoteForm(QWidget* parent = nullptr);

    zq::Dataset* ItemQuery = nullptr; // the register's item list

    QLabel* Label_Title;
    TZQDBMemo* ZQDBMemo1;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    // Reopens the note of the current item.
    void LoadNote();

    void button_editClick(QObject* Sender) override;
    void Step(MasterStep step);

protected:
    void FormShow() override;

private:
    QString itemId() const;
};

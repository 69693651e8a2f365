#pragma once

#include "platform/db/DataLink.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zq {
class Dataset;
}

// Links a window's dataset to its command buttons and inputs: at every state change it
// enables the buttons that fit the state and the user's rights, and recolours and locks
// or unlocks the inputs of the owner window (found among its child widgets). A widget's
// code is its "Tag" property; inputs of a detail dataset carry the code plus 500. Of the
// grids, only those showing its own dataset are switched off while it edits.
//
// Inputs are recognised by their "ZQKind" property when the framework set one ("edit",
// "dbedit", "combobox", "dbcombobox", "memo", "comboedit", "dbcomboedit", "lcomboedit",
// "ldbcomboedit", "lookup", "listbox", "grid"), else by their Qt class. Colours go to the
// palette's base colour and to the properties "ExitColor" and "ColorOnFocus"; the drop
// button of a combo edit is the property "ButtonEnabled".
class TZQDataSource : public zq::DataLink {
public:
    explicit TZQDataSource(QWidget* owner, zq::Dataset* dataset = nullptr);
    ~TZQDataSource() override;

    void SetDataSet(zq::Dataset* dataset);
    zq::Dataset* DataSet() const { return dataset_; }
    QWidget* Owner() const { return owner_; }

    QColor BrowseColor = QColor(0xF8, 0xFC, 0xE2);
    QColor ColorOnFocus = QColor(0, 0, 0);
    QColor EditColor = QColor(0xFF, 0xFF, 0xFF);
    bool ActiveColor = false;

    QPointer<QWidget> ButtonNew, ButtonAdd, ButtonEdit, ButtonPrint, ButtonCheck, ButtonDelete, ButtonCancel,
        ButtonSave, ButtonFind, ButtonPrior, ButtonNext, ButtonFirst, ButtonLast, ButtonOther;
    bool RightAdd = true, RightEdit = true, RightPrint = true, RightCheck = true, RightDelete = true;
    QPointer<QWidget> Button_Add, Button_New, Button_Edit, Button_Delete, Button_Find, Button_Print, Button_Check,
        Button_Save, Button_Cancel, Button_Close, Button_Prior, Button_Next, Button_First, Button_Last;
    QPointer<QWidget> SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5;
    bool IS_MASTER_CHANGE = false;
    bool IS_DETAIL_CHANGE = false;

    // The window's own state-change handler; runs after the component's at every change.
    std::function<void(TZQDataSource*)> OnStateChange;

    // Installs the component's handler once (keeping the window's) and runs it at once.
    void HookStateChange();
    void DoStateChange(TZQDataSource* sender);
    void ApplyRights();
    void SetRightButtons();
    void ApplyStateColours();

    void DataChanged(zq::Dataset& ds, zq::DataChange change, int row) override;

private:
    bool editing() const;

    QPointer<QWidget> owner_;
    zq::Dataset* dataset_ = nullptr;
    bool hooked_ = false;
};

// The "Tag" property of a widget (0 when unset).
int TagOf(const QObject* object);
void SetTag(QObject* object, int tag);

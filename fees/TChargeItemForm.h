#pragma once

#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "framework/windows/WindowRegistry.h"

#include <memory>
#include <vector>

struct TPrintFields;

// What the charge-item register offers a template: its columns, alias "D".
std::vector<TPrintFields> ChargeItemPrintFields();

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TSelectChargeTypeForm;
class TZQNDBGrid;
class TZQTreeView;

// "收费项目资料录入编辑窗口": the charge items of the chosen category subtree beside the
// category tree; adds and edits them on the item card, moves an item to another category,
// opens its pictures, documents and note, prints the list, and gives the current item to
// every room a room search finds, or takes it from them. A module window of the shell.
class TChargeItemForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TChargeItemForm(QWidget* parent = nullptr);
    ~TChargeItemForm() override;

    QFrame* Panel2; // the tree's panel
    TZQTreeView* ZQTreeView1;
    QLabel* Label_Find; // "查找条件："
    TZQNDBGrid* ZQDBGrid1;
    QFrame* Panel4; // the attachment buttons
    QPushButton* Button_Picture;
    QPushButton* Button_File;
    QPushButton* Button_Note;
    // The room search of the batch command ("物业资料查找窗口").
    TFindFormDialog RoomFind;

    // The category picker the card and the move share, made when first needed.
    TSelectChargeTypeForm& ChargeTypePicker();
    QString SelectedCode() const { return code_; }

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    // "移动": the current item to another category.
    void button_checkClick(QObject* Sender) override;
    void button_printClick(QObject* Sender);
    // "批处理": the current item given to, or taken from, the rooms a search finds.
    void Button_OtherClick(QObject* Sender);
    void ZQDBGrid1DblClick();
    void Button_PictureClick();
    void Button_FileClick();
    void Button_NoteClick();
    void ZQTreeView1Change(QTreeWidgetItem* node);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void CreateControls();
    void openCard(bool add, bool edit);
    // The picture or document list of the current item.
    void openAttachments(bool pictures);
    // The room columns the batch command searches by, from the room field set-up.
    void SetUpRoomFind();
    void refreshList();
    // Refused with "没有收费项目记录" + `what` on an empty list.
    bool refuseEmpty(const QString& what);

    QTreeWidgetItem* node_ = nullptr;
    QString code_;
    QString name_;
    QString shownCode_;
    TSelectChargeTypeForm* typePicker_ = nullptr;
    std::unique_ptr<TTreePicker> regionPicker_;
};

#pragma once

#include "framework/windows/TZQWindow.h"
#include "framework/windows/WindowRegistry.h"

#include <QString>

class QFrame;
class QPushButton;
class QTreeWidgetItem;
class TZQTreeView;

// The four tree pickers of the region tree. Each shows the tree from the root "物业项目"
// and hands back the chosen node; they differ in how deep the tree opens and which node
// they accept. The caller creates one (windows that pick repeatedly keep it), shows it
// through ExecModal and reads RoomTypeId and RoomTypeName after OK. "确定" (also Esc and a
// double click on the tree) refuses a node it does not accept with a hint and stays open;
// "关闭" closes with Cancel. Nothing is written to the database.
class TRegionPickerForm : public TZQWindow, public TTreePicker {
    Q_OBJECT
public:
    TZQTreeView* ZQTreeView1;
    QFrame* Panel1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // The selected node: "G001" and "物业项目" when the window is created, empty when the
    // selection becomes empty.
    QString RoomTypeId;
    QString RoomTypeName;

    void Button_okClick();
    void Button_CloseClick();

    // TTreePicker
    QDialog& Window() override { return *this; }
    QString SelectedCode() const override { return RoomTypeId; }
    QString SelectedName() const override { return RoomTypeName; }
    int SelectedLevel() const override;

protected:
    TRegionPickerForm(QWidget* parent, const QString& objectName, const QString& caption, QSize size);

    void FormCreate() override;
    void keyPressEvent(QKeyEvent* event) override;
    // Whether the children of a node of that level are listed.
    virtual bool MayList(int level) const = 0;
    // The check of "确定": false after the hint of a refusal.
    virtual bool Acceptable(QTreeWidgetItem* node);
    // Builds the tree afresh and selects the root.
    void BuildRegionTree();

private:
    void nodeChanged(QTreeWidgetItem* node);
};

// "物业项目选择窗口": any node, the root included. The tree is built when the window is
// shown, unless the user has opened it already; the room register clears it after every
// change of the region tree so that the next showing reads it anew.
class TSelectRoomTypeForm : public TRegionPickerForm {
    Q_OBJECT
public:
    explicit TSelectRoomTypeForm(QWidget* parent = nullptr);
    // Forgets the tree when it has been built.
    void ClearRoomTypeTree();

protected:
    void showEvent(QShowEvent* event) override;
    bool MayList(int level) const override;
    bool Acceptable(QTreeWidgetItem* node) override;
};

// "物业项目选择窗口": a node below the root.
class TSelectRegionForm : public TRegionPickerForm {
    Q_OBJECT
public:
    explicit TSelectRegionForm(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    bool MayList(int level) const override;
};

// "物业项目选择窗口": an estate; the estates cannot be opened.
class TSelectRegionRootForm : public TRegionPickerForm {
    Q_OBJECT
public:
    explicit TSelectRegionRootForm(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    bool MayList(int level) const override;
};

// "物业复制选择窗口": the node whose subtree the batch copy copies, at least one level below
// the level CopyMode (1 to 3) of the node the copy goes under: the tree opens down to level
// CopyMode + 1. Set CopyMode before showing; TargetLevel is the chosen node's level after OK.
class TSelectCopyRegionForm : public TRegionPickerForm {
    Q_OBJECT
public:
    explicit TSelectCopyRegionForm(QWidget* parent = nullptr);
    int CopyMode = 1;
    int TargetLevel = 0;

protected:
    void FormCreate() override;
    bool MayList(int level) const override;
    bool Acceptable(QTreeWidgetItem* node) override;
};

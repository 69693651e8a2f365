#pragma once

#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "recordcard/RecordCardDescriptor.h"
#include "recordcard/RecordCardLists.h"

#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QTreeWidgetItem;
class TZQNDBGrid;
class TZQTreeView;

// What the register and the statistics window of a record-card module share: the estate
// tree on the left (ZQ_ROOM_TYPE_TABLE under "G001" shown as "物业项目"; the estates alone
// for records of an estate or a building, none for records without an owner), the grid of the
// query on the right under the line of the find condition, the find dialog shown at once
// when the window opens, and the sort asked of the user for each new search. A module
// window: created by the main window's command, freed when closed. The descriptor must
// outlive it.
class TRecordCardTreeForm : public TZQDForm {
    Q_OBJECT
public:
    TRecordCardTreeForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind, QWidget* parent = nullptr);
    ~TRecordCardTreeForm() override;

    const TRecordCardDescriptor& Descriptor() const { return d_; }

    TZQTreeView* TreeView1;
    QToolButton* button_Room = nullptr; // the read-only room card of the current row
    QLabel* Label_Find; // "查找条件：" + the find dialog's condition text
    TZQNDBGrid* DBGrid1;
    // The strip under the grid (shown once it holds a button) and its centred buttons.
    QFrame* Panel6;
    QFrame* Panel3;
    TFindFormDialog FindFormDialog1;
    TZQQuery QyFieldName; // the field table in slot order
    TRecordCardColumns Columns;

    // The find condition ("(" + the dialog's conditions + ")", empty for all records), the
    // selected node ("G001": the root) and the node the result was built for, and the
    // chosen order text (empty: ask again).
    QString FindCondition;
    QString NodeCode = QStringLiteral("G001");
    QString NodeName;
    QString LastNodeCode;
    QString OrderText;
    bool Numbering = false;
    // The node condition of the result shown (empty for the whole tree).
    QString NodeCondition;

    // Builds the statement from the find condition, the node and the order, and reopens;
    // nothing when the query is open on the node already.
    void RefreshQuery();
    void ApplyFieldVisibility();
    void BuildFieldDescriptors();
    // The tree's selected node below the root, or null.
    QTreeWidgetItem* SelectedNode() const;
    int NodeLevel(const QTreeWidgetItem* node) const;

    void button_findClick(QObject* Sender);
    void button_RoomClick(QObject* Sender);
    void TreeView1Change(QTreeWidgetItem* node);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    // The caption: title + "管理窗口" or title + "统计窗口".
    virtual QString CaptionText() const = 0;
    virtual QString DefaultOrder() const = 0;
    // Adds a tool button before the tool bar's end.
    QToolButton* AddToolButton(const char* name, const QString& caption);
    // Adds a button to the strip under the grid.
    QToolButton* AddBarButton(const char* name, const QString& caption);
    // Adds the room card's button "相关物业资料" there.
    void AddRoomButton();
    // The find dialog at the opening; false when cancelled (nothing is shown then).
    bool RunFind(bool opening);
    // --- what a window of its own on the tree changes (the family query)
    // The find dialog opens with the window (true); false: every record of the node at once.
    virtual bool OpeningFind() const;
    // The node condition while the root is selected; empty: the whole tree
    // (WholeTreeCondition limits it to those allowed).
    virtual QString RootCondition() const;
    // The statement of the result: RecordSelect on the find condition, the node condition
    // and the order (its dates empty last).
    virtual QString Statement() const;
    // The root's caption: the office's estate caption, "物业项目" without one.
    virtual QString TreeRootCaption() const;
    // The grid's, the find's, the sort's and the print's columns over the field table's rows
    // (BuildRecordCardColumns by default); a module with rules of its own writes them here.
    virtual TRecordCardColumns BuildColumns(const std::vector<TRecordCardFieldRow>& rows) const;

    const TRecordCardDescriptor& d_;
    const TRecordListKind kind_;
};


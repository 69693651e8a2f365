#pragma once

#include "framework/windows/TZQAppPopForm.h"
#include "recordcard/RecordCardDescriptor.h"
#include "recordcard/RecordCardLists.h"

#include <QString>

class TZQ3DLabel;

// The records of one owner: the per-owner list "<title>录入编辑窗口" that the room register
// opens for its current room ("Select<stem>Form"; a building-owned module's for its
// building), or the list a statistics row opens
// under the statistics window's filter ("SelectShow<stem>Form"). Records are added and
// edited on the record card with the room fixed; first, prior, next and last step through
// the opener's rooms and rebuild the list for each.
//
// The opener creates it, sets RoomDataSet (its list of rooms positioned on the room; it
// must outlive the window and the window moves it), Rights and, for the statistics list,
// the two conditions; shows it through ExecModal and frees it. The list of a statistics
// row neither adds, edits nor deletes, and its card only shows.
class TSelectRecordCardForm : public TZQAppPopForm {
    Q_OBJECT
public:
    TSelectRecordCardForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind, QWidget* parent = nullptr);
    ~TSelectRecordCardForm() override;

    const TRecordCardDescriptor& Descriptor() const { return d_; }

    // --- the opener's
    zq::Dataset* RoomDataSet = nullptr;
    QString FindCondition; // the statistics list's
    QString NodeCondition;
    // The owner's print fields, for a module whose list prints its owner as the master
    // (OwnerListPrintMaster).
    TPrintFieldsArray OwnerPrintFields;

    TZQ3DLabel* Label_Room; // ROOM_ADD + ROOM_ID of the room
    QPushButton* button_check;
    QPushButton* Button_Set;
    QPushButton* button_File;
    QPushButton* button_Picture;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;
    TZQQuery QyFieldName;
    TRecordCardColumns Columns;
    bool Numbering = false;
    // The order chosen at the first opening ("排序方式选择"), kept for the window's life.
    QString OrderText;

    // The owner's record id (its link column) as the list was built for it.
    QString RoomRecordId() const;
    void RefreshQuery();
    void BuildFieldDescriptors();

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void DBGridDblClick(QObject* Sender) override;
    void button_checkClick(QObject* Sender);
    void Button_PrintClick(QObject* Sender);
    void Button_SetClick(QObject* Sender);
    void button_FileClick(QObject* Sender);
    void button_PictureClick(QObject* Sender);
    void button1_firstClick(QObject* Sender);
    void button1_priorClick(QObject* Sender);
    void button1_nextClick(QObject* Sender);
    void button1_lastClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    virtual QString CaptionText() const;
    // The line over the grid: OwnerListHeading of the owner's row.
    virtual QString HeaderText() const;
    // The grid's, the find's, the sort's and the print's columns over the field table's rows
    // (BuildRecordCardColumns by default); a module with rules of its own writes them here.
    virtual TRecordCardColumns BuildColumns(const std::vector<TRecordCardFieldRow>& rows) const;
    // The rights the document and picture lists get: the list's, or from a statistics row
    // the user's for the module's register program.
    TUserRights AttachmentRights();

private:
    void openCard(bool add, bool edit);
    void showRoom(int width);
    void roomMoved(int width);

    const TRecordCardDescriptor& d_;
    const TRecordListKind kind_;
};

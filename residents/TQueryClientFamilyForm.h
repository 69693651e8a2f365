#pragma once

#include "recordcard/TRecordCardTreeForm.h"

class QFrame;
class QPushButton;

// "<title>查询窗口" (window name "QueryClientFamilyForm", menu command N73): the family
// members of the rooms under the selected node of the region tree, each with its room's
// address line, narrowed by the find dialog's conditions. It only reads: under the grid,
// the read-only card of the current member's room, its pictures and its documents; the
// print button opens the template catalogue. At the root an administrator or a holder of
// CURRENCY_RIGHT sees every member, any other user none.
class TQueryClientFamilyForm : public TRecordCardTreeForm {
    Q_OBJECT
public:
    explicit TQueryClientFamilyForm(QWidget* parent = nullptr);
    ~TQueryClientFamilyForm() override;

    QFrame* Panel6;
    QFrame* Panel3;
    QPushButton* SpeedButton1; // "相关物业资料"
    QPushButton* SpeedButton3; // "相关图片资料"
    QPushButton* SpeedButton2; // "相关电子文档资料"

    void button_printClick(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);

protected:
    void FormCreate() override;
    QString CaptionText() const override;
    QString DefaultOrder() const override;
    QString Statement() const override;
    bool OpeningFind() const override { return false; }
    QString RootCondition() const override;
    QString TreeRootCaption() const override { return QStringLiteral("物业名称"); }
    TRecordCardColumns BuildColumns(const std::vector<TRecordCardFieldRow>& rows) const override;

private:
    // "没有" + title + "记录" on an empty list; else the viewer, modal, with the button off.
    template <class Viewer>
    void showViewer(QPushButton* button);

    QString statusValues_;
};

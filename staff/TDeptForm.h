#pragma once

#include "framework/windows/TZQDForm.h"
#include "platform/db/Dataset.h"
#include "platform/print/BandedReport.h"

#include <QStringList>

#include <vector>

class QFrame;
class QLabel;
class QStackedWidget;
class QTreeWidgetItem;
class TZQDBEdit;
class TZQTreeView;

// "公司部门资料录入编辑窗口": the company row (root "G001") and its departments, at most four
// levels below it, in SYS_COMPANY_TABLE. The tree on the left is read as it is expanded;
// the card on the right shows the selected node's row, the company card for the root and
// the department card for a department. The window's query always holds exactly that row.
// A department is deleted only without sub-departments and without employees, both
// counted in the tables at the moment of the delete. Printing lists the selected node's
// subtree, 35 rows a page.
class TDeptForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TDeptForm(QWidget* parent = nullptr);
    ~TDeptForm() override;

    QFrame* PanelTree;
    TZQTreeView* ZQTreeView;
    QFrame* PanelRight;
    QStackedWidget* Cards;
    QWidget* CompanyCard;
    QWidget* DeptCard;
    QLabel* LabelCompany; // "公司资料"
    QLabel* LabelDept;    // "部门资料"
    TZQDBEdit* ZQDBEditCompanyName;
    TZQDBEdit* ZQDBEditPostcode;
    TZQDBEdit* ZQDBEditFax;
    TZQDBEdit* ZQDBEditPhone;
    TZQDBEdit* ZQDBEditAddress;
    TZQDBEdit* ZQDBEditEmail;
    TZQDBEdit* ZQDBEditBank;
    TZQDBEdit* ZQDBEditAccount;
    TZQDBEdit* ZQDBEditCompanyNote;
    TZQDBEdit* ZQDBEditOrder;
    TZQDBEdit* ZQDBEditDeptName;
    TZQDBEdit* ZQDBEditDeptPhone;
    TZQDBEdit* ZQDBEditDeptNote;
    QFrame* PanelAudit;
    TZQDBEdit* ZQDBEditEditName;
    TZQDBEdit* ZQDBEditEditDate;
    TZQDBEdit* ZQDBEditCreateName;
    TZQDBEdit* ZQDBEditCreateDate;

    // The rows of the last print (name, telephone, note), never written to the table;
    // the preview's export reads them.
    zq::Dataset PrintList;
    zq::BandedReport RepDept;      // names with outline numbers
    zq::BandedReport RepDeptOrder; // a running number before each name

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_printClick(QObject* Sender);
    void RepDeptPreview();
    void RepDeptOrderPreview();

    void ZQTreeViewExpanding(QTreeWidgetItem* node);
    void ZQTreeViewChange(QTreeWidgetItem* node);
    void ZQTreeViewClick();
    void DSStateChange();
    void QueryAfterInsert();
    void QueryAfterEdit();

    // The spaces that align names after outline numbers of `digits` digits (the digits of
    // the number of siblings): number `i` of them.
    static QString NumberPad(int digits, int i);

    const QString& CurrentCodeText() const { return CurrentCode; }
    QTreeWidgetItem* CurrentNodeItem() const { return CurrentNode; }

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void CreateControls();
    void LoadNodeRecord();
    void AppendPrintRows(const QString& prefix, bool numbering, const QString& firstName, const QString& parentCode,
                         const QString& firstNote, const QString& firstPhone);
    void appendPrintRow(const QString& name, const QString& phone, const QString& note);
    void showCard();
    // The refusals of a delete that the tables decide: sub-departments, then employees.
    bool refuseDelete(const QString& code);
    void preview(zq::BandedReport& report, bool serial);
    void setNumberingRules(const QString& prefix, const QString& parent);

    QString CurrentCode = QStringLiteral("G001");
    QTreeWidgetItem* CurrentNode = nullptr;
    bool EditingCompany = false;

    TFieldsDataArray fields_;
    TCheckDataArray checks_;
    TInsertDataArray inserts_;
    TEditDataArray edits_;
    std::vector<QStringList> printRows_;
};

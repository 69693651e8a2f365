#pragma once

#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/print/TZQExcel.h"
#include "framework/windows/TZQChild.h"
#include "framework/windows/TZQWindow.h"
#include "platform/db/UpdateSql.h"
#include "reports/TPrintFields.h"
#include "reports/TReportRunTime.h"

#include <QStringList>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class TCreportForm;

// "打印报表选择窗口": the templates a register has catalogued under its key, printed or
// previewed with the register's data through the window's own report engine, deleted
// from the catalogue, and the register's data exported to a workbook. The caller creates
// it, sets the public fields, shows it through ExecModal and frees it.
class TSelectPrintTableForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectPrintTableForm(QWidget* parent = nullptr);
    ~TSelectPrintTableForm() override;

    // --- the caller's
    QString PrintIndex;      // the key; required
    QString PrintTypeFilter; // only rows of this PRINT_TYPE
    int NewTemplateKind = 0; // 1 "M", 2 "MD"
    QString MasterCaption;
    QString DetailCaption;
    TPrintFieldList MasterFields;
    TPrintFieldList DetailFields;
    // "alias,Form.Component" statements of the engine's script, as "M,RoomForm.Query".
    QString DataSetStatement1;
    QString DataSetStatement2;
    QString TemplateTable = QStringLiteral("SYS_PRINT_DATA_TABLE"); // used without a folder
    QString TemplateFolder;                                         // files, when set
    QString ChosenPrintId;                                          // out
    QString CompanyName; // "单位名称"; empty: the current company's name
    QString ExtraVarName;
    QString ExtraVarValue;
    TExcelFieldArray ExcelColumns;
    TExcelFieldArray ExcelTitleLines;
    TExcelFieldArray ExcelFooters;
    bool ExcelSerial = false;
    bool ChooseOnly = false; // print only records the choice and closes with OK
    zq::Dataset* SourceDataSet = nullptr;
    QString StatusField;
    QString StatusValue;
    zq::Dataset* StatusDataSet = nullptr;
    bool SingleTemplate = false;
    bool FitPage = false;

    // --- components
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioItems;
    QCheckBox* CheckBox1;
    QPushButton* button_Add;
    QPushButton* button_Edit;
    QPushButton* Button_Delete;
    QPushButton* Button_Pre;
    QPushButton* Button_Print;
    QPushButton* Button_Excel;
    QPushButton* Button_Close;
    TZQChild* ZQChild;
    TZQQuery Query; // the catalogue rows of the key
    TZQDataSource DS;
    zq::UpdateSql UpdateSQL1;
    TReportRunTime ReportRunTime1;
    TZQExcel ZQExcel;

    // The names listed (at most 8) and the entry selected (-1: none).
    QStringList TemplateNames() const;
    int ItemIndex() const;
    void SetItemIndex(int index);

    void FillTemplateList();
    // Puts the catalogue query on the row of list entry `entry` (its own PRINT_ID).
    bool LocateTemplate(int entry);
    bool LoadTemplate(bool forEdit);

    // The designer on a new template of the kind NewTemplateKind (or the one the user picks
    // when both captions are set), or on the selected template; the list is read again
    // afterwards.
    void button_AddClick(QObject* Sender);
    void button_EditClick(QObject* Sender);
    void Button_PrintClick(QObject* Sender);
    void Button_PreClick(QObject* Sender);
    void Button_DeleteClick(QObject* Sender);
    void Button_ExcelClick(QObject* Sender);
    void Button_CloseClick(QObject* Sender);
    void CheckBox1Click(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow();
    bool FormKeyDown(QKeyEvent* event);
    void showEvent(QShowEvent* event) override;

private:
    struct Checks {
        QString noRow, noSelection, notFound;
    };
    // The checks print and preview share; false after the refusal's hint.
    bool CommonChecks(const Checks& texts);
    bool StatusAllows();
    void RunReport(bool preview);
    // Lists the catalogue rows of the key.
    void OpenCatalogue();
    // A designer with what this window knows, for master ("M") or master-detail templates.
    std::unique_ptr<TCreportForm> MakeDesigner(bool master);

    QStringList entryIds_; // PRINT_ID of each list entry
};

#pragma once

#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "platform/db/UpdateSql.h"
#include "recordcard/RecordCardLists.h"

#include <QString>

#include <memory>

class QLabel;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeWidgetItem;
class TSelectEdifictForm;
class TSelectRegionRootForm;
class TZQ3DLabel;
class TZQNDBGrid;
class TZQTreeView;

// "<title>管理窗口", the maintenance-works manager: the estate tree on the left and, in one
// place beside it, either the buildings under the selected node (DBGrid1 on Query) or the
// projects of those buildings (DBGrid2 on QyProject), chosen by two radio buttons; the tool
// bar's commands act on the grid shown. It is the only way to the building windows
// (records/buildings/EdificeHost.h) and opens the project card, the project set-up window,
// the documents of a project and the list of one building's projects. A module window:
// created by the main window's command, freed when closed.
class TRoomProjectForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TRoomProjectForm(QWidget* parent = nullptr);
    ~TRoomProjectForm() override;

    TZQTreeView* ZQTreeView;
    TZQ3DLabel* ZQ3DLabel1; // "查找条件：" + the condition text of the grid refreshed last
    QStackedWidget* Views;
    QWidget* PanelClient;  // the buildings
    QWidget* PanelProject; // the projects
    TZQNDBGrid* DBGrid1;
    TZQNDBGrid* DBGrid2;
    QToolButton* SpeedButton4; // "相关电子文档资料" of the building
    QToolButton* SpeedButton2; // "相关电子图片资料"
    QToolButton* SpeedButton3; // "相关维修工程资料": the building's projects
    QToolButton* SpeedButton1; // "相关电子文档资料" of the project
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;

    TZQQuery QyProject;
    TZQDataSource DSProject;
    zq::UpdateSql UpProject;
    TZQQuery QyFieldName;        // SYS_EDIFICE_FIELD_TABLE
    TZQQuery QyFieldNameProject; // SYS_EDIFICE_PROJECT_FIELD_TABLE
    TFindFormDialog FindFormDialog;

    TRecordCardColumns EdificeColumns;
    TRecordCardColumns ProjectColumns;
    // The selected node ("G001" while the root or nothing is selected) and its name.
    QString NodeId = QStringLiteral("G001");
    QString NodeName;
    // Each grid's find condition ("(" + the dialog's conditions + ")", empty for all
    // records), its text, and its order (empty: asked again at the next refresh).
    QString EdificeCondition, EdificeConditionText, EdificeOrderBy;
    QString ProjectCondition, ProjectConditionText, ProjectOrderBy;
    // True from the creation until the first refresh: a change of the tree's selection
    // reads nothing meanwhile.
    bool RefreshSuspended = true;

    bool ProjectsShown() const;
    // Rebuild and reopen the grid's query when its radio button is checked.
    void RefreshEdificeQuery();
    void RefreshProjectQuery();
    // The column rules of a grid from its field table, handed to its query, grid and the
    // find dialog (when it holds that grid's).
    void BuildEdificeFieldDescriptors();
    void BuildProjectFieldDescriptors();

    void RadioButton1Click();
    void RadioButton2Click();
    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_checkClick(QObject* Sender) override;
    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    void Button_OtherClick(QObject* Sender);
    void DBGrid1DblClick();
    void DBGrid2DblClick();
    void SpeedButton4Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void ZQTreeViewChange(QTreeWidgetItem* node);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    // Add, edit and the double clicks need an estate in the tree and a node selected.
    bool treeGuard() const;
    void openEdificeCard(bool add);
    void openProjectCard(bool add);
    // A building that has projects stays ("有该…的…资料，该…不能删除").
    void refuseBuildingWithProjects(zq::Dataset& ds);
    QString nodeCondition(const QString& alias) const;
    int nodeLevel() const;
    void captionRadioButtons();
    TZQQuery& shownQuery();

    bool findHoldsProjects_ = false;
    std::unique_ptr<TSelectRegionRootForm> estatePicker_;
    std::unique_ptr<TSelectEdifictForm> buildingPicker_;
};

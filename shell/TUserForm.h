#pragma once

#include "framework/find/TFindSimpleFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "platform/db/Database.h"
#include "platform/print/BandedReport.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class TZQDBComboBox;
class TZQDBEdit;
class TZQNDBGrid;
class TZQPageControl;

// The setting that holds the stored form (salted hash) of the password new users get.
inline const QString InitialPasswordSetting = QStringLiteral("新用户初始口令");

// The per-user tables from which the users window, when it closes, removes the rows of
// users that no longer exist, in that order.
const QStringList& UserFormPerUserTables();

// The users window: the users register and, on its second page, the rights of a user in
// one program. Opened by administrators only. The users query never holds USE_PASSWORD
// (after a find neither): a new user's row gets the stored form of the initial password
// as it is written, and the printed list and its export, which read the users query,
// never see it.
class TUserForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TUserForm(QWidget* parent = nullptr);
    ~TUserForm() override;

    // Refuses a change of page while a user row is being typed in.
    TZQPageControl* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "用户列表"
    QWidget* TabSheet2 = nullptr; // "用户权限"
    TZQDBEdit* EditUseId = nullptr;
    TZQDBEdit* EditUseName = nullptr;
    TZQDBComboBox* ComboStopRight = nullptr;
    TZQDBEdit* EditNote = nullptr;
    TZQNDBGrid* DBGrid1 = nullptr;
    QPushButton* ButtonInitialPassword = nullptr;

    QListWidget* ZQDBListBoxUser = nullptr;
    QComboBox* ZQDBComboBoxCompose = nullptr;
    QListWidget* ZQDBListBoxProgram = nullptr;
    QWidget* PanelRights = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CB1 = nullptr; // 编辑, ADD_RIGHT
    QCheckBox* CB2 = nullptr; // 浏览, BROWSE_RIGHT
    QCheckBox* CB3 = nullptr; // 打印, PRINT_RIGHT
    QCheckBox* CB4 = nullptr; // 审核, VERIFY_RIGHT
    QCheckBox* CB5 = nullptr; // 收款, EDIT_RIGHT
    QPushButton* SpeedButton3 = nullptr; // 全选
    QPushButton* SpeedButton4 = nullptr; // 反选

    TFindSimpleFormDialog FindSimpleFormDialog1;
    // The printed list of the users, A4 portrait.
    zq::BandedReport RepUser;

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    // Opens the preview of the prepared list, with its export to a workbook.
    void RepUserPreview();

    void PageControl1Change();
    void DSStateChange();
    void ZQDBComboBoxComposeClick();
    void ZQDBListBoxUserClick();
    void ZQDBListBoxProgramClick();
    void CheckSelect();
    void checked_enabled();
    void checked_cancel();
    // The click rule of a box (1 to 5), run after its state changed.
    void CBClick(int box);
    void SpeedButton3Click();
    void SpeedButton4Click();
    // Asks for the initial password of new users and stores its hashed form.
    void ButtonInitialPasswordClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void CreateControls();
    void QueryBeforePost(zq::Dataset& ds);
    void FillUserList();
    QString currentUserId() const;
    QString currentGroupId() const;
    QString currentProgramId() const;
    QCheckBox* box(int n) const;
    bool writeRight(int box, bool on);

    zq::ResultRows programs_;
    QString userNumber_, groupNumber_, programNumber_;
    bool loaded_ = false;
    bool updating_ = false;
    bool userClicked_ = false;
    bool programClicked_ = false;
    zq::DatasetEvent baseBeforePost_;
};

/*
 * Empties one chosen group of data tables from a modal window. The index of a row in Options is
 * the one key of the form: it is the radio button's id, the value of ItemIndex(), the row of the
 * question asked and the option handed to DeleteOutdatedData. Button_okClick then goes through
 * deletion, attachment folder and packing in that order, with ZQThread started before and stopped
 * after them. From showing to hiding the form holds a TBackupWindowFlag.
 */
#include "shell/TDeleteDataForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/ShellFiles.h"
#include "framework/windows/TZQThread.h"
#include "platform/db/Database.h"
#include "shell/OutdatedData.h"
#include "shell/TDM.h"
#include "shell/TZQMain.h"
#include "shell/TZQPackTable.h"

#include <QButtonGroup>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Both texts are UTF-8 bytes and have to go through QString::fromUtf8 before they are shown.
struct Option {
    const char* item;
    const char* question;
};

// Item texts and questions, by item index.
const Option Options[] = {
    {"删除全部物业和物业收费资料", "是否删除全部物业和物业收费资料"},
    {"删除全部物业收费资料", "是否删除全部物业收费资料"},
    {"删除全部日常管理资料", "是否删除全部日常管理资料"},
    {"删除全部员工资料", "是否删除全部员工资料"},
    {"删除全部数据资料", "是否删除全部数据库资料"},
};

// Index of the last row of Options, the one that covers all data; it has to move along when rows
// are inserted or reordered.
constexpr int AttachmentOption = 4;

} // namespace

TDeleteDataForm::TDeleteDataForm(QWidget* parent) : TZQBaseForm(parent)
{
    setObjectName(QStringLiteral("DeleteDataForm"));
    setWindowTitle(QStringLiteral("数据删除选择窗口"));
    setFixedSize(368, 201);
    ComposeName = QStringLiteral("系统管理");
    ProgramName = QStringLiteral("过时数据删除");
    CreateControls();
}

// Kept out of the header, where TBackupWindowFlag is an incomplete type that unique_ptr could not
// delete.
TDeleteDataForm::~TDeleteDataForm() = default;

void TDeleteDataForm::CreateControls()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, 368, 201);

    RadioGroup1 = new QGroupBox(panel);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(14, 4, 340, 109);
    auto* column = new QVBoxLayout(RadioGroup1);
    column->setContentsMargins(10, 4, 10, 4);
    RadioItems = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(Options)); ++i) {
        auto* item = new QRadioButton(QString::fromUtf8(Options[i].item), RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        // The explicit id ties the button to its row; without it QButtonGroup would hand out
        // negative ids of its own.
        RadioItems->addButton(item, i);
        column->addWidget(item);
    }

    Button_ok = new QPushButton(QStringLiteral("确定"), panel);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(106, 150, 75, 25);
    Button_ok->setAutoDefault(false);
    Button_Close = new QPushButton(QStringLiteral("关闭"), panel);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(186, 150, 75, 25);
    Button_Close->setAutoDefault(false);

    ZQThread = new TZQThread(this);
    ZQThread->setObjectName(QStringLiteral("ZQThread"));
    ZQThread->Kind = crDelete;
    ZQPackTable = new TZQPackTable(this);
    ZQPackTable->setObjectName(QStringLiteral("ZQPackTable"));

    BindClick(Button_ok, [this](QObject* s) { Button_okClick(s); });
    BindClick(Button_Close, [this](QObject* s) { Button_CloseClick(s); });
}

int TDeleteDataForm::ItemIndex() const { return RadioItems->checkedId(); }

void TDeleteDataForm::SetItemIndex(int index)
{
    // An index without a button, such as -1 or 5, is ignored and leaves the present choice as it
    // was; this cannot clear a choice.
    if (QAbstractButton* item = RadioItems->button(index)) item->setChecked(true);
}

void TDeleteDataForm::FormCreate()
{
    TZQBaseForm::FormCreate();
    // Button_okClick dereferences this pointer, so it must be set before the first click.
    // MainDatabase() opens the connection if needed and throws when that fails.
    ZQPackTable->DataBase = &DM->MainDatabase();
}

void TDeleteDataForm::FormShow()
{
    // Taken before the rest of the showing, so the flag already stands while the rights are loaded
    // and the datasets closed.
    backupFlag_ = std::make_unique<TBackupWindowFlag>(TZQMain::ApplicationShell());
    TZQBaseForm::FormShow();
    Rights = ZQChild->LoadUserRights(ComposeName, ProgramName, CurrentUserId);
    DM->MainDatabase().CloseDatasets(true);
}

void TDeleteDataForm::hideEvent(QHideEvent* event)
{
    backupFlag_.reset();
    TZQBaseForm::hideEvent(event);
}

bool TDeleteDataForm::FormKeyDown(QKeyEvent* event)
{
    // "确定" is the window's cancel button: Esc presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ClickIfUsable(Button_ok);
        return true;
    }
    return TZQBaseForm::FormKeyDown(event);
}

void TDeleteDataForm::Button_okClick(QObject*)
{
    const int option = ItemIndex();
    // With nothing checked the id is -1, which must not reach Options as an index.
    if (option < 0) {
        ShowHintBoxFor(nullptr, QStringLiteral("必须选择一个删除选项"));
        return;
    }
    ZQThread->Caption = QStringLiteral("正在删除数据.....");
    // A refusal leaves before Start(), so there is no progress window to take down.
    if (!AskYesNo(QString::fromUtf8(Options[option].question))) return;
    try {
        ZQThread->Start();
        const TOutdatedDataResult result = DeleteOutdatedData(*ZQPackTable->DataBase, option);
        // The attachment files go only once their rows are gone for good, and never a
        // folder outside the program folder: without a database folder there is none.
        if (option == AttachmentOption && !DataRootFolder.isEmpty() && !DatabaseFolder.isEmpty())
            DeleteFolder(QDir(DataRootFolder).filePath(QStringLiteral("DataFile")));
        ZQPackTable->PackAll();
        ZQThread->Stop();
        ShowHintBoxFor(nullptr, OutdatedDataMessage(result));
    } catch (...) {
        // Reached from any step after the confirmation. The progress window goes before the error
        // box appears; steps already finished are not undone here, so when PackAll() throws, the
        // deletion before it stands.
        ZQThread->Stop();
        ShowErrorBoxFor(nullptr, QStringLiteral("数据删除过程发生错误"));
    }
}

void TDeleteDataForm::Button_CloseClick(QObject*) { reject(); }

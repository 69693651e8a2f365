/*
 * Edits a module's title and stores it, and maps each module to the string that holds its title.
 * The opener fills the string returned by Selector for the module concerned before showing the
 * window; a string that is not empty marks its module as the one to edit. showEvent copies the
 * first such string into the edit, and the save button hands the trimmed text to writeTitle for
 * each marked module. writeTitle stores it as a parameter or in the program rows and, once that
 * has succeeded, updates the string behind ModuleTitle.
 */
#include "recordcard/TSetTitleNameForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/ProgramTitles.h"
#include "core/Settings.h"
#include "core/TreeCodes.h"
#include "framework/inputs/TZQEdit.h"
#include "recordcard/Cp936Limit.h"

#include <QFrame>
#include <QPushButton>
#include <QShowEvent>

#include <vector>

namespace {

const QString ProgramGroup = QStringLiteral("3");

// The program rows of group 3 that carry a module's title.
std::vector<TProgramTitleRow> programRows(TTitleSelector selector)
{
    // Builds {group, program, suffix} rows: Repair gives programs 1 and 3 of the group, with the
    // suffixes 管理 and 统计. The suffixes are decoded as UTF-8 because they are not Latin-1 text.
    auto rows = [](std::initializer_list<std::pair<const char*, const char*>> list) {
        std::vector<TProgramTitleRow> out;
        for (const auto& [program, suffix] : list)
            out.push_back({ProgramGroup, QString::fromLatin1(program), QString::fromUtf8(suffix)});
        return out;
    };
    switch (selector) {
    case TTitleSelector::Repair: return rows({{"1", "管理"}, {"3", "统计"}});
    case TTitleSelector::Complaint: return rows({{"2", "管理"}, {"4", "统计"}});
    case TTitleSelector::Security: return rows({{"5", "管理"}});
    case TTitleSelector::Parking: return rows({{"6", "管理"}});
    case TTitleSelector::Maintenance: return rows({{"7", "管理"}});
    // Edifice has no program rows; writeTitle handles it before asking for any.
    default: return {};
    }
}

} // namespace

// The pointer leads to the shared string itself, so writing through it changes the title for all
// its readers. Callers must check for null, which None gives.
QString* ModuleTitle(TTitleSelector selector)
{
    switch (selector) {
    case TTitleSelector::Repair: return &RepairTitle;
    case TTitleSelector::Complaint: return &ComplaintTitle;
    case TTitleSelector::Security: return &SecurityTitle;
    case TTitleSelector::Parking: return &ParkingTitle;
    case TTitleSelector::Maintenance: return &MaintenanceTitle;
    case TTitleSelector::Edifice: return &EdificeTitle;
    case TTitleSelector::Family: return &FamilyTitle;
    case TTitleSelector::None: break;
    }
    return nullptr;
}

TSetTitleNameForm::TSetTitleNameForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SetTitleNameForm"));
    setWindowTitle(QStringLiteral("标题编辑修改窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(301, 153);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(24, 24, 253, 50);
    ZQEdit1 = new TZQEdit(Panel1);
    ZQEdit1->setObjectName(QStringLiteral("ZQEdit1"));
    ZQEdit1->SetEditType(etString);
    ZQEdit1->setGeometry(38, 15, 177, 20);
    // The edit keeps its colour when focused.
    ZQEdit1->SetColor(DefaultEditColor);
    ZQEdit1->SetFocusColor(DefaultEditColor);
    LimitToCp936(ZQEdit1, 18);
    Button_ok = new QPushButton(QStringLiteral("保存"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    // Qt makes push buttons in a dialog auto-default, which would let Enter press one of them.
    Button_ok->setAutoDefault(false);
    Button_ok->setGeometry(68, 100, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    Button_Close->setGeometry(158, 100, 75, 25);
    BindClick(Button_ok, [this](QObject*) { Button_okClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
}

// Family has a title but no entry here, so callers must check for null.
QString* TSetTitleNameForm::Selector(TTitleSelector selector)
{
    switch (selector) {
    case TTitleSelector::Repair: return &RepairTitleName;
    case TTitleSelector::Complaint: return &ComplaintTitleName;
    case TTitleSelector::Security: return &SecurityTitleName;
    case TTitleSelector::Parking: return &ParkingTitleName;
    case TTitleSelector::Maintenance: return &MaintenanceTitleName;
    case TTitleSelector::Edifice: return &EdificeTitleName;
    default: return nullptr;
    }
}

namespace {
// Holds just the modules for which Selector returns a string, because the loops over it
// dereference the result unchecked. The order decides whose text is shown if several are set.
const TTitleSelector Selectors[] = {TTitleSelector::Repair,   TTitleSelector::Complaint,   TTitleSelector::Security,
                                    TTitleSelector::Parking,  TTitleSelector::Maintenance, TTitleSelector::Edifice};
}

void TSetTitleNameForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // A restore from minimised must not replace text the user has already typed.
    if (event->spontaneous()) return;
    for (TTitleSelector s : Selectors)
        if (!Selector(s)->isEmpty()) {
            ZQEdit1->setText(*Selector(s));
            break;
        }
    raise();
    activateWindow();
    ZQEdit1->setFocus(Qt::OtherFocusReason);
}

bool TSetTitleNameForm::writeTitle(TTitleSelector selector, const QString& title)
{
    // The edifice title is kept as a parameter, not in the program table.
    if (selector == TTitleSelector::Edifice) {
        // SetParameter reports its own failure.
        if (!SetParameter(QStringLiteral("维修工程"), title)) return false;
        EdificeTitle = title;
        return true;
    }
    const std::vector<TProgramTitleRow> rows = programRows(selector);
    // An empty name counts as a missing row. All rows are checked before anything is written: if
    // Complaint has program 2 but not 4, nothing is saved.
    for (const TProgramTitleRow& row : rows)
        if (GetProgramName(row.Group, row.Program, QString()).isEmpty()) {
            ShowHintBox(QStringLiteral("系统程序表中没有该模块的程序记录,标题不能保存"));
            return false;
        }
    // Every row of the module is renamed or none is; the main window hears of it once.
    if (!SetProgramTitle(title, rows)) {
        ShowHintBox(QStringLiteral("标题保存过程发生错误"));
        return false;
    }
    *ModuleTitle(selector) = title;
    return true;
}

void TSetTitleNameForm::Button_okClick()
{
    const QString title = ZQEdit1->text().trimmed();
    if (title.isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入标题"));
        ZQEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Each marked module gets the same title. The first failure ends the loop and keeps the window
    // open with the text, while modules written before it keep the new title. With none marked,
    // nothing is written and the window still accepts.
    for (TTitleSelector s : Selectors)
        if (!Selector(s)->isEmpty() && !writeTitle(s, title)) {
            ZQEdit1->setFocus(Qt::OtherFocusReason);
            return;
        }
    accept();
}

void TSetTitleNameForm::Button_CloseClick() { reject(); }

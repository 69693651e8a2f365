/*
 * Builds the program's fixed tables of commands, menu groups, tool buttons and shortcut panels.
 * Small helpers fill a TMainCommand from its defaults, wrappers add single traits to it, and the
 * tables are assembled on first use and then handed out by const reference. Item codes such as N27
 * tie them together: menus, buttons and shortcuts refer to a command by its code, and
 * FindMainCommand turns the code into the row with its access rule and window. Captions and
 * program names are stored as functions, so a renamable title can be read when it is asked for
 * instead of when the table is built.
 */
#include "shell/MainCommands.h"

#include "core/Globals.h"
#include "shell/ShellState.h"

namespace {

// Wraps an unchanging text in the function type the tables use. The lambda holds its own copy, so
// the argument may be a temporary, and a later change to the source string is not seen.
std::function<QString()> fixed(const QString& text)
{
    return [text] { return text; };
}

// Captions of the daily-management modules follow their renamable titles.
std::function<QString()> titled(const QString* title, const QString& word)
{
    // The pointer is kept, not the text, and is read on each call: if RepairTitle changes from A
    // to B, the caption of N65 goes from A管理 to B管理 without rebuilding the table. The string
    // pointed to must therefore still exist whenever a caption is asked for; pass a global, not a
    // local.
    return [title, word] { return *title + word; };
}

// The same texts go into the menu groups and, as Group, into the commands, where they form half of
// a browse right. Rewording one changes the group name the right belongs to, not just the wording
// on screen.
const QString kPay = QStringLiteral("物业收费管理");
const QString kOught = QStringLiteral("物业应收费用管理");
const QString kDaily = QStringLiteral("物业日常管理");
const QString kBase = QStringLiteral("基本数据录入编辑");
const QString kSystem = QStringLiteral("系统管理");

// Makes a command that opens a window and needs the browse right of a program in a group. Caption
// and program are separate arguments because they can differ: N65 is shown under the current
// RepairTitle, while its right goes by RepairProgramName, so renaming the title leaves the right
// alone.
TMainCommand module(const QString& item, std::function<QString()> caption, const QString& group,
                    std::function<QString()> program, const QString& window)
{
    TMainCommand c;
    c.Item = item;
    c.Caption = std::move(caption);
    c.WindowName = window;
    c.Group = group;
    c.Program = std::move(program);
    c.Access = TCommandAccess::BrowseRight;
    return c;
}

// The base of the other helpers below. Access, Group and Program keep the defaults of
// TMainCommand, so a command made by this alone names no right of its own.
TMainCommand plain(const QString& item, const QString& caption, const QString& shortcut = {})
{
    TMainCommand c;
    c.Item = item;
    c.Caption = fixed(caption);
    c.Shortcut = shortcut;
    return c;
}

// A command open to holders of its own program's browse right in the group.
TMainCommand righted(const QString& item, const QString& caption, const QString& group)
{
    // The caption doubles as the program name here, so rewording N3 or N6 also changes the name
    // its right goes by.
    TMainCommand c = plain(item, caption);
    c.Group = group;
    c.Program = fixed(caption);
    c.Access = TCommandAccess::BrowseRight;
    return c;
}

// A command for administrators; others get `refusal`, or the refusal message for the
// command's own caption as program.
TMainCommand administrative(const QString& item, const QString& caption, const QString& refusal = {})
{
    // Group is left at its default, since access depends on being an administrator and not on a
    // right within a group. USERMENU and N15 pass no refusal, which leaves AdminRefusal empty and
    // selects the message built from Program.
    TMainCommand c = plain(item, caption);
    c.Program = fixed(caption);
    c.Access = TCommandAccess::Administrator;
    c.AdminRefusal = refusal;
    return c;
}

// This wrapper and those below take the command by value, change their own fields and return it,
// so they can be nested around righted, plain or administrative. Each touches different fields, so
// the nesting order of modal and alone makes no difference to the row.
TMainCommand alone(TMainCommand c)
{
    c.AloneOnly = true;
    return c;
}

// The numbering settings tell a non-administrator about the administrators first.
TMainCommand aloneAfterAccess(TMainCommand c)
{
    // The second flag is added to AloneOnly and does not replace it: N19 carries both, while N6
    // and N15 carry AloneOnly by itself.
    c = alone(std::move(c));
    c.AloneAfterAccess = true;
    return c;
}

// A hidden command stays in the table and in its menu group's list, as N35, N5 and N44 do under
// SYSMENU. FindMainCommand still returns it, so whoever shows the commands has to test the flag.
TMainCommand hidden(TMainCommand c)
{
    c.Hidden = true;
    return c;
}

// Fills ModalWindow and leaves WindowName alone; modules and the two user commands use WindowName
// instead.
TMainCommand modal(TMainCommand c, const QString& window)
{
    c.ModalWindow = window;
    return c;
}

// For commands that run a named action and have no window name, here the backup N3 and the restore
// N54. The name is plain text, so it must match the spelling used where actions are carried out.
TMainCommand action(TMainCommand c, const QString& name)
{
    c.Action = name;
    return c;
}

std::vector<TMainCommand> otherCommands()
{
    // These four are built as locals first because they need a field that no wrapper sets:
    // WindowName, NotTopShow or OwnedByApplication. The rest can be written directly in the list.
    TMainCommand users = administrative(QStringLiteral("USERMENU"), QStringLiteral("用户管理"));
    users.WindowName = QStringLiteral("UserForm");
    TMainCommand password = plain(QStringLiteral("CHANGEPASSWORDMENU"), QStringLiteral("用户口令修改"));
    password.WindowName = QStringLiteral("PasswordChangeForm");
    TMainCommand roomStatus = modal(righted(QStringLiteral("N29"), QStringLiteral("物业状态颜色录入编辑"), kBase),
                                    QStringLiteral("EditRoomStatusForm"));
    roomStatus.NotTopShow = true;
    TMainCommand deletion = modal(alone(righted(QStringLiteral("N6"), QStringLiteral("过时数据删除"), kSystem)),
                                  QStringLiteral("DeleteDataForm"));
    deletion.OwnedByApplication = true;
    return {
        roomStatus,
        users,
        password,
        action(righted(QStringLiteral("N3"), QStringLiteral("数据备份"), kSystem), QStringLiteral("BackupDatabase")),
        action(administrative(QStringLiteral("N54"), QStringLiteral("数据恢复"), QStringLiteral("只有系统管理员才能有恢复数据库的权限")),
               QStringLiteral("RestoreDatabase")),
        deletion,
        modal(alone(administrative(QStringLiteral("N15"), QStringLiteral("数据修复"))), QStringLiteral("DataRebuildForm")),
        hidden(plain(QStringLiteral("N35"), QStringLiteral("设置输入法"))),
        hidden(plain(QStringLiteral("N5"), QStringLiteral("设置窗口图像"))),
        hidden(plain(QStringLiteral("N44"), QStringLiteral("改变主窗口颜色"))),
        aloneAfterAccess(administrative(QStringLiteral("N19"), QStringLiteral("编号方式设置修改"),
                             QStringLiteral("只有系统管理员才能有设置修改编号方式的权限"))),
        plain(QStringLiteral("EXITMENU"), QStringLiteral("退出[T]")),
        plain(QStringLiteral("F11"), QStringLiteral("帮助"), QStringLiteral("F1")),
        plain(QStringLiteral("N2"), QStringLiteral("关于")),
        plain(QStringLiteral("N39a"), QStringLiteral("物业旧数据结转")),
        plain(QStringLiteral("N39b"), QStringLiteral("结转后的物业收费单据统计查询")),
        plain(QStringLiteral("N39c"), QStringLiteral("结转后的物业收费明细统计查询")),
        plain(QStringLiteral("N39d"), QStringLiteral("结转后的物业应收费用统计查询")),
    };
}

// Puts the modules first and the remaining commands after them. The order on screen does not come
// from here but from the item lists in MainMenuGroups, so a new command needs a row here or in
// otherCommands and also its code in a menu group.
std::vector<TMainCommand> buildCommands()
{
    // Shortens the rows whose caption and program are the same text. Where a row passes a lambda
    // returning a global instead, the value is read at each call; same(RoomEditCaption) copies it
    // once, when the table is built.
    auto same = [](const QString& s) { return fixed(s); };
    std::vector<TMainCommand> commands = {
        module(QStringLiteral("N27"), same(RoomEditCaption), kPay, [] { return RoomEditCaption; }, QStringLiteral("RoomForm")),
        module(QStringLiteral("N13"), same(QStringLiteral("物业固定收费抄录修改")), kPay, same(QStringLiteral("物业固定收费抄录修改")), QStringLiteral("RoomChargeItemNameForm")),
        module(QStringLiteral("N17"), same(QStringLiteral("物业收费单据录入编辑")), kPay, same(QStringLiteral("物业收费单据录入编辑")), QStringLiteral("ClientPayMoneyForm")),
        module(QStringLiteral("N102"), same(QStringLiteral("物业收费单据统计查询")), kPay, same(QStringLiteral("物业收费单据统计查询")), QStringLiteral("SumClientPayMoneyBillForm")),
        module(QStringLiteral("N46"), same(QStringLiteral("物业收费明细统计查询")), kPay, same(QStringLiteral("物业收费明细统计查询")), QStringLiteral("SumClientPayChargeItemNameForm")),
        module(QStringLiteral("N67"), same(QStringLiteral("物业收费单据台账管理")), kPay, same(QStringLiteral("物业收费单据台账管理")), QStringLiteral("ClientSumChargeMoneyBillForm")),
        module(QStringLiteral("N55"), same(QStringLiteral("物业状态图表显示")), kPay, same(QStringLiteral("物业状态图表显示")), QStringLiteral("RoomPictureForm")),
        module(QStringLiteral("N57"), same(QStringLiteral("物业数据统计报表")), kPay, same(QStringLiteral("物业数据统计报表")), QStringLiteral("RoomSumForm")),
        module(QStringLiteral("N31"), same(QStringLiteral("物业应收费用录入编辑")), kOught, same(QStringLiteral("物业应收费用录入编辑")), QStringLiteral("ClientOughtMoneyForm")),
        module(QStringLiteral("N43"), same(QStringLiteral("物业应收费用统计查询")), kOught, same(QStringLiteral("物业应收费用统计查询")), QStringLiteral("SumClientOughtMoneyForm")),
        module(QStringLiteral("N37"), same(QStringLiteral("物业应收费用台帐管理")), kOught, same(QStringLiteral("物业应收费用台帐管理")), QStringLiteral("ClientMoneyAccountForm")),
        module(QStringLiteral("N73"), titled(&FamilyTitle, QStringLiteral("查询")), kDaily, [] { return FamilyProgramName; }, QStringLiteral("QueryClientFamilyForm")),
        module(QStringLiteral("N65"), titled(&RepairTitle, QStringLiteral("管理")), kDaily, [] { return RepairProgramName; }, QStringLiteral("ClientDemandForm")),
        module(QStringLiteral("N63"), titled(&ComplaintTitle, QStringLiteral("管理")), kDaily, [] { return ComplaintProgramName; }, QStringLiteral("ClientTruckForm")),
        module(QStringLiteral("N61"), titled(&RepairTitle, QStringLiteral("统计")), kDaily, [] { return RepairStatProgramName; }, QStringLiteral("ClientDemandQueryForm")),
        module(QStringLiteral("N59"), titled(&ComplaintTitle, QStringLiteral("统计")), kDaily, [] { return ComplaintStatProgramName; }, QStringLiteral("ClientTruckQueryForm")),
        module(QStringLiteral("N69"), titled(&SecurityTitle, QStringLiteral("管理")), kDaily, [] { return SecurityProgramName; }, QStringLiteral("ClientSecurityForm")),
        module(QStringLiteral("N71"), titled(&ParkingTitle, QStringLiteral("管理")), kDaily, [] { return ParkingProgramName; }, QStringLiteral("ClientParkingSpaceForm")),
        module(QStringLiteral("N75"), titled(&MaintenanceTitle, QStringLiteral("管理")), kDaily, [] { return MaintenanceProgramName; }, QStringLiteral("RoomProjectForm")),
        module(QStringLiteral("N14"), same(ChargeTypeEditCaption), kBase, [] { return ChargeTypeEditCaption; }, QStringLiteral("ChargeTypeForm")),
        module(QStringLiteral("N24"), same(ChargeItemEditCaption), kBase, [] { return ChargeItemEditCaption; }, QStringLiteral("ChargeItemForm")),
        module(QStringLiteral("N51"), same(QStringLiteral("金额小数位数修改编辑")), kBase, same(QStringLiteral("金额小数位数修改编辑")), QStringLiteral("DecimalForm")),
        module(QStringLiteral("N26"), same(QStringLiteral("单位部门资料录入编辑")), kBase, same(QStringLiteral("单位部门资料录入编辑")), QStringLiteral("DeptForm")),
        module(QStringLiteral("N11"), same(QStringLiteral("单位员工资料录入编辑")), kBase, same(QStringLiteral("单位员工资料录入编辑")), QStringLiteral("EmployeeForm")),
    };
    // The returned vector lives until the loop ends, so its elements can be moved out instead of
    // copied.
    for (TMainCommand& c : otherCommands()) commands.push_back(std::move(c));
    return commands;
}

// The braces fill TShortcut by position: name, caption, command code, the flag that tells a
// picture from a label, and single. A change to the field order in that struct must be followed
// here and in label. Only ImageParking sets single.
TShortcut picture(const QString& name, std::function<QString()> caption, const QString& runs, bool single = false)
{
    return {name, std::move(caption), runs, true, single};
}

// Takes a plain text because no label has a renamable title; the caption is fixed when the panels
// are built.
TShortcut label(const QString& name, const QString& caption, const QString& runs)
{
    return {name, fixed(caption), runs, false, false};
}

// The seven labels of the lower rows; the daily panel spells the bill ledger "台账".
std::vector<TShortcut> reportLabels(const QString& prefix, const QString& ledger)
{
    // The digit makes each name unique within a panel and the prefix makes it unique across
    // panels: LabelPay with 5 gives LabelPay5, which runs N67. Only the caption of the fifth label
    // varies; its command is the same on all three panels that use this list.
    return {
        label(prefix + QStringLiteral("1"), QStringLiteral("物业收费单据统计查询"), QStringLiteral("N102")),
        label(prefix + QStringLiteral("2"), QStringLiteral("物业收费明细统计查询"), QStringLiteral("N46")),
        label(prefix + QStringLiteral("3"), QStringLiteral("物业应收费用统计查询"), QStringLiteral("N43")),
        label(prefix + QStringLiteral("4"), QStringLiteral("物业应收费用台帐管理"), QStringLiteral("N37")),
        label(prefix + QStringLiteral("5"), ledger, QStringLiteral("N67")),
        label(prefix + QStringLiteral("6"), QStringLiteral("物业状态图表显示"), QStringLiteral("N55")),
        label(prefix + QStringLiteral("7"), QStringLiteral("物业数据统计报表"), QStringLiteral("N57")),
    };
}

// The same five pictures serve the pay and the ought panel, and the suffix keeps their names
// apart, as in ImageRoomPay and ImageRoomOught. A shortcut takes its access from the command it
// runs, not from the panel it sits on: N24 belongs to kBase although it appears here.
std::vector<TShortcut> payPictures(const QString& suffix)
{
    return {
        picture(QStringLiteral("ImageRoom") + suffix, [] { return RoomEditCaption; }, QStringLiteral("N27")),
        picture(QStringLiteral("ImageItem") + suffix, [] { return ChargeItemEditCaption; }, QStringLiteral("N24")),
        picture(QStringLiteral("ImageOught") + suffix, fixed(QStringLiteral("物业应收费用录入编辑")), QStringLiteral("N31")),
        picture(QStringLiteral("ImagePay") + suffix, fixed(QStringLiteral("物业收费单据录入编辑")), QStringLiteral("N17")),
        picture(QStringLiteral("ImageFixed") + suffix, fixed(QStringLiteral("物业固定收费抄录修改")), QStringLiteral("N13")),
    };
}

// The first list is taken by value, so appending to it leaves the caller's list unchanged.
// Pictures come first and labels after them in the result.
std::vector<TShortcut> concat(std::vector<TShortcut> a, const std::vector<TShortcut>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The leading number is not the position in the list: the daily panel is number 4 but stands
// third, before number 3. Find a panel by its number or name, not by index; index 2 gives
// PanelServer with ZQButton4. The number matches the digit of the ZQButton name in every row.
std::vector<TGroupPanel> buildPanels()
{
    return {
        {1, QStringLiteral("PanelPay"), QStringLiteral("ZQButton1"), kPay,
         concat(payPictures(QStringLiteral("Pay")),
                reportLabels(QStringLiteral("LabelPay"), QStringLiteral("物业收费单据台帐管理")))},
        {2, QStringLiteral("PanelOught"), QStringLiteral("ZQButton2"), kOught,
         concat(payPictures(QStringLiteral("Ought")),
                reportLabels(QStringLiteral("LabelOught"), QStringLiteral("物业收费单据台帐管理")))},
        {4, QStringLiteral("PanelServer"), QStringLiteral("ZQButton4"), kDaily,
         concat({
                    picture(QStringLiteral("ImageSecurity"), titled(&SecurityTitle, QStringLiteral("管理")), QStringLiteral("N69")),
                    picture(QStringLiteral("ImageFamily"), titled(&FamilyTitle, QStringLiteral("查询")), QStringLiteral("N73")),
                    picture(QStringLiteral("ImageParking"), titled(&ParkingTitle, QStringLiteral("管理")), QStringLiteral("N71"), true),
                    picture(QStringLiteral("ImageRepair"), titled(&RepairTitle, QStringLiteral("管理")), QStringLiteral("N65")),
                    picture(QStringLiteral("ImageRepairSum"), titled(&RepairTitle, QStringLiteral("统计")), QStringLiteral("N61")),
                    picture(QStringLiteral("ImageMaintenance"), titled(&MaintenanceTitle, QStringLiteral("管理")), QStringLiteral("N75")),
                    picture(QStringLiteral("ImageComplaint"), titled(&ComplaintTitle, QStringLiteral("管理")), QStringLiteral("N63")),
                    picture(QStringLiteral("ImageComplaintSum"), titled(&ComplaintTitle, QStringLiteral("统计")), QStringLiteral("N59")),
                },
                reportLabels(QStringLiteral("LabelServer"), QStringLiteral("物业收费单据台账管理")))},
        {3, QStringLiteral("PanelBase"), QStringLiteral("ZQButton3"), kBase,
         {
             picture(QStringLiteral("ImageChargeType"), [] { return ChargeTypeEditCaption; }, QStringLiteral("N14")),
             picture(QStringLiteral("ImageDecimal"), fixed(QStringLiteral("金额小数位数修改编辑")), QStringLiteral("N51")),
             picture(QStringLiteral("ImageChargeItem"), [] { return ChargeItemEditCaption; }, QStringLiteral("N24")),
             picture(QStringLiteral("ImageEmployee"), fixed(QStringLiteral("单位员工资料录入编辑")), QStringLiteral("N11")),
             picture(QStringLiteral("ImageDept"), fixed(QStringLiteral("单位部门资料录入编辑")), QStringLiteral("N26")),
             picture(QStringLiteral("ImageRoomStatus"), fixed(QStringLiteral("物业状态颜色录入编辑")), QStringLiteral("N29")),
         }},
    };
}

} // namespace

// Lists the menus in order, each with the codes of its commands. A dash is not a command and has
// no row in the table, so FindMainCommand returns null for it; code walking a list must handle the
// dash before looking up. N7 has an empty list, so a group without commands must be accepted too.
const std::vector<TMainMenuGroup>& MainMenuGroups()
{
    static const std::vector<TMainMenuGroup> groups = {
        {QStringLiteral("N23"), kPay, true, {"N27", "-", "N13", "-", "N17", "-", "N102", "-", "N46", "-", "N67", "-", "N55", "-", "N57"}},
        {QStringLiteral("N30"), kOught, true, {"N31", "-", "N43", "-", "N37"}},
        {QStringLiteral("N58"), kDaily, true, {"N73", "-", "N65", "-", "N63", "-", "N61", "-", "N59", "-", "N69", "-", "N71", "-", "N75"}},
        {QStringLiteral("N39"), QStringLiteral("物业旧数据结转管理"), false, {"N39a", "-", "N39b", "-", "N39c", "-", "N39d"}},
        {QStringLiteral("N22"), kBase, true, {"N14", "-", "N24", "-", "N29", "-", "N51", "-", "N26", "-", "N11"}},
        {QStringLiteral("SYSMENU"), kSystem, true,
         {"USERMENU", "CHANGEPASSWORDMENU", "-", "N3", "N54", "-", "N6", "-", "N15", "N35", "N5", "N44", "-", "N19", "-", "EXITMENU"}},
        {QStringLiteral("N9"), QStringLiteral("帮助[F1]"), true, {"F11", "N2"}},
        {QStringLiteral("N7"), QStringLiteral(" "), true, {}},
    };
    return groups;
}

// Built on the first call and never changed afterwards, so references and pointers to its rows
// stay valid while the program runs.
const std::vector<TMainCommand>& MainCommandTable()
{
    static const std::vector<TMainCommand> table = buildCommands();
    return table;
}

// Compares the code exactly, including case, so n27 or N39 finds nothing while N27 and N39a do;
// N39 is a menu group, not a command. If two rows shared a code, the earlier one would win and the
// later one could not be reached. The result points into the shared table and must not be deleted.
const TMainCommand* FindMainCommand(const QString& item)
{
    for (const TMainCommand& c : MainCommandTable())
        if (c.Item == item) return &c;
    return nullptr;
}

// The last field is the code of the command a button runs. ToolButton3 leaves it empty, and since
// no row has an empty code, a lookup for it returns null; that button has to be handled separately
// by whoever connects them.
const std::vector<TToolCommand>& MainToolButtons()
{
    static const std::vector<TToolCommand> buttons = {
        {QStringLiteral("ToolButton4"), QStringLiteral("物业资料录入编辑"), QStringLiteral("物业资料"), QStringLiteral("N27")},
        {QStringLiteral("ToolButton2"), QStringLiteral("物业收费单据录入编辑"), QStringLiteral("收费单据"), QStringLiteral("N17")},
        {QStringLiteral("ToolButton1"), QString(), QStringLiteral("物业收费单据统计查询"), QStringLiteral("N102")},
        {QStringLiteral("ToolButton11"), QStringLiteral("物业收费明细统计查询"), QStringLiteral("收费明细"), QStringLiteral("N46")},
        {QStringLiteral("ToolButton9"), QStringLiteral("数据备份"), QStringLiteral("数据备份"), QStringLiteral("N3")},
        {QStringLiteral("ToolButton3"), QStringLiteral("关闭系统"), QStringLiteral("关闭系统"), QString()},
    };
    return buttons;
}

// The panels are built once, but captions made by titled or by a lambda over a global are still
// read at each call, so a shortcut's text can follow a renamed title if it is asked for again.
const std::vector<TGroupPanel>& MainGroupPanels()
{
    static const std::vector<TGroupPanel> panels = buildPanels();
    return panels;
}

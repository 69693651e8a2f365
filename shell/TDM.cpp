#include "shell/TDM.h"

#include "core/MessageBoxes.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"

TDM* DM = nullptr;

const QString SetupMessage = QStringLiteral(
    "1.没有找到软件设置的数据库连接参数，如果操作系统是Window7 或 以上的操作系统，用鼠标右键点桌面软件图标，在弹出的菜单里点属性，"
    "点兼容方式，把 以管理员身份运行此软件 打勾,然后重新打开软件。\n\r"
    "2.如果打勾后还提示此信息，或者是XP操作系统提示此信息，就要重新安装软件，如果有录入的数据，不要卸载和删除以前装的软件，"
    "换个盘重新安装，不要覆盖以前的软件，安装好后用最新的数据备份恢复数据");

TDM::TDM(QObject* parent)
    : QObject(parent), DatabaseName(zq::kMainDatabase), AliasName(zq::kMainAlias)
{
    setObjectName(QStringLiteral("DM"));
    DataModuleCreate();
}

TDM::~TDM() { DataModuleDestroy(); }

void TDM::DataModuleCreate()
{
    QString problem;
    const std::optional<zq::AliasConfig> config = zq::ReadAlias(AliasName, &problem);
    if (!config) {
        // A section that is there but cannot work is named, key and file, rather than
        // taken for a missing one.
        ShowHintBox(problem.isEmpty() ? SetupMessage : problem);
        StartupFailed = true;
        return;
    }
    // Nothing may be left open from an earlier run in this process (tests create several).
    Disconnect();
    // A database that does not open is said once, by the setting that names it, and the
    // start-up ends.
    try {
        MainDatabase();
    } catch (const zq::DbError& e) {
        ShowHintBox(zq::AliasOpenProblem(*config, e.nativeText(), AliasName));
        StartupFailed = true;
    }
}

void TDM::DataModuleDestroy()
{
    try {
        zq::Database::Remove(DatabaseName);
    } catch (...) {
        // The process is ending: a failing disconnect has nobody left to tell.
    }
}

zq::Database& TDM::MainDatabase() { return zq::Database::Open(DatabaseName, AliasName); }

void TDM::Disconnect()
{
    if (zq::Database* db = zq::Database::Find(DatabaseName)) db->CloseDatasets(false);
}

/*
 * Builds the command table once, on first use. It also holds the tool bar and launcher lists,
 * which refer to commands by id. CommandAvailable and ExecuteCommand combine a command's guard
 * with the opener registered for its id: a command is available only with both an entry and an
 * opener. Execution checks the guard first, then looks up the opener, and reports an Error or
 * std::exception from the opener as a dialog and false.
 */
#include "commands.h"

#include "permission.h"
#include "screens.h"

#include "platform/core/error.h"
#include "platform/widgets/dialogs.h"

#include <QStringList>

namespace pm {

namespace {

const QString kBasic = QStringLiteral("基础资料");
const QString kDaily = QStringLiteral("日常管理");
const QString kReports = QStringLiteral("报表查询");
const QString kSystem = QStringLiteral("系统管理");

// Passing a key makes the guard Key; without one the guard stays Open. For example,
// cmd("act_gxzl", "工序信息", kBasic, "gxxx") gives guard Key, key "gxxx" and an empty actionCaption,
// so its menu item gets no tooltip.
Command cmd(const char* id, const char* caption, const QString& menu, const char* key = nullptr,
            const char* actionCaption = nullptr)
{
    Command c;
    c.id = QString::fromUtf8(id);
    c.caption = QString::fromUtf8(caption);
    c.menu = menu;
    if (key) {
        c.guard = Command::Key;
        c.key = QString::fromUtf8(key);
    }
    if (actionCaption)
        c.actionCaption = QString::fromUtf8(actionCaption);
    return c;
}

// Takes the command by value and returns it with separatorBefore set. The main window then adds a
// separator just above that item in its menu.
Command separated(Command c)
{
    c.separatorBefore = true;
    return c;
}

// The order of this list is the order of items within each menu, because the main window walks all
// commands once for each menu title.
QList<Command> buildCommands()
{
    QList<Command> l;
    // 基础资料
    l << cmd("act_ryzl", "外加工单位及工人名册", kBasic, "ryxx", "人员信息")
      << cmd("act_gxzl", "工序信息", kBasic, "gxxx")
      << cmd("Tfrm_gxglzl", "工序信息更改", kBasic)
      << cmd("act_gxlxsz", "加工流程及对应定额", kBasic, "gxlxsz", "工序路线设置")
      << cmd("act_jqgzde", "计件工资定额", kBasic, "jqgzde")
      << cmd("act_wpzl", "各种材料库及用量", kBasic, "wpzl", "物品资料")
      << cmd("act_dwinfo", "材料供应商", kBasic, "dwzl", "单位资料")
      << cmd("act_kcinfo", "仓库资料", kBasic, "ckzl")
      << cmd("act_jylc", "经营历程", kBasic, "jylc");
    // 日常管理; the processing-card commands have no place of their own, so they close this menu.
    l << cmd("act_rkd", "入库单", kDaily, "qtrkd", "其他入库单")
      << cmd("act_qtckd", "出库单", kDaily, "qtckd", "其他出库单")
      << cmd("act_whckgl", "委外出库管理", kDaily, "whgl")
      << cmd("act_whck", "委外出库单", kDaily, "whck")
      << cmd("act_scrwdzd", "生产任务单制订", kDaily, "scrwdzd")
      << cmd("act_scrwd", "生产任务单管理", kDaily, "scrwdgl")
      << cmd("act_jqgzsh", "计件工资处理", kDaily, "jqgzgl")
      << cmd("Tfrm_xssh", "计件系数审核", kDaily)
      << separated(cmd("act_scjl", "部件加工卡--生产计划", kDaily))
      << cmd("act_llgl", "部件加工卡--领料管理", kDaily)
      << cmd("act_pljj", "部件加工卡--批量检验", kDaily)
      << cmd("act_ckrk", "部件加工卡-仓库入库", kDaily);
    // 报表查询
    l << cmd("act_gxklsz", "生产计划情况表", kReports, "scjlqkb")
      << cmd("act_scjzb", "生产进展情况表", kReports, "scjzqkb")
      << cmd("act_scrwdhzb", "生产任务单汇总表", kReports, "scrwdhzb")
      << cmd("act_gxjcdz", "工序进出台账", kReports, "gxjcdz")
      << cmd("act_czgjcdz", "操作工进出台账", kReports)
      << cmd("act_gxpb", "工序查找", kReports, "gxcx")
      << cmd("act_llpb", "生产领料完工汇总表", kReports, "scllwghzb", "领料汇总表")
      << cmd("act_jqgzhzb", "计件工资汇总表", kReports, "scjqgzhzb")
      << cmd("act_scllhzb", "生产工序领料汇总表", kReports, "scgxllhzb")
      << cmd("act_scllmxb", "生产工序领料明细表", kReports, "scgxllmxb", "工序生产领料明细表")
      // The key named for this report, which nothing else reads.
      << cmd("act_jqgxcxgl", "生产工序入库汇总表", kReports, "scgxrkhzb", "计时/计件工资查询管理")
      << cmd("act_scllrkd", "生产工序入库明细表", kReports, "scgxrkmxb", "工序生产入库汇总表")
      << cmd("Tfrm_wwchzb", "未完成汇总表", kReports)
      << cmd("Tfrm_wgljqd", "完成零件清单", kReports)
      << cmd("Tfrm_sctlhzb", "实际投产零件清单", kReports)
      << cmd("Tfrm_jltlb", "计划投产零售清单", kReports)
      << cmd("act_phcx", "批号查找", kReports, "phcx", "批次查询")
      << cmd("Tfrm_llhzb", "工量具领料报表", kReports)
      << cmd("Tfrm_ckdwllhzb", "单位领料汇总表", kReports)
      << cmd("act_kczk", "库存状况", kReports, "kczk")
      << cmd("Tfrm_kchzb", "库存收发存报表", kReports)
      << cmd("Tfrm_zzgxhzb", "在制半成品汇总表", kReports)
      << cmd("Tfrm_whtxb", "委外超期交货提醒", kReports);
    // 系统管理. Backup, restore and the switch of operator have no action of their own: their
    // ids follow the act_ naming of the rest.
    Command admin = cmd("act_czy", "操作员管理", kSystem);
    // cmd can only produce Open or Key, so the Administrator guard is set afterwards. This command
    // carries no key.
    admin.guard = Command::Administrator;
    l << admin
      << cmd("Tfrm_czypsxg", "密码更改", kSystem)
      << cmd("act_bf", "备份", kSystem, "bf")
      // Restore has a key of its own: an operator who may back up cannot overwrite the data.
      << cmd("act_hf", "恢复", kSystem, "hf")
      << cmd("act_ghczy", "更换操作员", kSystem);
    // Only on the launcher.
    l << cmd("Tfrm_wxllhzb", "外协加工汇总表", QString());
    // The launcher-only command has an empty menu, which matches no title in CommandMenus, so it
    // gets no menu item.
    return l;
}

} // namespace

const QList<Command>& Commands()
{
    // Built once and never changed, so the pointers FindCommand returns stay valid for the whole
    // run.
    static const QList<Command> list = buildCommands();
    return list;
}

// Linear search that returns the first command with the id, or null for an unknown id.
const Command* FindCommand(const QString& id)
{
    for (const Command& c : Commands())
        if (c.id == id)
            return &c;
    return nullptr;
}

const QStringList& CommandMenus()
{
    // The order of this list is the menu bar order; buildMenus adds the menus in this order.
    static const QStringList menus{kBasic, kDaily, kReports, kSystem};
    return menus;
}

const QList<ToolBarButton>& ToolBarButtons()
{
    // A pair with an empty caption and id becomes a tool bar separator.
    static const QList<ToolBarButton> list{
        {QStringLiteral("任务单制订"), QStringLiteral("act_scrwdzd")},
        {QStringLiteral("任务单管理"), QStringLiteral("act_scrwd")},
        {QString(), QString()},
        {QStringLiteral("生产计划情况表"), QStringLiteral("act_gxklsz")},
        {QStringLiteral("生产进展情况表"), QStringLiteral("act_scjzb")},
    };
    return list;
}

const QList<LauncherButton>& LauncherButtons()
{
    // The page numbers start at 1 and match LauncherPages by index plus one. Within a page,
    // buttons fill the grid in this order.
    static const QList<LauncherButton> list{
        {1, QStringLiteral("生产任务单制订"), QStringLiteral("act_scrwdzd")},
        {1, QStringLiteral("材料及工具量出库"), QStringLiteral("act_qtckd")},
        {1, QStringLiteral("材料及工具量入库"), QStringLiteral("act_rkd")},
        {1, QStringLiteral("生产任务单管理"), QStringLiteral("act_scrwd")},
        {1, QStringLiteral("计件工资处理"), QStringLiteral("act_jqgzsh")},
        {1, QStringLiteral("委外加工模块"), QStringLiteral("act_whck")},
        {2, QStringLiteral("工艺流程及对应定额"), QStringLiteral("act_gxlxsz")},
        {2, QStringLiteral("材料供应商"), QStringLiteral("act_dwinfo")},
        {2, QStringLiteral("外协加工单位\n及工人名册"), QStringLiteral("act_ryzl")},
        {2, QStringLiteral("各种材料库及用量"), QStringLiteral("act_wpzl")},
        {2, QStringLiteral("工序资料"), QStringLiteral("act_gxzl")},
        {3, QStringLiteral("末完成半成品"), QStringLiteral("Tfrm_wwchzb")},
        {3, QStringLiteral("工人工具月消耗"), QStringLiteral("Tfrm_ckdwllhzb")},
        {3, QStringLiteral("末完成汇总表"), QStringLiteral("Tfrm_wwchzb")},
        {3, QStringLiteral("工序进出台账"), QStringLiteral("act_gxjcdz")},
        {3, QStringLiteral("外协加工汇总表"), QStringLiteral("Tfrm_wxllhzb")},
        {3, QStringLiteral("工序查找"), QStringLiteral("act_gxpb")},
        {3, QStringLiteral("生产领料完工汇总表"), QStringLiteral("act_llpb")},
        {3, QStringLiteral("计件工资汇总表"), QStringLiteral("act_jqgzhzb")},
        {3, QStringLiteral("生产工序领料汇总表"), QStringLiteral("act_scllhzb")},
        {3, QStringLiteral("生产工序领料明细表"), QStringLiteral("act_scllmxb")},
        {3, QStringLiteral("正品及废次品汇总表"), QStringLiteral("act_jqgxcxgl")},
        {3, QStringLiteral("正品及废次品明细表"), QStringLiteral("act_scllrkd")},
        {3, QStringLiteral("原材料及工具库存汇总"), QStringLiteral("act_kczk")},
    };
    return list;
}

const QStringList& LauncherPages()
{
    static const QStringList pages{QStringLiteral("基本业务"), QStringLiteral("基础信息"), QStringLiteral("查询统计")};
    return pages;
}

// Key-guarded commands count as available even when the operator lacks the key; that refusal
// happens only in ExecuteCommand. Only the Administrator guard is checked here.
bool CommandAvailable(const QString& id)
{
    const Command* c = FindCommand(id);
    if (!c || !FindScreen(id))
        return false;
    return c->guard != Command::Administrator || IsOperatorAdmin();
}

bool ExecuteCommand(const QString& id)
{
    const Command* c = FindCommand(id);
    if (!c)
        return false;
    switch (c->guard) {
    case Command::Key:
        // When the permission is refused, the method returns before any opener is looked up.
        if (!CheckPermission(c->key))
            return false;
        break;
    case Command::Administrator:
        if (!CheckOperatorAdmin())
            return false;
        break;
    case Command::Open:
        break;
    }
    // A command can pass its guard and still have no registered opener; in that case nothing opens
    // and the result is false.
    const ScreenOpener open = FindScreen(id);
    if (!open)
        return false;
    try {
        open();
    } catch (const Error& e) {
        dialogs().error(e.text());
        return false;
    } catch (const std::exception& e) {
        // Exceptions other than Error are shown with the "错误:" prefix and their what() text read
        // as UTF-8.
        dialogs().error(QStringLiteral("错误:") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace pm

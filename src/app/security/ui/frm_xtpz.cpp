/*
 * Settings dialog over SYS_CS, a grid in which only the value column is editable. Each posted row
 * goes through beforePost. It accepts only an integer and writes it in its own transaction. done
 * forces a pending edit to post before the window closes and cancels it if the post throws.
 */
#include "frm_xtpz.h"

#include "platform/core/db.h"
#include "platform/core/error.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/gridcol.h"
#include "platform/widgets/screenerrors.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace pm {

Tfrm_xtpz::Tfrm_xtpz(Db& db, QWidget* parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("frm_xtpz"));
    setWindowTitle(QStringLiteral("系统配置"));

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setColumns({Col(QStringLiteral("ID"), QStringLiteral("编号"), 40),
                       Col(QStringLiteral("SNAME"), QStringLiteral("参数名称"), 90),
                       Col(QStringLiteral("SMC"), QStringLiteral("参数说明"), 300),
                       Col(QStringLiteral("SVALUE"), QStringLiteral("参数值"), 70).editable()});

    ds_.beforePost = [this](DataSet& ds) {
        bool ok = false;
        // The text is trimmed before toInt, so " 12 " stores 12, while "1.5" or an empty cell
        // throws before anything is written.
        const int value = ds.asString(QStringLiteral("SVALUE")).trimmed().toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("错误:参数值必须是整数"));
        Transaction tx(db_);
        // The row is matched by SNAME; zero rows changed means that name is no longer in the
        // table, and the throw skips commit.
        if (db_.execCount(QStringLiteral("update SYS_CS set SVALUE=? where SNAME=?"),
                          {value, ds.asString(QStringLiteral("SNAME"))}) == 0)
            throw Error(QStringLiteral("错误:参数不存在或已被删除，未能保存"));
        tx.commit();
    };
    ShowRefusals(grid_);
    // The query binds ID to 1, so only that single SYS_CS row is listed.
    ds_.open(db_, QStringLiteral("select ID,SNAME,SMC,SVALUE from SYS_CS where ID=?"), {1});
    grid_->setDataSet(&ds_);

    auto* btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    btnClose->setMinimumWidth(90);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* root = new QVBoxLayout(this);
    root->addWidget(grid_, 1);
    root->addLayout(buttons);
    resize(560, 260);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfrm_xtpz::done(int r)
{
    try {
        // checkBrowseMode posts an open edit and so runs beforePost. On failure the error is shown
        // and the edit cancelled, so the window still closes.
        ds_.checkBrowseMode();
    } catch (const Error& e) {
        dialogs().error(e.text());
        ds_.cancel();
    }
    QDialog::done(r);
}

} // namespace pm

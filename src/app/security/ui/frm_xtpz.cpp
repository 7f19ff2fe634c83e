#include "frm_xtpz.h"

#include "platform/core/db.h"
#include "platform/core/error.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dialogs.h"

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
    auto col = [](const char* field, int width, bool readOnly) {
        DataGrid::ColumnSpec c;
        c.field = QString::fromLatin1(field);
        c.title = c.field;
        c.width = width;
        c.readOnly = readOnly;
        return c;
    };
    grid_->setColumns({col("ID", 40, true), col("SNAME", 90, true), col("SMC", 300, true), col("SVALUE", 70, false)});

    ds_.beforePost = [this](DataSet& ds) {
        bool ok = false;
        const int value = ds.asString(QStringLiteral("SVALUE")).trimmed().toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("错误:参数值必须是整数"));
        Transaction tx(db_);
        if (db_.execCount(QStringLiteral("update SYS_CS set SVALUE=? where SNAME=?"),
                          {value, ds.asString(QStringLiteral("SNAME"))}) == 0)
            throw Error(QStringLiteral("错误:参数不存在或已被删除，未能保存"));
        tx.commit();
    };
    connect(grid_, &DataGrid::refused, this, [](const QString& text) { dialogs().error(text); });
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
        ds_.checkBrowseMode();
    } catch (const Error& e) {
        dialogs().error(e.text());
        ds_.cancel();
    }
    QDialog::done(r);
}

} // namespace pm

/*
 * Builds the route entry dialog: three length-limited boxes for the route name, part name and
 * drawing number, plus a hidden box for the route key. The OK button copies the boxes into a route
 * object, saves it, writes the saved ID into the hidden box and accepts. With tag 1 it edits the
 * route whose ID is already in that box; with any other tag it creates a new one. NewRoute checks
 * the "gxlxsz" permission, pre-fills a tag-0 dialog and reads routeId() only after an accepted
 * close, when the save has filled the key box.
 */
#include "frm_gyinfo.h"

#include "app/screencommand.h"
#include "app/shell/permission.h"
#include "data/objects/process.h"
#include "platform/widgets/fieldbinding.h"
#include "platform/widgets/modal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pm {

Tfrm_gyinfo::Tfrm_gyinfo(QWidget* parent, int tag) : QDialog(parent), tag_(tag)
{
    setObjectName(QStringLiteral("Tfrm_gyinfo"));
    setWindowTitle(QStringLiteral("工艺路线"));

    // Each box gets the same minimum width of 300 so the form lines up.
    const auto box = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        e->setMinimumWidth(300);
        return e;
    };
    // The lengths are the columns' own, so nothing typed is cut off by the database.
    gymc_ = box("edt_gymc", 100);
    ljmc_ = box("edt_ljmc", 200);
    gyth_ = box("edt_gyth", 60);
    id_ = new QLineEdit(this);
    id_->setObjectName(QStringLiteral("edt_id"));
    // The key is never typed. A caller sets it before an edit, and a successful save sets it
    // afterwards.
    id_->hide();

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    // Enter walks the boxes to the button; Enter on the button saves.
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("流程路线："), gymc_);
    form->addRow(QStringLiteral("零售名称："), ljmc_);
    form->addRow(QStringLiteral("图    号："), gyth_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    installEnterMovesNext(this);
}

// An empty or non-numeric key gives 0 through toInt, so a tag-1 dialog needs the key box filled
// before the save.
int Tfrm_gyinfo::routeId() const { return id_->text().trimmed().toInt(); }

std::optional<int> Tfrm_gyinfo::NewRoute(QWidget* parent, const QString& name, const QString& partName,
                                         const QString& drawing)
{
    // Reached from the item catalogue: a new route needs the route key.
    if (!CheckPermission(QStringLiteral("gxlxsz")))
        return std::nullopt;
    // Tag 0, so the save creates a route instead of loading one.
    Tfrm_gyinfo f(parent, 0);
    f.edt_gymc()->setText(name);
    f.edt_ljmc()->setText(partName);
    f.edt_gyth()->setText(drawing);
    if (ExecModal(&f) != QDialog::Accepted)
        return std::nullopt;
    return f.routeId();
}

void Tfrm_gyinfo::BitBtn1Click()
{
    int id = 0;
    const bool ok = RunScreenCommand([&] {
        DbLinkSlot<TJC_GYINFO> gy(&tdblink::JC_GYINFO, Adoc());
        // Only tag 1 loads; every other tag value creates a new route.
        if (tag_ == 1)
            gy->LoadById(routeId());
        else
            gy->CreateNew();
        gy->setGY_GYMC(gymc_->text());
        gy->setgy_gyth(gyth_->text());
        gy->setgy_ljmc(ljmc_->text());
        gy->Save();
        id = gy->ID();
    });
    if (!ok)
        return;   // the error has been shown; the window stays open
    // The ID is written only after the command succeeded, so a failed save leaves the key box
    // unchanged.
    id_->setText(QString::number(id));
    accept();
}

} // namespace pm

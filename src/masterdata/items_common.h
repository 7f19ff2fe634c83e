#pragma once
// What the item and quota screens share.
#include <QLineEdit>
#include <QPalette>

namespace pm::items {

// A box the user reads but does not type into: read-only, greyed, skipped by Tab and Enter.
inline void ShowOnly(QLineEdit* e)
{
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
}

} // namespace pm::items

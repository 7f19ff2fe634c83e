#include "production/frm_scrwdgx.h"

namespace pm {

Tfrm_scrwdgx::Tfrm_scrwdgx(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("部件生产单"));
}

Tfrm_scrwdgx::~Tfrm_scrwdgx() = default;

bool Tfrm_scrwdgx::OpenNew(QWidget*, const NewLine&) { return false; }

bool Tfrm_scrwdgx::OpenStored(QWidget*, int, bool) { return false; }

} // namespace pm

#pragma once

class QDialog;
class QHBoxLayout;

namespace pm {

// The foot of an OK/Cancel dialog, at the right: "确定" (btn_ok, the default button, so Enter
// confirms) accepts and "取消" (btn_cancel) rejects.
QHBoxLayout* OkCancelButtons(QDialog* dialog);

} // namespace pm

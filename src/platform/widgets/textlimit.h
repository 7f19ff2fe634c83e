#pragma once
class QLineEdit;

namespace pm {

// Typing stops at what the column holds, and never in the middle of a character: the line
// edit's own limit counts UTF-16 units and would keep half an emoji, which no database stores
// as shown. Half a character left at the end is dropped.
void LimitTextLength(QLineEdit* edit, int length);

} // namespace pm

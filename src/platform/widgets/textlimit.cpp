/*
 * Caps a line edit at a given length and strips any lone surrogate from its text, so a character
 * cut in half by the UTF-16 limit disappears instead of being kept. The validator never refuses
 * input; it only rewrites it.
 */
#include "textlimit.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace pm {

namespace {
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        for (qsizetype k = 0; k < input.size(); ++k) {
            if (input[k].isHighSurrogate() && k + 1 < input.size() && input[k + 1].isLowSurrogate()) {
                kept += input[k];
                kept += input[++k];
            } else if (!input[k].isSurrogate()) {
                kept += input[k];
            } else if (k < pos) {
                --pos;
            }
        }
        if (kept.size() != input.size()) {
            input = kept;
            pos = std::min(pos, int(kept.size()));
        }
        return Acceptable;
    }
};
} // namespace

void LimitTextLength(QLineEdit* edit, int length)
{
    edit->setMaxLength(length);
    // A validator already set on the edit is left in place and this one is not added.
    if (!edit->validator())
        edit->setValidator(new WholeCharacters(edit));
}

} // namespace pm

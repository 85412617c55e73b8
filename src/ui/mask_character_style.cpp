/*
 * Answers the password character hint itself and passes every other hint on to the base style.
 */
#include "ui/mask_character_style.h"

namespace tavelin {

int MaskCharacterStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *return_data) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return u'*';
    return QProxyStyle::styleHint(hint, option, widget, return_data);
}

} // namespace tavelin

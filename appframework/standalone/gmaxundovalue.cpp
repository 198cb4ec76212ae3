/*
 * Text and number meet at the top of the range: "250" goes to the integer parser, while "-5", "
 * 20" or a null pointer selects the maximum.
 */
#include "appframework/standalone/gmaxundovalue.h"

#include "base/text/fstring.h"

CM_DEFINE_CLASS_RECORD(GMaxUndoValue, UIntValue, nullptr, 0)

void GMaxUndoValue::toString(FString& out)
{
    if (getValue() == getMax())
    {
        const char sign[2] = {kInfinitySign, 0};
        out.assignCString(sign);
        return;
    }
    UIntValue::toString(out);
}

void GMaxUndoValue::fromString(const char* text)
{
    if (text && *text >= '0' && *text <= '9')
    {
        UIntValue::fromString(text);
        return;
    }
    setValueAndNotify(getMax());
}

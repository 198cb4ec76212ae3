/*
 * Formats a key number as text and reads typed text back, telling the controller even when no key
 * was read.
 */
#include "editor/values/vskeyvalue.h"

#include "base/text/fstring.h"
#include "plugin/util/notenames.h"

CM_DEFINE_CLASS(VsKeyValue, UIntDefValue)

VsKeyValue::VsKeyValue(int32_t defaultKey) : UIntDefValue(0, 127, defaultKey)
{
    setFlag(kPlugEdit, true);
    // The first value is no change anybody could hear.
    setNotifying(false);
    setValue(defaultKey);
    setNotifying(true);
}

void VsKeyValue::toString(FString& out)
{
    if (showNumber)
    {
        out.printf("%ld", long(getValue()));
        return;
    }
    char name[8] = {};
    formatNoteName(getValue(), name);
    out = name;
}

void VsKeyValue::fromString(const char* text)
{
    // Null text takes the same path as unreadable text: a negative key, which skips setValue.
    const int32_t key = text ? parseNoteNameStrict(text) : -1;
    if (key >= 0)
        setValue(key);
    notifyController();
}

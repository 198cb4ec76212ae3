/*
 * Masks a text edit's contents by raising the kMasking option around the base class's drawing and
 * mouse-enter code. While the bit is set, the virtual getDisplayText turns its result into
 * asterisks, so the base code needs no knowledge of masking; at other times callers get the clear
 * text.
 */
#include "gui/text/upassworddisplay.h"

#include <string>

CM_DEFINE_CLASS(UPasswordDisplay, UTextEdit)

UPasswordDisplay::UPasswordDisplay(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* name,
                                   int32_t fieldWidth)
    : UTextEdit(frame, options, value, name, fieldWidth)
{
    getCell().setFlag(UTextEditCell::kPassword, true);
}

UPasswordDisplay::UPasswordDisplay(const FTypes::Rect& frame, uint32_t options, const char* text, const char* name,
                                   int32_t fieldWidth)
    : UTextEdit(frame, options, text, name, fieldWidth)
{
    getCell().setFlag(UTextEditCell::kPassword, true);
}

CmObject* UPasswordDisplay::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UPasswordDisplay* self = const_cast<UPasswordDisplay*>(this);
    UPasswordDisplay* copy =
        new UPasswordDisplay(getRect(), self->getOptions(), getValue(), getName().text(), getFieldWidth());
    copy->setRect(getRect(), false);
    copyDisplayPartTo(*copy);
    copy->getCell().setMaxLength(self->getCell().getMaxLength());
    // kClosing describes the state of this field's editor and is not passed on to the copy.
    copy->getCell().setFlag(self->getCell().getFlags() & ~UTextEditCell::kClosing, true);
    return copy;
}

void UPasswordDisplay::getDisplayText(FString& out)
{
    UTextEdit::getDisplayText(out);
    // One asterisk per unit of length(): "abc" gives "***".
    if (getOptions() & kMasking)
        out.assignCString(std::string(static_cast<size_t>(out.length()), '*').c_str());
}

void UPasswordDisplay::drawText(UDrawDevice& port, const URect& rect)
{
    const uint32_t options = getOptions();
    // The bit must be up before the base call and the saved word put back after it, or later
    // getDisplayText calls would return asterisks.
    UTextDisplay::setOptions(options | kMasking);
    UTextEdit::drawText(port, rect);
    UTextDisplay::setOptions(options);
}

bool UPasswordDisplay::onMouseEnter(const FTypes::Point& where)
{
    const uint32_t options = getOptions();
    UTextDisplay::setOptions(options | kMasking);
    const bool handled = UTextEdit::onMouseEnter(where);
    UTextDisplay::setOptions(options);
    return handled;
}

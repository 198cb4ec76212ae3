#include "appframework/preferencelinks/ptoolactiondef.h"

#include "gui/drawing/udrawdevice.h"
#include "gui/keys/ukeycode.h"
#include "gui/language/translated.h"
#include "gui/language/utranslator.h"
#include "gui/preferences/geditmodifiers.h"

CM_DEFINE_CLASS(PToolActionDef, UMatrixDef)

namespace
{

// Text inset of a cell, in pixels.
constexpr int32_t kTextIndent = 3;

}  // namespace

void PToolActionDef::getModifierText(int32_t flags, FString& out)
{
    // A key code without character or key gives the modifier names alone;
    // the translated names exist once the key-code start-up hook ran.
    const UKeyCode code(0, 0, uint8_t(flags & 0xFF));
    const bool namesFilled = UKeyCode::getTranslatedModifierName(UKeyCode::kShift) != nullptr;
    code.toString(out, namesFilled, true);
}

bool PToolActionDef::getCellText(int32_t column, int32_t row, FString& out) const
{
    out.assignCString("");
    const char* name = group ? group->getEntryName(row) : nullptr;
    if (!name)
        return false;
    if (column == kActionColumn)
    {
        out.assignCString(translated(name));
        return true;
    }
    if (column != kModifiersColumn)
        return false;
    const int32_t flags = group->getEntryModifiers(row);
    if (flags == 0)
        out.assignCString(translated("(none)"));
    else
        getModifierText(flags, out);
    return true;
}

void PToolActionDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    FString text;
    if (!getCellText(column, row, text))
        return;
    URect place = rect;
    place.left += kTextIndent;
    device.drawTextInRect(text.text() ? text.text() : "", place, UDrawDevice::kAlignLeft, 0);
}

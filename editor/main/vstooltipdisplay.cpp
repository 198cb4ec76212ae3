/*
 * Builds the tip shown for a control: its own tip text followed by its value in brackets, or the
 * base class's tip when there is no value text to show.
 */
#include "editor/main/vstooltipdisplay.h"

#include <string>

#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "gui/controls/ucontrol.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(
    VsToolTipDisplay, UToolTipDisplay, []() -> CmObject* { return new VsToolTipDisplay; }, 0)

void VsToolTipDisplay::showText(const FTypes::Point& point)
{
    auto* control = cmCast<UControl>(getView());
    UValue* value = control ? control->getValue() : nullptr;
    if (!value || value->isClass("UValue"))
    {
        UToolTipDisplay::showText(point);
        return;
    }
    FString valueText;
    value->toString(valueText);
    if (!valueText.text() || !*valueText.text())
    {
        UToolTipDisplay::showText(point);
        return;
    }
    // The control's own tip, asked at its origin: the value text already
    // says what the pointer position would.
    FTypes::String tip;
    control->getTooltip(tip, FTypes::Point(0, 0));
    std::string shown = tip.text() ? tip.text() : "";
    // Menu values get the plain tip; for others, a tip Cutoff and value text 50 become Cutoff
    // [50]. A missing tip counts as empty.
    if (!value->isKindOf("UMenuValue"))
        shown += std::string(" [") + valueText.text() + "]";
    getTipValue()->setString(shown.c_str());
}

/*
 * Radio-button variant of the check-box base: the constructor sets the radio flag, and drawing
 * passes one size to the theme as both width and height.
 */
#include "gui/controls/ucustomradiobutton.h"

#include "platform/theme/platformtheme.h"

CM_DEFINE_CLASS_RECORD(UCustomRadioButton, UCheckBoxBase, nullptr, 0)

UCustomRadioButton::UCustomRadioButton(const FTypes::Rect& frame, UValue* value, const char* name)
    : UCheckBoxBase(frame, value, name)
{
    setCheckFlag(kRadio, true);
}

CmObject* UCustomRadioButton::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    return copyCheckPartTo(new UCustomRadioButton(getRect(), getValue(), getName().text()));
}

void UCustomRadioButton::drawBox(UDrawPort& port)
{
    const int32_t size = getBoxSize();
    drawThemeBox(port, PlatformTheme::kButtonRadio, size, size);
}

int32_t UCustomRadioButton::getBoxSize()
{
    // Preset before the metric call, so the answer is defined even if that call writes nothing.
    int32_t size = PlatformTheme::kRadioButtonSize;
    PlatformTheme::getMetric(PlatformTheme::kMetricRadioButtonWidth, size);
    return size;
}

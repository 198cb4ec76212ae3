/*
 * Supplies the check box drawn by the platform theme. The same theme metric gives both the drawn
 * width and getBoxSize, so the label placed by the base class lines up with the box. UCheckBox
 * adds fitting to its label and registers itself with the scheme as the creator for its control
 * kind.
 */
#include "gui/controls/ucustomcheckbox.h"

#include "base/hooks/finitializer.h"
#include "gui/schemes/uscheme.h"
#include "platform/theme/platformtheme.h"

CM_DEFINE_CLASS_RECORD(UCustomCheckBox, UCheckBoxBase, nullptr, 0)
CM_DEFINE_CLASS_RECORD(UCheckBox, UCustomCheckBox, nullptr, 0)

namespace
{

int32_t themeMetric(int32_t id)
{
    // Preset so that a metric the theme doesn't deliver leaves a usable size.
    int32_t value = PlatformTheme::kCheckBoxSize;
    PlatformTheme::getMetric(id, value);
    return value;
}

UView* createCheckBox(const URect& rect, int32_t, UValue* value, const char* title)
{
    return new UCheckBox(rect, value, title);
}

FInitializer checkBoxInitializer(&UCheckBox::registerControlCreator, "UCheckBox", nullptr);

}  // namespace

CmObject* UCustomCheckBox::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    return copyCheckPartTo(new UCustomCheckBox(getRect(), getValue(), getName().text()));
}

void UCustomCheckBox::drawBox(UDrawPort& port)
{
    drawThemeBox(port, PlatformTheme::kButtonCheckBox, themeMetric(PlatformTheme::kMetricCheckBoxWidth),
                 themeMetric(PlatformTheme::kMetricCheckBoxHeight));
}

int32_t UCustomCheckBox::getBoxSize()
{
    return themeMetric(PlatformTheme::kMetricCheckBoxWidth);
}

UCheckBox::UCheckBox(const FTypes::Rect& frame, UValue* value, const char* name) : UCustomCheckBox(frame, value, name)
{
    // Overwrites the width of the given frame; clone therefore relies on copyCheckPartTo to put
    // the original's frame back.
    sizeToFit();
}

CmObject* UCheckBox::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    return copyCheckPartTo(new UCheckBox(getRect(), getValue(), getName().text()));
}

bool UCheckBox::registerControlCreator()
{
    UScheme::setControlCreator(kControlKind, &createCheckBox);
    return true;
}

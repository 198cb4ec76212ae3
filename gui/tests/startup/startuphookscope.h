#pragma once
// What a start-up hook makes, for the tests that need it for a while, made
// by the hook the program registered: losing the hook fails the test. The
// process is left as the test found it: what was in place before stays,
// what the hook put in place goes again.

#include <cstdint>

#include "gui/dialogs/ustandarddialog.h"
#include "gui/fonts/ufont.h"
#include "gui/tests/startup/startuptables.h"

namespace startuptables
{

// Whether a font measurer is in place (the "UDrawDevice" hook puts the
// measuring device's in place).
inline bool fontMeasurerInPlace()
{
    IFontMeasurer* measurer = UFont::setMeasurer(nullptr);
    UFont::setMeasurer(measurer);
    return measurer != nullptr;
}

// The measuring device that sizes text, made by the "UDrawDevice" hook.
// Acquisitions nest; the last release runs the "UDrawDevice" terminator,
// unless a measurer was in place before the first acquisition.
struct MeasuringDeviceUse
{
    int32_t depth = 0;
    bool inPlaceBefore = false;
};

inline MeasuringDeviceUse& measuringDeviceUse()
{
    static MeasuringDeviceUse use;
    return use;
}

inline void acquireMeasuringDevice()
{
    MeasuringDeviceUse& use = measuringDeviceUse();
    if (use.depth++ == 0)
        use.inPlaceBefore = fontMeasurerInPlace();
    runInitializer("UDrawDevice");
}

inline void releaseMeasuringDevice()
{
    MeasuringDeviceUse& use = measuringDeviceUse();
    if (use.depth > 0 && --use.depth == 0 && !use.inPlaceBefore)
        runTerminator("UDrawDevice");
}

// The standard dialog's template builder, put in place by the
// "UIWizardBuilder" hook. Acquisitions nest; the last release puts back the
// builder found before the first.
struct SkinBuilderUse
{
    int32_t depth = 0;
    UStandardDialog::ViewBuilder previous = nullptr;
};

inline SkinBuilderUse& skinBuilderUse()
{
    static SkinBuilderUse use;
    return use;
}

inline void acquireSkinBuilder()
{
    SkinBuilderUse& use = skinBuilderUse();
    if (use.depth++ == 0)
        use.previous = UStandardDialog::setViewBuilder(nullptr);
    runInitializer("UIWizardBuilder");
}

inline void releaseSkinBuilder()
{
    SkinBuilderUse& use = skinBuilderUse();
    if (use.depth > 0 && --use.depth == 0)
        UStandardDialog::setViewBuilder(use.previous);
}

}  // namespace startuptables

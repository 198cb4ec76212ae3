#pragma once
// What a start-up hook makes, for the tests that need it for a while, made
// by the hook the program registered: losing the hook fails the test. The
// process is left as the test found it: what was in place before stays,
// what the hook put in place goes again.

#include <cstdint>

#include "gui/dialogs/ustandarddialog.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/fonts/ufont.h"
#include "gui/tests/startup/startuptables.h"
#include "io/filesystem/shell/ffileselector.h"
#include "io/settings/defaults/fdefaultpool.h"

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

// The file selector's factory, defaults group and dialog query, made by the
// "UFileSelector" hook. Acquisitions nest; the last release runs the
// "UFileSelector" terminator unless a factory was in place before the first,
// and takes away the defaults group when the hook made it.
struct FileSelectorUse
{
    int32_t depth = 0;
    bool inPlaceBefore = false;
    bool groupBefore = false;
};

inline FileSelectorUse& fileSelectorUse()
{
    static FileSelectorUse use;
    return use;
}

inline void acquireFileSelector()
{
    FileSelectorUse& use = fileSelectorUse();
    if (use.depth++ == 0)
    {
        FFileSelector::Factory factory = FFileSelector::setFactory(nullptr);
        FFileSelector::setFactory(factory);
        use.inPlaceBefore = factory != nullptr;
        FDefaultPool* pool = FDefaultPool::get();
        use.groupBefore = pool && pool->getGroup(UFileSelector::kDefaultsGroup, 0, false);
    }
    runInitializer("UFileSelector");
}

inline void releaseFileSelector()
{
    FileSelectorUse& use = fileSelectorUse();
    if (use.depth == 0 || --use.depth > 0)
        return;
    if (!use.inPlaceBefore)
        runTerminator("UFileSelector");
    if (FDefaultPool* pool = FDefaultPool::get(); pool && !use.groupBefore)
        pool->removeGroup(UFileSelector::kDefaultsGroup, 0);
}

}  // namespace startuptables

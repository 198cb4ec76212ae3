#pragma once
// What a start-up hook makes, for the tests that need it for a while, made
// by the hook the program registered: losing the hook fails the test. The
// process is left as the test found it: what was in place before stays,
// what the hook put in place goes again.

#include <cstdint>
#include <functional>
#include <utility>

#include "gui/dialogs/ustandarddialog.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/fonts/ufont.h"
#include "gui/tests/startup/startuptables.h"
#include "io/filesystem/shell/ffileselector.h"
#include "io/settings/defaults/fdefaultpool.h"

namespace startuptables
{

// One hook's work, taken by nesting acquisitions: the first notes what was
// in place (save), each runs the hook, and the last release puts back what
// the first found (restore).
template<class Saved>
class NestedHookUse
{
public:
    NestedHookUse(const char* hook, std::function<Saved()> save, std::function<void(const Saved&)> restore)
        : hook(hook), save(std::move(save)), restore(std::move(restore))
    {
    }
    void acquire()
    {
        if (depth++ == 0)
            saved = save();
        runInitializer(hook);
    }
    void release()
    {
        if (depth > 0 && --depth == 0)
            restore(saved);
    }

private:
    const char* hook;
    std::function<Saved()> save;
    std::function<void(const Saved&)> restore;
    int32_t depth = 0;
    Saved saved{};
};

// The measuring device that sizes text, made by the "UDrawDevice" hook; the
// "UDrawDevice" terminator takes it away unless a measurer was in place.
inline NestedHookUse<bool>& measuringDeviceUse()
{
    static NestedHookUse<bool> use(
        "UDrawDevice",
        []
        {
            IFontMeasurer* measurer = UFont::setMeasurer(nullptr);
            UFont::setMeasurer(measurer);
            return measurer != nullptr;
        },
        [](const bool& inPlaceBefore)
        {
            if (!inPlaceBefore)
                runTerminator("UDrawDevice");
        });
    return use;
}

inline void acquireMeasuringDevice()
{
    measuringDeviceUse().acquire();
}

inline void releaseMeasuringDevice()
{
    measuringDeviceUse().release();
}

// The standard dialog's template builder, put in place by the
// "UIWizardBuilder" hook; the builder found before comes back.
inline NestedHookUse<UStandardDialog::ViewBuilder>& skinBuilderUse()
{
    static NestedHookUse<UStandardDialog::ViewBuilder> use(
        "UIWizardBuilder", [] { return UStandardDialog::setViewBuilder(nullptr); },
        [](const UStandardDialog::ViewBuilder& previous) { UStandardDialog::setViewBuilder(previous); });
    return use;
}

inline void acquireSkinBuilder()
{
    skinBuilderUse().acquire();
}

inline void releaseSkinBuilder()
{
    skinBuilderUse().release();
}

// The file selector's factory, defaults group and dialog query, made by the
// "UFileSelector" hook. The "UFileSelector" terminator takes them away unless
// a factory was in place, and the defaults group goes when the hook made it.
inline NestedHookUse<std::pair<bool, bool>>& fileSelectorUse()
{
    static NestedHookUse<std::pair<bool, bool>> use(
        "UFileSelector",
        []
        {
            FFileSelector::Factory factory = FFileSelector::setFactory(nullptr);
            FFileSelector::setFactory(factory);
            FDefaultPool* pool = FDefaultPool::get();
            return std::make_pair(factory != nullptr, pool != nullptr && pool->getGroup(UFileSelector::kDefaultsGroup,
                                                                                        0, false) != nullptr);
        },
        [](const std::pair<bool, bool>& before)
        {
            const auto [factoryBefore, groupBefore] = before;
            if (!factoryBefore)
                runTerminator("UFileSelector");
            if (FDefaultPool* pool = FDefaultPool::get(); pool != nullptr && !groupBefore)
                pool->removeGroup(UFileSelector::kDefaultsGroup, 0);
        });
    return use;
}

inline void acquireFileSelector()
{
    fileSelectorUse().acquire();
}

inline void releaseFileSelector()
{
    fileSelectorUse().release();
}

}  // namespace startuptables

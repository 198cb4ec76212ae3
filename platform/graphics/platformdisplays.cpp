/*
 * Answers display queries with one default screen, or with a mutex-guarded override list that
 * callers receive as a copy.
 */
#include "platform/graphics/platformdisplays.h"

#include <mutex>
#include <optional>

namespace
{

std::mutex displaysMutex;
// An empty list still counts as an override; callers then see no displays.
std::optional<std::vector<PlatformDisplay>> displaysOverride;

}  // namespace

std::vector<PlatformDisplay> PlatformDisplays::getDisplays()
{
    std::lock_guard<std::mutex> lock(displaysMutex);
    if (displaysOverride)
        return *displaysOverride;
    return {PlatformDisplay{}};
}

void PlatformDisplays::setDisplaysOverride(const std::vector<PlatformDisplay>* displays)
{
    std::lock_guard<std::mutex> lock(displaysMutex);
    if (displays)
        displaysOverride = *displays;
    else
        displaysOverride.reset();
}

PlatformRGBColor PlatformDisplays::indexToColor(int32_t)
{
    return PlatformRGBColor{};
}

/*
 * Keeps one process-wide list of layouts that the static methods search, extend, count and empty.
 * A lookup walks the list from the oldest entry, and a caller that gets null has to add a layout
 * itself. The list holds the references, while callers get plain pointers.
 */
#include "gui/fonts/utextlayout.h"

#include <cstring>
#include <vector>

// Made only by UFont, never by class name.
CM_DEFINE_CLASS_RECORD(UTextLayout, CmObject, nullptr, 0)

namespace
{

std::vector<CmRef<UTextLayout>>& cache()
{
    static std::vector<CmRef<UTextLayout>> entries;
    return entries;
}

}  // namespace

UTextLayout::UTextLayout(const UFont& font, std::unique_ptr<PlatformTextLayout> layout)
    : font(font), layout(std::move(layout))
{
}

UTextLayout::~UTextLayout() = default;

UTextLayout* UTextLayout::findCached(const UFont& font)
{
    // Bits outside kLayoutStyles are masked off on both sides, so fonts differing just there share
    // an entry.
    const int16_t style = int16_t(font.getStyle() & UFont::kLayoutStyles);
    for (const CmRef<UTextLayout>& entry : cache())
    {
        const UFont& cached = entry->font;
        if (cached.getSize() == font.getSize() && int16_t(cached.getStyle() & UFont::kLayoutStyles) == style &&
            std::strcmp(cached.getName(), font.getName()) == 0 && cached.getColor().equals(font.getColor()))
            return entry.get();
    }
    return nullptr;
}

UTextLayout* UTextLayout::addToCache(CmRef<UTextLayout> entry)
{
    cache().push_back(std::move(entry));
    // Growing the vector moves references, not layouts, so pointers handed out earlier stay valid.
    return cache().back().get();
}

UTextLayout* UTextLayout::firstCached()
{
    return cache().empty() ? nullptr : cache().front().get();
}

int32_t UTextLayout::getCacheCount()
{
    return int32_t(cache().size());
}

void UTextLayout::clearCache()
{
    cache().clear();
}

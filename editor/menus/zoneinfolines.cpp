/*
 * Cuts a text into lines and adds a menu item for each, with a zone's summary as one source of
 * text.
 */
#include "editor/menus/zoneinfolines.h"

#include <cstring>
#include <string>

#include "engine/zones/vstsample.h"
#include "gui/menus/umenu.h"

void appendInfoLines(UMenu* menu, const char* text, size_t length)
{
    if (!menu || !text)
        return;
    size_t start = 0;
    for (;;)
    {
        if (length - start >= 2 && text[start] == '-' && text[start + 1] == 'T')
            start += 2;
        const void* found = std::memchr(text + start, '\n', length - start);
        if (!found)
            break;
        const size_t end = size_t(static_cast<const char*>(found) - text);
        menu->addCommandItem(std::string(text + start, end - start).c_str(), 0);
        start = end + 1;
    }
    // The rest is added even when empty: "a\nb\n" gives "a", "b" and an empty item.
    menu->addCommandItem(std::string(text + start, length - start).c_str(), 0);
}

void appendZoneInfoLines(UMenu* menu, const VstSample* zone)
{
    if (!menu || !zone)
        return;
    // The zone appends, so the buffer must start as an empty string; the strict comparison leaves
    // a byte for the terminator.
    static_assert(kZoneInfoTextBytes > size_t(VstSample::kInfoTextSize), "the zone appends up to kInfoTextSize bytes");
    char text[kZoneInfoTextBytes] = {};
    zone->getSampleInfoText(text, true, true);
    appendInfoLines(menu, text, strnlen(text, sizeof text));
}

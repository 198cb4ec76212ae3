#pragma once
// The display list of the headless stand-in: the graphics devices the
// program may ask about, and the system palette. There is one screen, an
// active 32-bit direct-colour one (8-bit red, green and blue). Tests put a
// list of their own in its place.
//
// There is no system palette: every palette index resolves to black.

#include <cstdint>
#include <vector>

// Three 16-bit components, the 8-bit value in the high byte.
struct PlatformRGBColor
{
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

struct PlatformDisplay
{
    bool isScreen = true;
    bool isActive = true;
    int16_t pixelSize = 32;
    int16_t pixelType = 16;  // direct colour
    int16_t cmpCount = 3;
    int16_t cmpSize = 8;
};

class PlatformDisplays
{
public:
    // The devices in list order: the override when one is set, else the one
    // headless screen.
    static std::vector<PlatformDisplay> getDisplays();
    // Replaces the list until called with null (the list is copied).
    static void setDisplaysOverride(const std::vector<PlatformDisplay>* displays);

    // The system palette's colour of index: black for every index.
    static PlatformRGBColor indexToColor(int32_t index);
};

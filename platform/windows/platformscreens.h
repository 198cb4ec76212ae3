#pragma once
// PlatformScreens: the displays of the headless window system, in global
// screen pixels: each display's bounds and its work area (the part windows
// may be placed in, below the menu bar on the main display), and the menu
// bar's height. Display 0 is the main display and carries the menu bar. By
// default one 1920 x 1080 display with a 22-pixel menu bar; tests put lists
// of their own in place and restore the default (Scope).

#include <cstdint>
#include <vector>

struct PlatformRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const PlatformRect& other) const = default;
};

struct PlatformScreen
{
    PlatformRect bounds;
    // Empty: the bounds, less the menu bar on display 0.
    PlatformRect workArea;
};

class PlatformScreens
{
public:
    static constexpr int32_t kDefaultMenuBarHeight = 22;

    static int32_t count();
    // False when the index is out of range.
    static bool getBounds(int32_t index, PlatformRect& out);
    static bool getWorkArea(int32_t index, PlatformRect& out);
    static int32_t getMenuBarHeight();
    // The menu bar's rectangle across the top of display 0 (empty without
    // displays).
    static PlatformRect getMenuBarRect();

    // Replaces the displays and the menu-bar height.
    static void set(const std::vector<PlatformScreen>& screens, int32_t menuBarHeight = kDefaultMenuBarHeight);
    // The default single display.
    static void restoreDefault();

    class Scope
    {
    public:
        Scope() = default;
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { restoreDefault(); }
    };
};

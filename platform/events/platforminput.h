#pragma once
// PlatformInput: the live input state the window system would report (the
// mouse buttons held, the modifier keys, the pointer on the screen, the
// user's cancel request) and the cursor sink that receives the program's
// cursor changes. Tests and the command-line host set the state; the GUI
// reads it.
//
// Process-wide; a test that changes it restores it (Scope saves and restores
// all of it).

#include <cstdint>

struct PlatformInputState
{
    // Button bits: 1 primary, 2 middle, 4 secondary.
    uint32_t buttons = 0;
    // Modifier bits: shift 1, option 2, command 4, control 8.
    uint32_t modifiers = 0;
    // The pointer in global screen pixels.
    int32_t x = 0;
    int32_t y = 0;
    // The user asked to cancel (Command-period or Escape held).
    bool userCancel = false;
    // The longest pause between the clicks of a double click, in ticks of
    // 1/60 s.
    uint32_t doubleClickTicks = 30;
};

class PlatformInput
{
public:
    static PlatformInputState get();
    static void set(const PlatformInputState& state);

    // The cursor sink: the id of the cursor shown (0 the arrow) and whether
    // it is visible.
    static void setCursor(int32_t cursorId);
    static int32_t getCursor();
    static void setCursorVisible(bool visible);
    static bool isCursorVisible();

    class Scope
    {
    public:
        Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

    private:
        PlatformInputState saved;
        int32_t savedCursor;
        bool savedVisible;
    };
};

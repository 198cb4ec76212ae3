#pragma once
// PlatformInput: the live input state the window system would report (the
// mouse buttons held, the modifier keys, the pointer on the screen, the
// user's cancel request) and the cursor sink that receives the program's
// cursor changes. Tests and the command-line host set the state; the GUI
// reads it. The tool-tip sink records the help tag shown: its text and the
// hot rectangle (in global screen pixels) it belongs to.
//
// Process-wide; a test that changes it restores it (Scope saves and restores
// all of it).

#include <cstdint>
#include <string>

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

// A classic one-bit cursor record: 16 rows of 2 bytes of image, 16 rows of
// 2 bytes of mask (the leftmost pixel in the high bit of each row's first
// byte), then the hot spot, vertical first. Pixels: image 1 mask 1 black,
// image 0 mask 1 white, image 0 mask 0 transparent, image 1 mask 0 inverted.
struct PlatformCursorImage
{
    uint8_t image[32] = {};
    uint8_t mask[32] = {};
    int16_t hotV = 0;
    int16_t hotH = 0;
};
static_assert(sizeof(PlatformCursorImage) == 68, "the cursor record is 68 bytes");

// The help tag shown by the tool-tip sink.
struct PlatformHelpTag
{
    bool shown = false;
    std::string text;
    // The hot rectangle in global screen pixels.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class PlatformInput
{
public:
    static PlatformInputState get();
    static void set(const PlatformInputState& state);

    // The cursor sink: the id of the cursor shown (0 the arrow) and whether
    // it is visible. An image cursor also hands over its record (copied);
    // getCursorImage answers false while the cursor shown has none.
    static void setCursor(int32_t cursorId, const PlatformCursorImage* image = nullptr);
    static int32_t getCursor();
    static bool getCursorImage(PlatformCursorImage& out);
    static void setCursorVisible(bool visible);
    static bool isCursorVisible();

    // The tool-tip sink: shows the text for the hot rectangle (replacing a
    // tag shown before) or hides the tag. GUI thread only.
    static void showHelpTag(const char* text, int32_t left, int32_t top, int32_t right, int32_t bottom);
    static void hideHelpTag();
    static const PlatformHelpTag& getHelpTag();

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
        bool savedHasImage;
        PlatformCursorImage savedImage;
        bool savedVisible;
        PlatformHelpTag savedTag;
    };
};

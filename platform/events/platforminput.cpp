/*
 * Holds the process-wide input state, cursor and help tag that the rest of the program sets and
 * reads. The input state and the cursor image each have their own lock, while the help tag has
 * none and so stays on one thread. Scopes write earlier values back when they end, so nested ones
 * must end in reverse order.
 */
#include "platform/events/platforminput.h"

#include <atomic>
#include <mutex>

namespace
{

// The state is set by the host or a test thread and read on the GUI thread.
std::mutex stateLock;
PlatformInputState current;
std::atomic<int32_t> cursor{0};
std::atomic<bool> cursorVisible{true};
// The image of the cursor shown; the cursor is set on the GUI thread.
std::mutex imageLock;
bool hasImage = false;
PlatformCursorImage image;
PlatformHelpTag helpTag;

}  // namespace

PlatformInputState PlatformInput::get()
{
    std::lock_guard<std::mutex> guard(stateLock);
    return current;
}

// Replaces the whole record; a caller changing one field starts from get() to keep the others.
void PlatformInput::set(const PlatformInputState& state)
{
    std::lock_guard<std::mutex> guard(stateLock);
    current = state;
}

void PlatformInput::setCursor(int32_t cursorId, const PlatformCursorImage* shown)
{
    std::lock_guard<std::mutex> guard(imageLock);
    cursor.store(cursorId);
    hasImage = shown != nullptr;
    image = shown ? *shown : PlatformCursorImage();
}

// Leaves out untouched when the answer is false.
bool PlatformInput::getCursorImage(PlatformCursorImage& out)
{
    std::lock_guard<std::mutex> guard(imageLock);
    if (hasImage)
        out = image;
    return hasImage;
}

// Null text becomes an empty string, and the tag still counts as shown.
void PlatformInput::showHelpTag(const char* text, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    helpTag = PlatformHelpTag{true, text ? text : "", left, top, right, bottom};
}

void PlatformInput::hideHelpTag()
{
    helpTag = PlatformHelpTag();
}

// Refers to the live record, which the next show or hide changes.
const PlatformHelpTag& PlatformInput::getHelpTag()
{
    return helpTag;
}

int32_t PlatformInput::getCursor()
{
    return cursor.load();
}

void PlatformInput::setCursorVisible(bool visible)
{
    cursorVisible.store(visible);
}

bool PlatformInput::isCursorVisible()
{
    return cursorVisible.load();
}

PlatformInput::Scope::Scope()
    : saved(get()), savedCursor(getCursor()), savedHasImage(getCursorImage(savedImage)),
      savedVisible(isCursorVisible()), savedTag(getHelpTag())
{
}

PlatformInput::Scope::~Scope()
{
    set(saved);
    setCursor(savedCursor, savedHasImage ? &savedImage : nullptr);
    setCursorVisible(savedVisible);
    helpTag = savedTag;
}

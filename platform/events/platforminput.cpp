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

}  // namespace

PlatformInputState PlatformInput::get()
{
    std::lock_guard<std::mutex> guard(stateLock);
    return current;
}

void PlatformInput::set(const PlatformInputState& state)
{
    std::lock_guard<std::mutex> guard(stateLock);
    current = state;
}

void PlatformInput::setCursor(int32_t cursorId)
{
    cursor.store(cursorId);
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

PlatformInput::Scope::Scope() : saved(get()), savedCursor(getCursor()), savedVisible(isCursorVisible()) {}

PlatformInput::Scope::~Scope()
{
    set(saved);
    setCursor(savedCursor);
    setCursorVisible(savedVisible);
}

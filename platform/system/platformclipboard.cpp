/*
 * Keeps one text behind one mutex, in a state object built on first use. A flag stands beside the
 * string, so an empty text that was put still counts as held.
 */
#include "platform/system/platformclipboard.h"

#include <mutex>
#include <new>

namespace
{

struct ClipboardState
{
    std::mutex lock;
    std::string text;
    bool holdsText = false;
};

// Made once and never destroyed, so calls during static destruction stay
// safe.
ClipboardState& state()
{
    static ClipboardState* const theState = new ClipboardState;
    return *theState;
}

}  // namespace

void PlatformClipboard::clear()
{
    ClipboardState& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    s.text.clear();
    // clear() alone may keep the capacity, which can be as large as the largest text accepted.
    s.text.shrink_to_fit();
    s.holdsText = false;
}

bool PlatformClipboard::putText(const char* text, size_t length)
{
    if (!text || length > kMaxTextBytes)
        return false;
    // Copied before the lock is taken: a failed allocation leaves the old text in place.
    std::string copy;
    try
    {
        copy.assign(text, length);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    ClipboardState& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    // The old text moves into copy and is freed after the unlock, since hold is destroyed first.
    s.text.swap(copy);
    s.holdsText = true;
    return true;
}

bool PlatformClipboard::getText(std::string& out)
{
    ClipboardState& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.holdsText)
    {
        out.clear();
        return false;
    }
    try
    {
        out = s.text;
    }
    catch (const std::bad_alloc&)
    {
        out.clear();
        return false;
    }
    return true;
}

bool PlatformClipboard::hasText()
{
    ClipboardState& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.holdsText;
}

size_t PlatformClipboard::getTextSize()
{
    ClipboardState& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.holdsText ? s.text.size() : 0;
}

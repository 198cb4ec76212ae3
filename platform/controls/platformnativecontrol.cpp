/*
 * Maintains the records of native controls and one shared table from window to its focused control
 * and part. Focus is granted only to a control whose parent is that window, and taking a control
 * out of its window also removes it from the table. Frame and redisplay calls just update the
 * record and its counters.
 */
#include "platform/controls/platformnativecontrol.h"

#include <map>

namespace
{

struct Focus
{
    PlatformNativeControl* control = nullptr;
    int32_t part = 0;
};

// Holds raw pointers that own nothing, so a control has to leave the table before it is freed.
std::map<PlatformWindow*, Focus>& focusByWindow()
{
    static std::map<PlatformWindow*, Focus> instance;
    return instance;
}

// Drops the focus wherever the control holds it.
void forgetFocus(PlatformNativeControl* control)
{
    std::map<PlatformWindow*, Focus>& all = focusByWindow();
    std::erase_if(all, [control](const auto& item) { return item.second.control == control; });
}

}  // namespace

PlatformNativeControl* PlatformNativeControl::create(PlatformWindow* window, const PlatformFloatRect& frame,
                                                     const char* title)
{
    return new PlatformNativeControl(window, frame, title);
}

void PlatformNativeControl::dispose(PlatformNativeControl* control)
{
    if (!control)
        return;
    // Must run before the delete, or the focus table would keep a pointer to the freed control.
    control->removeFromParent();
    delete control;
}

void PlatformNativeControl::removeFromParent()
{
    forgetFocus(this);
    parent = nullptr;
}

void PlatformNativeControl::setFrame(const PlatformFloatRect& rect)
{
    frame = rect;
    ++frameChanges;
}

void PlatformNativeControl::setNeedsDisplay(bool state)
{
    // Passing false leaves a raised flag set, yet the call is still counted as a request.
    needsDisplayFlag = needsDisplayFlag || state;
    ++displayRequests;
}

bool PlatformNativeControl::setKeyboardFocus(PlatformWindow* window, PlatformNativeControl* control, int32_t part)
{
    // A removed or unplaced control has a null parent and so is refused here too.
    if (!window || !control || control->parent != window)
        return false;
    focusByWindow()[window] = Focus{control, part};
    return true;
}

void PlatformNativeControl::clearKeyboardFocus(PlatformWindow* window)
{
    focusByWindow().erase(window);
}

PlatformNativeControl* PlatformNativeControl::getKeyboardFocus(PlatformWindow* window, int32_t* part)
{
    const std::map<PlatformWindow*, Focus>& all = focusByWindow();
    auto found = all.find(window);
    if (found == all.end())
        return nullptr;
    // On the null return above, part is left unwritten.
    if (part)
        *part = found->second.part;
    return found->second.control;
}

// Native control records: frame, title, activation and redisplay requests,
// and the keyboard focus kept per window.

#include <gtest/gtest.h>

#include "platform/controls/platformnativecontrol.h"

namespace
{

TEST(NativeControl, FocusIsPerWindowAndLeavesAControlThatGoes)
{
    // Window records are only compared, never used.
    PlatformWindow* first = reinterpret_cast<PlatformWindow*>(uintptr_t(0x1000));
    PlatformWindow* second = reinterpret_cast<PlatformWindow*>(uintptr_t(0x2000));
    PlatformNativeControl* a = PlatformNativeControl::create(first, {1, 2, 30, 40}, "A");
    PlatformNativeControl* b = PlatformNativeControl::create(second, {0, 0, 10, 10});
    EXPECT_EQ(a->getTitle(), "A");
    EXPECT_TRUE(a->isActive());
    EXPECT_FALSE(a->needsDisplay());

    EXPECT_TRUE(PlatformNativeControl::setKeyboardFocus(first, a, -1));
    EXPECT_FALSE(PlatformNativeControl::setKeyboardFocus(first, b, -1));  // not in that window
    EXPECT_TRUE(PlatformNativeControl::setKeyboardFocus(second, b, 2));
    int32_t part = 0;
    EXPECT_EQ(PlatformNativeControl::getKeyboardFocus(first, &part), a);
    EXPECT_EQ(part, -1);
    PlatformNativeControl::clearKeyboardFocus(first);
    EXPECT_EQ(PlatformNativeControl::getKeyboardFocus(first), nullptr);
    EXPECT_EQ(PlatformNativeControl::getKeyboardFocus(second), b);

    // Taken out of its content view, a control loses the focus and cannot
    // take it again.
    b->removeFromParent();
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(PlatformNativeControl::getKeyboardFocus(second), nullptr);
    EXPECT_FALSE(PlatformNativeControl::setKeyboardFocus(second, b, 0));

    a->setNeedsDisplay(true);
    a->setNeedsDisplay(false);
    EXPECT_TRUE(a->needsDisplay());
    EXPECT_EQ(a->getDisplayRequests(), 2);
    PlatformNativeControl::setKeyboardFocus(first, a, 0);
    PlatformNativeControl::dispose(a);
    EXPECT_EQ(PlatformNativeControl::getKeyboardFocus(first), nullptr);
    PlatformNativeControl::dispose(b);
    PlatformNativeControl::dispose(nullptr);
}

}  // namespace

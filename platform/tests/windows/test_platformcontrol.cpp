// Controls: embedding moves a control between parents and into the parent's
// window, refuses cycles, and disposing a control takes what is embedded in
// it along (the sanitizer build reports anything left behind).

#include <gtest/gtest.h>

#include "platform/windows/platformcontrol.h"

TEST(PlatformControl, EmbeddingMovesControlsAndRefusesCycles)
{
    auto* windowA = reinterpret_cast<PlatformWindow*>(0x1000);  // only compared
    PlatformControl* root = PlatformControl::create(windowA, {0, 0, 100, 100});
    PlatformControl* other = PlatformControl::create(nullptr, {0, 0, 50, 50});
    PlatformControl* child = PlatformControl::create(nullptr, {5, 5, 10, 10});
    PlatformControl* grandchild = PlatformControl::create(nullptr, {1, 1, 2, 2});

    EXPECT_TRUE(child->embed(grandchild));
    EXPECT_TRUE(root->embed(child));
    EXPECT_EQ(grandchild->getWindow(), windowA);
    EXPECT_FALSE(grandchild->embed(root));  // an ancestor
    EXPECT_FALSE(child->embed(child));
    EXPECT_FALSE(child->embed(nullptr));

    EXPECT_TRUE(other->embed(child));  // leaves root
    EXPECT_TRUE(root->getEmbedded().empty());
    EXPECT_EQ(child->getParent(), other);
    EXPECT_EQ(grandchild->getWindow(), nullptr);

    child->moveBy(3, -2);
    child->sizeTo(20, 30);
    EXPECT_EQ(child->getBounds(), (PlatformRect{8, 3, 28, 33}));

    PlatformControl::dispose(child);  // and its grandchild
    EXPECT_TRUE(other->getEmbedded().empty());
    PlatformControl::dispose(other);
    PlatformControl::dispose(root);
    PlatformControl::dispose(nullptr);
}

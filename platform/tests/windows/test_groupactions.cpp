// Windows of one group that move, layer and hide together as the group's
// attributes ask.

#include <gtest/gtest.h>

#include <vector>

#include "platform/windows/platformgroupactions.h"
#include "platform/windows/platformwindow.h"
#include "platform/windows/platformwindowgroup.h"

namespace
{

TEST(PlatformGroupActions, MembersMoveLayerAndHideTogetherAsTheGroupsAttributesAsk)
{
    struct Case
    {
        const char* name;
        // Passed unchanged to the group: 0x1F sets the five lowest bits, 0 sets none.
        uint32_t attributes;
        bool together;
    };
    const Case cases[] = {
        {"all together", 0x1F, true},
        {"each alone", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformWindow* host = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {100, 100, 500, 400});
        PlatformWindow* overlay = PlatformWindow::create(PlatformWindow::kOverlayClass, 0, {110, 120, 310, 220});
        PlatformWindow* other = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {0, 40, 50, 90});
        PlatformWindowGroup* group = PlatformWindowGroup::create(c.attributes, nullptr);
        overlay->setGroup(group);
        host->setGroup(group);
        // The expected list has the overlay first, which is also the order in which the two
        // joined.
        EXPECT_EQ(PlatformGroupActions::members(group), (std::vector<PlatformWindow*>{overlay, host}));
        host->setVisible(true);
        overlay->setVisible(true);

        PlatformGroupActions::moveBy(host, 5, -10);
        // Rectangles are left, top, right, bottom, so moving by (5, -10) shifts both corners and
        // keeps the size of 400 x 300.
        EXPECT_EQ(host->getContentBounds(), (PlatformRect{105, 90, 505, 390}));
        EXPECT_EQ(overlay->getContentBounds(),
                  c.together ? (PlatformRect{115, 110, 315, 210}) : (PlatformRect{110, 120, 310, 220}));
        EXPECT_EQ(other->getContentBounds(), (PlatformRect{0, 40, 50, 90}));

        // The other window came last, so it is in front; the host comes
        // forward with (or without) its overlay.
        PlatformGroupActions::bringToFront(host);
        // Front-most window first. The size is only checked from below, so windows left by other
        // tests do no harm.
        const std::vector<PlatformWindow*>& order = PlatformWindow::all();
        ASSERT_GE(order.size(), 3u);
        EXPECT_EQ(order[0], host);
        // Moving together puts the overlay directly behind the host; otherwise the window that was
        // in front before is now second.
        EXPECT_EQ(order[1], c.together ? overlay : other);

        PlatformGroupActions::setVisible(host, false);
        EXPECT_FALSE(host->isVisible());
        EXPECT_EQ(overlay->isVisible(), !c.together);

        // Each case cleans up after itself, so that the next one starts with its own three windows
        // in front.
        group->release();
        for (PlatformWindow* window : {host, overlay, other})
            PlatformWindow::dispose(window);
    }
    // Null is accepted throughout: the actions do nothing and the member list is empty.
    PlatformGroupActions::moveBy(nullptr, 1, 1);
    PlatformGroupActions::bringToFront(nullptr);
    PlatformGroupActions::setVisible(nullptr, true);
    EXPECT_TRUE(PlatformGroupActions::members(nullptr).empty());
}

}  // namespace

// Window groups, activation scopes, collapse events and the screen-update
// counter of the headless window system.

#include <gtest/gtest.h>

#include <vector>

#include "platform/events/platformevent.h"
#include "platform/events/platformeventtarget.h"
#include "platform/windows/platformwindow.h"
#include "platform/windows/platformwindowgroup.h"

// Follows the reference counts while a window, its group and the group's parent hold on to each
// other, and checks that a new window starts in the group of its class.
TEST(PlatformWindowGroup, ReferencesParentsAndClassGroups)
{
    PlatformWindow* window = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {0, 0, 20, 20});
    ASSERT_NE(window, nullptr);
    PlatformWindowGroup* classGroup = PlatformWindowGroup::getClassGroup(PlatformWindow::kDocumentClass);
    EXPECT_EQ(window->getGroup(), classGroup);
    EXPECT_EQ(window->getActivationScope(), PlatformWindow::kActivationAll);
    EXPECT_EQ(PlatformWindowGroup::getClassGroup(0), nullptr);

    PlatformWindowGroup* parent = PlatformWindowGroup::create(0, nullptr);
    PlatformWindowGroup* group = PlatformWindowGroup::create(0x1F, parent);
    // One reference belongs to the creator and one to the child group.
    EXPECT_EQ(parent->getReferenceCount(), 2);
    window->setGroup(group);
    EXPECT_EQ(group->getReferenceCount(), 2);
    // The first argument sets bits and the second clears them: 0x1F without 0x02 leaves 0x1D.
    group->changeAttributes(0, PlatformWindowGroup::kMoveTogether);
    EXPECT_EQ(group->getAttributes(), 0x1Du);

    // The window's reference keeps the group (and its parent) alive.
    group->release();
    parent->release();
    EXPECT_EQ(window->getGroup()->getParent(), parent);
    // The creator's reference is gone and only the child group's is left.
    EXPECT_EQ(parent->getReferenceCount(), 1);
    // Drops the last reference to the group and through it the one to the parent, so neither
    // pointer may be used after this.
    window->setGroup(classGroup);
    PlatformWindow::dispose(window);
}

// Checks that collapse events come only on a real change, and that disabling screen updates nests.
TEST(PlatformWindow, CollapseEventsAndScreenUpdateCounter)
{
    PlatformWindow* window = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {0, 0, 20, 20});
    std::vector<uint32_t> kinds;
    const uint64_t handler = window->getEventTarget().installHandler(
        [](PlatformHandlerCall&, PlatformEvent& event, void* data) -> int32_t
        {
            static_cast<std::vector<uint32_t>*>(data)->push_back(event.getKind());
            return kPlatformEventNotHandled;
        },
        {{PlatformWindow::kEventClassWindow, PlatformWindow::kEventCollapsing},
         {PlatformWindow::kEventClassWindow, PlatformWindow::kEventExpanded}},
        &kinds);
    window->setCollapsed(true);
    // Already collapsed, so this adds no second event.
    window->setCollapsed(true);
    window->setCollapsed(false);
    EXPECT_EQ(kinds, (std::vector<uint32_t>{PlatformWindow::kEventCollapsing, PlatformWindow::kEventExpanded}));
    window->getEventTarget().removeHandler(handler);
    PlatformWindow::dispose(window);

    PlatformWindow::disableScreenUpdates();
    PlatformWindow::disableScreenUpdates();
    EXPECT_EQ(PlatformWindow::getScreenUpdatesDisabled(), 2);
    PlatformWindow::enableScreenUpdates();
    PlatformWindow::enableScreenUpdates();
    // One call more than the disables: the counter must stop at 0 and not go negative, or a later
    // disable would have no effect.
    PlatformWindow::enableScreenUpdates();
    EXPECT_EQ(PlatformWindow::getScreenUpdatesDisabled(), 0);
}

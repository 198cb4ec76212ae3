// What a component does in a host's window: native views it adds (their
// parent hears which one, a refused add tells nobody) and moves, and
// activation requests that reach the window's handlers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/platformactivation.h"
#include "platform/windows/platformsubviews.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"

namespace
{

// Record the handlers write into through their data pointer. Each test disposes its window before
// this goes out of scope, so no handler is left pointing at a dead record.
struct Heard
{
    std::vector<PlatformView*> added;
    std::vector<uint32_t> kinds;
};

int32_t onAdded(PlatformHandlerCall&, PlatformEvent& event, void* data)
{
    // A notice without the parameter records null, so it still counts as heard and then fails the
    // comparison with the pane.
    static_cast<Heard*>(data)->added.push_back(
        event.get<PlatformView*>(PlatformSubviews::kSubviewParam, PlatformSubviews::kSubviewType, nullptr));
    return kPlatformEventNoErr;
}

// Only listens: answering not handled leaves the event open to other handlers, while onAdded
// claims its event.
int32_t onWindowEvent(PlatformHandlerCall&, PlatformEvent& event, void* data)
{
    static_cast<Heard*>(data)->kinds.push_back(event.getKind());
    return kPlatformEventNotHandled;
}

TEST(HostEmbedding, AddedSubviewIsNamedToItsParentAndRefusedAddsStaySilent)
{
    PlatformWindow* window = PlatformWindow::create(PlatformWindow::kDocumentClass,
                                                    PlatformWindow::kCompositingAttribute, {100, 100, 500, 400});
    ASSERT_NE(window, nullptr);
    PlatformView* content = window->getContentView();
    Heard heard;
    // Installed on the parent, since that is where the notice arrives, and before the first add so
    // that none is missed.
    content->getEventTarget().installHandler(
        &onAdded, {{PlatformView::kEventClassControl, PlatformSubviews::kControlAddedSubview}}, &heard);

    PlatformView* pane = PlatformView::createPlain({5, 6, 105, 56});
    ASSERT_TRUE(PlatformSubviews::add(content, pane));
    // ASSERT guards the index in the next check, which would read past the end of an empty list.
    ASSERT_EQ(heard.added.size(), 1u);
    EXPECT_EQ(heard.added[0], pane);
    EXPECT_EQ(pane->getParent(), content);
    EXPECT_EQ(pane->getWindow(), window);

    // A view with a parent already, the parent itself and null are refused
    // without a notice.
    EXPECT_FALSE(PlatformSubviews::add(content, pane));
    EXPECT_FALSE(PlatformSubviews::add(content, content));
    EXPECT_FALSE(PlatformSubviews::add(content, nullptr));
    EXPECT_FALSE(PlatformSubviews::add(nullptr, pane));
    // Still one after four refused adds, so none of them sent a notice.
    EXPECT_EQ(heard.added.size(), 1u);

    PlatformSubviews::moveBy(pane, 10, -6);
    // Both corners shift by (10, -6): left 5 becomes 15, top 6 becomes 0, and the size stays 100 x
    // 50.
    EXPECT_EQ(pane->getFrame(), (PlatformRect{15, 0, 115, 50}));
    PlatformSubviews::moveBy(nullptr, 1, 1);

    // Removing is destroying: the view leaves its parent.
    PlatformView::destroy(pane);
    // Destroying the pane must also unlink it, or the parent would keep a dangling pointer when
    // the window is disposed.
    EXPECT_TRUE(content->getSubviews().empty());
    PlatformWindow::dispose(window);
}

TEST(HostEmbedding, ActivationSetsTheHighlightAndReachesTheWindowsHandlersEachTime)
{
    PlatformWindow* window = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {0, 40, 200, 240});
    ASSERT_NE(window, nullptr);
    Heard heard;
    window->getEventTarget().installHandler(
        &onWindowEvent,
        {{PlatformWindow::kEventClassWindow, PlatformActivation::kEventActivated},
         {PlatformWindow::kEventClassWindow, PlatformActivation::kEventDeactivated}},
        &heard);
    PlatformActivation::activate(window, true);
    EXPECT_TRUE(window->isHilited());
    PlatformActivation::activate(window, true);
    PlatformActivation::activate(window, false);
    EXPECT_FALSE(window->isHilited());
    // Two activations and one deactivation. The second 5 shows that activating an already
    // highlighted window is announced again rather than skipped as no change.
    EXPECT_EQ(heard.kinds, (std::vector<uint32_t>{5, 5, 6}));
    // A null window is ignored.
    PlatformActivation::activate(nullptr, true);
    PlatformWindow::dispose(window);
}

}  // namespace

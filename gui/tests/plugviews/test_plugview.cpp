// Plug-in view embedding: unwrapping a wrapped toolkit view, a component's
// view in the view tree (its native view captured and kept over the
// embedding view, keys, wheel, focus, detaching, resize requests that grow
// the ancestors) and a toolkit view offered as a plug-in view in a child
// window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/plugviews/uhostplugview.h"
#include "gui/plugviews/uplugview.h"
#include "gui/tests/plugviews/plugcomponent.h"
#include "gui/tests/plugviews/plugviewtesthelpers.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"

namespace
{

using plugviewtest::PlugComponent;
using PlugViewTest = plugviewtest::HostWindowTest;

bool sameRect(const FTypes::Rect& a, const FTypes::Rect& b)
{
    return a.equals(b);
}

// Handles the keys it gets, as a window's content would.
class KeyView : public UView
{
public:
    using UView::UView;
    // Answers the same name that isKindOf below accepts, so the two agree on "UBaseView"; other
    // names are left to UView.
    const char* getClassName() const override { return "UBaseView"; }
    bool isKindOf(const char* name) const override
    {
        return CmObject::isSameName("UBaseView", name) || UView::isKindOf(name);
    }
    // Returning true marks the key as handled, which the wrapper passes on as kResultOk in the
    // attached cases of the last test.
    bool onKeyDown(const UKeyCode& key) override
    {
        keys.push_back(key.character);
        return true;
    }
    std::vector<char> keys;
};

// Runs createFromPlugView over the kinds of object it can be given: a wrapper around a toolkit
// view, a component with and without IPlugView2, an object that is no plug-in view, and null. The
// call uses up one reference of the object it gets, which is what the reference counts below
// check.
TEST(PlugViewCreation, UnwrapsToolkitViewsAndSizesComponentViewsByWhatTheyOffer)
{
    // A wrapped toolkit view comes back itself, and the wrapper no longer
    // holds it.
    UView* inner = new UView(FTypes::Rect(0, 0, 50, 40));
    UHostPlugView* wrapper = new UHostPlugView(inner);
    // The second reference keeps the wrapper readable after the call: two before it, one after.
    wrapper->addRef();
    EXPECT_EQ(UPlugView::createFromPlugView(static_cast<IPlugView2*>(wrapper)), inner);
    EXPECT_EQ(wrapper->getView(), nullptr);
    EXPECT_EQ(wrapper->getRefCount(), 1);
    wrapper->release();
    // Ownership of the view moved out of the wrapper, so releasing the wrapper leaves inner with
    // one reference, and the test has to drop it.
    EXPECT_EQ(inner->getRefCount(), 1);
    inner->release();

    struct Case
    {
        const char* name;
        bool offersView2;
        FTypes::Rect expected;
    };
    const Case cases[] = {
        {"with IPlugView2: its size at the origin", true, FTypes::Rect(0, 0, 120, 80)},
        {"without IPlugView2: empty", false, FTypes::Rect()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlugComponent* component = new PlugComponent(c.offersView2);
        // The rect is 120 by 80 and lies off the origin, so the expected (0, 0, 120, 80) shows
        // that the size is taken over and the position is not.
        component->preferred = FTypes::Rect(5, 5, 125, 85);
        component->addRef();
        CmRef<UView> view = CmRef<UView>::adopt(UPlugView::createFromPlugView(static_cast<IPlugView*>(component)));
        UPlugView* plug = cmCast<UPlugView>(view.get());
        // A failed ASSERT leaves the whole test and not just this case, which keeps the null
        // pointer from being used below.
        ASSERT_NE(plug, nullptr);
        EXPECT_TRUE(sameRect(plug->getRect(), c.expected));
        EXPECT_EQ(plug->getPlugView(), static_cast<IPlugView*>(component));
        EXPECT_TRUE(plug->wantsFocus());
        // Keys: presses go to IPlugView, releases only to IPlugView2.
        EXPECT_TRUE(plug->onKeyDown(UKeyCode('a', 12, 1)));
        EXPECT_EQ(plug->onKeyUp(UKeyCode('a', 12, 1)), c.offersView2);
        // A component that answers kResultFalse has not used the key, and the view has to report
        // that as false.
        component->keyAnswer = kResultFalse;
        EXPECT_FALSE(plug->onKeyDown(UKeyCode('b')));
        // The view has to go before the count is read, as it holds a reference to the component
        // while it lives.
        view = nullptr;
        // The view's reference was its own: the test's is the last.
        EXPECT_EQ(component->count.load(), 1);
        component->release();
    }

    // An object that offers no plug-in view gives nothing and is released.
    UView* notAView = new UView;
    notAView->addRef();
    EXPECT_EQ(UPlugView::createFromPlugView(notAView), nullptr);
    EXPECT_EQ(notAView->getRefCount(), 1);
    notAView->release();
    EXPECT_EQ(UPlugView::createFromPlugView(nullptr), nullptr);
}

// handleMessage tells messages apart by name and answers 1 for those it passes to the component
// and 0 for the rest.
TEST(PlugViewMessages, IdleAndWheelReachTheComponentOtherMessagesAreNotTaken)
{
    PlugComponent* component = new PlugComponent;
    // The view takes over the reference the component was made with, so the raw pointer may be
    // used just as long as plug lives.
    CmRef<UPlugView> plug = CmRef<UPlugView>::adopt(new UPlugView(FTypes::Rect(0, 0, 10, 10), "", component));
    FMessage wheel("Wheel");
    // The distance travels as an integer and reaches the component as a float, hence the 3.0f
    // below.
    wheel.setInt("Distance", 3);
    EXPECT_EQ(plug->handleMessage(&wheel), 1);
    ASSERT_EQ(component->wheels.size(), 1u);
    EXPECT_FLOAT_EQ(component->wheels[0], 3.0f);
    FMessage idle("Idle");
    EXPECT_EQ(plug->handleMessage(&idle), 1);
    EXPECT_EQ(component->idles, 1);
    FMessage other("Other");
    EXPECT_EQ(plug->handleMessage(&other), 0);
    plug->onFocus();
    plug->onLostFocus();
    // Wheel and idle calls are counted elsewhere in the component, so the log holds just the two
    // focus changes in call order.
    EXPECT_EQ(component->log, (std::vector<std::string>{"focus", "lost focus"}));
}

// Builds root, middle and plug as a chain with a sibling beside plug, then lets a plug-in view ask
// for a size. A granted request adds the same difference to plug and both ancestors; a refused one
// leaves the rects alone.
TEST(PlugViewResize, ResizeRequestsGrowEveryAncestorAndLeaveTheirOtherChildren)
{
    struct Case
    {
        const char* name;
        bool ownView;
        bool nullSize;
        FTypes::Rect size;
        int32_t answer;
        int32_t grow;  // width growth; height grows by half of it
    };
    // In "larger" the request is 160 by 100 against the present 120 by 80, so the growth is 40 and
    // 20. Its origin 10, 10 differs from the view's and must not move it.
    const Case cases[] = {
        {"current size", true, false, FTypes::Rect(0, 0, 120, 80), kResultOk, 0},
        {"larger", true, false, FTypes::Rect(10, 10, 170, 110), kResultOk, 40},
        {"foreign view", false, false, FTypes::Rect(0, 0, 300, 300), kResultFalse, 0},
        {"null size", true, true, FTypes::Rect(), kResultFalse, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmRef<UView> root = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 400, 300)));
        UView* middle = new UView(FTypes::Rect(10, 10, 310, 210));
        root->addChild(middle);
        UView* sibling = new UView(FTypes::Rect(200, 100, 250, 150));
        // Attached on all sides, the sibling would stretch with middle if the growth were passed
        // on to the children as an ordinary resize.
        sibling->setAttachment(UView::kAttachMask);
        middle->addChild(sibling);
        PlugComponent* component = new PlugComponent;
        UPlugView* plug = new UPlugView(FTypes::Rect(5, 5, 125, 85), "", component);
        middle->addChild(plug);
        // This component is not the one plug embeds, so a request in its name is refused whatever
        // size it asks for.
        PlugComponent foreign;

        FTypes::Rect size = c.size;
        IPlugView* asking = c.ownView ? static_cast<IPlugView*>(component) : &foreign;
        EXPECT_EQ(plug->resizeView(asking, c.nullSize ? nullptr : &size), c.answer);
        const int32_t dx = c.grow;
        const int32_t dy = c.grow / 2;
        // For a growth of 40 the far corners become 165, 105 for plug, 350, 230 for middle and
        // 440, 320 for root, while the origins stay.
        EXPECT_TRUE(sameRect(plug->getRect(), FTypes::Rect(5, 5, 125 + dx, 85 + dy)));
        EXPECT_TRUE(sameRect(middle->getRect(), FTypes::Rect(10, 10, 310 + dx, 210 + dy)));
        EXPECT_TRUE(sameRect(root->getRect(), FTypes::Rect(0, 0, 400 + dx, 300 + dy)));
        EXPECT_TRUE(sameRect(sibling->getRect(), FTypes::Rect(200, 100, 250, 150)));
        // The layout of children must not stay switched off after the request, or attached
        // children would no longer follow later size changes of middle.
        EXPECT_FALSE(middle->hasNoChildLayout());
    }
}

// Adding the view to a window that is already open attaches the component within addChild, so the
// checks can follow directly. Removal from the window undoes it in the same direct way.
TEST_F(PlugViewTest, ComponentsNativeViewIsCapturedAndKeptOverTheEmbeddingView)
{
    PlatformWindow* host = makeHost(true);
    UChildWindow* window = new UChildWindow(host, FTypes::Rect(0, 0, 300, 200), 0, nullptr);
    PlugComponent* component = new PlugComponent;
    component->insertsView = true;
    // The component wants 150 by 90 while the view is made 120 by 80. The origin 30, 40 stays, so
    // the far corner moves from 150, 120 to 180, 130.
    component->preferred = FTypes::Rect(0, 0, 150, 90);
    // The test's own reference lets it read the component's log and frame after the view has let
    // go, and is returned at the end.
    component->addRef();
    UPlugView* plug = new UPlugView(FTypes::Rect(30, 40, 150, 120), "", component);
    window->addChild(plug);

    EXPECT_EQ(component->attachedTo, host);
    EXPECT_EQ(component->frame.get(), static_cast<IPlugFrame*>(plug));
    ASSERT_NE(component->nativeView, nullptr);
    EXPECT_EQ(plug->getPlatformView(), component->nativeView);
    // Sized by the component's answer, its native view over it.
    EXPECT_TRUE(sameRect(plug->getRect(), FTypes::Rect(30, 40, 180, 130)));
    EXPECT_EQ(component->nativeView->getFrame(), (PlatformRect{30, 40, 180, 130}));
    // The embedded view becomes the window's key view on being added, without a click or a call to
    // set the focus.
    EXPECT_EQ(window->getKeyView(), plug);

    // A size change moves it again.
    plug->setRect(FTypes::Rect(50, 60, 250, 160), true);
    EXPECT_EQ(component->nativeView->getFrame(), (PlatformRect{50, 60, 250, 160}));
    ASSERT_FALSE(component->sizes.empty());
    // The component is told the rect in the parent's coordinates, origin included, not a size at
    // 0, 0.
    EXPECT_TRUE(sameRect(component->sizes.back(), FTypes::Rect(50, 60, 250, 160)));

    // Detaching: removed once, the frame cleared, the native view forgotten.
    window->removeChild(plug);
    EXPECT_EQ(component->log, (std::vector<std::string>{"attached", "removed"}));
    EXPECT_EQ(component->frame.get(), nullptr);
    EXPECT_EQ(plug->getPlatformView(), nullptr);
    // removeChild left the view's reference with the caller, which is why plug could still be
    // asked above and has to be released here.
    plug->release();
    window->close();
    component->release();
}

TEST_F(PlugViewTest, ComponentWithoutPlugView2IsAttachedWithoutCaptureOrSizing)
{
    PlatformWindow* host = makeHost(true);
    UChildWindow* window = new UChildWindow(host, FTypes::Rect(0, 0, 300, 200), 0, nullptr);
    PlugComponent* component = new PlugComponent(false);
    // The component still inserts a native view, so the null platform view below results from the
    // missing IPlugView2 and not from there being nothing to capture.
    component->insertsView = true;
    component->addRef();
    UPlugView* plug = new UPlugView(FTypes::Rect(30, 40, 60, 70), "", component);
    window->addChild(plug);
    EXPECT_EQ(component->log, (std::vector<std::string>{"attached"}));
    EXPECT_EQ(plug->getPlatformView(), nullptr);
    EXPECT_TRUE(sameRect(plug->getRect(), FTypes::Rect(30, 40, 60, 70)));
    // Here the view is still in the tree: closing the window has to detach it, and the component
    // hears "removed" without a removeChild.
    window->close();
    EXPECT_EQ(component->log, (std::vector<std::string>{"attached", "removed"}));
    component->release();
}

// Takes one wrapper through detached, attached and detached again, as its answers depend on that
// state. The first table must be built before attached() and the second after it, because building
// a table makes the calls.
TEST_F(PlugViewTest, HostPlugViewAnswersByStateAndShowsItsViewInAChildWindow)
{
    PlatformWindow* host = makeHost(true);
    KeyView* view = new KeyView(FTypes::Rect(0, 0, 200, 100));
    // One reference goes to the wrapper and one stays with the test, which makes the count of 2
    // after removal and 1 after the wrapper's release.
    view->addRef();
    UHostPlugView* wrapper = new UHostPlugView(view);
    FTypes::Rect rect(0, 0, 300, 150);

    struct Case
    {
        const char* name;
        int32_t answer;
        int32_t expected;
    };
    // Detached.
    const Case detached[] = {
        {"key press", wrapper->onKeyDown('a', 0, 0), kResultFalse},
        {"key release", wrapper->onKeyUp('a', 0, 0), kResultFalse},
        {"size", wrapper->onSize(&rect), kWrongState},
        {"focus", wrapper->onFocus(true), kWrongState},
        {"removal", wrapper->removed(), kWrongState},
        {"null parent", wrapper->attached(nullptr), kInvalidArgument},
    };
    for (const Case& c : detached)
        EXPECT_EQ(c.answer, c.expected) << c.name;
    FTypes::Rect size;
    // Without a window the size comes from the wrapped view's own rect.
    EXPECT_EQ(wrapper->getSize(&size), kResultOk);
    EXPECT_TRUE(sameRect(size, FTypes::Rect(0, 0, 200, 100)));

    ASSERT_EQ(wrapper->attached(host), kResultOk);
    UChildWindow* window = wrapper->getChildWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(view->getParent(), window);
    // The view was made without setting this; attaching it to the window sets it, so that a resize
    // of the window is enough to resize the view.
    EXPECT_EQ(view->getAttachment(), UView::kAttachMask);
    EXPECT_EQ(window->getEmbeddedView()->getParent(), host->getContentView());
    // The two refused calls come first and must not disturb the attachment, as the key, size and
    // focus calls after them still succeed.
    const Case attached[] = {
        {"second attachment", wrapper->attached(host), kWrongState},
        {"null size", wrapper->onSize(nullptr), kInvalidArgument},
        {"key press", wrapper->onKeyDown('k', 40, 0x101), kResultOk},
        {"size", wrapper->onSize(&rect), kResultOk},
        {"focus", wrapper->onFocus(false), kResultOk},
    };
    for (const Case& c : attached)
        EXPECT_EQ(c.answer, c.expected) << c.name;
    // The key stroke is built from the low bytes.
    EXPECT_EQ(view->keys, (std::vector<char>{'k'}));
    EXPECT_EQ(wrapper->getSize(&size), kResultOk);
    EXPECT_TRUE(sameRect(size, FTypes::Rect(0, 0, 300, 150)));
    // The view follows the window on all four sides.
    EXPECT_TRUE(sameRect(view->getRect(), FTypes::Rect(0, 0, 300, 150)));

    // Taking the plug-in view out removes its child window from the host's content, but the host
    // window itself has to stay open and visible.
    EXPECT_EQ(wrapper->removed(), kResultOk);
    EXPECT_EQ(wrapper->getChildWindow(), nullptr);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_TRUE(host->getContentView()->getSubviews().empty());
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(view->getRefCount(), 2);

    // The frame is held while set.
    PlugComponent frameOwner;
    // A UPlugView without a component will do here, since the class is itself an IPlugFrame.
    CmRef<UPlugView> frame = CmRef<UPlugView>::adopt(new UPlugView(FTypes::Rect(), "", nullptr));
    EXPECT_EQ(wrapper->setFrame(frame.get()), kResultOk);
    EXPECT_EQ(frame->getRefCount(), 2);
    EXPECT_EQ(wrapper->setFrame(nullptr), kResultOk);
    EXPECT_EQ(frame->getRefCount(), 1);

    wrapper->release();
    EXPECT_EQ(view->getRefCount(), 1);
    view->release();

    // Without a view there is nothing to attach or measure.
    UHostPlugView* empty = new UHostPlugView(nullptr);
    // The parent is valid, so the answer comes from the missing view and not from the argument.
    EXPECT_EQ(empty->attached(host), kWrongState);
    EXPECT_EQ(empty->getSize(&size), kWrongState);
    // The argument is checked before the state: null gives kInvalidArgument even though there is
    // no view either.
    EXPECT_EQ(empty->getSize(nullptr), kInvalidArgument);
    empty->release();
}

}  // namespace

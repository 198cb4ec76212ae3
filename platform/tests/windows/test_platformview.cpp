// Native views: the registry of view classes and the life of their objects,
// views in a window's content following its size, the view under a point,
// windows freed only after their own event's delivery (a handler that throws
// ends it too), and handlers that widen or narrow the events they take.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"

namespace
{

// What the class handler of the tests saw, and how it answers.
struct ClassLog
{
    // Tags in the order the handler saw the events. A test compares the whole list, so a missing,
    // extra or misplaced event fails it.
    std::vector<std::string> events;
    int32_t constructAnswer = kPlatformEventNoErr;
    int32_t initializeAnswer = kPlatformEventNoErr;
};

// The handler reaches its log through this global and uses it unchecked, so it must be set before
// an object of the class is created.
ClassLog* classLog = nullptr;

// Logs each event first, then answers by class and kind. The tag "o1-" is the object event of kind
// 1 without an instance, "c3+" the control event of kind 3 with one.
int32_t onTestClass(PlatformHandlerCall& call, PlatformEvent& event, void* instance)
{
    // "o" object or "c" control event, its kind, and whether the instance
    // came with it.
    const std::string tag = (event.getClass() == PlatformView::kEventClassObject ? "o" : "c") +
                            std::to_string(event.getKind()) + (instance != nullptr ? "+" : "-");
    classLog->events.push_back(tag);
    if (event.getClass() != PlatformView::kEventClassObject)
        return event.getKind() == PlatformView::kControlHitTest ? kPlatformEventNoErr : kPlatformEventNotHandled;
    switch (event.getKind())
    {
        case PlatformView::kEventConstruct:
            // Only an accepted construct hands over an instance. The log's own address serves as
            // that instance, which lets a test recognise it in getInstance().
            if (classLog->constructAnswer == kPlatformEventNoErr)
                event.set(PlatformView::kInstanceParam, PlatformView::kPointerType, static_cast<void*>(classLog));
            return classLog->constructAnswer;
        case PlatformView::kEventInitialize:
        {
            // The rest of the chain initializes first. Its failure wins over the answer set by the
            // test, which counts only when the base succeeded.
            const int32_t base = call.callNext(event);
            return base == kPlatformEventNoErr ? classLog->initializeAnswer : base;
        }
        default:
            return kPlatformEventNotHandled;
    }
}

// Points the handler at a fresh log for each test and unregisters the class that a test left
// behind. A test that unregisters its class itself sets classRef back to 0, so that TearDown does
// not do it twice.
class PlatformViewTest : public ::testing::Test
{
protected:
    void SetUp() override { classLog = &log; }
    void TearDown() override
    {
        // The log is a member of the fixture and dies with it, so the global must not keep its
        // address.
        classLog = nullptr;
        if (classRef != 0)
            PlatformView::unregisterClass(classRef);
    }
    PlatformEvent initialize() const
    {
        return PlatformEvent(PlatformView::kEventClassObject, PlatformView::kEventInitialize);
    }

    ClassLog log;
    uint64_t classRef = 0;
};

TEST_F(PlatformViewTest, ObjectsOfARegisteredClass)
{
    // The count is compared with this start value, so classes registered elsewhere do not matter.
    const int32_t before = PlatformView::countClasses();
    // Only the control hit test is listed here, yet the log below also holds the object events:
    // they reach the class handler without being asked for.
    classRef = PlatformView::registerClass("test.view", onTestClass,
                                           {{PlatformView::kEventClassControl, PlatformView::kControlHitTest}});
    ASSERT_NE(classRef, 0u);
    EXPECT_EQ(PlatformView::registerClass("test.view", onTestClass, {}), 0u) << "the identifier is taken";
    EXPECT_EQ(PlatformView::registerClass("", onTestClass, {}), 0u);
    EXPECT_TRUE(PlatformView::isClassRegistered("test.view"));
    EXPECT_EQ(PlatformView::countClasses(), before + 1);

    PlatformView* view = nullptr;
    ASSERT_EQ(PlatformView::createObject("test.view", initialize(), &view), kPlatformEventNoErr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getInstance(), &log);
    EXPECT_EQ(view->getClassId(), "test.view");
    PlatformEvent hit(PlatformView::kEventClassControl, PlatformView::kControlHitTest);
    EXPECT_EQ(view->getEventTarget().send(hit), kPlatformEventNoErr);
    // Refusal must leave the registration usable, since the same reference is unregistered
    // successfully once the view is destroyed.
    EXPECT_FALSE(PlatformView::unregisterClass(classRef)) << "an object of it lives";
    PlatformView::destroy(view);
    // Construct without instance, then every event with it.
    EXPECT_EQ(log.events, (std::vector<std::string>{"o1-", "o2+", "c3+", "o3+"}));

    EXPECT_TRUE(PlatformView::unregisterClass(classRef));
    // Tells TearDown that nothing is left to unregister.
    classRef = 0;
    EXPECT_FALSE(PlatformView::isClassRegistered("test.view"));
}

// Runs createObject through each way it can fail, checking the status, the cleared result pointer
// and exactly which events the class handler got.
TEST_F(PlatformViewTest, FailedCreationsLeaveNoObject)
{
    classRef = PlatformView::registerClass("test.failing", onTestClass, {});
    struct Case
    {
        const char* name;
        const char* classId;
        // Given to the handler before the call. A refusal such as -108 comes back unchanged as the
        // status, while "not handled" turns into kParamError.
        int32_t constructAnswer;
        int32_t initializeAnswer;
        bool initializeEvent;
        int32_t status;
        // Shows how far creation went: empty when it stopped before construct, "o1-" alone when no
        // instance came about, and a closing "o3+" when an existing instance had to be destructed.
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"unknown class",
         "test.unknown",
         kPlatformEventNoErr,
         kPlatformEventNoErr,
         true,
         PlatformView::kUnknownClass,
         {}},
        {"not an initialize event",
         "test.failing",
         kPlatformEventNoErr,
         kPlatformEventNoErr,
         false,
         PlatformView::kParamError,
         {}},
        {"construct refused", "test.failing", -108, kPlatformEventNoErr, true, -108, {"o1-"}},
        {"construct unanswered",
         "test.failing",
         kPlatformEventNotHandled,
         kPlatformEventNoErr,
         true,
         PlatformView::kParamError,
         {"o1-"}},
        {"initialize refused: the instance is destructed",
         "test.failing",
         kPlatformEventNoErr,
         -50,
         true,
         -50,
         {"o1-", "o2+", "o3+"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one log and one registered class, so the events of the case before must
        // go first.
        log.events.clear();
        log.constructAnswer = c.constructAnswer;
        log.initializeAnswer = c.initializeAnswer;
        // A non-null start value, never dereferenced, so that the null check below proves
        // createObject cleared the pointer on failure.
        PlatformView* view = reinterpret_cast<PlatformView*>(this);
        // The substitute has kind 2, the number that initialize shows in the log, so it is the
        // event class that gets it rejected.
        const PlatformEvent request =
            c.initializeEvent ? initialize() : PlatformEvent(PlatformView::kEventClassControl, 2);
        EXPECT_EQ(PlatformView::createObject(c.classId, request, &view), c.status);
        EXPECT_EQ(view, nullptr);
        EXPECT_EQ(log.events, c.events);
    }
    // Nothing of the failed objects keeps the class.
    EXPECT_TRUE(PlatformView::unregisterClass(classRef));
    classRef = 0;
}

// Builds content, filler and fixed as a chain of parents, then resizes the window to see which
// views follow it. The hit tests and coordinate conversions after that rely on the new frames.
TEST(PlatformViewTree, ContentViewsFollowTheWindowAndFindTheViewUnderAPoint)
{
    PlatformWindow* window = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {100, 100, 300, 250});
    PlatformView* content = window->getContentView();
    EXPECT_EQ(content, window->getContentView());
    EXPECT_EQ(content->getWindow(), window);
    EXPECT_EQ(window->getRootControl(false), nullptr);

    // Rectangles are left, top, right, bottom. The window content is 300 - 100 = 200 wide and 250
    // - 100 = 150 high, so this view fills it exactly.
    PlatformView* filler = PlatformView::createPlain({0, 0, 200, 150});
    filler->setVisible(true);
    // Makes the view take part in its parent's change of size. The fixed view goes without it and
    // keeps its frame.
    filler->setBoundToParent(true);
    PlatformView* fixed = PlatformView::createPlain({10, 20, 50, 60});
    fixed->setVisible(true);
    ASSERT_TRUE(content->addSubview(filler));
    ASSERT_TRUE(filler->addSubview(fixed));
    EXPECT_FALSE(content->addSubview(fixed)) << "it has a parent";
    EXPECT_EQ(fixed->getWindow(), window);

    // The changes of size, each one bounds-changed event.
    std::vector<PlatformRect> changes;
    filler->getEventTarget().installHandler(
        [](PlatformHandlerCall&, PlatformEvent& event, void* data)
        {
            static_cast<std::vector<PlatformRect>*>(data)->push_back(
                event.get<PlatformRect>(PlatformView::kCurrentBoundsParam, PlatformView::kRectType));
            return int32_t(kPlatformEventNoErr);
        },
        {{PlatformView::kEventClassControl, PlatformView::kControlBoundsChanged}}, &changes);
    // The new content is 340 - 120 = 220 by 280 - 100 = 180, which becomes the filler's frame.
    window->setBounds({120, 100, 340, 280});  // moved and resized
    // Still 220 by 180, so the views get no second bounds event.
    window->setBounds({130, 110, 350, 290});  // moved only
    EXPECT_EQ(filler->getFrame(), (PlatformRect{0, 0, 220, 180}));
    EXPECT_EQ(fixed->getFrame(), (PlatformRect{10, 20, 50, 60}));
    EXPECT_EQ(changes, (std::vector<PlatformRect>{{0, 0, 220, 180}}));

    struct Case
    {
        int32_t x;
        int32_t y;
        PlatformView* found;
    };
    // Right and bottom edges lie outside a view: (219, 179) is the filler's last point and x = 220
    // finds nothing. At (15, 25) both views match and the inner one wins.
    const Case cases[] = {{15, 25, fixed}, {5, 5, filler}, {219, 179, filler}, {220, 10, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(content->findViewAt(c.x, c.y), c.found) << c.x << "," << c.y;
    fixed->setVisible(false);
    EXPECT_EQ(content->findViewAt(15, 25), filler);
    int32_t x = 15, y = 25;
    // Subtracts the fixed view's origin (10, 20) from (15, 25), giving (5, 5). It works although
    // the view is hidden by now.
    fixed->windowToView(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    fixed->viewToWindow(x, y);
    EXPECT_EQ(x, 15);
    PlatformWindow::dispose(window);  // the views go with it
}

// The handler installed last runs first and disposes the window. Both handlers answer "not
// handled", so the walk must still reach the older one.
TEST(PlatformWindow, DisposedDuringItsOwnEventGoesAfterTheDelivery)
{
    PlatformWindow* window = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {100, 100, 200, 200});
    int older = 0;
    window->getEventTarget().installHandler(
        [](PlatformHandlerCall&, PlatformEvent&, void* data)
        {
            ++*static_cast<int*>(data);
            return int32_t(kPlatformEventNotHandled);
        },
        {}, &older);
    window->getEventTarget().installHandler(
        [](PlatformHandlerCall&, PlatformEvent&, void* data)
        {
            PlatformWindow::dispose(static_cast<PlatformWindow*>(data));
            return int32_t(kPlatformEventNotHandled);
        },
        {}, window);
    PlatformEvent close(PlatformWindow::kEventClassWindow, 72);
    // The walk goes on to the older handler over the disposed window
    // (AddressSanitizer reports a use after it was freed).
    EXPECT_EQ(window->getEventTarget().send(close), kPlatformEventNotHandled);
    EXPECT_EQ(older, 1);
    EXPECT_FALSE(PlatformEventTarget::isDelivering());
    const auto& windows = PlatformWindow::all();
    // Compares addresses only. The window is gone by now and must not be dereferenced.
    EXPECT_EQ(std::find(windows.begin(), windows.end(), window), windows.end());
}

// The handler parks a callback for the end of the delivery and then throws. Unwinding must run
// that callback once and reset the delivery state, while the exception still reaches the caller of
// send().
TEST(PlatformEventTarget, AHandlerThatThrowsEndsTheDeliveryAndWhatItParkedIsReleased)
{
    PlatformEventTarget target;
    int released = 0;
    const auto count = [](void* data) { ++*static_cast<int*>(data); };
    target.installHandler(
        [](PlatformHandlerCall&, PlatformEvent&, void* data) -> int32_t
        {
            PlatformEventTarget::afterDelivery([](void* counter) { ++*static_cast<int*>(counter); }, data);
            throw 42;
        },
        {}, &released);
    PlatformEvent event(platformFourCC("test"), 1);
    EXPECT_THROW(target.send(event), int);
    EXPECT_FALSE(PlatformEventTarget::isDelivering());
    EXPECT_EQ(released, 1);
    // Nothing waits for the walk that threw: a later release runs at once.
    PlatformEventTarget::afterDelivery(count, &released);
    // One release came from the unwound delivery and one from the direct call, which ran without
    // any event being sent.
    EXPECT_EQ(released, 2);
}

// Sends the same event of kind 6 before, during and after the handler takes that kind. Only the
// middle send reaches it, hence one call in all.
TEST(PlatformEventTarget, HandlerTypesWidenAndNarrow)
{
    PlatformEventTarget target;
    int calls = 0;
    const uint64_t ref = target.installHandler(
        [](PlatformHandlerCall&, PlatformEvent&, void* data)
        {
            ++*static_cast<int*>(data);
            return int32_t(kPlatformEventNoErr);
        },
        {{platformFourCC("mous"), 5}}, &calls);
    PlatformEvent dragged(platformFourCC("mous"), 6);
    EXPECT_EQ(target.send(dragged), kPlatformEventNotHandled);
    EXPECT_TRUE(target.addHandlerTypes(ref, {{platformFourCC("mous"), 6}}));
    // Adding a type twice succeeds but does not stack: the single removal below is enough to stop
    // the event.
    EXPECT_TRUE(target.addHandlerTypes(ref, {{platformFourCC("mous"), 6}}));
    EXPECT_EQ(target.send(dragged), kPlatformEventNoErr);
    EXPECT_TRUE(target.removeHandlerTypes(ref, {{platformFourCC("mous"), 6}}));
    EXPECT_EQ(target.send(dragged), kPlatformEventNotHandled);
    EXPECT_EQ(calls, 1);
    // Its last type stays: a handler without types would take every event.
    EXPECT_FALSE(target.removeHandlerTypes(ref, {{platformFourCC("mous"), 5}}));
    EXPECT_EQ(target.send(dragged), kPlatformEventNotHandled);
    // No handler has this reference, so both calls fail, even with an empty list of types.
    EXPECT_FALSE(target.addHandlerTypes(ref + 1, {}));
    EXPECT_FALSE(target.removeHandlerTypes(ref + 1, {}));
}

}  // namespace

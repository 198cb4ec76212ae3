// The platform controller's own operations on the started toolkit: the
// event step that runs only when events wait, sleeping until a time, taking
// the event layer's handlers away, the menu bar's hand-over and its end with
// the controller, the pointer of a view outside any window, the child search
// and, in the stand-alone program, the desktop measured again when the
// system's event says the displays changed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/shell/imenurebuild.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/startup/toolkitplatform.h"
#include "gui/views/uview.h"
#include "gui/windows/imenubar.h"
#include "platform/events/platformappleevent.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformscreens.h"

namespace
{

using ControllerOperations = StartedToolkitTest;
using StandAloneControllerOperations = StandAloneToolkitTest;

// A menu bar that logs going on and off the screen and its release.
class LoggingBar : public CmObject, public IMenuRebuild, public IMenuBar
{
public:
    LoggingBar(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    ~LoggingBar() override { log.push_back(name + " released"); }
    CmObject* clone() const override { return nullptr; }
    uint32_t getMenuState() const override { return state; }
    void setMenuState(uint32_t bits) override { state = bits; }
    void rebuildNative() override {}
    bool handleKeyEquivalent(const UKeyCode&) override { return false; }
    bool dispatchCommand(int32_t, uint32_t) override { return false; }
    void installForWindow(UWindow*) override { log.push_back(name + " on"); }
    void removePlatformMenus() override { log.push_back(name + " off"); }

private:
    std::vector<std::string>& log;
    std::string name;
    uint32_t state = 0;
};

// Counts the messages it is sent.
class Receiver : public CmObject
{
public:
    CmObject* clone() const override { return nullptr; }
    int32_t handleMessage(FMessage*) override { return ++received; }
    int32_t received = 0;
};

bool named(UView* view, void* name)
{
    return view->getName().compareCString(static_cast<const char*>(name)) == 0;
}

}  // namespace

TEST_F(ControllerOperations, TheControllersOwnOperations)
{
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"processEventsIfPending handles a waiting event",
         [this]
         {
             PlatformEventLoop::postEvent(PlatformEvent(platformFourCC("test"), 1));
             EXPECT_TRUE(controller->processEventsIfPending());
             EXPECT_EQ(PlatformEventLoop::countEvents(), 0);
         }},
        {"processEventsIfPending without events delivers posted messages",
         [this]
         {
             Receiver receiver;
             FMessenger::getGlobal()->post(static_cast<CmObject*>(&receiver), new FMessage("Ping"));
             EXPECT_TRUE(controller->processEventsIfPending());
             EXPECT_EQ(receiver.received, 1);
         }},
        {"sleepUntil waits for the time and not for one that passed",
         []
         {
             const uint32_t start = UController::milliseconds();
             UController::sleepUntil(start + 100);
             EXPECT_GE(UController::milliseconds(), start + 99);
             const uint32_t later = UController::milliseconds();
             UController::sleepUntil(later - 50);
             EXPECT_EQ(UController::milliseconds(), later);
         }},
        {"removeEventHandlers takes the application handler and the idle timer away",
         [this]
         {
             UCarbonEventHandler* events = UCarbonEventHandler::get();
             ASSERT_TRUE(events->hasApplicationHandler());
             events->retainIdleTimer();
             controller->removeEventHandlers();
             EXPECT_FALSE(events->hasApplicationHandler());
             EXPECT_EQ(events->getIdleTimerUseCount(), 0);
         }},
        {"a view outside a window reads the pointer against its screen origin",
         []
         {
             CmRef<UView> view = CmRef<UView>::adopt(new UView(FTypes::Rect(30, 40, 80, 90)));
             PlatformInputState input = PlatformInput::get();
             input.x = 100;
             input.y = 100;
             PlatformInput::set(input);
             FTypes::Point origin(0, 0);
             view->localToScreen(origin);
             FTypes::Point where;
             view->getMousePosition(where);
             EXPECT_EQ(where.x, 100 - origin.x);
             EXPECT_EQ(where.y, 100 - origin.y);
         }},
        {"findChildMatching from the front, the back and after a child",
         []
         {
             CmRef<UView> parent = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 100, 100)));
             UView* children[3];
             for (UView*& child : children)
             {
                 child = new UView(FTypes::Rect(0, 0, 10, 10), "match");
                 parent->addChild(child);
             }
             parent->addChild(new UView(FTypes::Rect(0, 0, 10, 10), "other"));
             char match[] = "match";
             EXPECT_EQ(parent->findChildMatching(&named, match, false), children[0]);
             EXPECT_EQ(parent->findChildMatching(&named, match, true), children[2]);
             EXPECT_EQ(parent->findChildMatching(&named, match, false, children[0]), children[1]);
             EXPECT_EQ(parent->findChildMatching(&named, match, true, children[0]), nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_F(StandAloneControllerOperations, TheDesktopSizeIsMeasuredAgainWhenTheDisplaysChange)
{
    // The system tells the running program through its event loop.
    ASSERT_TRUE(run(
        []
        {
            PlatformScreens::set({{{0, 0, 1280, 800}, {}}}, 22);
            PlatformEventLoop::postEvent(
                PlatformAppleEvent(PlatformAppleEvent::kCoreClass, PlatformAppleEvent::kDisplayConfiguration)
                    .toEvent());
        }));
    EXPECT_EQ(UOffscreen::getDesktopSize().x, 1280);
    EXPECT_EQ(UOffscreen::getDesktopSize().y, 800);
}

TEST_F(ControllerOperations, TheMenuBarIsHandedOverAndGoesWithTheController)
{
    std::vector<std::string> log;
    auto* first = new LoggingBar(log, "first");
    auto* second = new LoggingBar(log, "second");
    // Without an old bar the new one only waits for the start.
    controller->setMenuBar(first);
    EXPECT_TRUE(log.empty());
    // The old bar leaves the screen, the new one comes on at once; the old
    // reference stays the caller's.
    controller->setMenuBar(second);
    EXPECT_EQ(log, (std::vector<std::string>{"first off", "second on"}));
    first->release();
    // The toolkit's shut-down destroys the controller, which takes its bar
    // off the screen and releases it.
    log.clear();
    application->release();
    application = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"second off", "second released"}));
}

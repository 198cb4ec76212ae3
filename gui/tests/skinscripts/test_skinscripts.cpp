// The toolkit as skin scripts see it, played against the fake script
// engine: the globals, classes and function the context registers, the port
// bound while a script runs for a view, the scheme's colours, the skin's
// bitmap cache, and the Bitmap, Rect and Timer classes with the sizes,
// arguments and callbacks scripts give them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/casttoclass.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/drawing/ucolor.h"
#include "gui/geometry/upoint.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiscript.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skinscripts/ugraphicsview.h"
#include "gui/skinscripts/uiscriptcontext.h"
#include "gui/skinscripts/usbitmap.h"
#include "gui/skinscripts/usdrawdevice.h"
#include "gui/skinscripts/usrect.h"
#include "gui/skinscripts/ustimer.h"
#include "gui/skinscripts/usview.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/views/udrawport.h"
#include "io/components/registry/fcomponentregistry.h"
#include "io/components/scripts/fscriptenginelist.h"
#include "testsupport/scripts/fakescriptengine.h"

namespace
{

using namespace fakescript;

// Runs the real script context on a fake engine that writes what it's told into the log. The
// engine has to exist before the context is created, and the context has to be gone before a test
// is over; SetUp and TearDown keep that order for the tests.
class SkinScriptTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        // The function passed along closes the context. The engine is given it so that the context
        // ends when the engine is reset.
        engine = std::make_unique<ScopedEngine>(log, [] { UIScript::closeContext(); });
        ASSERT_TRUE(UIScriptContext::create());
        context = UIScriptContext::getCurrent();
        ASSERT_NE(context, nullptr);
        // From 10 to 90 and from 10 to 50, so the view is 80 wide and 40 high, the sizes that
        // scripts read back later.
        view = new UView(FTypes::Rect(10, 10, 90, 50), "meter");
        window->addChild(view);
    }
    void TearDown() override
    {
        // Reset by hand and not left to the destructor, so that the two checks can look at the
        // state afterwards. A test that keeps a script or a view holding one fails here, because
        // the context stays alive with it.
        engine.reset();
        EXPECT_EQ(UIScriptContext::getCurrent(), nullptr) << "the context went with the program's reference";
        EXPECT_EQ(log.contextsLive, 0);
        ControlWindow::TearDown();
    }

    FUnknown* host() { return static_cast<CmObject*>(context); }
    // Runs a compiled script for the view; body plays the script's part.
    void runForView(UView* target, std::function<void()> body)
    {
        // The body is captured by reference and lives only as long as this call, so the hook is
        // cleared again after the run.
        log.onExecute = [&body](const std::string&) { body(); };
        auto script = CmRef<UIScript>::adopt(UIScript::compile("draw()", -1, nullptr));
        ASSERT_NE(script, nullptr);
        EXPECT_TRUE(script->runForView(target));
        log.onExecute = nullptr;
    }
    static int64_t integerOf(IScriptObject* object, const char* property)
    {
        FTaggedValue out;
        // Script objects are asked by number, so the name is first looked up in the object's class
        // info. This also checks that the name is offered to scripts.
        const ScriptClassInfo* info = classOf(object);
        EXPECT_EQ(object->getProperty(int8_t(propertyId(*info, property)), out), kResultOk) << property;
        return out.value.integer;
    }

    // Declared before the engine, which writes into it; members are destroyed in reverse order, so
    // the log outlives the engine.
    Log log;
    std::unique_ptr<ScopedEngine> engine;
    UIScriptContext* context = nullptr;
    UView* view = nullptr;
};

TEST_F(SkinScriptTest, TheContextRegistersItsGlobalsClassesAndFunction)
{
    std::vector<std::string> globals;
    for (const auto& entry : log.globals)
        globals.push_back(entry.first);
    EXPECT_EQ(globals, (std::vector<std::string>{"port", "scheme", "skin", "alert", "console", "view", "theApp"}));
    std::vector<std::string> classes;
    for (const ScriptClassInfo* info : log.classes)
        classes.push_back(info->name);
    EXPECT_EQ(classes, (std::vector<std::string>{"Bitmap", "Rect", "Timer"}));
    ASSERT_EQ(log.functions.size(), 1u);
    EXPECT_EQ(log.functions[0].name, "DebugPrint");
    EXPECT_EQ(log.functions[0].argumentCount, 1);
    for (const auto& entry : log.globals)
    {
        const ScriptClassInfo* info = classOf(entry.second);
        ASSERT_NE(info, nullptr);
        // An object without properties or methods still has one entry in each list, so a count of
        // zero would be an error here.
        EXPECT_TRUE(info->propertyCount >= 1 && info->methodCount >= 1) << "empty lists hold one placeholder";
    }
    // The entry of "view" is a real property with the id 0, while "port" has no properties and
    // shows the placeholder instead. An id of 0 must therefore not be taken for an empty entry.
    EXPECT_EQ(classOf(global(log, "view"))->properties[0].id, 0);
    EXPECT_EQ(classOf(global(log, "port"))->properties[0].id, ScriptClassInfo::kNoEntry);
    // A second create succeeds but makes nothing new: the number of contexts made stays at one.
    EXPECT_TRUE(UIScriptContext::create()) << "one context at a time";
    EXPECT_EQ(log.contextsMade, 1);

    // Without the application object "theApp" answers nothing.
    IScriptObject* application = global(log, "theApp");
    FTaggedValue out;
    EXPECT_EQ(application->getProperty(0, out), kResultFalse);
    EXPECT_EQ(call(application, "command", {text("File"), text("Save"), integer(0)}, out), kResultFalse);
}

TEST(UIScriptContext, WithoutAScriptEngineNoContextIsMade)
{
    // The registry in use is remembered so that it can be put back at the end. The new one has no
    // script engine registered, whatever the rest of the program has set up.
    FComponentRegistry* previous = FComponentRegistry::getInstance();
    auto* registry = new FComponentRegistry;
    {
        // The list lives in the inner block, so it's gone before the registry is deleted.
        FScriptEngineList engines;
        EXPECT_FALSE(UIScriptContext::create());
        EXPECT_EQ(UIScriptContext::getCurrent(), nullptr);
        EXPECT_EQ(UIScript::compile("paint()", -1, nullptr), nullptr);
    }
    delete registry;
    FComponentRegistry::setInstance(previous);
}

TEST_F(SkinScriptTest, ThePortDrawsOnlyWhileAScriptRunsForAView)
{
    IScriptObject* port = global(log, "port");
    FTaggedValue result;
    // The global exists all the time, but it has nothing to draw on until a run binds a view, so
    // the call is refused.
    EXPECT_EQ(call(port, "setPen", {integer(255)}, result), kResultFalse) << "no view bound";

    const struct
    {
        int64_t colour;
        // A script's colour is an integer with red in the lowest byte, then green, then blue, and
        // each byte becomes the upper half of a 16-bit component. 0x123456 thus gives red 0x5600,
        // green 0x3400 and blue 0x1200.
        uint16_t red, green, blue;
    } cases[] = {{255, 0xFF00, 0, 0}, {65280, 0, 0xFF00, 0}, {0x123456, 0x5600, 0x3400, 0x1200}};
    for (const auto& row : cases)
        runForView(view,
                   [&]
                   {
                       EXPECT_EQ(call(port, "setPen", {integer(row.colour)}, result), kResultOk);
                       // Read during the run, because the port is taken away as soon as the script
                       // ends.
                       const UColor& pen = context->getPort()->getPort()->getPen().getColor();
                       EXPECT_EQ(pen.getRed(), row.red) << row.colour;
                       EXPECT_EQ(pen.getGreen(), row.green) << row.colour;
                       EXPECT_EQ(pen.getBlue(), row.blue) << row.colour;
                       EXPECT_EQ(call(port, "lineTo", {integer(1)}, result), kResultOk) << "too few: nothing, ok";
                   });
    EXPECT_EQ(context->getPort()->getPort(), nullptr) << "unbound after the run";
}

TEST_F(SkinScriptTest, TheViewObjectAnswersOnlyDuringARun)
{
    IScriptObject* viewObject = global(log, "view");
    FTaggedValue out;
    // Outside a run there is no view to ask, so the answer is a failure and not a width of zero.
    EXPECT_EQ(viewObject->getProperty(1, out), kResultFalse) << "width outside a run";
    runForView(view,
               [&]
               {
                   EXPECT_EQ(integerOf(viewObject, "width"), 80);
                   EXPECT_EQ(integerOf(viewObject, "height"), 40);
                   // The name is written through to the view itself and so is still there after
                   // the run.
                   EXPECT_EQ(viewObject->setProperty(0, text("gauge")), kResultOk);
                   // A script that assigns the width gets no error, but the view keeps its 80
                   // units, as the last check shows.
                   EXPECT_EQ(viewObject->setProperty(1, integer(5)), kResultOk) << "accepted, changes nothing";
               });
    EXPECT_STREQ(view->getName().text(), "gauge");
    EXPECT_EQ(view->getRect().right - view->getRect().left, 80);
}

TEST_F(SkinScriptTest, TheSchemeObjectReadsTheMainSchemesColours)
{
    auto scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->initColors();
    // The components are set to 0x11, 0x22 and 0x33 in their upper bytes. With red lowest, a
    // script reads them as 0x332211, both by the property's number and by the colour's name.
    scheme->setColor(0, UColor::UColorRGB16(0x1100, 0x2200, 0x3300));
    UScheme::setMainScheme(scheme.get());
    IScriptObject* schemeObject = global(log, "scheme");
    FTaggedValue property;
    ASSERT_EQ(schemeObject->getProperty(16, property), kResultOk);
    FTaggedValue named;
    ASSERT_EQ(call(schemeObject, "getColor", {text("buttonface")}, named), kResultOk);
    EXPECT_EQ(property.value.integer, named.value.integer);
    EXPECT_EQ(property.value.integer, 0x332211);
    // A name the scheme doesn't know is answered with 0 and still counts as success, whereas an
    // unknown property number fails. A script can't tell such a name from black.
    EXPECT_EQ(call(schemeObject, "getColor", {text("nosuchcolour")}, named), kResultOk);
    EXPECT_EQ(named.value.integer, 0);
    EXPECT_EQ(call(schemeObject, "getColor", {text("")}, named), kResultFalse);
    EXPECT_EQ(schemeObject->getProperty(55, property), kResultFalse);
    // The colours can be read but not set by scripts.
    EXPECT_EQ(schemeObject->setProperty(16, integer(1)), kResultFalse);
    // Withdrawn before the test's own reference ends, so later tests don't find this scheme as the
    // main one.
    UScheme::setMainScheme(nullptr);
}

TEST_F(SkinScriptTest, RectsTakeTheirArgumentCountsAndSizes)
{
    const struct
    {
        // Two arguments are a width and a height from the origin, four are the edges, and none
        // gives an empty rectangle. Three fit no form and leave all the edges at 0. The real
        // number 3.9 is cut to 3, not rounded.
        std::vector<FTaggedValue> arguments;
        std::vector<int64_t> edges;
    } cases[] = {
        {{}, {0, 0, 0, 0}},
        {{integer(4), integer(3)}, {0, 0, 4, 3}},
        {{integer(1), integer(2), integer(3)}, {0, 0, 0, 0}},
        {{integer(1), integer(2), real(3.9), integer(4)}, {1, 2, 3, 4}},
    };
    for (const auto& row : cases)
    {
        IScriptObject* rect = construct(log, "Rect", row.arguments, host());
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ((std::vector<int64_t>{integerOf(rect, "left"), integerOf(rect, "top"), integerOf(rect, "right"),
                                        integerOf(rect, "bottom")}),
                  row.edges)
            << row.arguments.size() << " arguments";
        rect->release();
    }
    IScriptObject* rect = construct(log, "Rect", {}, host());
    rect->setProperty(USRect::kLeft, integer(5));
    rect->setProperty(USRect::kWidth, integer(10));
    // Setting the width keeps the left edge and moves the right one: 5 + 10 = 15.
    EXPECT_EQ(integerOf(rect, "right"), 15);
    FTaggedValue result;
    EXPECT_EQ(call(rect, "set", {integer(1)}, result), kResultOk) << "too few: nothing changes";
    EXPECT_EQ(integerOf(rect, "left"), 5);
    rect->release();
}

TEST_F(SkinScriptTest, BitmapsRefuseSizesThatCannotBeAndCutSections)
{
    const struct
    {
        // A size of zero or below and one too large to hold are refused by making no object at
        // all, so construct answers null. Leaving out the arguments is allowed and still makes a
        // bitmap.
        std::vector<FTaggedValue> arguments;
        bool made;
    } cases[] = {
        {{integer(0), integer(5), integer(32)}, false},
        {{integer(5), integer(-1), integer(32)}, false},
        {{integer(100000), integer(100000), integer(32)}, false},  // 40 GB of pixels
        {{}, true},
        {{integer(4), integer(3), integer(32)}, true},
    };
    for (const auto& row : cases)
    {
        IScriptObject* bitmap = construct(log, "Bitmap", row.arguments, host());
        EXPECT_EQ(bitmap != nullptr, row.made) << row.arguments.size();
        if (bitmap)
            bitmap->release();
    }
    IScriptObject* bitmap = construct(log, "Bitmap", {integer(4), integer(3), integer(32)}, host());
    EXPECT_EQ(integerOf(bitmap, "width"), 4);
    // Runs from 1 to 3 across and from 1 to 2 down, so the section is 2 wide and 1 high and lies
    // inside the 4 by 3 bitmap.
    IScriptObject* rect = construct(log, "Rect", {integer(1), integer(1), integer(3), integer(2)}, host());
    FTaggedValue section;
    ASSERT_EQ(call(bitmap, "getSection", {object(rect)}, section), kResultOk);
    EXPECT_EQ(section.type, FTaggedValue::kObject | FTaggedValue::kOwned) << "the caller gets the reference";
    EXPECT_EQ(integerOf(static_cast<IScriptObject*>(section.value.object), "width"), 2);
    // The value is marked as owned, so clearing it gives back the reference to the section. The
    // test doesn't release the object itself.
    section.clear();
    IScriptObject* empty = construct(log, "Rect", {}, host());
    // An empty rectangle cuts out nothing and an integer is no rectangle; both fail instead of
    // giving an empty bitmap.
    EXPECT_EQ(call(bitmap, "getSection", {object(empty)}, section), kResultFalse);
    EXPECT_EQ(call(bitmap, "getSection", {integer(1)}, section), kResultFalse);
    for (IScriptObject* made : {bitmap, rect, empty})
        made->release();
}

TEST_F(SkinScriptTest, TimersCallTheirFunctionUntilItAnswersZero)
{
    IScriptObject* timer = construct(log, "Timer", {integer(0)}, host());
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(integerOf(timer, "period"), 100) << "a period of 0 keeps the default";
    timer->setProperty(USTimer::kPeriod, integer(40));
    // A period of 0 is ignored and doesn't bring the default back, so the 40 set before stays.
    timer->setProperty(USTimer::kPeriod, integer(0));
    EXPECT_EQ(integerOf(timer, "period"), 40);

    FTaggedValue result;
    // Starting without a function isn't a failed call: the result is ok, the value 0 says that the
    // timer doesn't run, and the reason goes to the engine's errors.
    ASSERT_EQ(call(timer, "start", {}, result), kResultOk);
    EXPECT_EQ(result.value.integer, 0);
    EXPECT_EQ(log.errors, (std::vector<std::string>{"Timer::onTimer not assigned!"}));

    // The test holds the timer by its script face. To send it messages and ask for its state it
    // goes to the CmObject face by name and from there to the class.
    auto* own = cmCast<USTimer>(castToClass(timer, "CmObject"));
    ASSERT_NE(own, nullptr);
    // The 7 is just a mark for the fake function; the log of calls must show it again at the end.
    timer->setProperty(USTimer::kOnTimer, function(7));
    ASSERT_EQ(call(timer, "start", {}, result), kResultOk);
    EXPECT_EQ(result.value.integer, 1);
    EXPECT_TRUE(own->isRunning());

    int64_t answer = 1;
    // The answer is captured by reference, so changing the variable between two ticks changes what
    // the function returns.
    log.onCall = [&](uint32_t, FTaggedValue& out)
    {
        out = integer(answer);
        return kResultOk;
    };
    // Ticks are delivered by hand, so the test doesn't wait for the period to pass. The first one
    // answers 1 and the timer goes on, the second answers 0 and it stops; the function runs once
    // for each.
    FMessage tick("Timer");
    EXPECT_EQ(own->handleMessage(&tick), 1);
    EXPECT_TRUE(own->isRunning()) << "1 keeps it running";
    answer = 0;
    own->handleMessage(&tick);
    EXPECT_FALSE(own->isRunning()) << "0 stops it";
    EXPECT_EQ(log.calls, (std::vector<uint32_t>{7, 7}));
    timer->release();
}

TEST_F(SkinScriptTest, TheSkinObjectCachesBitmapsUntilTheSkinChanges)
{
    // This wizard is shared by the whole program, so the skin loaded here has to be dropped at the
    // end of the test.
    UIWizard* shared = UIWizard::getInstance();
    shared->loadDescriptionText("<skin><resources><bitmap name=\"face\" path=\"face.png\"/></resources></skin>");
    UIDescription* description = shared->getDescription();
    auto face = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(6, 4), 32));
    description->replaceNodeBitmap(description->findBitmapNode("face"), face.get());

    IScriptObject* skin = global(log, "skin");
    FTaggedValue first, second;
    ASSERT_EQ(call(skin, "getBitmap", {text("face")}, first), kResultOk);
    ASSERT_EQ(call(skin, "getBitmap", {text("face")}, second), kResultOk);
    EXPECT_EQ(first.type, FTaggedValue::kObject) << "no reference handed over";
    // Both lookups give the same script object. It stays with the cache and comes without a
    // reference, so the test doesn't release it.
    EXPECT_EQ(first.value.object, second.value.object);
    EXPECT_EQ(call(skin, "getBitmap", {text("none")}, second), kResultFalse);

    // A bitmap a script adds is found by later lookups.
    IScriptObject* made = construct(log, "Bitmap", {integer(2), integer(2), integer(32)}, host());
    EXPECT_EQ(call(skin, "addBitmap", {text("dot"), object(made)}, second), kResultOk);
    // The skin takes the very bitmap that the script object wraps, so the description finds it by
    // its new name like one from the skin file.
    EXPECT_EQ(description->getBitmap("dot"), cmCast<USBitmap>(castToClass(made, "CmObject"))->getBitmap());
    EXPECT_EQ(call(skin, "addBitmap", {text("dot"), integer(3)}, second), kResultFalse);
    made->release();

    // Tells the script side that its cached objects are out of date. The lookup after it makes a
    // new object for the same name, so a script must not keep an old one across a skin change.
    shared->notifySkinChanged();
    ASSERT_EQ(call(skin, "getBitmap", {text("face")}, second), kResultOk);
    EXPECT_NE(first.value.object, second.value.object) << "a new object after a skin change";
    UIWizard::releaseInstance();
}

TEST_F(SkinScriptTest, AGraphicsViewRunsItsScriptBeforeItsChildren)
{
    auto script = CmRef<UIScript>::adopt(UIScript::compile("paint()", -1, nullptr));
    auto* graphics = new UGraphicsView(FTypes::Rect(0, 0, 50, 50), "graph", script.get());
    window->addChild(graphics);
    UView* seen = nullptr;
    // Notes which view the global "view" stands for while the script runs, which has to be the
    // graphics view being drawn.
    log.onExecute = [&](const std::string&)
    { seen = cmCast<USView>(castToClass(global(log, "view"), "CmObject"))->getView(); };
    window->redraw();
    log.onExecute = nullptr;
    EXPECT_EQ(seen, graphics);
    // The view ran the script it was given, recognised by its text in the engine's log.
    EXPECT_EQ(log.runs.back(), "paint()");
    // The view holds its script, which holds the context.
    window->removeChild(graphics);
    // Drops the reference from new after the window has let go of the view. TearDown expects no
    // live context, so the view and its script have to be gone by then.
    graphics->release();
}

}  // namespace

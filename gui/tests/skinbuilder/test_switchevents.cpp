// A switch element's six event attributes become handlers of the UI event
// collection: "script:" runs the skin's script and "inline:" its own text
// through the script engine with the switch as current view, unknown
// scripts make nothing, animation names play on the switch's animated
// bitmap; a switch with a title gets its handlers too.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/controls/buttons/utextswitch.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiscript.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skinevents/uanimationexecutor.h"
#include "gui/skinevents/uieventcollection.h"
#include "gui/skinevents/uiscriptexecutor.h"
#include "gui/views/uview.h"
#include "gui/views/uviewhooks.h"
#include "io/components/scripts/fscriptenginelist.h"
#include "testsupport/scripts/fakescriptengine.h"

namespace
{

// What the fake engine compiled and, per run, the script's text and the
// current view it saw.
struct ScriptLog : fakescript::Log
{
    ScriptLog()
    {
        onExecute = [this](const std::string& text) { viewRuns.emplace_back(text, UIScript::getCurrentView()); };
    }
    std::vector<std::pair<std::string, UView*>> viewRuns;
};

// The fake engine for the scope, and the skin script context closed again
// at the end.
class ScopedScriptEngine : public fakescript::ScopedEngine
{
public:
    explicit ScopedScriptEngine(ScriptLog& log) : fakescript::ScopedEngine(log, [] { UIScript::closeContext(); }) {}
};

const char* const kSkin = "<skin><resources><bitmap name=\"face\" path=\"face.png\"/></resources>"
                          "<scripts><script name=\"go\">turnOn()</script><script name=\"broken\">bad</script>"
                          "</scripts><templates><template name=\"t\" size=\"0,0,200,100\">"
                          "<switch name=\"power\" bitmap=\"face\" size=\"10,10,20,20\" onMouseover=\"blend\""
                          " onMouseout=\"noSuchAnimation\" onMousedown=\"inline:turnOn()\""
                          " onMouseup=\"script:broken\" onSwitchon=\"script:go\" onSwitchoff=\"script:missing\"/>"
                          "<switch name=\"plain\" size=\"40,10,20,20\" onMouseover=\"blend\"/>"
                          "</template></templates></skin>";

// A switch with a title: its script handlers are made like an untitled
// switch's; it has no animated bitmap for an animation to play on.
const char* const kTitledSkin = "<skin><scripts><script name=\"go\">turnOn()</script></scripts>"
                                "<templates><template name=\"t\" size=\"0,0,200,100\">"
                                "<switch name=\"power\" title=\"Power\" size=\"10,10,60,20\""
                                " onMouseover=\"inline:hover()\" onMouseout=\"blend\" onSwitchon=\"script:go\"/>"
                                "</template></templates></skin>";

// The template built with the switch's bitmap supplied in memory, the
// event collection connected to destroyed views meanwhile.
struct BuiltSkin
{
    explicit BuiltSkin(const char* text = kSkin)
    {
        UIEventCollection::installHooks();
        wizard.loadDescriptionText(text);
        UIDescription* description = wizard.peekDescription();
        CmRef<UDIBitmap> face = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(20, 40), 32));
        if (FTagNode* faceNode = description->findBitmapNode("face"))
            description->replaceNodeBitmap(faceNode, face.get());
        root = CmRef<UView>::adopt(wizard.createViewByName("t", nullptr, nullptr));
        powerSwitch = root ? root->getFirstChild() : nullptr;
        plainSwitch = powerSwitch ? root->getNextSibling(powerSwitch) : nullptr;
    }
    ~BuiltSkin()
    {
        root = nullptr;
        EXPECT_EQ(UIEventCollection::get().getEntryCount(), 0) << "the switches' entries go with them";
        UIEventCollection::uninstallHooks();
        UViewHooks::get() = savedViewHooks;
    }

    UViewHooks savedViewHooks = UViewHooks::get();

    UIWizard wizard;
    CmRef<UView> root;
    UView* powerSwitch = nullptr;
    UView* plainSwitch = nullptr;
};

}  // namespace

TEST(SwitchEventHandlers, EachHandlerTextMakesItsKindOfHandlerOrNone)
{
    ScriptLog log;
    ScopedScriptEngine engine(log);
    BuiltSkin skin;
    ASSERT_NE(cmCast<USwitch>(skin.powerSwitch), nullptr);
    UIEventCollection& events = UIEventCollection::get();
    const struct
    {
        int32_t event;
        const char* handlerClass;  // null: no handler
    } expected[] = {
        {UIEventCollection::kMouseOver, "UAnimationExecutor"},
        {UIEventCollection::kMouseOut, nullptr},              // no such animation
        {UIEventCollection::kMouseDown, "UIScriptExecutor"},  // the inline text compiled
        {UIEventCollection::kMouseUp, nullptr},               // the script does not compile
        {UIEventCollection::kSwitchOn, "UIScriptExecutor"},
        {UIEventCollection::kSwitchOff, nullptr},  // no such script
    };
    for (const auto& row : expected)
    {
        UIEventHandler* handler = events.getHandler(skin.powerSwitch, row.event);
        if (!row.handlerClass)
            EXPECT_EQ(handler, nullptr) << "event " << row.event;
        else
            EXPECT_TRUE(handler && handler->isKindOf(row.handlerClass)) << "event " << row.event;
    }
    EXPECT_EQ(log.compiled, (std::vector<std::string>{"turnOn()", "turnOn()"})) << "the inline text, then \"go\"";
    EXPECT_EQ(log.sources, (std::vector<std::string>{"@power", "@go"}));
    EXPECT_FALSE(events.hasEntry(skin.plainSwitch)) << "an animation needs a bitmap to run on";
}

TEST(SwitchEventHandlers, ASwitchWithATitleGetsItsScriptHandlersAndNoAnimation)
{
    ScriptLog log;
    ScopedScriptEngine engine(log);
    BuiltSkin skin(kTitledSkin);
    ASSERT_NE(cmCast<UTextSwitch>(skin.powerSwitch), nullptr);
    UIEventCollection& events = UIEventCollection::get();
    UIEventHandler* hover = events.getHandler(skin.powerSwitch, UIEventCollection::kMouseOver);
    UIEventHandler* on = events.getHandler(skin.powerSwitch, UIEventCollection::kSwitchOn);
    EXPECT_TRUE(hover && hover->isKindOf("UIScriptExecutor"));
    EXPECT_TRUE(on && on->isKindOf("UIScriptExecutor"));
    EXPECT_EQ(events.getHandler(skin.powerSwitch, UIEventCollection::kMouseOut), nullptr)
        << "no animated bitmap to play on";
    EXPECT_TRUE(events.fire(skin.powerSwitch, UIEventCollection::kMouseOver));
    using Run = std::pair<std::string, UView*>;
    EXPECT_EQ(log.viewRuns, (std::vector<Run>{{"hover()", skin.powerSwitch}}));
}

TEST(SwitchEventHandlers, ScriptAndInlineHandlersRunWithTheSwitchAsCurrentView)
{
    ScriptLog log;
    ScopedScriptEngine engine(log);
    {
        BuiltSkin skin;
        UIEventCollection& events = UIEventCollection::get();
        EXPECT_TRUE(events.fire(skin.powerSwitch, UIEventCollection::kSwitchOn));
        EXPECT_TRUE(events.fire(skin.powerSwitch, UIEventCollection::kSwitchOn));
        EXPECT_TRUE(events.fire(skin.powerSwitch, UIEventCollection::kMouseDown));
        using Run = std::pair<std::string, UView*>;
        EXPECT_EQ(log.viewRuns,
                  (std::vector<Run>{
                      {"turnOn()", skin.powerSwitch}, {"turnOn()", skin.powerSwitch}, {"turnOn()", skin.powerSwitch}}));
        EXPECT_EQ(UIScript::getCurrentView(), nullptr) << "cleared after the run";
        EXPECT_EQ(skin.wizard.peekDescription()->getScript("go"),
                  static_cast<UIScriptExecutor*>(events.getHandler(skin.powerSwitch, UIEventCollection::kSwitchOn))
                      ->getScript())
            << "compiled once and shared with the description";
    }
    EXPECT_EQ(log.released, 2) << "both scripts go back to the engine with the skin";
}

TEST(SwitchEventHandlers, WithoutAScriptEngineScriptTextsMakeNoHandler)
{
    ASSERT_EQ(FScriptEngineList::getProgramList(), nullptr);
    BuiltSkin skin;
    UIEventCollection& events = UIEventCollection::get();
    EXPECT_EQ(events.getHandler(skin.powerSwitch, UIEventCollection::kSwitchOn), nullptr);
    EXPECT_EQ(events.getHandler(skin.powerSwitch, UIEventCollection::kMouseDown), nullptr);
    EXPECT_NE(events.getHandler(skin.powerSwitch, UIEventCollection::kMouseOver), nullptr);
}

// A switch element's six event attributes become handlers of the UI event
// collection: "script:" runs the skin's script through the script engine
// with the switch as current view, "inline:" and unknown scripts make
// nothing, animation names play on the switch's animated bitmap.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/components/registry/fcomponentregistry.h"
#include "base/components/scripts/fscriptenginelist.h"
#include "base/components/scripts/iscriptengine.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiscript.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skinevents/uanimationexecutor.h"
#include "gui/skinevents/uieventcollection.h"
#include "gui/skinevents/uiscriptexecutor.h"
#include "gui/views/uview.h"
#include "gui/views/uviewhooks.h"

namespace
{

// What the fake engine compiled and, per run, the script's text and the
// current view it saw.
struct ScriptLog
{
    std::vector<std::string> compiled;
    std::vector<std::string> sources;
    std::vector<std::pair<std::string, UView*>> runs;
    int32_t released = 0;
};

// An engine context that compiles any text but "bad" into a handle that
// indexes the compiled texts.
class FakeContext : public IScriptEngineContext
{
public:
    explicit FakeContext(ScriptLog& log) : log(log) {}
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++references; }
    int32_t release() override
    {
        if (--references > 0)
            return references;
        delete this;
        return 0;
    }
    int32_t setHostContext(FUnknown*) override { return kResultOk; }
    int32_t reservedSlot2() override { return kResultFalse; }
    int32_t setErrorHook(IScriptErrorHook*) override { return kResultOk; }
    int32_t reservedSlot4() override { return kResultFalse; }
    int32_t registerClass(const char*) override { return kResultOk; }
    int32_t addObject(const char*, IScriptObject*) override { return kResultOk; }
    int32_t addFunction(const char*, FScriptFunction, int32_t, int32_t) override { return kResultOk; }
    int32_t reservedSlot8() override { return kResultFalse; }
    int32_t reservedSlot9() override { return kResultFalse; }
    int32_t compile(uint32_t* handle, const char* text, int32_t, int32_t, const void* source) override
    {
        if (std::string(text) == "bad")
            return kResultFalse;
        log.compiled.push_back(text);
        log.sources.push_back(source ? static_cast<const char*>(source) : "");
        *handle = uint32_t(log.compiled.size());
        return kResultOk;
    }
    int32_t execute(uint32_t handle, FTaggedValue*) override
    {
        log.runs.emplace_back(log.compiled.at(handle - 1), UIScript::getCurrentView());
        return kResultOk;
    }
    int32_t releaseScript(uint32_t) override
    {
        log.released++;
        return kResultOk;
    }

private:
    virtual ~FakeContext() = default;
    ScriptLog& log;
    int32_t references = 1;
};

ScriptLog* activeLog = nullptr;

// The "ScriptEngine" component; its IScriptEngine face shares its count.
class FakeEngine : public CmObject
{
public:
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid == IScriptEngine::iid)
        {
            addRef();
            *object = static_cast<IScriptEngine*>(&face);
            return kResultOk;
        }
        return CmObject::queryInterface(iid, object);
    }

private:
    class Face : public IScriptEngine
    {
    public:
        explicit Face(FakeEngine& owner) : owner(owner) {}
        int32_t queryInterface(const FUID& iid, void** object) override { return owner.queryInterface(iid, object); }
        int32_t addRef() override { return owner.addRef(); }
        int32_t release() override { return owner.release(); }
        int32_t initialize(FUnknown*) override { return kResultOk; }
        int32_t reservedSlot2() override { return kResultFalse; }
        int32_t createContext(IScriptEngineContext** context, int32_t) override
        {
            *context = new FakeContext(*activeLog);
            return kResultOk;
        }

    private:
        FakeEngine& owner;
    };
    Face face{*this};
};

CmObject* makeEngine(FUnknown*, FComponentDescription*)
{
    return new FakeEngine;
}

// A registry of its own with the fake engine, the program's engine list,
// and the skin script context closed again at the end.
class ScopedScriptEngine
{
public:
    explicit ScopedScriptEngine(ScriptLog& log) : previous(FComponentRegistry::getInstance())
    {
        activeLog = &log;
        registry = new FComponentRegistry;
        registry->registerComponent("ScriptEngine", "Fake", 1, &makeEngine, nullptr);
        engines = std::make_unique<FScriptEngineList>();
    }
    ~ScopedScriptEngine()
    {
        UIScript::closeContext();
        engines.reset();
        delete registry;
        FComponentRegistry::setInstance(previous);
        activeLog = nullptr;
    }
    ScopedScriptEngine(const ScopedScriptEngine&) = delete;
    ScopedScriptEngine& operator=(const ScopedScriptEngine&) = delete;

private:
    FComponentRegistry* previous;
    FComponentRegistry* registry = nullptr;
    std::unique_ptr<FScriptEngineList> engines;
};

const char* const kSkin = "<skin><resources><bitmap name=\"face\" path=\"face.png\"/></resources>"
                          "<scripts><script name=\"go\">turnOn()</script><script name=\"broken\">bad</script>"
                          "</scripts><templates><template name=\"t\" size=\"0,0,200,100\">"
                          "<switch name=\"power\" bitmap=\"face\" size=\"10,10,20,20\" onMouseover=\"blend\""
                          " onMouseout=\"noSuchAnimation\" onMousedown=\"inline:turnOn()\""
                          " onMouseup=\"script:broken\" onSwitchon=\"script:go\" onSwitchoff=\"script:missing\"/>"
                          "<switch name=\"plain\" size=\"40,10,20,20\" onMouseover=\"blend\"/>"
                          "</template></templates></skin>";

// The template built with the switch's bitmap supplied in memory, the
// event collection connected to destroyed views meanwhile.
struct BuiltSkin
{
    BuiltSkin()
    {
        UIEventCollection::installHooks();
        wizard.loadDescriptionText(kSkin);
        UIDescription* description = wizard.peekDescription();
        CmRef<UDIBitmap> face = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(20, 40), 32));
        description->replaceNodeBitmap(description->findBitmapNode("face"), face.get());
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
        {UIEventCollection::kMouseOut, nullptr},   // no such animation
        {UIEventCollection::kMouseDown, nullptr},  // inline scripts make nothing
        {UIEventCollection::kMouseUp, nullptr},    // the script does not compile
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
    EXPECT_EQ(log.compiled, (std::vector<std::string>{"turnOn()"})) << "the inline text is never compiled";
    EXPECT_EQ(log.sources, (std::vector<std::string>{"@go"}));
    EXPECT_FALSE(events.hasEntry(skin.plainSwitch)) << "an animation needs a bitmap to run on";
}

TEST(SwitchEventHandlers, AScriptHandlerRunsWithTheSwitchAsCurrentView)
{
    ScriptLog log;
    ScopedScriptEngine engine(log);
    {
        BuiltSkin skin;
        UIEventCollection& events = UIEventCollection::get();
        EXPECT_TRUE(events.fire(skin.powerSwitch, UIEventCollection::kSwitchOn));
        EXPECT_TRUE(events.fire(skin.powerSwitch, UIEventCollection::kSwitchOn));
        using Run = std::pair<std::string, UView*>;
        EXPECT_EQ(log.runs, (std::vector<Run>{{"turnOn()", skin.powerSwitch}, {"turnOn()", skin.powerSwitch}}));
        EXPECT_EQ(UIScript::getCurrentView(), nullptr) << "cleared after the run";
        EXPECT_EQ(skin.wizard.peekDescription()->getScript("go"),
                  static_cast<UIScriptExecutor*>(events.getHandler(skin.powerSwitch, UIEventCollection::kSwitchOn))
                      ->getScript())
            << "compiled once and shared with the description";
    }
    EXPECT_EQ(log.released, 1) << "the script goes back to the engine with the skin";
}

TEST(SwitchEventHandlers, WithoutAScriptEngineScriptTextsMakeNoHandler)
{
    ASSERT_EQ(FScriptEngineList::getProgramList(), nullptr);
    BuiltSkin skin;
    UIEventCollection& events = UIEventCollection::get();
    EXPECT_EQ(events.getHandler(skin.powerSwitch, UIEventCollection::kSwitchOn), nullptr);
    EXPECT_NE(events.getHandler(skin.powerSwitch, UIEventCollection::kMouseOver), nullptr);
}

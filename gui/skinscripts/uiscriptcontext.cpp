/*
 * Connects the skin scripts to the toolkit through two hooks given to UIScript: one makes a
 * context and fills it with globals, the other binds the view a script works on. create() puts the
 * engine list and the hooks in place first and then asks UIScript for its context, which leads to
 * makeSkinContext and so to the constructor that fills currentContext. From then on bindSkinView
 * finds that context and passes views to the port and view objects made by registerGlobals.
 */
#include "gui/skinscripts/uiscriptcontext.h"

#include "base/hooks/fstartup.h"
#include "base/object/cmcast.h"
#include "gui/skin/service/uiscript.h"
#include "gui/skinscripts/scriptvalues.h"
#include "gui/skinscripts/usalert.h"
#include "gui/skinscripts/usapplication.h"
#include "gui/skinscripts/usbitmap.h"
#include "gui/skinscripts/usconsole.h"
#include "gui/skinscripts/usdrawdevice.h"
#include "gui/skinscripts/usrect.h"
#include "gui/skinscripts/usscheme.h"
#include "gui/skinscripts/usskin.h"
#include "gui/skinscripts/ustimer.h"
#include "gui/skinscripts/usview.h"
#include "gui/views/uview.h"
#include "io/components/scripts/fscriptenginelist.h"

CM_DEFINE_CLASS(UIScriptContext, FScriptContext)

namespace
{
// Not counted: the constructor sets it and the destructor clears it. Constant initialisation makes
// it null before any static constructor runs.
constinit UIScriptContext* currentContext = nullptr;

// "DebugPrint" does nothing.
int32_t debugPrint(const FTaggedValue*, int32_t, FTaggedValue*)
{
    return kResultOk;
}

FScriptContext* makeSkinContext(IScriptEngineContext* engineContext)
{
    auto* context = new UIScriptContext(engineContext);
    // The constructor defines no globals itself; without this call port and viewObject stay null
    // and setView binds nothing.
    context->registerGlobals();
    return context;
}

void bindSkinView(UView* view)
{
    if (UIScriptContext* context = UIScriptContext::getCurrent())
        context->setView(view);
}

constexpr UIScript::Hooks skinHooks = {&makeSkinContext, &bindSkinView};

// The hooks are in place before any skin script compiles.
struct HookInstaller
{
    HookInstaller() { UIScriptContext::installScriptHooks(); }
} hookInstaller;
}  // namespace

UIScriptContext::UIScriptContext(IScriptEngineContext* engineContext) : FScriptContext(engineContext)
{
    if (!currentContext)
        currentContext = this;
}

UIScriptContext::UIScriptContext(const UIScriptContext& other)
    : FScriptContext(other), port(other.port), viewObject(other.viewObject)
{
}

UIScriptContext::~UIScriptContext()
{
    if (currentContext == this)
        currentContext = nullptr;
}

void UIScriptContext::installScriptHooks()
{
    UIScript::setHooks(&skinHooks);
}

bool UIScriptContext::create()
{
    if (currentContext)
        return true;
    // The application object deletes the program's list at shut-down.
    if (!FScriptEngineList::getProgramList())
        new FScriptEngineList;
    installScriptHooks();
    // The returned context is not needed, as the constructor has recorded it; if none could be
    // made, currentContext is still null and the answer is false.
    UIScript::getContext();
    return currentContext != nullptr;
}

UIScriptContext* UIScriptContext::getCurrent()
{
    return currentContext;
}

void UIScriptContext::registerGlobals()
{
    IScriptEngineContext* engine = getEngineContext();
    if (!engine)
        return;
    // The engine holds the globals; the context's creation references go.
    auto define = [engine](const char* name, FScriptObject* object)
    {
        engine->addObject(name, object->asIScriptObject());
        object->release();
    };
    // The member keeps a plain pointer after define has released the creation reference, so it is
    // valid only while the engine holds the global.
    port = new USDrawDevice;
    define("port", port);
    define("scheme", new USScheme);
    define("skin", new USSkin);
    define("alert", new USAlert);
    define("console", new USConsole(this));
    viewObject = new USView;
    define("view", viewObject);
    define("theApp", new USApplication);
    engine->registerClass(&USBitmap::classInfo);
    engine->registerClass(&USRect::classInfo);
    engine->registerClass(&USTimer::classInfo);
    engine->addFunction("DebugPrint", &debugPrint, 1, 0);
}

void UIScriptContext::setView(UView* view)
{
    // An object of another kind counts as null, so both objects are unbound instead of keeping the
    // previous view.
    if (view && !view->isKindOf("UView"))
        view = nullptr;
    if (port)
        port->bindView(view);
    if (viewObject)
        viewObject->setView(view);
}

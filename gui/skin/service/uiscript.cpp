/*
 * Compiles skin scripts into one shared script context and runs them with a view as the current
 * one. getContext() fills programContext on first need; compile() takes its handle from that
 * context, and the constructor passes the same context on to FScript. runForView() brackets the
 * run with the current view and the hooks' view binding. At shut-down the terminator drops the
 * program's reference.
 */
#include "gui/skin/service/uiscript.h"

#include "base/hooks/fterminator.h"
#include "io/components/scripts/fscriptcontext.h"
#include "io/components/scripts/fscriptenginelist.h"

CM_DEFINE_CLASS(UIScript, FScript)

namespace
{
// The program's reference to the open context.
constinit FScriptContext* programContext = nullptr;
constinit UView* currentView = nullptr;
constinit const UIScript::Hooks* installedHooks = nullptr;

// The toolkit's shut-down drops the program's reference to its context.
bool closeProgramContext()
{
    UIScript::closeContext();
    return true;
}
FTerminator scriptContextClose(&closeProgramContext, "UIScript");
}  // namespace

UIScript::UIScript(uint32_t handle) : FScript(handle, programContext) {}

FScriptContext* UIScript::getContext()
{
    if (programContext)
        return programContext;
    FScriptEngineList* engines = FScriptEngineList::getProgramList();
    if (IScriptEngineContext* engineContext = engines ? createScriptContext(*engines) : nullptr)
        programContext =
            installedHooks ? installedHooks->makeContext(engineContext) : new FScriptContext(engineContext);
    return programContext;
}

void UIScript::closeContext()
{
    if (FScriptContext* context = programContext)
    {
        // Cleared before the release, so that anything the release sets off finds no open context
        // instead of one going away.
        programContext = nullptr;
        context->release();
    }
}

UIScript* UIScript::compile(const char* text, int32_t length, const char* sourceName)
{
    FScriptContext* context = getContext();
    uint32_t handle = context ? context->compileScript(text, length, sourceName) : 0;
    return handle ? new UIScript(handle) : nullptr;
}

bool UIScript::runForView(UView* view)
{
    // The previous view is put back after the run, so a run started from within another leaves the
    // outer run's current view as it was.
    UView* saved = currentView;
    currentView = view;
    const bool binds = view && installedHooks;
    if (binds)
        installedHooks->bindView(view);
    bool ran = execute(nullptr);
    if (binds)
        installedHooks->bindView(nullptr);
    currentView = saved;
    return ran;
}

UView* UIScript::getCurrentView()
{
    return currentView;
}

void UIScript::setHooks(const Hooks* hooks)
{
    installedHooks = hooks;
}

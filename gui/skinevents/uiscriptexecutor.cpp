/*
 * Runs a skin script for one borrowed view, with each executor holding one script reference until
 * it is destroyed.
 */
#include "gui/skinevents/uiscriptexecutor.h"

#include "gui/skin/service/uiscript.h"

CM_DEFINE_CLASS(UIScriptExecutor, UIEventHandler)

UIScriptExecutor::UIScriptExecutor(UIScript* script, UView* view) : script(script), view(view) {}

UIScriptExecutor::UIScriptExecutor(const UIScriptExecutor& other)
    : UIEventHandler(other), script(other.script), view(other.view)
{
    if (script)
        script->addRef();
}

UIScriptExecutor::~UIScriptExecutor()
{
    if (script)
        script->release();
}

// Does not call finished, so the executor stays current in its entry after the script returns.
void UIScriptExecutor::start()
{
    if (script)
        script->runForView(view);
}

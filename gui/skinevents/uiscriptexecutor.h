#pragma once
// UIScriptExecutor: the handler that runs one of the skin's scripts for an
// element's view. A script runs to its end at once, so the executor never
// reports that it finished and stopping it does nothing.

#include "gui/skinevents/uieventhandler.h"

class UIScript;
class UView;

class UIScriptExecutor : public UIEventHandler
{
    CM_DECLARE_CLASS(UIScriptExecutor, UIEventHandler)
public:
    // Takes over the caller's reference of the script (may be null); the
    // view is borrowed (its entry goes with it).
    UIScriptExecutor(UIScript* script = nullptr, UView* view = nullptr);
    // Runs the same script, with a reference of its own, for the same
    // borrowed view.
    UIScriptExecutor(const UIScriptExecutor& other);
    UIScriptExecutor& operator=(const UIScriptExecutor&) = delete;
    ~UIScriptExecutor() override;

    // Runs the script for the view; nothing without a script.
    void start() override;

    UIScript* getScript() const { return script; }
    UView* getView() const { return view; }

private:
    UIScript* script;
    UView* view;
};

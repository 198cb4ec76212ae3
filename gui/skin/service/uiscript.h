#pragma once
// UIScript: a compiled skin script. All skin scripts live in one program
// wide script context, opened on first need through the program's script
// engine list (no context without a loaded "ScriptEngine" component); each
// script keeps the context alive through its reference. While a script runs
// for a view, that view is the scripts' current view.
//
// GUI thread only.

#include <cstdint>

#include "io/components/scripts/fscript.h"

class FScriptContext;
class IScriptEngineContext;
class UView;

class UIScript : public FScript
{
    CM_DECLARE_CLASS(UIScript, FScript)
public:
    // Keeps the handle of the program's context (a reference to the context
    // taken when one is open).
    explicit UIScript(uint32_t handle = 0);
    UIScript(const UIScript& other) : FScript(other) {}
    UIScript& operator=(const UIScript&) = delete;

    // The program's skin script context, opened on first call when the
    // program's engine list can make an engine context; null otherwise (a
    // later call tries again).
    static FScriptContext* getContext();
    // Drops the program's reference to its context; scripts made in it keep
    // it alive until they go. Shut-down, and tests that opened one.
    static void closeContext();
    // A new script (the caller's reference) of length characters of text
    // (length < 0: up to the terminator), compiled in the program's context
    // under the source name (may be null); null without a context or when
    // the engine refuses the text.
    static UIScript* compile(const char* text, int32_t length, const char* sourceName);

    // Runs the script with the view (may be null) as the current view, which
    // is cleared afterwards; true when the engine ran it.
    bool runForView(UView* view);
    // The view a script runs for now, else null.
    static UView* getCurrentView();

    // What the layer that offers the toolkit to scripts plugs in: the
    // context to make over a new engine context (taking over its reference;
    // without hooks a plain FScriptContext), and the view a script run binds
    // (the view, then null after the run; only runs for a view bind).
    struct Hooks
    {
        FScriptContext* (*makeContext)(IScriptEngineContext* engineContext);
        void (*bindView)(UView* view);
    };
    // Process-wide; the hooks stay valid for the program's life. Null
    // removes them.
    static void setHooks(const Hooks* hooks);
};

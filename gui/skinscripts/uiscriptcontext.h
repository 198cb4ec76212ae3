#pragma once
// UIScriptContext: the program's one script context for skins. It offers
// scripts the toolkit through seven global objects ("port", "scheme",
// "skin", "alert", "console", "view", "theApp"), the classes "Bitmap",
// "Rect" and "Timer" and the function "DebugPrint", and binds the view a
// script draws or handles while it runs.
//
// The first context made becomes the current one when none is; the skin
// scripts (UIScript) compile and run in it. Without a "ScriptEngine"
// component no context is made, no script compiles and graphics views draw
// only their children.
//
// GUI thread only.

#include "io/components/scripts/fscriptcontext.h"

class UView;
class USDrawDevice;
class USView;

class UIScriptContext : public FScriptContext
{
    CM_DECLARE_CLASS(UIScriptContext, FScriptContext)
public:
    // Takes over the caller's reference to the engine context; becomes
    // current when no context is.
    explicit UIScriptContext(IScriptEngineContext* engineContext = nullptr);
    // Shares the engine context and the global objects; never current.
    UIScriptContext(const UIScriptContext& other);
    UIScriptContext& operator=(const UIScriptContext&) = delete;
    // Clears the current context when it is this one.
    ~UIScriptContext() override;

    // Opens the current context with its globals when there is none (the
    // program's engine list is made first when missing); whether a current
    // context exists afterwards.
    static bool create();
    static UIScriptContext* getCurrent();

    // Defines the global objects, classes and function with the engine
    // context, in this order.
    void registerGlobals();
    // Binds the view for "port" (a draw port on it) and "view"; null
    // unbinds both.
    void setView(UView* view);

    USDrawDevice* getPort() const { return port; }
    USView* getViewObject() const { return viewObject; }

    // The skin scripts' context hooks: contexts made for them are
    // UIScriptContexts with their globals, and runs bind their view.
    static void installScriptHooks();

private:
    // Owned by the engine context, which holds them as globals.
    USDrawDevice* port = nullptr;
    USView* viewObject = nullptr;
};

#pragma once
// The loaded script engine and the list that keeps it. The engine is the
// first component of the category "ScriptEngine": createScriptContext loads
// it once (initialised with the host context object) and asks it for a new
// engine context on every call. Used from the GUI thread only.

#include "base/containers/lists/cmlinkedlist.h"

class IScriptEngine;
class IScriptEngineContext;

// One loaded engine: its interface and its component instance, one
// reference held on each.
class FLoadedEngine : public CmObject
{
public:
    // Takes over the caller's references.
    FLoadedEngine(IScriptEngine* engine, CmObject* component) : engine(engine), component(component) {}
    FLoadedEngine(const FLoadedEngine&) = delete;
    FLoadedEngine& operator=(const FLoadedEngine&) = delete;
    // Releases the engine and the component.
    ~FLoadedEngine() override;

    IScriptEngine* getEngine() const { return engine; }
    CmObject* getComponent() const { return component; }

private:
    IScriptEngine* engine;
    CmObject* component;
};

// The list of loaded engines (only the first is used). The first list made
// becomes the program-wide one, which the application object deletes at
// shut-down; the list releases its engines when it goes.
class FScriptEngineList : public CmLinkedList
{
public:
    FScriptEngineList();
    FScriptEngineList(const FScriptEngineList&) = delete;
    FScriptEngineList& operator=(const FScriptEngineList&) = delete;
    // Empties the list, releasing the engines, and clears the program-wide
    // record when it names this list.
    ~FScriptEngineList() override;

    // The program-wide list, or null.
    static FScriptEngineList* getProgramList();
};

// A new engine context (one reference for the caller), or null when there is
// no "ScriptEngine" component, it offers no IScriptEngine, its initialize
// fails (tried again on the next call) or it makes no context.
IScriptEngineContext* createScriptContext(FScriptEngineList& engines);

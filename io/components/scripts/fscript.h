#pragma once
// FScript: one compiled script of a script context. It runs the script and
// gives the script back to the engine context when it goes.

#include <cstdint>

#include "base/object/cmobject.h"

class CmVariant;
class FScriptContext;

class FScript : public CmObject
{
    CM_DECLARE_CLASS(FScript, CmObject)
public:
    // Keeps the handle (from FScriptContext::compileScript) and the context,
    // adding a reference to the context.
    explicit FScript(uint32_t handle = 0, FScriptContext* context = nullptr);
    // Shares the context with a reference of its own but owns no script
    // (handle 0), so each script is given back once.
    FScript(const FScript& other);
    FScript& operator=(const FScript&) = delete;
    // Releases the script in the engine context when the handle is not 0,
    // then releases the context.
    ~FScript() override;

    uint32_t getHandle() const { return handle; }
    FScriptContext* getContext() const { return context; }

    // Runs the script; true when the engine ran it. With a result variant,
    // the script's value is stored there: an integer, a double or an owned
    // copy of a text (any other value leaves it empty). A failed run leaves
    // the variant untouched. A text the engine marks as its own is freed
    // through the process-wide memory allocator.
    bool execute(CmVariant* result);

private:
    uint32_t handle;
    FScriptContext* context;
};

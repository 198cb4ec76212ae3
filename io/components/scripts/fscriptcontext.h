#pragma once
// FScriptContext: the system's side of one script engine context. It holds
// the engine context, compiles scripts in it and prints the errors the
// engine reports to its output console. Used from the GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "io/components/scripts/iscriptengine.h"

class FConsole;

class FScriptContext : public CmObject, public IScriptErrorHook
{
    CM_DECLARE_CLASS(FScriptContext, CmObject)
public:
    // Takes over the caller's reference to the engine context (null allowed),
    // then makes itself the context's error hook and host context.
    explicit FScriptContext(IScriptEngineContext* context = nullptr);
    // Shares the engine context and the output, each with a reference of its
    // own; the engine context keeps reporting to the object it reported to.
    FScriptContext(const FScriptContext& other);
    FScriptContext& operator=(const FScriptContext&) = delete;
    // Releases the output and the engine context. When this object made
    // itself the context's hook, it first clears the hook and the host
    // context, so that a context kept alive by a copy never calls back into
    // a destroyed object.
    ~FScriptContext() override;

    IScriptEngineContext* getEngineContext() const { return engineContext; }
    FConsole* getOutput() const { return output; }
    // Releases the old output and keeps the new one with a reference added.
    void setOutput(FConsole* console);

    // Compiles length characters of text (length < 0: up to the terminator)
    // with the caller's source information, handed to the engine unchanged.
    // The script handle, or 0 when the text is null or empty, there is no
    // engine context or the engine refuses it (it reports why through the
    // error hook).
    uint32_t compileScript(const char* text, int32_t length, const void* sourceInformation);

    // Without an output nothing happens. Otherwise prints the error as
    // "<source>(<line>): Error <number>: '<text>' <message>\n" (the
    // translated form of that line; number left empty when 0, missing texts
    // empty) and writes it to the output with FConsole::writeDeferred.
    void reportError(void* sender, const FScriptErrorRecord* error) override;

private:
    IScriptEngineContext* engineContext = nullptr;
    FConsole* output = nullptr;
    // Whether this object made itself the engine context's hook (a copy
    // does not).
    bool isHook = false;
};

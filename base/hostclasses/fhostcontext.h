#pragma once
// The host context object: what components (the script engine, services)
// are initialised with, and through which they reach the host classes
// (IHostClasses). The application object of the GUI layer owns it and
// installs it at start-up; until then, and in programs without that layer,
// there is none.

class FUnknown;

class FHostContext
{
public:
    // The installed context, or null.
    static FUnknown* get();
    // Installs the context (null removes it) and returns the one installed
    // before, so that a caller can put it back. No reference is taken: the
    // context outlives its use.
    static FUnknown* set(FUnknown* context);
};

#pragma once
// FDeferredWorkHook: lets the GUI process its pending work once (deferred
// deletions, queued alerts, posted messages) from inside a long operation of
// the I/O layer, such as a folder search, so that the user interface stays
// alive. The GUI registers its function at start-up; without one, run does
// nothing.

class FDeferredWorkHook
{
public:
    using Function = void (*)();

    // Registers function (null unregisters) and returns the one it replaces.
    static Function setFunction(Function function);
    static void run();
};

#pragma once
// FLoginHook: the login dialog of the application shell, reached from the
// I/O layer without knowing the GUI. The GUI library registers its
// implementation at start-up; until then, and in programs without a GUI, no
// dialog is shown and every login counts as cancelled.
//
// The dialog is modal and runs on the main thread. The hook object belongs to
// whoever registered it and must stay alive until it is unregistered
// (setHook (null)); registration is atomic.

#include "base/text/ftypesstring.h"

class FLoginHook
{
public:
    FLoginHook() = default;
    FLoginHook(const FLoginHook&) = delete;
    FLoginHook& operator=(const FLoginHook&) = delete;
    virtual ~FLoginHook() = default;

    // Shows the dialog: the title, the message as a label, a "Name" field
    // preset with initialUser and a "Password" field preset with
    // initialPassword (null presets nothing). When the user confirms, both
    // typed texts go to user and password and the answer is true; cancelled:
    // false, both strings untouched.
    virtual bool runLoginDialog(const char* title, const char* message, const char* initialUser,
                                const char* initialPassword, FTypes::String& user, FTypes::String& password) = 0;

    // Registers hook (null unregisters) and returns the one it replaces.
    static FLoginHook* setHook(FLoginHook* hook);
    static FLoginHook* getHook();
};

// Through the registered hook; without one: false, strings untouched.
bool runLoginDialog(const char* title, const char* message, const char* initialUser, const char* initialPassword,
                    FTypes::String& user, FTypes::String& password);

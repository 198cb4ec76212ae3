#pragma once
// UAlertHook: the GUI's implementation of the I/O layer's alert hook; it
// shows the I/O layer's alerts through UAlert. install() registers it at
// start-up and remembers the hook it replaces; uninstall() puts that back.

#include "io/alerts/falerthook.h"

class UAlertHook final : public FAlertHook
{
public:
    int32_t showCautionAlert(const char* message, const char* firstButton, const char* secondButton,
                             const char* thirdButton, bool* checkBoxResult) override;
    void showNoteAlert(const char* message, const char* firstButton, const char* secondButton,
                       const char* thirdButton) override;

    // True; installing twice keeps the first remembered hook.
    static bool install();
    // Restores the hook that install() replaced; true.
    static bool uninstall();
};

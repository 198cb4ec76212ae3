#pragma once
// UAlert: the program-wide alert functions. Any part of the program that must
// tell the user something, or ask a question with up to three answers, calls
// one of them; they block until the user answers and return the number of
// the button pressed: 1 the first (default) button, 2 the second, 3 the
// third, 0 when the alert ended without a button (or could not be shown).
//
// Null texts leave their buttons out; a null first text gives the window
// system's own default button. A caution alert whose second text is the
// translated "Don't Save" (and that has no check box) becomes the window
// system's save-changes dialog: save 1, don't save 2, cancel 3.
//
// With a check box the toolkit's own alert dialog runs (once the dialog layer
// registered it, UAlertDialogs), with the idle pass suspended.
//
// Callable from any thread: off the GUI thread the request is handed to the
// GUI thread (UThreadUI) while a GUI loop runs. When the program has a GUI
// whose loop does not run, the caller gets the cancel answer at once; a
// program without any GUI answers through the headless responder on the
// calling thread. Either way no worker waits for a loop that never comes.

#include <cstdint>

class UAlert
{
public:
    static int32_t showNoteAlert(const char* message, const char* first = nullptr, const char* second = nullptr,
                                 const char* third = nullptr, bool* checkBoxResult = nullptr);
    static int32_t showCautionAlert(const char* message, const char* first = nullptr, const char* second = nullptr,
                                    const char* third = nullptr, bool* checkBoxResult = nullptr);

    // The button that cancels an alert with these texts, as the standard
    // alert computes it: the third when it reads the translated "Cancel",
    // else the second; 1 for an alert without a second button.
    static int32_t getCancelAnswer(const char* second, const char* third);

    enum Kind : int32_t
    {
        kCaution = 0,
        kNote = 1,
    };
};

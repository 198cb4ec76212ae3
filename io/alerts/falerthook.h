#pragma once
// FAlertHook: how the I/O layer shows the few modal alerts it needs (the
// replace question of the XML attribute files, the note alert of the archive
// file system) without knowing the GUI. The GUI library registers its
// implementation at start-up; until then, and in programs without a GUI, no
// alert is shown: the caution alert answers 0 (no button pressed), which
// every caller treats as its cancel path, and the note alert does nothing.
//
// The hook object belongs to whoever registered it and must stay alive until
// it is unregistered (setHook (null)). Alerts are modal and shown from the
// main thread; registration is atomic so that a reader on another thread
// sees either the old or the new hook.

#include <cstdint>

class FAlertHook
{
public:
    FAlertHook() = default;
    FAlertHook(const FAlertHook&) = delete;
    FAlertHook& operator=(const FAlertHook&) = delete;
    virtual ~FAlertHook() = default;

    // A modal caution alert with up to three buttons (null texts leave a
    // button out) and an optional check box whose state goes to
    // *checkBoxResult. Returns the number of the button pressed, 1 for the
    // first.
    virtual int32_t showCautionAlert(const char* message, const char* firstButton, const char* secondButton,
                                     const char* thirdButton, bool* checkBoxResult) = 0;
    // A modal note alert; returns when the user closes it.
    virtual void showNoteAlert(const char* message, const char* firstButton, const char* secondButton,
                               const char* thirdButton) = 0;

    // Registers hook (null unregisters) and returns the one it replaces.
    static FAlertHook* setHook(FAlertHook* hook);
    static FAlertHook* getHook();

    // Through the registered hook; without one: 0, nothing shown.
    static int32_t cautionAlert(const char* message, const char* firstButton, const char* secondButton,
                                const char* thirdButton = nullptr, bool* checkBoxResult = nullptr);
    // Through the registered hook; without one nothing happens.
    static void noteAlert(const char* message, const char* firstButton = nullptr, const char* secondButton = nullptr,
                          const char* thirdButton = nullptr);
};

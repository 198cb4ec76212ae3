#pragma once
// The progress display that long operations ask for: a hook that shows their
// progress in a dialog with a title, a status text and, once a cancel flag is
// attached, a cancel button. The dialog layer registers its factory here;
// until then, and in programs without dialogs, the factory gives a plain
// UProgressHook that keeps the reported state in the values attached to it.

#include <cstdint>
#include <memory>

#include "io/progress/uprogresshook.h"

class UProgressDialogFactory
{
public:
    using Factory = std::unique_ptr<UProgressHook> (*)(const char* title, const char* text, int32_t options);

    // Through the registered factory; never null.
    static std::unique_ptr<UProgressHook> create(const char* title, const char* text = nullptr, int32_t options = 0);
    // Registers factory (null: the plain hook) and returns the one it
    // replaces (null for the plain hook).
    static Factory setFactory(Factory factory);
};

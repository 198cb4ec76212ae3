#pragma once
// UAddedWindow: the toolkit window around a file dialog's accessory view.
// It exists only while a dialog with an accessory view runs; the dialog
// talks to the view through "FileSelector" messages, which the window hands
// on. At most one exists at a time (getCurrent).

#include "gui/windows/uwindow.h"

class UView;

class UAddedWindow : public UWindow
{
    CM_DECLARE_CLASS_COMMON(UAddedWindow, UWindow)
public:
    static constexpr const char* kWindowName = "AddedWindow";

    // Holds a reference to content, attached on all four sides, as its one
    // child; becomes the current added window.
    explicit UAddedWindow(UView* content);
    UAddedWindow(const UAddedWindow&) = delete;
    UAddedWindow& operator=(const UAddedWindow&) = delete;
    ~UAddedWindow() override;

    static UAddedWindow* getCurrent();

    // The window wraps a running dialog and is never copied.
    CmObject* clone() const override { return nullptr; }

    // With a content view: the view's answer when it handled the message
    // (1), else the window's own handling.
    int32_t handleMessage(FMessage* message) override;

    UView* getContentView() const { return content; }

private:
    UView* content = nullptr;
};

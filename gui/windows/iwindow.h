#pragma once
// IWindow: a top-level window as components see it, and
// ICloseWindowNotification, the listener a window tells once when it is
// disposed. IWindow's addRef and release are the window's own count.

#include <cstdint>

#include "base/object/funknown.h"

class ICloseWindowNotification;
class IValue;

class IWindow : public FUnknown
{
public:
    // Puts the window on the desktop.
    virtual void attachToDesktop() = 0;
    // Makes the window a child of the given window; nothing for an object
    // that is not a window.
    virtual void setParentWindow(FUnknown* parent) = 0;
    virtual void showWindow(bool state) = 0;
    // 1 minimise, 2 maximise, 0 back to normal; other values nothing.
    virtual void setState(int32_t state) = 0;
    virtual void selectWindow() = 0;
    // "" when the window has no title.
    virtual const char* getTitle() = 0;
    virtual void setTitle(const char* title) = 0;
    // True when the window went away.
    virtual bool closeWindow() = 0;
    virtual void redrawWindow(bool flag) = 0;
    // No reference is taken; a listener is told once.
    virtual void addCloseListener(ICloseWindowNotification* listener) = 0;
    virtual void removeCloseListener(ICloseWindowNotification* listener) = 0;
    // The value interface of the controller's value of that name with a
    // reference for the caller, or
    // null.
    virtual IValue* getValueInterface(const char* name) = 0;

    static const FUID iid;

protected:
    ~IWindow() = default;
};

class ICloseWindowNotification
{
public:
    virtual ~ICloseWindowNotification() = default;
    virtual void windowClosed(IWindow* window) = 0;
};

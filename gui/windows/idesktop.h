#pragma once
// IDesktop and IDesktop2: the desktop as components see it, through the host
// class of IDesktop2's identifier or by asking the desktop for either
// identifier (both give the IDesktop2 face): the front windows of the
// document and panel planes, and the value of the control under the mouse.
// The face is not counted: addRef and release answer 1, and it lives as long
// as the desktop.

#include <cstdint>

#include "base/object/funknown.h"

class IStringResult;
class IValue;
class IWindow;

class IDesktop : public FUnknown
{
public:
    // The value of the adjustable control under the mouse: a new value guard
    // bound to it, as its value interface (the caller owns it); null when no
    // such control with a value is under the mouse.
    virtual IValue* getValueUnderMouse() = 0;
    // The IWindow face of the front window of the top plane (document
    // windows and dialogs) or of the panel plane; null for an empty plane.
    // No reference is added.
    virtual IWindow* getFrontDocumentWindow() = 0;
    virtual IWindow* getFrontPanelWindow() = 0;

    static const FUID iid;

protected:
    ~IDesktop() = default;
};

class IDesktop2 : public IDesktop
{
public:
    // 1 when no adjustable control is under the mouse, value left as it
    // was. Otherwise 0: value (when given) receives a new value guard's
    // interface for the control's value when it has one (the caller owns
    // it) and text (when given) the control's name, or its value's or tool
    // tip's text when it has none.
    virtual int32_t findValueUnderMouse(IValue** value, IStringResult* text) = 0;

    static const FUID iid;

protected:
    ~IDesktop2() = default;
};

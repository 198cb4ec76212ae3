#pragma once
// The interfaces through which the toolkit and components exchange editor
// views. One side offers an IPlugView; the other attaches it to a native
// window and forwards its events to it. IPlugView2 adds focus, the
// preferred size, the frame link and key releases; IPlugFrame is handed to
// an attached view so that it can ask to be resized.
//
// Results are the object model's codes: 0 success, 1 false or not
// handled, 2 invalid argument, 4 wrong state. Rectangles are plain 32-bit
// FTypes::Rect values; a native window is passed as an untyped pointer (a
// PlatformWindow of the headless window system).

#include <cstdint>

#include "base/geometry/ftypesrect.h"
#include "base/object/funknown.h"

class IPlugFrame;

class IPlugView : public FUnknown
{
public:
    // Attaches the view to the native window parent.
    virtual int32_t attached(void* parent) = 0;
    virtual int32_t removed() = 0;
    virtual int32_t idle() = 0;
    // 0 when the view used the wheel.
    virtual int32_t onWheel(float distance) = 0;
    // The character, the virtual key and the modifier flags (shift 1,
    // option 2, command 4, control 8), one byte each; 0 handled, 1 not.
    virtual int32_t onKeyDown(int8_t key, int32_t virtualKey, int32_t modifiers) = 0;
    virtual int32_t onSize(FTypes::Rect* newSize) = 0;

    // AA3E50FF-B78840EE-ADCD48E8-094CEDB7
    static const FUID iid;

protected:
    ~IPlugView() = default;
};

class IPlugView2 : public IPlugView
{
public:
    virtual int32_t onFocus(bool state) = 0;
    // Fills the view's preferred rectangle.
    virtual int32_t getSize(FTypes::Rect* size) = 0;
    // The frame the view may ask to be resized by (null clears it).
    virtual int32_t setFrame(IPlugFrame* frame) = 0;
    virtual int32_t onKeyUp(int8_t key, int32_t virtualKey, int32_t modifiers) = 0;

    // 69BB5DEC-ACA84AE3-AC557263-9397C636
    static const FUID iid;

protected:
    ~IPlugView2() = default;
};

class IPlugFrame : public FUnknown
{
public:
    // The attached view asks to get the new size.
    virtual int32_t resizeView(IPlugView* view, FTypes::Rect* newSize) = 0;

    // 5D47C04F-FEBF47D8-B98DA156-9CA40721
    static const FUID iid;

protected:
    ~IPlugFrame() = default;
};

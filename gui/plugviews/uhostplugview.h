#pragma once
// UHostPlugView: a toolkit view offered as an IPlugView2, so that a view
// built from a skin can be handed to whoever asks for a plug-in view. When
// attached to a native window it makes a UChildWindow there and shows the
// view in it as its only child; removing closes that window.
//
// The object starts with one reference (its creator's) and holds one
// reference of the view and of the frame it is given. Its destructor does
// not close a child window: a caller removes the view first.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/plugviews/iplugview.h"

class UChildWindow;
class UView;

class UHostPlugView : public IPlugView2, public CmObject
{
    CM_DECLARE_CLASS_COMMON(UHostPlugView, CmObject)
public:
    // Takes over the caller's reference of view (which may be null).
    explicit UHostPlugView(UView* view);
    UHostPlugView(const UHostPlugView& other);
    ~UHostPlugView() override;
    // A new detached object with its own references of the view and the
    // frame (a child window belongs to the object that made it).
    CmObject* clone() const override { return new UHostPlugView(*this); }

    // The wrapped view, handed over with its reference; the field is
    // cleared.
    UView* takeView();
    UView* getView() const { return view.get(); }
    UChildWindow* getChildWindow() const { return childWindow; }
    IPlugFrame* getFrame() const { return frame.get(); }

    // ----- FUnknown ------------------------------------------------------------
    // IPlugView and IPlugView2 answer this object with a reference.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // ----- IPlugView -----------------------------------------------------------
    // 4 while attached or without a view, 2 for a null parent; otherwise a
    // child window on the parent shows the view, attached to its four
    // sides; 0.
    int32_t attached(void* parent) override;
    // 4 while detached; otherwise the view leaves the window, which closes.
    int32_t removed() override;
    int32_t idle() override { return kResultOk; }
    int32_t onWheel(float) override { return kResultOk; }
    // 1 while detached; else 0 when the window took the key.
    int32_t onKeyDown(int8_t key, int32_t virtualKey, int32_t modifiers) override;
    // 4 while detached, 2 for null; the window takes the rectangle (in the
    // parent's content coordinates).
    int32_t onSize(FTypes::Rect* newSize) override;

    // ----- IPlugView2 ------------------------------------------------------------
    int32_t onFocus(bool state) override;
    // The window's (else the view's) frame at the origin; 4 with neither, 2
    // for null.
    int32_t getSize(FTypes::Rect* size) override;
    int32_t setFrame(IPlugFrame* newFrame) override;
    int32_t onKeyUp(int8_t key, int32_t virtualKey, int32_t modifiers) override;

private:
    UChildWindow* childWindow = nullptr;
    CmRef<UView> view;
    CmRef<IPlugFrame> frame;
};

#pragma once
// UPlugView: a toolkit view that embeds a component's IPlugView in the view
// tree and is the IPlugFrame through which the embedded view asks to be
// resized. While the view is in a shown window the component's view is
// attached to the window's native window, hears the idle pass, the wheel,
// keys, focus and size changes; when the component inserts a native view of
// its own into the window while it is being attached, that view is captured
// and kept exactly over this view (moved again on every size change).
//
// Steps that need IPlugView2 are skipped when the component's view does not
// offer it. The view holds one reference of the component's view, taken
// over from its creator.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/plugviews/iplugview.h"
#include "gui/views/uview.h"

class PlatformView;

class UPlugView : public UView, public IPlugFrame
{
    CM_DECLARE_CLASS_COMMON(UPlugView, UView)
public:
    // Takes over the caller's reference of plugView (which may be null:
    // the view then forwards nothing). The view wants the keyboard focus.
    UPlugView(const FTypes::Rect& frame, const char* name, IPlugView* plugView);
    ~UPlugView() override;
    // The view's settings and the same plug-in view, with a reference of the
    // copy's own; no platform view.
    UPlugView(const UPlugView& other);
    CmObject* clone() const override { return copiesOwnClass(this) ? new UPlugView(*this) : nullptr; }

    // A toolkit view for a view offered by a component, taking over the
    // caller's reference of view: a wrapped toolkit view (UHostPlugView) is
    // unwrapped and returned itself; another view gets a new UPlugView at
    // the origin with the size IPlugView2 answers (empty without it). Null
    // for null or an object that offers no IPlugView (its reference is
    // given back).
    static UView* createFromPlugView(FUnknown* view);

    // ----- FUnknown: the IPlugFrame face --------------------------------------
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // "Idle" and "Wheel" (attribute "Distance") go to the component's view
    // (1); 0 for any other message.
    int32_t handleMessage(FMessage* message) override;
    bool onKeyDown(const UKeyCode& key) override;
    bool onKeyUp(const UKeyCode& key) override;
    void onFocus() override;
    void onLostFocus() override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    bool onAttached(UView* parent) override;
    bool onDetached(UView* parent) override;

    // ----- IPlugFrame -------------------------------------------------------------
    // 1 for another view or a null size; otherwise the view takes the size
    // (keeping its place) and every ancestor grows by as much; 0.
    int32_t resizeView(IPlugView* view, FTypes::Rect* newSize) override;

    IPlugView* getPlugView() const { return plugView.get(); }
    // The component's native view captured while attaching; null when
    // detached or when none was seen.
    PlatformView* getPlatformView() const { return platformView; }

private:
    static int32_t onSubviewAdded(class PlatformHandlerCall& call, class PlatformEvent& event, void* self);
    void placePlatformView();

    CmRef<IPlugView> plugView;
    CmRef<IPlugView2> plugView2;
    PlatformView* platformView = nullptr;
};

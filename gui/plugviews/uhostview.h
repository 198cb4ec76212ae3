#pragma once
// UHostView: a toolkit view that hosts a client object drawing its own user
// interface. It draws the client through a UDrawContext (under its own
// children), forwards presses to it and, when the client offers IPlugView
// or IPlugView2, keys, focus, the wheel, the idle pass, attachment and
// size; it answers the client's questions about invalidation, the mouse,
// coordinates and its scheme (IHostView, IHostView2, IScheme).
//
// Made by the host class under the IHostView identifier. The view holds one
// reference of its client and is in the idle list exactly while it has
// one.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/plugviews/ihostview.h"
#include "gui/plugviews/iplugview.h"
#include "gui/views/uview.h"

class UHostView : public UView, public IHostView, public IHostView2, public IScheme
{
    CM_DECLARE_CLASS_COMMON(UHostView, UView)
public:
    // Empty frame, visible, no client; a secondary-button press goes
    // through the ordinary mouse-down dispatch.
    UHostView();
    ~UHostView() override;
    // The view's settings and the same client, with a reference of the
    // copy's own.
    UHostView(const UHostView& other);
    CmObject* clone() const override { return copiesOwnClass(this) ? new UHostView(*this) : nullptr; }

    IHostViewClient* getClient() const { return client.get(); }

    // ----- FUnknown: the IHostView, IHostView2 and IScheme faces --------------
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // ----- UView ----------------------------------------------------------------
    // "Wheel" (attribute "Distance") to a client's IPlugView; 1 when it
    // used it. 0 otherwise.
    int32_t handleMessage(FMessage* message) override;
    bool draw(const FTypes::Rect& update) override;
    // Invalidates, then the window draws what is invalid now; true.
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    bool onKeyUp(const UKeyCode& key) override;
    void onFocus() override;
    void onLostFocus() override;
    void onIdle(uint32_t& time) override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    bool onAttached(UView* parent) override;
    bool onDetached(UView* parent) override;

    // ----- IHostView ------------------------------------------------------------
    void setClient(IHostViewClient* newClient) override;
    using UView::invalidate;
    void invalidate(const FTypes::Rect* rect) override;
    void redraw(const FTypes::Rect* rect) override;
    using UView::getMouseButtons;
    void getMouseButtons(int32_t& buttons) override;
    using UView::getMousePosition;
    void getMousePosition(int32_t& x, int32_t& y) override;
    void getScheme(IScheme*& scheme) override;

    // ----- IHostView2 -------------------------------------------------------------
    int32_t localToWindow(FTypes::Point& point) override;
    int32_t localToScreen(FTypes::Point& point) override;

    // ----- IScheme: the view's scheme (UView::getScheme: an enclosing view's own,
    // else the current one) --------------------------------------------------------
    int32_t getColor(const char* name, int32_t& color) override;
    int32_t getMetric(const char* name, int32_t& value) override;
    int32_t getFont(const char* name, FUnknown*& font) override;

private:
    CmRef<IHostViewClient> client;
    // The client's plug-in view faces when it offers them: the client's
    // own object, valid while it is held, so they take no reference.
    IPlugView* clientView = nullptr;
    IPlugView2* clientView2 = nullptr;
};

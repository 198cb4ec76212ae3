#pragma once
// CFrame: the classic editor area. It keeps the CViews attached below it and
// receives the controller's "Idle" message: a dirty frame is redrawn whole,
// otherwise every visible dirty view (a hidden one stays dirty until shown).

#include <vector>

#include "plugin/adapters/cview.h"

class PlatformWindow;

class CFrame : public CView
{
    CM_DECLARE_CLASS_COMMON(CFrame, CView)
public:
    // Registers with the controller as an idle receiver.
    explicit CFrame(const CRect& rect);
    ~CFrame() override;
    // Also shares the attached list (the views are not owned).
    CmObject* clone() const override;

    bool onDragEnter(const FTypes::Point&, UDragPack*) override { return false; }
    // "Idle": the redraw of dirty views; the message then goes on as for a
    // CView, so the frame never reports it handled.
    int32_t handleMessage(FMessage* message) override;

    virtual void idleHook() {}
    // The controller's mouse-capture view when it is a CView.
    virtual CView* getCaptureCView();

    void registerView(CView* view);
    void unregisterView(CView* view);
    const std::vector<CView*>& getAttachedViews() const { return attached; }
    // Invalidates view (if given) and has the window draw now; false
    // without a window.
    bool updateView(CView* view);
    PlatformWindow* getNativeWindow();

private:
    std::vector<CView*> attached;  // not owned
};

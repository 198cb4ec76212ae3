#pragma once
// UScrollClient: the child of a scroll view that holds the target view (its
// first child) and fills the area beside the header and the bars. It paints
// its background brush (the scheme's "workarea" brush) under the target,
// passes the target's own context menu on, tells the target "UpdateSize"
// when resized, and has the scroll view lay out again whenever the target's
// frame is set through it.
//
// GUI thread only.

#include "gui/drawing/ubrush.h"
#include "gui/views/uview.h"

class UScrollView;

class UScrollClient : public UView
{
    CM_DECLARE_CLASS_COMMON(UScrollClient, UView)
public:
    static constexpr int32_t kWorkAreaColor = 22;

    UScrollClient(const FTypes::Rect& frame, UScrollView* owner, const UBrush& background);
    UScrollClient() = default;

    // "ContextMenu" meant for this client goes to the target; else 0.
    int32_t handleMessage(FMessage* message) override;
    bool draw(const FTypes::Rect& update) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    UBrush* getBackground() override { return &background; }
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    bool placeChild(UView* child, const FTypes::Rect& rect, bool redraw) override;

    void setBackground(const UBrush& brush) { background = brush; }
    UView* getTarget() const { return getFirstChild(); }

private:
    UScrollView* owner = nullptr;
    UBrush background;
};

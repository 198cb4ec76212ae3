#pragma once
// UInvisibleView: a view that is never shown and draws nothing; skins use it
// ("UInvisibleView") to reserve an area. It refuses the mouse wheel
// ("WantsWheel" answers -1), so the wheel goes to the views beneath.

#include "gui/views/uview.h"

class UInvisibleView : public UView
{
    CM_DECLARE_CLASS_COMMON(UInvisibleView, UView)
public:
    // No name, not visible.
    explicit UInvisibleView(const FTypes::Rect& frame);

    bool show() override { return true; }
    bool hide() override { return true; }
    int32_t handleMessage(FMessage* message) override;
};

// Registers the skin control class "UInvisibleView"; true.
bool registerInvisibleView();

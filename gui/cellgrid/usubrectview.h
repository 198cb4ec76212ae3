#pragma once
// USubRectView: a view made of a grid of equal cells that a subclass draws
// (drawCell, normal or highlighted). trackPopup shows such a grid in a
// borderless pop-up window while the mouse button stays as it was and answers
// the cell under the pointer when the button changes.
//
// GUI thread only.

#include <cstdint>

#include "gui/cellgrid/usubrects.h"
#include "gui/views/uview.h"

class USubRectView : public UView, public USubRects
{
    CM_DECLARE_CLASS_COMMON(USubRectView, UView)
public:
    // Waits the milliseconds (the platform's sleep by default).
    using SleepHook = void (*)(int32_t milliseconds);
    // The pause between showing the pop-up and reading the button.
    static constexpr int32_t kOpenDelayMs = 100;
    // The named colour of the pop-up's background.
    static constexpr int32_t kBackgroundColor = 1;

    // Framed by the grid's bounds.
    USubRectView(int32_t perLine, int32_t count, int32_t cellWidth, int32_t cellHeight, int32_t order);
    // Grid views are made by products for one pop-up: not cloned.
    CmObject* clone() const override { return nullptr; }

    // Every cell, not highlighted, in index order.
    bool draw(const FTypes::Rect& update) override;
    // Draws one cell; index -1 (no cell) draws nothing.
    virtual void drawCell(int32_t index, bool highlighted) = 0;

    // Shows the grid at the screen point (moved onto the desktop), tracks the
    // pointer until the mouse buttons change and answers the cell under the
    // pointer then, or -1.
    static int32_t trackPopup(USubRectView* grid, const FTypes::Point& where);

    static SleepHook setSleepHook(SleepHook hook);
};

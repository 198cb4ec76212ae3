#pragma once
// URowColumn: a container that lines its children up as a row or a column
// through its embedded layouter, and lays them out again whenever a child is
// added, inserted, removed or placed, on attachment and on resizing.
//
// GUI thread only.

#include <cstdint>

#include "gui/views/uview.h"
#include "gui/views/uviewlayouter.h"

class URowColumn : public UView, public IViewLayouterHost
{
    CM_DECLARE_CLASS_COMMON(URowColumn, UView)
public:
    URowColumn() = default;
    URowColumn(const FTypes::Rect& rect, uint32_t options) : UView(rect), layouter(options) {}
    // The view part and the layout settings; no children.
    CmObject* clone() const override;

    const UViewLayouter& getLayouter() const override { return layouter; }
    UViewLayouter& getLayouter() { return layouter; }
    // Margin and spacing h horizontally, v vertically; lays out.
    void setSpacing(int32_t h, int32_t v);
    void setMetrics(int32_t marginH, int32_t marginV, int32_t spacingH, int32_t spacingV);
    // Adds the view, then moves it just before sibling (when given); lays out.
    bool insertChildBefore(UView* view, UView* sibling);
    // Adds the view, then moves it to index unless that is the last place;
    // lays out.
    bool insertChildAt(UView* view, int32_t index);
    void layout() { layouter.layoutChildren(this); }

    bool addChild(UView* child) override;
    bool removeChild(UView* child) override;
    bool placeChild(UView* child, const FTypes::Rect& rect, bool redraw) override;
    bool onAttached(UView* parent) override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    bool sizeToFit(int32_t marginX, int32_t marginY) override;

protected:
    // Copies the layout settings into a clone.
    void copySettingsTo(URowColumn& copy) const;

private:
    UViewLayouter layouter;
};

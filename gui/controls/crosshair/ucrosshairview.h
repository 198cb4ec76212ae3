#pragma once
// UCrossHairView: a view that carries its own cross-hair: the cross-hair
// follows the mouse while it is over the view and lies over everything the
// view and its children draw. The view does not apply the cross-hair
// settings: its owner does (getCrossHair()->applySettings()), else the
// cross-hair draws with the default pen and no band.

#include "gui/controls/crosshair/ucrosshairmover.h"
#include "gui/views/uview.h"

class UCrossHairView : public UView, public UCrossHairMover
{
    CM_DECLARE_CLASS_COMMON(UCrossHairView, UView)

public:
    explicit UCrossHairView(const FTypes::Rect& frame);
    UCrossHairView(const UCrossHairView&) = delete;
    UCrossHairView& operator=(const UCrossHairView&) = delete;
    ~UCrossHairView() override = default;
    // A cross-hair view is not copied.
    CmObject* clone() const override { return nullptr; }

    // The children, then the cross-hair.
    bool draw(const FTypes::Rect& update) override;
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point& where) override;
    bool onMouseLeave(const FTypes::Point& where) override;
};

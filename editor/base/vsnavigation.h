#pragma once
// VsNavigation: the scroll and zoom state of a zoomable editor page (the
// key-zone map) as observable values that the skin binds to scroll bars and
// zoom controls: "nX" (tag 100) and "nY" (101), the horizontal and vertical
// scroll positions (scroll values of scrollRange units, used through their
// normalised value), "xZ" (102) and "yZ" (103), the horizontal and vertical
// zoom (0..100, used normalised), and the zoom buttons "zoomInX" (104),
// "zoomOutX" (105), "zoomInY" (106) and "zoomOutY" (107).
//
// A visible area is a NavigationState, four doubles in the map's normalised
// coordinates (0..1), so that areas pass between the navigation, the
// keyboard and the programs' stored view states unchanged: an offset is
// scale x normalised scroll value + offset, so a page can map its scroll
// range onto part of the map.
//
// The values are bound to the navigation: a moved scroll or zoom value
// tells the listener and the dependents (kAreaChanged); a zoom button
// pressed (any value but 0) steps its zoom by the zoom unit, held to 0..1.
// The key-zone page owns one; the list and wave-loop pages make their own.
// Runs on the editor thread.

#include <cstdint>

#include "base/object/cmobject.h"
#include "engine/programs/viewstate.h"
#include "gui/controllers/uvaluecontainer.h"

class UScrollValue;

class VsNavigation : public CmObject
{
    CM_DECLARE_CLASS(VsNavigation, CmObject)
public:
    static constexpr int32_t kHorizontalScroll = 100;
    static constexpr int32_t kVerticalScroll = 101;
    static constexpr int32_t kHorizontalZoom = 102;
    static constexpr int32_t kVerticalZoom = 103;
    static constexpr int32_t kZoomInX = 104;
    static constexpr int32_t kZoomOutX = 105;
    static constexpr int32_t kZoomInY = 106;
    static constexpr int32_t kZoomOutY = 107;
    static constexpr int32_t kDefaultScrollRange = 500;
    // The message of area changes, to the listener and the dependents.
    static constexpr int32_t kAreaChanged = 1;

    // x offset, y offset, x zoom, y zoom.
    using Area = NavigationState;

    // Half of the map visible on both axes, horizontal zoom at half,
    // vertical zoom at full.
    VsNavigation();
    VsNavigation(const VsNavigation& other) = default;

    // The scroll value's maximum (1 - visibleFraction), page size
    // (visibleFraction), line step (a tenth of it) and page step (half of
    // it), each in scrollRange units with the fraction dropped; a step
    // below 1 becomes 1.
    void setHorizontalScroll(double visibleFraction);
    void setVerticalScroll(double visibleFraction);
    // Keeps the visible fractions of both scroll values in the new units;
    // nothing when range is the current one. A range below 1 is refused.
    void setScrollRange(int32_t range);
    int32_t getScrollRange() const { return scrollRange; }
    // x and y are held to 0..1.
    void getVisibleArea(Area& area);
    // Sets the four values from area (a scale of 0 leaves its scroll value
    // alone); with notify the listener hears of it; the dependents always.
    void updateFromView(const Area& area, bool notify);
    // Normalised zoom in zoom units, rounded; 0 without a unit.
    int32_t getHorizontalZoomSteps();
    int32_t getVerticalZoomSteps();

    // The values' changes (see the class comment); other subjects and tags
    // are ignored.
    void update(CmObject* subject, int32_t message) override;

    UValueContainer& getValues() { return values; }
    UValue* getValue(int32_t tag) const { return values.findValueByTag(tag); }
    UScrollValue* getScrollValue(int32_t tag) const;

    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double zoomUnitX = 0.5;
    double zoomUnitY = 0.5;
    // Told about area changes of updateFromView; not owned.
    CmObject* listener = nullptr;

private:
    void setScroll(int32_t tag, double visibleFraction);
    void stepZoom(int32_t zoomTag, double step);
    double visibleFraction(int32_t tag) const;

    UValueContainer values;
    int32_t scrollRange = kDefaultScrollRange;
};

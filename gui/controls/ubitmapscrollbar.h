#pragma once
// UBitmapScrollBar: a scroll bar drawn entirely from the images of a bitmap
// collection: two arrow buttons, a track and a thumb whose length shows the
// visible part of the content. It is bound to a value, normally a
// UScrollValue (whose visible size, line step and page step it reads).
//
// Images by index: 0/1 up and down arrows (normal upper half, pressed lower
// half), 2 vertical track, 3 thumb middle, 4/5 thumb top and bottom caps;
// 6/7 left and right arrows (normal left half, pressed right half), 8
// horizontal track, 9 thumb middle, 10/11 thumb left and right caps; 12..15
// track end caps (top, bottom, left, right) with the end-cap style. A
// missing image counts as 0 x 0 and draws nothing.
//
// A press on an arrow or the track steps at once, again after 500 ms and then
// every 20 ms while the button is held; a page step whose thumb passes the
// pointer turns into a thumb drag. The window hears "VerticalScroll" (or
// "HorizontalScroll") at the press and "ScrollDone" at the release.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmapcollection.h"
#include "gui/controls/ucontrol.h"
#include "gui/geometry/urect.h"

class UBitmap;
class UDrawPort;

class UBitmapScrollBar : public UControl
{
    CM_DECLARE_CLASS_COMMON(UBitmapScrollBar, UControl)
public:
    // Style flags.
    static constexpr uint32_t kVertical = 0x1;
    static constexpr uint32_t kEndCaps = 0x2;
    static constexpr uint32_t kUndividedTrack = 0x4;
    static constexpr uint32_t kNoArrows = 0x8;
    // A collection of this many images or more has track end caps.
    static constexpr int32_t kEndCapImageCount = 13;

    enum Part : int32_t
    {
        kNoPart = 0,
        kLineBack = 1,
        kLineForward = 2,
        kPageBack = 3,
        kPageForward = 4,
        kThumb = 5,
    };
    enum Image : int32_t
    {
        kUpArrow = 0,
        kDownArrow = 1,
        kVerticalTrack = 2,
        kVerticalThumb = 3,
        kThumbTopCap = 4,
        kThumbBottomCap = 5,
        kLeftArrow = 6,
        kRightArrow = 7,
        kHorizontalTrack = 8,
        kHorizontalThumb = 9,
        kThumbLeftCap = 10,
        kThumbRightCap = 11,
        kTrackTopCap = 12,
        kTrackBottomCap = 13,
        kTrackLeftCap = 14,
        kTrackRightCap = 15,
    };
    // Milliseconds before the first repeat and between later ones.
    static constexpr uint64_t kRepeatDelayMs = 500;
    static constexpr uint64_t kRepeatIntervalMs = 20;

    // Binds value (a new UScrollValue for null) and holds the collection.
    // stretch false tiles the track and the thumb middle; thumbMiddleMinimum
    // is the least thumb length between its caps; drawMode goes with every
    // image. The bar narrows to the images' thickness.
    UBitmapScrollBar(const FTypes::Rect& frame, UBitmapCollection* collection, uint32_t style, UValue* value,
                     bool stretch, int32_t thumbMiddleMinimum, int32_t drawMode);
    // Every member; the value and the collection are shared.
    CmObject* clone() const override;

    // Takes the scroll value's steps on every change notice.
    void update(CmObject* subject, int32_t message) override;
    // The wheel; other messages go to the control.
    int32_t handleMessage(FMessage* message) override;
    bool draw(const FTypes::Rect& update) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    bool onDetached(UView* parent) override { return UView::onDetached(parent); }

    // The value's maximum minus its minimum.
    virtual int32_t getRange();
    virtual uint32_t getStyle() { return style; }

    // The thumb's rectangle (the whole bar when full); sets the thumb length
    // and the full flag.
    void computeThumb(URect& thumb);
    // Ends an interaction: nothing pressed, steps of at least 1 and 5 lines.
    void resetTracking();

    int32_t getTrackLength() const { return trackLength; }
    int32_t getThumbLength() const { return thumbLength; }
    int32_t getArrowLength() const { return arrowLength; }
    int32_t getThickness() const { return thickness; }
    int32_t getLineStep() const { return lineStep; }
    int32_t getPageStep() const { return pageStep; }
    int32_t getPressedPart() const { return pressedPart; }
    bool isFull() const { return full; }
    bool isCompressed() const { return compressed; }
    bool isVertical() const { return vertical; }

private:
    UBitmapScrollBar(const UBitmapScrollBar& other);

    UBitmap* image(int32_t index) const;
    int32_t imageWidth(int32_t index) const;
    int32_t imageHeight(int32_t index) const;
    int32_t barLength() const { return vertical ? getHeight() : getWidth(); }
    // A coordinate along the bar.
    int32_t along(const FTypes::Point& point) const { return vertical ? point.y : point.x; }
    int32_t startOf(const URect& rect) const { return vertical ? rect.top : rect.left; }
    // The smallest thumb: both caps and the middle minimum.
    int32_t minimumThumb() const;

    void drawArrow(UDrawPort& port, bool second, const URect& destination, const URect& update);
    // piece: -1 before the thumb, 1 after it, 0 the whole track.
    void drawTrack(UDrawPort& port, int32_t piece, const URect& thumb, const URect& update);
    void drawThumb(UDrawPort& port, const URect& thumb, const URect& update);
    // Tiles or stretches the image over the rectangle.
    void fill(UDrawPort& port, UBitmap* bitmap, const URect& rect, const URect& update);
    void sendToWindow(const char* name);
    // Waits until the delay has passed since start or the buttons are up.
    void waitRepeat(uint64_t startMs, uint64_t delayMs);

    CmRef<UBitmapCollection> collection;
    bool tile;
    bool full = false;
    bool compressed = false;
    bool vertical;
    int32_t trackLength = 1;
    int32_t thumbMiddleMinimum;
    int32_t drawMode;
    int32_t pressedPart = kNoPart;
    int32_t range = 1;
    int32_t lineStep = 1;
    int32_t pageStep = 5;
    int32_t thumbLength = 0;
    int16_t arrowLength = 0;
    int16_t thickness = 0;
    uint32_t style;
};

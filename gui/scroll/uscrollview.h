#pragma once
// UScrollView: shows part of a larger target view and moves it with scroll
// bars, the wheel, a drag with the third mouse button, or from code. The
// target sits in a plain child, the scroll client, which fills the area left
// by an optional header row and the bars. Two scroll values hold the
// positions in units (a unit size <= 0 is one pixel); every way of scrolling
// ends in a value change, which moves the target's frame to
// (-horizontal offset, -vertical offset) and redraws: by copying the pixels
// that stay visible, by invalidating (option kNoScreenCopy, a deferring
// window), or by redrawing the whole client after a jump.
//
// The bars come from the current scheme's control factory (kind 4) and come
// and go with options kHorizontalBar and kVerticalBar, or automatically with
// kAutoHorizontalBar/kAutoVerticalBar: a bar shows when the content exceeds
// the client by more than kAutoBarHysteresis pixels and hides when it fits.
// A newly shown bar keeps the current scroll position.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/geometry/urect.h"
#include "gui/views/uview.h"

class FMessage;
class UBrush;
class UScrollClient;
class UScrollValue;
class UValue;

class UScrollView : public UView
{
    CM_DECLARE_CLASS_COMMON(UScrollView, UView)
public:
    static constexpr uint32_t kHorizontalBar = 0x1;
    static constexpr uint32_t kVerticalBar = 0x2;
    static constexpr uint32_t kTitle = 0x8;
    static constexpr uint32_t kBorder = 0x10;
    static constexpr uint32_t kGroupFrame = 0x20;
    static constexpr uint32_t kHeaderFollows = 0x40;
    static constexpr uint32_t kTransparent = 0x80;
    static constexpr uint32_t kBackgroundOutsideTarget = 0x100;
    static constexpr uint32_t kLayoutSuspended = 0x200;
    static constexpr uint32_t kNoScreenCopy = 0x400;
    static constexpr uint32_t kWheelHorizontal = 0x800;
    static constexpr uint32_t kSideViews = 0x1000;
    static constexpr uint32_t kKeepCapture = 0x2000;
    static constexpr uint32_t kAutoHorizontalBar = 0x4000;
    static constexpr uint32_t kAutoVerticalBar = 0x8000;

    static constexpr int32_t kAutoBarHysteresis = 16;
    static constexpr int32_t kSideViewMinimumBar = 60;
    static constexpr int32_t kScrollBarKind = 4;
    static constexpr int32_t kHandCursor = 5;
    // Window style bit of a size box in the bottom-right corner.
    static constexpr uint32_t kSizeBoxStyle = 0x800;

    // headerHeight -1: the scheme's "columnheaderheight".
    UScrollView(const FTypes::Rect& frame, uint32_t options, UView* target, int32_t headerHeight = -1);
    // For subclasses that fill in everything later.
    UScrollView();
    ~UScrollView() override;

    // ----- CmObject and UView --------------------------------------------------------
    // A change of either value scrolls.
    void update(CmObject* subject, int32_t message) override;
    // "Wheel" scrolls; "ContextMenu" and everything without a target 0;
    // the rest goes to the target.
    int32_t handleMessage(FMessage* message) override;
    // The frame round the view, in frame coordinates: kBorder the scheme's
    // list frame (its flag set when the corner is reserved or both bars
    // show), kGroupFrame the scheme's inset group box without a title.
    bool drawBackground(const FTypes::Rect& update) override;
    // Unless kTransparent, the rectangle is filled with the client's
    // background first (the corner between the bars with it); then the view
    // draws at once, or the rectangle is invalidated while drawing is
    // deferred.
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    void updateSize() override;

    // ----- content ---------------------------------------------------------------------
    UView* getTargetView() const { return target; }
    bool setTargetView(UView* view);
    UView* getHeaderView() const { return header; }
    bool setHeaderView(UView* view);
    void setHeaderHeight(int32_t pixels);
    int32_t getHeaderHeight() const { return headerHeight; }
    UScrollClient* getClient() const { return client; }
    UView* getHorizontalBar() const { return horizontalBar; }
    UView* getVerticalBar() const { return verticalBar; }

    UValue* getHorizontalScrollValue() const { return horizontalValue.get(); }
    UValue* getVerticalScrollValue() const { return verticalValue.get(); }
    void setHorizontalScrollValue(UValue* value);
    void setVerticalScrollValue(UValue* value);
    bool setUnits(int32_t horizontal, int32_t vertical);
    int32_t getHorizontalUnit() const { return horizontalUnit; }
    int32_t getVerticalUnit() const { return verticalUnit; }
    void setWheelSteps(int32_t horizontal, int32_t vertical);
    void setHorizontalMargins(int32_t left, int32_t right);
    void setVerticalMargins(int32_t top, int32_t bottom);
    void setClientBackground(const UBrush& brush);
    UBrush* getClientBackground();
    int32_t getClientWidth() const;
    int32_t getClientHeight() const;
    int32_t getHorizontalPosition() const;
    int32_t getVerticalPosition() const;
    void setHorizontalPosition(int32_t position);
    void setVerticalPosition(int32_t position);
    // direction 1/-1 horizontal, 2/-2 vertical; false for another number or
    // a value that is not a scroll value.
    bool scrollByPage(int32_t direction);
    bool scrollByLine(int32_t direction);

    uint32_t getOptions() const { return options; }
    bool isCornerReserved() const { return cornerReserved; }
    // Show bars (kHorizontalBar, kVerticalBar); true when a bar was made.
    bool addOptions(uint32_t bits);
    // Hide bars; true when a bar was removed.
    bool removeOptions(uint32_t bits);
    void updateLayout();
    void updateRanges();
    // The client's rectangle. Like the bars' and the header's, it is local:
    // local coordinates start at the local bounds' corner, inside a border,
    // so (0, 0) is the first pixel inside it.
    void getClientArea(URect& out);
    // The bars' rectangles (local), as the geometry reserves them.
    URect getHorizontalBarRect();
    URect getVerticalBarRect();
    bool hitTestTarget(const FTypes::Point& where);

private:
    int32_t barWidth();
    void computeCorner();
    UView* createBar(bool vertical);
    void placeBar(bool vertical, bool redraw);
    // Side views beside the bar (kSideViews); adjusts the bar's rectangle.
    void adjustSideViews(bool vertical, URect& rect);
    void bindValue(CmRef<UValue>& slot, UValue* value, UView* bar);
    void scrollClient(int32_t dx, int32_t dy);
    bool handScroll();
    int32_t wheel(FMessage* message);
    bool stepBy(int32_t direction, bool page);

    uint32_t options = 0;
    bool cornerReserved = false;
    UView* target = nullptr;
    UScrollClient* client = nullptr;
    UView* header = nullptr;
    int32_t headerHeight = 0;
    URect margins = URect(-1, -1, -1, -1);
    UView* horizontalBar = nullptr;
    UView* verticalBar = nullptr;
    CmRef<UValue> horizontalValue;
    CmRef<UValue> verticalValue;
    int32_t horizontalOffset = 0;
    int32_t verticalOffset = 0;
    int32_t horizontalUnit = -1;
    int32_t verticalUnit = -1;
    int32_t horizontalWheelStep = -1;
    int32_t verticalWheelStep = -1;
};

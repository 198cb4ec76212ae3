#pragma once
// UCrossHairCursor: a vertical and a horizontal line crossing at a point of
// a view and spanning its visible rect. Each line runs through the middle of
// a band (the mask, 2m - 1 pixels across for mask width m) in a second
// colour so that it stays visible on any content. The owner applies the
// settings once, calls draw with its update rect after drawing its own
// content and forwards mouse movement to moveTo.
//
// The look is one set of process-wide settings (CrossHairSettings).

#include <cstdint>

#include "base/geometry/ftypespoint.h"
#include "base/geometry/ftypesrect.h"
#include "base/object/cmobject.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/preferences/crosshairsettings.h"

class UView;

class UCrossHairCursor : public CmObject
{
    CM_DECLARE_CLASS(UCrossHairCursor, CmObject)

public:
    // state
    static constexpr uint32_t kShown = 0x1;
    // keep, and the modes of invalidate: the horizontal, the vertical line
    // stays (is left alone); 0x4 invalidates without drawing at once.
    static constexpr uint32_t kHorizontal = 0x1;
    static constexpr uint32_t kVertical = 0x2;
    static constexpr uint32_t kLater = 0x4;
    // options: only the vertical line.
    static constexpr int32_t kVerticalOnly = 0x1;

    // Hidden at (0, 0); default pen and brush and no band until
    // applySettings. The view is not owned.
    explicit UCrossHairCursor(UView* view = nullptr, int32_t options = 0);
    UCrossHairCursor(const UCrossHairCursor& other) = default;
    UCrossHairCursor& operator=(const UCrossHairCursor&) = delete;
    ~UCrossHairCursor() override = default;

    // ----- the process-wide settings (CrossHairSettings) -------------------------------
    static bool isEnabled() { return CrossHairSettings::isEnabled(); }
    static void setEnabled(bool on) { CrossHairSettings::setEnabled(on); }
    static int32_t getMaskWidth() { return CrossHairSettings::getMaskWidth(); }
    static uint32_t getMaskColor() { return CrossHairSettings::getMaskColor(); }
    static uint32_t getLineColor() { return CrossHairSettings::getLineColor(); }
    static int32_t getLineStyle() { return CrossHairSettings::getLineStyle(); }

    // ----- the cross-hair -----------------------------------------------------------
    // Pen and brush take the settings' colours and style, the band its width.
    virtual void applySettings();
    virtual void show();
    virtual void hide();
    // Erases the old lines at once (except a line that stays where it is)
    // and, when shown, draws the new ones at once.
    virtual void moveTo(const FTypes::Point& point);
    // Draws over the owner's content; nothing unless update overlaps a line
    // area.
    virtual void draw(const FTypes::Rect& update);
    // The areas a line and its band cover: horizontal (empty with
    // kVerticalOnly), then vertical, in the view's coordinates.
    virtual void getLineRects(FTypes::Rect& horizontal, FTypes::Rect& vertical);
    // Invalidates the areas of the lines not named in mode; unless mode has
    // kLater the view's window then runs its update pass at once.
    virtual void invalidate(uint32_t mode);

    const FTypes::Point& getPosition() const { return position; }
    bool isShown() const { return (state & kShown) != 0; }
    UView* getView() const { return view; }
    const UPen& getPen() const { return pen; }
    const UBrush& getBrush() const { return brush; }
    int32_t getCursorMaskWidth() const { return maskWidth; }

private:
    FTypes::Point position;
    UView* view = nullptr;
    uint32_t state = 0;
    uint32_t keep = 0;
    int32_t options = 0;
    UPen pen;
    UBrush brush;
    int32_t maskWidth = 0;
};

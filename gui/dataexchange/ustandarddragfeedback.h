#pragma once
// UStandardDragFeedback: the drop target's feedback that draws a label of
// boxed text lines just above and right of the mouse. Subclasses set the
// label and may draw marks of their own in drawFeedback. The drawn area is
// remembered (in the target's coordinates) and invalidated when the label
// moves or hides.
//
// The font, brush and pen are copies of the current scheme's font 2, brush
// 30 and pen 31 taken at construction. GUI thread only.

#include "base/text/ftypesstring.h"
#include "gui/dataexchange/idragfeedback.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"

class UStandardDragFeedback : public IDragFeedback
{
public:
    static constexpr int32_t kFontIndex = 2;
    static constexpr int32_t kBrushIndex = 30;
    static constexpr int32_t kPenIndex = 31;

    UStandardDragFeedback();

    // drawFeedback at the mouse.
    void show(UDragPack* pack, UView* view) override;
    // Invalidates what was drawn.
    void hide(UDragPack* pack, UView* view) override;
    // Redraws what lay under the label at once, then drawFeedback and the
    // label at the mouse (the point is not used).
    void move(UDragPack* pack, UView* view, const FTypes::Point& where) override;
    // A subclass's own marks; where is the mouse in the view's coordinates.
    virtual void drawFeedback(UDragPack* pack, UView* view, const FTypes::Point& where);

    void setLabel(const char* text) { label = text ? text : ""; }
    const FTypes::String& getLabel() const { return label; }
    const URect& getDrawnRect() const { return drawnRect; }

protected:
    // The label's lines (split at line feeds, trimmed, empty ones dropped),
    // boxed one below the other from above and right of where.
    void drawLabel(UView* view, const FTypes::Point& where);

    FTypes::String label;
    UFont font;
    UBrush brush;
    UPen pen;
    UPoint labelOffset{2, -2};
    URect drawnRect;
};

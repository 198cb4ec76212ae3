/*
 * Draws a plus or minus box for a bound value and registers the control class that creates it from
 * a skin. showsMinus() picks the sign, getBoxRect() gives the geometry, and draw() puts the two
 * together; the handling of clicks is left to the base class.
 */
#include "gui/containers/uexpansionbox.h"

#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "gui/containers/containerclasses.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS(UExpansionBox, USwitchBase)

namespace
{
FInitializer expansionBoxInitializer(&UExpansionBox::registerControlClass, "UExpansionBox", nullptr);
}  // namespace

bool UExpansionBox::registerControlClass()
{
    if (!UIWizard::isControlClassRegistered("ExpansionBox"))
        UIWizard::registerControlClass("ExpansionBox", &createExpansionBoxControl);
    return true;
}

// kOnOff is added only when neither sign is fixed; a fixed sign leaves the switch style as passed.
UExpansionBox::UExpansionBox(const FTypes::Rect& rect, UValue* value, int32_t boxStyle, uint32_t switchStyle)
    : USwitchBase(rect, value, nullptr,
                  (boxStyle & (kAlwaysMinus | kAlwaysPlus)) ? switchStyle : switchStyle | USwitchBase::kOnOff),
      boxStyle(boxStyle)
{
}

CmObject* UExpansionBox::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The style read back may already contain kOnOff; setting the bit again changes nothing.
    UExpansionBox* copy = new UExpansionBox(getRect(), getValue(), boxStyle, getStyle());
    copy->backColor = backColor;
    copy->penColor = penColor;
    copy->setName(getName().text());
    copy->setAttachment(getAttachment());
    return copy;
}

bool UExpansionBox::showsMinus()
{
    // Minus wins when both signs are fixed. The value is read only when neither is.
    if (boxStyle & kAlwaysMinus)
        return true;
    if (boxStyle & kAlwaysPlus)
        return false;
    return getValue()->getValue() > getValue()->getMin();
}

URect UExpansionBox::getBoxRect() const
{
    int32_t width = kBoxSize;
    int32_t height = kBoxSize;
    // In a view 20 wide the left edge is (20 - 9) / 2 = 5, so the box spans 5 to 14.
    const int32_t left = (getWidth() - width) / 2;
    const int32_t top = (getHeight() - height) / 2;
    // An odd extent keeps the sign on the middle pixel.
    if (width % 2 == 0)
        --width;
    if (height % 2 == 0)
        --height;
    return URect(left, top, left + width, top + height);
}

bool UExpansionBox::draw(const FTypes::Rect&)
{
    UDrawPort port(this);
    const URect box = getBoxRect();
    if (boxStyle & kTransparent)
    {
        // Without a scheme the frame is left out, but the sign below is still drawn.
        if (UScheme* scheme = getScheme())
            scheme->drawElement(port, box, UScheme::kListFrame, nullptr);
    }
    else
    {
        port.setBrush(UBrush::UBrushFromColor(backColor));
        port.fillRect(box);
        port.setPen(UPen(penColor));
        port.frameRect(box);
    }
    port.setPen(UPen(penColor));
    // For a box 9 wide half is 4, and the stroke runs from offset 2 to offset 6, the same distance
    // to both sides of the middle.
    const int32_t half = (box.right - box.left) / 2;
    port.moveTo(UPoint(box.left + 2, box.top + half));
    port.lineTo(UPoint(box.right - 3, box.top + half));
    // A plus is the minus with a vertical stroke added.
    if (!showsMinus())
    {
        port.moveTo(UPoint(box.left + half, box.top + 2));
        port.lineTo(UPoint(box.left + half, box.bottom - 3));
    }
    return true;
}

bool UExpansionBox::redrawRect(const FTypes::Rect& rect)
{
    // Here the box does not cover the whole view, so what lies behind has to be drawn again too,
    // which goes through the window.
    if (((boxStyle & kTransparent) || getWidth() > kBoxSize) && isVisible())
    {
        invalidateRect(rect);
        // While drawing is deferred the area just stays invalid until a later redraw.
        if (!isDrawingDeferred())
            if (UWindow* window = cmCast<UWindow>(getWindow()))
                window->redraw();
        return true;
    }
    return USwitchBase::redrawRect(rect);
}

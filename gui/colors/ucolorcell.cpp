/*
 * Paints a colour swatch from the low 24 bits of a bound value and turns a press into a message
 * for that value's controller. draw and redrawRect both lead to drawCell, which paints from the
 * outside in and shrinks one rectangle after each frame. Cells come from code or from a skin,
 * where the style words become option bits. The selection background is one colour for all cells,
 * taken from the skin at installation when it has one.
 */
#include "gui/colors/ucolorcell.h"

#include <cstring>

#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/drawing/ubrush.h"
#include "gui/shell/ucontroller.h"
#include "gui/geometry/upoint.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/kinds/ucolorvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS_RECORD(
    UColorCell, UControl, []() -> CmObject* { return new UColorCell; }, 0)

namespace
{

constexpr int32_t kGray30 = 5;
constexpr int32_t kGray40 = 6;
constexpr int32_t kGray70 = 9;
constexpr int32_t kGray90 = 11;

UColor selectionBackground = UColor::UColorNamed(UColor::kBlack);

// Stands below selectionBackground because objects of one file are constructed in order: the
// colour must exist before installSkinClass may assign it.
FInitializer colorCellInitializer(&UColorCell::installSkinClass, "UColorCell", nullptr);

bool hasWord(const char* text, const char* word)
{
    // A plain substring test: the word is found inside longer words too, and a null text holds
    // none.
    return text && std::strstr(text, word) != nullptr;
}

// One half of the sunken bevel: the dark top-left edge, then the light
// bottom-right edge, on r.
void drawBevel(UDrawPort& port, const URect& r, int32_t dark, int32_t light)
{
    // For r = (0, 0, 20, 10) the dark line runs (0, 9), (0, 0), (18, 0) and the light one (19, 0),
    // (19, 9), (1, 9), so the two share no corner.
    port.setPenNamedColor(dark);
    port.moveTo(UPoint(r.left, r.bottom - 1));
    port.lineTo(UPoint(r.left, r.top));
    port.lineTo(UPoint(r.right - 2, r.top));
    port.setPenNamedColor(light);
    port.moveTo(UPoint(r.right - 1, r.top));
    port.lineTo(UPoint(r.right - 1, r.bottom - 1));
    port.lineTo(UPoint(r.left + 1, r.bottom - 1));
}

}  // namespace

UColorCell::UColorCell(const FTypes::Rect& frame, UValue* value, uint32_t options)
    : UControl(frame, nullptr, value), options(options)
{
    setWantsFocus(true);
}

UColorCell* UColorCell::UColorCellFromColor(const FTypes::Rect& frame, const UColor& color, uint32_t options)
{
    CmRef<UColorValue> own = CmRef<UColorValue>::adopt(new UColorValue);
    own->setColor(color);
    // The cell takes a reference of its own, so the value outlives own, which lets go on return.
    return new UColorCell(frame, own.get(), options);
}

UColorCell::UColorCell() : UColorCell(FTypes::Rect(), nullptr, 0) {}

CmObject* UColorCell::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UColorCell* copy = new UColorCell(getRect(), getValue(), options);
    copy->setTooltip(getTooltipText().text());
    // Written directly, since setSelected would also ask the new copy to redraw.
    copy->selected = selected;
    return copy;
}

void UColorCell::setColor(const UColor& color)
{
    getValue()->setValue(int32_t(color.getRGB24()));
}

UColor UColorCell::getColor() const
{
    // Bits above the low 24 are dropped, so a value of 0xFF102030 shows as 0x102030.
    return UColor::UColorFromRGB24(uint32_t(getValue()->getValue()) & 0xFFFFFF);
}

void UColorCell::setSelected(bool state)
{
    if (state == selected)
        return;
    selected = state;
    redrawRect(getClientRect());
}

const UColor& UColorCell::getSelectionBackground()
{
    return selectionBackground;
}

void UColorCell::setSelectionBackground(const UColor& color)
{
    selectionBackground = color;
}

// ----- drawing ---------------------------------------------------------------------------

void UColorCell::drawCell(UDrawPort& port)
{
    URect r(0, 0, getWidth(), getHeight());
    if (options & kSelection)
    {
        port.setBrush(UBrush::UBrushFromColor(selectionBackground));
        port.fillRect(r);
        if (selected)
        {
            port.setPenNamedColor(UColor::kBlack);
            port.frameRect(r);
        }
        // Leaves a one-pixel rim of selection background, black when selected; a 20 by 10 cell
        // goes on with (1, 1, 19, 9).
        r.inset(1);
    }
    if (options & kBorder)
    {
        drawBevel(port, r, kGray70, UColor::kWhite);
        r.inset(1);
        drawBevel(port, r, kGray90, kGray30);
        r.inset(1);
    }
    else
    {
        // Shows only where a later inset keeps the colour off it; with no options set the last
        // fill covers it whole.
        port.setBrushNamedColor(kGray40);
        port.fillRect(r);
    }
    if (options & kOutline)
    {
        port.setPenNamedColor(UColor::kBlack);
        port.frameRect(r);
        r.inset(1);
    }
    // Leaves one pixel of the kGray40 fill as a ring around the colour; with a bevel there is no
    // such fill to show.
    if ((options & kSelection) && !(options & kBorder))
        r.inset(1);
    port.setBrush(UBrush::UBrushFromColor(getColor()));
    port.fillRect(r);
}

bool UColorCell::draw(const FTypes::Rect& update)
{
    (void)update;
    UDrawPort port(this);
    drawCell(port);
    return true;
}

bool UColorCell::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return true;
    if (isDrawingDeferred())
    {
        invalidateRect(rect);
        return true;
    }
    if (options & kOffscreen)
    {
        // The whole cell is drawn whatever rect holds; rect only goes to the offscreen and its
        // port.
        URect blit(rect);
        UDrawPort port(this, UOffscreen::UOffscreenForView(this, blit), &blit, 0);
        drawCell(port);
    }
    else
    {
        UDrawPort port(this);
        drawCell(port);
    }
    return true;
}

// ----- input -----------------------------------------------------------------------------

bool UColorCell::onMouseDown(const FTypes::Point& where)
{
    (void)where;
    CmObject* controller = getValue()->getController();
    if (!controller)
        return true;
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(kSelectedMessage));
    message->setObject("ColorCell", this, 0);
    // The cell's bottom-left corner, not the mouse position.
    CmRef<UPoint> corner = CmRef<UPoint>::adopt(new UPoint(0, getHeight()));
    localToScreen(*corner);
    // detach hands the local reference over along with the corner, so nothing here releases it;
    // the cell itself went in with 0 and no reference given up.
    message->setObject("where", corner.detach(), 1);
    // The controller decides once per press, taking the second press of a
    // double click out of the queue: a double click sends one message.
    if (options & kDoubleClick)
    {
        UController* application = UController::get();
        message->setInt("Dbl Click", application && application->isDoubleClick() ? 1 : 0);
    }
    controller->handleMessage(message.get());
    return true;
}

int32_t UColorCell::handleMessage(FMessage* message)
{
    if (message && message->isName("Wheel"))
        return -1;
    return UControl::handleMessage(message);
}

// ----- skins -----------------------------------------------------------------------------

uint32_t UColorCell::optionsFromStyle(const char* style)
{
    uint32_t bits = 0;
    if (hasWord(style, "offscreen"))
        bits |= kOffscreen;
    if (hasWord(style, "border"))
        bits |= kBorder;
    if (hasWord(style, "outline"))
        bits |= kOutline;
    if (hasWord(style, "selection"))
        bits |= kSelection;
    if (hasWord(style, "click"))
        bits |= kClick;
    // The text "dblclick" contains "click", so it sets kClick as well and gives 0x30.
    if (hasWord(style, "dblclick"))
        bits |= kDoubleClick;
    return bits;
}

UView* UColorCell::createFromSkin(FViewNode* node, IController* controller)
{
    FControlNode* control = dynamic_cast<FControlNode*>(node);
    if (!control)
        return nullptr;
    const char* style = control->getAttributeText("style");
    CmRef<UValue> value;
    if (hasWord(style, "schemelookup"))
    {
        UScheme* scheme = UScheme::getMainScheme();
        UColor color;
        if (!scheme || !scheme->findSkinColor(node->getName(), color))
            return nullptr;
        CmRef<UColorValue> own = CmRef<UColorValue>::adopt(new UColorValue);
        own->setColor(color);
        value = CmRef<UValue>::adopt(own.detach());
    }
    else
    {
        UValue* named = controller ? controller->getValue(node->getName()) : nullptr;
        if (!cmCast<UColorValue>(named))
            return nullptr;
        // The controller's value is borrowed, so retain adds the reference that the local variable
        // drops at the end; the new colour value above is adopted with the one it already has.
        value = CmRef<UValue>::retain(named);
    }
    return new UColorCell(node->getRect(), value.get(), optionsFromStyle(style));
}

bool UColorCell::installSkinClass()
{
    // A second call skips the registration but still takes the skin's colour, so calling again
    // picks up a changed one.
    if (!UIWizard::isControlClassRegistered(kSkinClass))
        UIWizard::registerControlClass(kSkinClass, &createFromSkin);
    UIWizard* wizard = UIWizard::sharedWizard;
    UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
    UColor back;
    // Without a wizard, a description or this colour in it, the earlier background stays.
    if (description && description->getColor("dialogback", &back))
        selectionBackground = back;
    return true;
}

/*
 * Draws the text of a value in a field and a title beside it, and keeps the field area in step
 * with the frame. applyScheme derives the field width once, and updateSize turns frame, border and
 * field width into the size rect that drawing relies on. drawBackground paints the border and
 * title around that rect, while draw fills it and hands over to drawText. Font and brush come from
 * the members or the scheme, depending on the own-attribute bits and the LED option. A change to
 * options, field width or border needs updateSize before the area follows.
 */
#include "gui/text/utextdisplay.h"

#include <algorithm>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/cursors/ucursor.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/utextblock.h"
#include "gui/schemes/uscheme.h"
#include "gui/themes/ucolortheme.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(UTextDisplay, UControl)

namespace
{

// Scheme entries of the field.
constexpr int32_t kLabelFont = 1;
constexpr int32_t kSmallLabelFont = 2;
constexpr int32_t kSmallDataFont = 5;
constexpr int32_t kFieldBackBrush = 12;
constexpr int32_t kFieldLedBackBrush = 38;
constexpr int32_t kFieldForeColor = 13;
constexpr int32_t kFieldForeInactiveColor = 14;
constexpr int32_t kLabelColor = 20;
constexpr int32_t kLabelInactiveColor = 21;
constexpr int32_t kFieldBorderMetric = 5;
constexpr int32_t kGray10 = 3;
constexpr int32_t kCopyArrowCursor =
    11;  // theme cursor index  // the named colour of an LED title without a skin colour

// The colour of a value at its default: the current colour theme's
// "datafielddefault", White when the theme has none.
UColor defaultValueColor()
{
    UColor color = UColor::UColorNamed(UColor::kWhite);
    if (UColorTheme* theme = UColorThemeManager::instance().getCurrentTheme())
        theme->getItemColor(color, "datafielddefault");
    return color;
}

}  // namespace

UScheme& UTextDisplay::scheme()
{
    if (UScheme* own = getScheme())
        return *own;
    // One static scheme, made on first need and shared by the displays without their own, so the
    // returned reference stays valid after the call.
    static UScheme fallback;
    return fallback;
}

UTextDisplay::UTextDisplay() = default;

UTextDisplay::UTextDisplay(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* name,
                           int32_t fieldWidth)
    : UControl(frame, name, value), options(options), fieldWidth(fieldWidth)
{
    if (!value)
    {
        CmRef<UStringValue> empty = CmRef<UStringValue>::adopt(new UStringValue);
        UControl::setValue(empty.get());
    }
    // Runs last because it reads the name, frame, options and field width to work out the field
    // area.
    applyScheme();
}

CmObject* UTextDisplay::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The field width passed on is the one already worked out, so a width of 0 or more is not
    // derived from the title again.
    UTextDisplay* copy = new UTextDisplay(getRect(), options, getValue(), getName().text(), fieldWidth);
    copyDisplayPartTo(*copy);
    return copy;
}

void UTextDisplay::copyDisplayPartTo(UTextDisplay& copy) const
{
    // Members are assigned directly because setFont and setBrush would set the own-attribute bits,
    // and the copy would stop following the scheme even where this display still does.
    copy.font = font;
    copy.brush = brush;
    copy.alignment = alignment;
    copy.ownAttributes = ownAttributes;
    copy.unit = unit;
    copy.setTooltip(getTooltipText().text());
    copy.setAttachment(getAttachment());
    // The size rect is computed anew at the end, from the copy's own frame and field width.
    copy.updateSize();
}

// ----- layout ------------------------------------------------------------------------

UFont UTextDisplay::getLabelFont()
{
    return *scheme().getFont((options & kLed) ? kSmallLabelFont : kLabelFont);
}

int32_t UTextDisplay::getTitleWidth()
{
    return UFont::measureTextWidth(getLabelFont(), getName().text() ? getName().text() : "");
}

int32_t UTextDisplay::borderAllowance()
{
    // Matches what updateSize takes away: an LED border costs one pixel at the right only, any
    // other border costs the metric on both sides.
    return (options & kLed) ? 1 : 2 * scheme().getMetric(kFieldBorderMetric);
}

void UTextDisplay::applyScheme()
{
    UScheme& current = scheme();
    brush = *current.getBrush((options & kLed) ? kFieldLedBackBrush : kFieldBackBrush);
    font = *current.getFont((options & kLed) ? kSmallLabelFont : kSmallDataFont);
    font.setColor(current.getColor(kFieldForeColor));
    font.setMode(1);

    // Only a titled display with a negative field width gets one derived here. Without a title the
    // width stays negative, and updateSize then uses the full width inside the border.
    if (!getName().isEmpty() && fieldWidth < 0 && !(options & kNoTitle))
    {
        const int32_t frameWidth = getRect().right - getRect().left;
        if (options & kSizeDisplay)
        {
            // The title gets its own width plus 4, and the border its share. With a frame of 200,
            // a title of 50 and a border metric of 2, that is 54 + 4 = 58, which leaves a field of
            // 142.
            int32_t titleSpace = getTitleWidth() + 4;
            if (options & kBorder)
                titleSpace += borderAllowance();
            fieldWidth = frameWidth - titleSpace;
        }
        else
            fieldWidth = 100;
        // At least 20 pixels of the frame stay outside the field: in a frame of 110 the preset 100
        // becomes 90.
        fieldWidth = std::min(fieldWidth, frameWidth - 20);
        alignment = UDrawDevice::kAlignLeft;
    }
    updateSize();
}

void UTextDisplay::updateSize()
{
    URect r = getFrameBounds();
    if (options & kBorder)
    {
        if (options & kLed)
        {
            r.right -= 1;
            r.bottom -= 1;
        }
        else
            r.inset(scheme().getMetric(kFieldBorderMetric));
    }
    // The border is already off, so the field starts inside it. In a frame 200 wide with border 2,
    // a field of 142 spans 2 to 144, or 56 to 198 with kTitleRight, where the title needs the left
    // side.
    if (fieldWidth > 0)
    {
        if (options & kTitleRight)
            r.left = r.right - fieldWidth;
        else
            r.right = r.left + fieldWidth;
    }
    else if (options & kTitleRight)
        r.left += getTitleWidth() + 4;
    setSizeRect(r);
}

void UTextDisplay::setFieldWidth(int32_t width)
{
    // There is no lower limit; a width of 0 or less makes updateSize give the field the whole
    // width again, less a title on the left.
    fieldWidth = std::min(width, getRect().right - getRect().left);
    updateSize();
}

bool UTextDisplay::sizeToFit(int32_t, int32_t)
{
    if (getName().isEmpty())
        return false;
    // getWidth below must be the current field width, so the size rect is brought up to date
    // first. The two margins are not used.
    updateSize();
    int32_t width = getWidth() + getTitleWidth() + 4;
    if (options & kBorder)
        width += borderAllowance();
    URect r = getRect();
    if (width == r.right - r.left)
        return true;
    // The edge on the field's side stays put and the title's side moves, so the field keeps its
    // place on the screen.
    if (options & kTitleRight)
        r.left = r.right - width;
    else
        r.right = r.left + width;
    if (UView* parent = getParent())
        return parent->placeChild(this, r, isShown());
    return setRect(r, false);
}

bool UTextDisplay::setRect(const FTypes::Rect& frame, bool redraw)
{
    const int32_t oldWidth = getRect().right - getRect().left;
    const int32_t newWidth = frame.right - frame.left;
    // Compared before the base call, which replaces the old frame. The field takes the whole
    // difference and the title keeps its space: a frame going from 200 to 250 turns a field of 142
    // into 192.
    if ((options & kSizeDisplay) && newWidth != oldWidth)
        fieldWidth += newWidth - oldWidth;
    return UControl::setRect(frame, redraw);
}

bool UTextDisplay::onSizeChanged(const FTypes::Rect& oldSize)
{
    UControl::onSizeChanged(oldSize);
    const URect& now = getSize();
    if (now.equals(oldSize))
        return true;
    // Here the field grows with the frame, so the border and a title beside it move too and the
    // whole frame is redrawn.
    if (options & kSizeDisplay)
    {
        invalidateFrame();
        return true;
    }
    const bool widthChanged = getWidth() != oldSize.right - oldSize.left;
    const bool heightChanged = getHeight() != oldSize.bottom - oldSize.top;
    // Left-aligned text stays where it is when only the width changes, unless kFitString may
    // shorten it differently. Top or bottom alone leaves the horizontal place to the width, so
    // those count as moving.
    const bool textMovesAcross = (alignment & UDrawDevice::kAlignRight) || alignment == UDrawDevice::kAlignTop ||
                                 alignment == UDrawDevice::kAlignBottom || (options & kFitString);
    // Left or right alone says nothing about the vertical place, so the text then depends on the
    // height. Alignment 0 depends on both and is redrawn after any size change.
    const bool textMovesDown = (alignment & UDrawDevice::kAlignBottom) || alignment == UDrawDevice::kAlignLeft ||
                               alignment == UDrawDevice::kAlignRight;
    if ((widthChanged && textMovesAcross) || (heightChanged && textMovesDown) || alignment == 0)
        invalidate();
    return true;
}

// ----- attributes ------------------------------------------------------------------------

void UTextDisplay::setFont(const UFont& newFont)
{
    font = newFont;
    font.setMode(1);
    // This bit makes getTextFont use the member instead of the scheme's font, also after a change
    // of scheme.
    ownAttributes |= kOwnFont;
    if (options & kLedMixMap)
        font.setColor(scheme().getColor(kFieldForeColor));
}

void UTextDisplay::setBrush(const UBrush& newBrush)
{
    brush = newBrush;
    ownAttributes |= kOwnBrush;
}

UBrush* UTextDisplay::getBackgroundBrush()
{
    if (ownAttributes & kOwnBrush)
        return &brush;
    return scheme().getBrush((options & kLed) ? kFieldLedBackBrush : kFieldBackBrush);
}

void UTextDisplay::applyBackgroundBrush(UDrawDevice& port)
{
    port.setBrush(*getBackgroundBrush());
}

void UTextDisplay::applyTextFont(UDrawDevice& port)
{
    port.setFont(*getTextFont());
}

UFont* UTextDisplay::getTextFont()
{
    static UFont shared;
    UScheme& current = scheme();
    // An LED display counts as having its own font because applyScheme stored the small label font
    // in the member; the scheme branch below would use the data font instead.
    const bool own = (ownAttributes & kOwnFont) || (options & kLed);
    if (!getValue()->isEnabled())
    {
        // A disabled value keeps the font but loses its colour, whether the font is the display's
        // own or the scheme's.
        shared = own ? font : *current.getFont(kSmallDataFont);
        shared.setColor(current.getColor(kFieldForeInactiveColor));
        shared.setMode(1);
    }
    else if (own)
        shared = font;
    else
    {
        shared = *current.getFont(kSmallDataFont);
        shared.setColor(current.getColor((options & kTransparent) ? kLabelColor : kFieldForeColor));
        shared.setMode(1);
    }
    // Comes after the branches because they set mode 1 or copy a font that has it.
    if (options & kTransparent)
        shared.setMode(0);
    int32_t defaultValue = 0;
    // The default colour comes last and so wins over an own or inactive colour. A value for which
    // getDefault answers false is never recoloured.
    if ((options & kShowDefault) && getValue()->getDefault(defaultValue) && getValue()->getValue() == defaultValue)
        shared.setColor(defaultValueColor());
    return &shared;
}

int32_t UTextDisplay::getTextInset()
{
    if ((options & kTransparent) && !(options & kBorder))
        return 0;
    return (alignment & UDrawDevice::kAlignLeft) ? 3 : 1;
}

// ----- text ------------------------------------------------------------------------------

bool UTextDisplay::hidesText()
{
    return (options & kHideInactive) && !getValue()->isEnabled();
}

void UTextDisplay::getDisplayText(FString& out)
{
    if (hidesText())
        out.assignCString("");
    else
        getValue()->toString(out);
}

void UTextDisplay::setText(const char* text)
{
    if (getValue()->isEnabled())
        getValue()->fromString(text ? text : "");
}

void UTextDisplay::drawText(UDrawDevice& port, const URect& rect)
{
    FString text;
    getDisplayText(text);
    // The hidden state is checked again here, as an empty text would otherwise still get its unit.
    // A text of 12 with the unit ms becomes "12 ms".
    if (!hidesText() && !unit.isEmpty())
    {
        text.appendCString(" ");
        text.appendString(unit);
    }
    applyBackgroundBrush(port);
    // The font has to be in the port before the text is shortened, so that the width is judged in
    // the font that is drawn.
    applyTextFont(port);
    const int32_t inset = getTextInset();
    if (options & kFitString)
    {
        // Shortening works on text and unit together, so a narrow field can lose the unit. Only
        // this copy of the rect gets narrower; the text is still placed in the full one.
        URect room = rect;
        room.right -= inset;
        truncateTextToWidth(port, text, room, 0);
    }
    // The font is read back from the port and changed as a copy, which leaves the shared font of
    // getTextFont alone. Mode 0 lets the field's background show behind the letters.
    UFont transparent = port.getFont();
    transparent.setMode(0);
    port.setFont(transparent);
    port.drawTextInRect(text.text() ? text.text() : "", rect, alignment, inset);
}

// ----- drawing -----------------------------------------------------------------------------

bool UTextDisplay::draw(const FTypes::Rect& update)
{
    if (!(options & kNoDraw))
    {
        // The block ends the life of this port before the base class draws. kNoDraw skips the
        // block only, so the base class still gets its turn.
        UDrawPort port(this);
        const URect field = getClientRect();
        if (!(options & kTransparent))
        {
            applyBackgroundBrush(port);
            port.fillRect(field);
        }
        drawText(port, field);
    }
    return UControl::draw(update);
}

bool UTextDisplay::drawBackground(const FTypes::Rect&)
{
    UDrawPort port(this);
    port.enterClientArea();
    URect r = getSize();
    if (options & kBorder)
    {
        UScheme& current = scheme();
        if (options & kLed)
        {
            port.setPen(UPen::UPenFromColor(font.getColor()));
            port.frameRect(r);
        }
        else
        {
            // Undoes the inset made by updateSize, so the frame is drawn around the field and not
            // over it. drawLabel then receives this larger rect.
            r.inset(-current.getMetric(kFieldBorderMetric));
            if (options & kTransparent)
                current.drawListFrame(port, r, false);
            else if (getValue()->isEnabled())
                current.drawTextFieldFrame(port, r);
            else
                current.drawInactiveListFrame(port, r);
        }
    }
    if (!getName().isEmpty())
        drawLabel(port, r);
    return true;
}

void UTextDisplay::drawLabel(UDrawDevice& port, const URect& r)
{
    UScheme& current = scheme();
    UFont labelFont = getLabelFont();
    if (options & kLed)
    {
        UColor color = UColor::UColorNamed(kGray10);
        current.findSkinColor("ledLabelColor", color);
        labelFont.setColor(color);
    }
    else
        labelFont.setColor(current.getColor(getValue()->isEnabled() ? kLabelColor : kLabelInactiveColor));
    port.setFont(labelFont);
    const char* title = getName().text();
    const int32_t width = UFont::measureTextWidth(labelFont, title);
    URect place(0, 0, width, r.bottom - r.top);
    if (options & kTitleRight)
    {
        // With a border, r starts one metric left of the field, so adding the metric leads back to
        // the field's edge and the title ends 3 pixels before it. For a field at 56, metric 2 and
        // title width 50, the title spans 3 to 53.
        place.left = r.left + current.getMetric(kFieldBorderMetric) - width - 3;
        place.right = place.left + width;
        port.drawTextInRect(title, place, UDrawDevice::kAlignRight, 0);
    }
    else
    {
        place.left = r.right;
        place.right = place.left + width;
        port.drawTextInRect(title, place, UDrawDevice::kAlignLeft, 3);
    }
}

// ----- events ---------------------------------------------------------------------------------

int32_t UTextDisplay::handleMessage(FMessage* message)
{
    if (message && message->isName("Wheel"))
        return 0;
    return UControl::handleMessage(message);
}

bool UTextDisplay::onMouseDown(const FTypes::Point& where)
{
    // The view's own handling comes first, and a press taken there never reaches the controller.
    if (UView::onMouseDown(where))
        return true;
    UValue* value = getValue();
    CmObject* controller = value->getController();
    if (!controller || !value->isEnabled())
        return false;
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("TD Mouse Down"));
    message->setInt("Tag", value->getTag());
    message->setObject("Control", this, 0);
    // The controller's answer decides whether the press counts as handled; the reference keeps the
    // message alive during the call.
    return controller->handleMessage(message.get()) != 0;
}

bool UTextDisplay::onMouseEnter(const FTypes::Point& where)
{
    if (options & kAutoTooltip)
    {
        // Taken anew on each entry, so the tip follows the value and replaces any earlier tip. It
        // lacks the unit, which only drawText adds.
        FString text;
        getDisplayText(text);
        setTooltip(text.text());
    }
    return UControl::onMouseEnter(where);
}

void UTextDisplay::setName(const char* name)
{
    // Invalidated before and after the change, so that the old title is wiped and the new one
    // drawn, also when one of them is empty. The field width is not derived again here.
    if (!getName().isEmpty())
        invalidateFrame();
    UControl::setName(name);
    if (!getName().isEmpty())
        invalidateFrame();
}

// ----- dropped text ------------------------------------------------------------------------

bool UTextDisplay::onDragEnter(const FTypes::Point&, UDragPack* drag)
{
    if (!(options & kAcceptsDrops) || !drag || !drag->canGet(0, "CmString"))
        return false;
    // The platform controller takes over the new cursor's reference; without
    // one it stays ours.
    UCursor* copyCursor = UCursor::createThemeCursor(kCopyArrowCursor);
    if (!setCursor(copyCursor) && copyCursor)
        copyCursor->release();
    return true;
}

bool UTextDisplay::onDragLeave(const FTypes::Point&, UDragPack*)
{
    if (!(options & kAcceptsDrops))
        return false;
    setCursor(nullptr);  // back to the arrow
    return true;
}

bool UTextDisplay::onDragOver(const FTypes::Point&, UDragPack*)
{
    return (options & kAcceptsDrops) != 0;
}

int32_t UTextDisplay::onDrop(const FTypes::Point&, UDragPack* drag)
{
    if (!(options & kAcceptsDrops) || !drag)
        return kDropRefused;
    // The reference lasts to the end of the function and keeps the characters alive while setText
    // reads them. If no text comes out of the drag, an empty one is set.
    CmRef<CmObject> item = CmRef<CmObject>::adopt(drag->getAs(0, "CmString"));
    CmString* text = cmCast<CmString>(item.get());
    setText(text && text->text() ? text->text() : "");
    invalidate();
    return kDropTaken;
}

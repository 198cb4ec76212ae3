/*
 * Maps a switch's value and look to one frame of a vertical film strip, and draws or hit-tests
 * that frame. getFrameIndex() combines the state and sub-frame from USwitchBase, getFrameHeight()
 * divides the bitmap, and both drawFrame() and missesShape() check the index against
 * getFrameCount() before touching the strip. redrawRect() chooses between painting directly and
 * going through the window.
 */
#include "gui/controls/buttons/uswitch.h"

#include <algorithm>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"
#include "platform/graphics/platformpixels.h"

CM_DEFINE_CLASS(USwitch, USwitchBase)

USwitch::USwitch(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t style) : USwitchBase(frame, bitmap, style)
{
    sizeToBitmap();
}

USwitch::USwitch(const FTypes::Rect& frame, UValue* value, UBitmap* bitmap, uint32_t style)
    : USwitchBase(frame, value, bitmap, style)
{
    sizeToBitmap();
}

CmObject* USwitch::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    USwitch* copy = new USwitch(getRect(), getValue(), nullptr, 0);
    copyTo(*copy);
    return copy;
}

int32_t USwitch::handleMessage(FMessage* message)
{
    if (message && message->isName("Wheel"))
        return 0;
    return USwitchBase::handleMessage(message);
}

int64_t USwitch::getFrameCount()
{
    // The maximum of a "multiple" value is the state count and may be zero or negative; both end
    // as 0, which callers take as no frames.
    const int64_t count = int64_t(getStateCount()) * getFramesPerState();
    return count > 0 ? count : 0;
}

int64_t USwitch::getFrameIndex()
{
    // With two frames per state, an on switch (state 1) held down (sub-frame 1) shows frame 3.
    return int64_t(getState()) * getFramesPerState() + getSubFrame();
}

int32_t USwitch::getFrameHeight()
{
    UBitmap* bitmap = getBitmap();
    if (!bitmap)
        return getHeight();
    const int64_t count = getFrameCount();
    // A strip 80 pixels high with 4 frames gives 20; a remainder is dropped.
    return count > 0 ? int32_t(bitmap->getHeight() / count) : 0;
}

void USwitch::sizeToBitmap()
{
    UBitmap* bitmap = getBitmap();
    if (!bitmap)
        return;
    const URect& frame = getRect();
    setFrameRect(FTypes::Rect(frame.left, frame.top, frame.left + bitmap->getWidth(), frame.top + getFrameHeight()));
    updateSize();
}

bool USwitch::missesShape(const FTypes::Point& where)
{
    // Only a UDIBitmap with a mask colour has a shape to test; with anything else the click
    // counts.
    UDIBitmap* pixels = cmCast<UDIBitmap>(getBitmap());
    if (!pixels || !pixels->hasMaskColor())
        return false;
    const int64_t index = getFrameIndex();
    const int32_t frameHeight = getFrameHeight();
    // From here on the answer turns round: with no valid frame on show there is nothing to hit, so
    // the click misses.
    if (index < 0 || index >= getFrameCount() || frameHeight <= 0)
        return true;
    if (where.x < 0 || where.x >= pixels->getWidth() || where.y < 0 || where.y >= frameHeight)
        return true;
    // Frame 3 of height 20 clicked at y = 5 reads bitmap row 65.
    const int64_t row = index * frameHeight + where.y;
    if (row >= pixels->getHeight())
        return true;
    const uint8_t* line = pixels->getRow(int32_t(row));
    // A bitmap without pixel memory has nothing to test: the click counts.
    if (!line)
        return false;
    return PlatformPixels::alphaOf(PlatformPixels::read(line, where.x)) == 0;
}

bool USwitch::onMouseDown(const FTypes::Point& where)
{
    // Refusing before the base is called means that no press is shown and the value is not
    // touched.
    if ((getStyle() & kShaped) && missesShape(where))
        return false;
    return USwitchBase::onMouseDown(where);
}

void USwitch::drawFrame(UDrawPort& port, int32_t mode)
{
    UBitmap* bitmap = getBitmap();
    if (!bitmap)
        return;
    const int64_t index = getFrameIndex();
    const int32_t frameHeight = getFrameHeight();
    if (index < 0 || index >= getFrameCount() || frameHeight <= 0)
        return;
    // The source is the view's size from the frame's top, cut to the bitmap.
    const int64_t top = index * frameHeight;
    const int32_t width = std::min(getWidth(), bitmap->getWidth());
    // In a strip 80 pixels high with the frame's top at 60, a view 30 high gets only 20 rows.
    const int32_t height = int32_t(std::min<int64_t>(getHeight(), bitmap->getHeight() - top));
    if (width <= 0 || height <= 0)
        return;
    const URect source(0, int32_t(top), width, int32_t(top) + height);
    const URect destination(0, 0, width, height);
    port.drawBitmap(bitmap, source, destination, mode);
}

bool USwitch::draw(const FTypes::Rect&)
{
    UDrawPort port(this);
    const bool enabled = getValue()->isEnabled();
    drawFrame(port, enabled ? UBitmap::kModeCopy : UBitmap::kModeDisabled);
    if (enabled && isFocused())
        showFocus(true);
    return true;
}

bool USwitch::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return false;
    if (isDrawingDeferred())
        return invalidateRect(rect);
    UBitmap* bitmap = getBitmap();
    if ((!bitmap || !bitmap->hasMaskColor()) && getValue()->isEnabled())
        return draw(rect);
    // The area must be marked first, so that the window has it to redraw in the next call.
    invalidateRect(rect);
    renderWindowNow();
    return true;
}

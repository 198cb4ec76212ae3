/*
 * Draws a check box or radio button from a film strip holding six stacked state images. The on,
 * disabled and pressed flags pick an image index, and drawBox copies that slice to the left edge
 * of the control.
 */
#include "gui/controls/ubitmapcheckbox.h"

#include "gui/views/udrawport.h"

UBitmapCheckBox::UBitmapCheckBox(const FTypes::Rect& frame, UValue* value, const char* name, UFilmStrip* strip)
    : UCheckBoxBase(frame, value, name), filmStrip(CmRef<UFilmStrip>::retain(strip))
{
}

int32_t UBitmapCheckBox::getBoxSize()
{
    return filmStrip ? filmStrip->getFrameWidth() : 0;
}

int32_t UBitmapCheckBox::getStateImage()
{
    const bool on = isOn();
    // Disabled is tested before pressed, so a disabled box never shows a pressed image.
    if (isOff())
        return on ? kOnDisabledImage : kOffDisabledImage;
    const bool pressed = (getFlags() & kHilite) != 0;
    if (on)
        return pressed ? kOnPressedImage : kOnImage;
    return pressed ? kOffPressedImage : kOffImage;
}

void UBitmapCheckBox::drawBox(UDrawPort& port)
{
    if (!filmStrip)
        return;
    const int32_t width = filmStrip->getFrameWidth();
    // With a frame height of 120 each state is 20 high; image 4 is rows 80 to 100, and a control
    // 30 high draws it at top 5.
    const int32_t stateHeight = filmStrip->getFrameHeight() / kStateCount;
    const int32_t image = getStateImage();
    const int32_t top = (getHeight() - stateHeight) / 2;
    port.drawBitmap(filmStrip.get(), URect(0, image * stateHeight, width, image * stateHeight + stateHeight),
                    URect(0, top, width, top + stateHeight), UBitmap::kModeCopy);
}

bool UBitmapCheckBox::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return true;
    if (isDrawingDeferred())
        return invalidateRect(rect);
    // A strip with transparent pixels needs what lies beneath redrawn too.
    if (filmStrip && filmStrip->hasMaskColor())
        return UCheckBoxBase::redrawRect(rect);
    return draw(rect);
}

UBitmapRadioButton::UBitmapRadioButton(const FTypes::Rect& frame, UValue* value, const char* name, UFilmStrip* strip)
    : UBitmapCheckBox(frame, value, name, strip)
{
    setCheckFlag(kRadio, true);
    sizeToFit();
}

/*
 * Both public constructors first reduce their picture to a usable bitmap or null, then delegate to
 * the private one, where that null decides both the window style and the content. layoutContent
 * adds one child, a picture view or a label, sizes the dialog to it and places it on the desktop.
 * After that open either shows the box and returns or runs the modal loop and disposes of the
 * dialog. The static label helpers stand apart and serve code that fills a view with text.
 */
#include "gui/dialogs/uaboutdialog.h"

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/ubitmapresource.h"
#include "gui/controls/uimage.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/overlays/uwindowmover.h"
#include "gui/shell/ucontroller.h"
#include "gui/text/ulabel.h"
#include "gui/windows/udesktop.h"

CM_DEFINE_CLASS_RECORD(UAboutDialog, UModalDialog, nullptr, 0)

namespace
{

// A bitmap whose pixels can be had; null otherwise.
UBitmap* usable(UBitmap* bitmap)
{
    if (!bitmap || !bitmap->isValid() || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0)
        return nullptr;
    // A true answer from getPixels with a null pixel pointer still counts as unusable.
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    return bitmap->getPixels(pixels, rowBytes) && pixels ? bitmap : nullptr;
}

// The style the dialog is made with: a text-only box always has a normal
// frame, whatever was asked, so its native window is made without noframe
// (the layout then gives its style word the full frame, see layoutContent).
int32_t styleFor(bool splash, bool framed, bool hasPicture)
{
    int32_t style =
        !framed ? int32_t(UModalDialog::kSkinStyle) : (splash ? UModalDialog::kPlainStyle : UAboutDialog::kFramedStyle);
    // The plain style passes through even without a picture; layoutContent adds the frame bits to
    // it later.
    if (hasPicture || style == UModalDialog::kPlainStyle)
        return style;
    // For a framed box that is no splash, 0x280 loses 0x200 and leaves 0x80; adding 0xF0 gives
    // 0xF0.
    return int32_t((uint32_t(style) & ~(UAboutDialog::kNoFrame | UAboutDialog::kNoErase)) | UAboutDialog::kFullFrame);
}

UBitmap* loadResource(int32_t id)
{
    // The reference from new goes to the caller on success, which is why the resource constructor
    // passes ownsBitmap as true.
    auto* resource = new UBitmapResource(id);
    if (!usable(resource))
    {
        resource->release();
        return nullptr;
    }
    return resource;
}

}  // namespace

UAboutDialog::UAboutDialog(bool splash, const char* title, UBitmap* bitmap, bool framed)
    : UAboutDialog(splash, title, usable(bitmap), framed, false)
{
}

UAboutDialog::UAboutDialog(bool splash, const char* title, int32_t bitmapResourceId, bool framed)
    : UAboutDialog(splash, title, loadResource(bitmapResourceId), framed, true)
{
}

UAboutDialog::UAboutDialog(const UAboutDialog& other)
    : UModalDialog(other), splash(other.splash), statusLabel(other.statusLabel)
{
}

CmObject* UAboutDialog::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    return new UAboutDialog(*this);
}

UAboutDialog::UAboutDialog(bool splash, const char* title, UBitmap* bitmap, bool framed, bool ownsBitmap)
    : UModalDialog(FTypes::Rect(0, 0, 0, 0), styleFor(splash, framed, bitmap != nullptr), title), splash(splash)
{
    // Must come before the release: until the picture view exists, the resource's first reference
    // may be the only one.
    layoutContent(bitmap);
    // The picture view holds its own reference.
    if (ownsBitmap && bitmap)
        bitmap->release();
}

void UAboutDialog::layoutContent(UBitmap* bitmap)
{
    FTypes::Rect content(0, 0, kTextWidth, kTextHeight);
    if (bitmap)
    {
        content = FTypes::Rect(0, 0, bitmap->getWidth(), bitmap->getHeight());
        addChild(new UImage(content, bitmap));
    }
    else
    {
        // Without noframe and noerase (left out when the window was made)
        // and with the four frame bits, whatever style was asked.
        addStyleBits(kFullFrame);
        const char* name = UController::getApplicationTitle();
        addChild(new ULabel(content, name ? name : "", 0, 1));
    }
    // The content starts at 0,0, so its right and bottom are its width and height.
    setSize(FTypes::Point(content.right, content.bottom));

    UDesktop* desktop = UDesktop::get();
    if (!desktop)
    {
        center();
        return;
    }
    FTypes::Rect area;
    bool found = true;
    if (desktop->countDisplays() == 1)
        area = desktop->getDesktopRect();
    else
        found = desktop->getDisplayBounds(0, area, false);
    if (!found)
    {
        center();
        return;
    }
    // A 300 x 200 box in an area from 0,0 to 1920,1080 lands at 810,440. Adding the area's own
    // origin keeps this right for a display that does not start at 0,0.
    const int32_t left = area.left + (area.right - area.left - content.right) / 2;
    const int32_t top = area.top + (area.bottom - area.top - content.bottom) / 2;
    setPosition(FTypes::Point(left, top));
}

void UAboutDialog::open()
{
    if (splash)
    {
        // No modal loop follows, so the box is drawn here, and it stays up after the return.
        show();
        redraw();
        return;
    }
    // Keeps this object alive through dispose, whatever references closing the dialog gives up.
    CmRef<UAboutDialog> hold = CmRef<UAboutDialog>::retain(this);
    runModal();
    dispose();
}

void UAboutDialog::setStatusText(const char* text)
{
    if (!statusLabel)
        return;
    statusLabel->setName(text);
    statusLabel->invalidate();
    redraw();
}

bool UAboutDialog::onMouseDown(const FTypes::Point& where)
{
    // Calls UView directly, passing over the modal dialog's own handling, so that children get the
    // click first.
    if (UView::onMouseDown(where))
        return true;
    UWindowMover* mover = UWindowMover::get();
    UCarbonEventHandler* events = UCarbonEventHandler::get();
    if (mover && events && events->waitForDrag())
    {
        // The mover follows the drag until the button goes up.
        mover->beginMove(this);
        return true;
    }
    close();
    return true;
}

ULabel* UAboutDialog::addLabel(UView* parent, const FTypes::Rect& rect, const char* text, const UFont& font,
                               uint32_t alignment)
{
    auto* label = new ULabel(rect, text, alignment, 1);
    label->setFont(font);
    // The font has to be set first, since the fitted size depends on it.
    label->sizeToFit();
    if (parent)
        parent->addChild(label);
    return label;
}

ULabel* UAboutDialog::addAlignedLabel(UView* parent, const char* text, const UFont& font, uint32_t alignment,
                                      int32_t horizontalMargin, int32_t verticalMargin)
{
    // In a parent 300 wide, a margin of 10 with both side bits gives 10 to 290. Without a parent
    // the rectangle starts empty and the label is returned unattached.
    FTypes::Rect rect(0, 0, parent ? parent->getWidth() : 0, parent ? parent->getHeight() : 0);
    if (alignment & kLeftMargin)
        rect.left += horizontalMargin;
    if (alignment & kRightMargin)
        rect.right -= horizontalMargin;
    if (alignment & kTopMargin)
        rect.top += verticalMargin;
    if (alignment & kBottomMargin)
        rect.bottom -= verticalMargin;
    return addLabel(parent, rect, text, font, alignment);
}

/*
 * Keeps a list of counted bitmaps and a plain pointer to the one on show. Drawing goes from draw
 * through the virtual drawContent, which subclasses replace, and then on to the children. The
 * pointer holds no reference itself, so each change to the list must leave it null or on a listed
 * entry. Mouse events go to the optional listener first and then take the view's normal path.
 */
#include "gui/controls/uimage.h"

#include <algorithm>
#include <utility>

#include "base/messaging/fmessage.h"
#include "gui/bitmaps/ubitmapresource.h"
#include "gui/controls/uanimatedimage.h"
#include "gui/controls/urepeatedimage.h"
#include "gui/controls/uscaledimage.h"
#include "gui/controls/utiledborderimage.h"
#include "gui/controls/utiledmarginimage.h"
#include "gui/geometry/upoint.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(UImage, UView)

namespace
{

UImage::CustomImageCreator& customImageCreator()
{
    // A function-local static is ready at its first use, even when start-up code registers a
    // creator early.
    static UImage::CustomImageCreator creator = nullptr;
    return creator;
}

}  // namespace

UImage::UImage() = default;

UImage::UImage(const FTypes::Rect& frame, UBitmap* bitmap) : UView(frame)
{
    if (!bitmap)
        return;
    URect sized = getRect();
    // Each direction is checked by itself: a frame (10, 10, 10, 40) with a 32 by 16 bitmap becomes
    // 32 wide and stays 30 high.
    if (sized.right - sized.left <= 0)
        sized.right = sized.left + bitmap->getWidth();
    if (sized.bottom - sized.top <= 0)
        sized.bottom = sized.top + bitmap->getHeight();
    setRect(sized, false);
    bitmaps.push_back(CmRef<UBitmap>::retain(bitmap));
    current = bitmap;
}

UImage* UImage::UImageFromResources(const FTypes::Rect& frame, int32_t firstId, int16_t count, int16_t resourceFile)
{
    UImage* image = new UImage(frame, nullptr);
    // A count of 0 or less leaves the list empty and no bitmap current.
    for (int16_t i = 0; i < count; ++i)
        image->bitmaps.push_back(CmRef<UBitmap>::adopt(new UBitmapResource(firstId + i, resourceFile)));
    if (!image->bitmaps.empty())
        image->current = image->bitmaps.front().get();
    return image;
}

CmObject* UImage::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UImage* copy = new UImage(getRect(), nullptr);
    copy->copyImage(*this);
    return copy;
}

void UImage::copyImage(const UImage& other)
{
    bitmaps = other.bitmaps;
    // The plain pointer is valid in the copy because the list assigned just before holds
    // references to the same bitmaps.
    current = other.current;
    listener = other.listener;
    drawMode = other.drawMode;
    setName(other.getName().text());
    setTooltip(other.getTooltipText().text());
    setAttachment(other.getAttachment());
}

UView* UImage::createImage(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t style)
{
    // Only the low byte picks the class. Style 0x101 has kind 0x01 and makes a scaled image, which
    // receives the remaining 0x100 as its option.
    const uint32_t kind = style & 0xFF;
    const URect margins(kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin);
    switch (kind)
    {
        case kScale:
            return new UScaledImage(frame, bitmap, style & ~0xFFu);
        case kHorizontalRepeat:
        case kVerticalRepeat:
        case kHorizontalRepeat | kVerticalRepeat:
            return new URepeatedImage(frame, bitmap, style);
        case kCustom:
        // With the scale bit added the image is still custom; the creator gets the full style and
        // can read that bit itself.
        case kCustom | kScale:
            if (!bitmap || !customImageCreator())
                return nullptr;
            return customImageCreator()(frame, bitmap, style);
        case kAnimate:
            return new UAnimatedImage(frame, bitmap, true);
        case kTiledMargin:
            return new UTiledMarginImage(frame, bitmap, style, margins);
        case kTiledBorder:
            return new UTiledBorderImage(frame, bitmap, style, margins);
        // Unlisted combinations, such as scale with a repeat bit (0x03), fall back to a plain
        // image.
        default:
            return new UImage(frame, bitmap);
    }
}

UImage::CustomImageCreator UImage::setCustomImageCreator(CustomImageCreator creator)
{
    // Handing back the previous creator lets a caller restore it later.
    return std::exchange(customImageCreator(), creator);
}

bool UImage::draw(const FTypes::Rect& update)
{
    {
        // The inner block ends the port's life before the children draw.
        UDrawPort port(this);
        drawContent(port, update);
    }
    return UView::draw(update);
}

bool UImage::drawContent(UDrawDevice& port, const FTypes::Rect& update)
{
    if (!current)
        return false;
    URect shown(0, 0, current->getWidth(), current->getHeight());
    shown.intersect(update);
    // One rect serves as source and destination, so pixels keep their place: a 100 by 50 bitmap
    // with update (80, 0, 200, 50) draws just (80, 0, 100, 50).
    if (!shown.isEmpty())
        port.drawBitmap(current, shown, shown, drawMode);
    return true;
}

bool UImage::tellListener(const char* name, const FTypes::Point& where)
{
    if (!listener)
        return false;
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(name));
    message->setObject("Where", new UPoint(where.x, where.y), 1);
    message->setObject("View", this, 0);
    listener->handleMessage(message.get());
    return true;
}

bool UImage::onMouseDown(const FTypes::Point& where)
{
    // The result is ignored, so a listener cannot keep the press from the view's own handling.
    tellListener("MouseDown", where);
    return UView::onMouseDown(where);
}

bool UImage::onMouseUp(const FTypes::Point& where)
{
    tellListener("MouseUp", where);
    return UView::onMouseUp(where);
}

bool UImage::onMouseMove(const FTypes::Point& where)
{
    tellListener("MouseMove", where);
    return UView::onMouseMove(where);
}

bool UImage::onMouseEnter(const FTypes::Point&)
{
    return listener != nullptr;
}

void UImage::addBitmap(UBitmap* bitmap)
{
    if (!bitmap)
        return;
    bitmaps.push_back(CmRef<UBitmap>::retain(bitmap));
    if (!current)
    {
        // The front entry is shown, which is not the new one if the list already had bitmaps and
        // none was selected.
        current = bitmaps.front().get();
        invalidate();
    }
}

void UImage::addBitmapResource(int32_t id, int16_t resourceFile)
{
    bitmaps.push_back(CmRef<UBitmap>::adopt(new UBitmapResource(id, resourceFile)));
    if (!current)
    {
        current = bitmaps.front().get();
        invalidate();
    }
}

int32_t UImage::selectBitmap(int32_t index)
{
    const int16_t entry = static_cast<int16_t>(index);
    // With three bitmaps, index 2 picks the last, while 3 or -1 picks none and the image goes
    // blank.
    UBitmap* selected = entry >= 0 && entry < getBitmapCount() ? bitmaps[size_t(entry)].get() : nullptr;
    if (selected != current)
    {
        current = selected;
        invalidate();
    }
    return 1;
}

void UImage::replaceBitmap(UBitmap* bitmap)
{
    // Without this early return, erasing the entry could free the very bitmap that is about to be
    // retained again.
    if (current && current == bitmap)
        return;
    if (current)
    {
        UBitmap* old = current;
        // Cleared before the erase, because dropping the list's reference may destroy the bitmap.
        current = nullptr;
        auto found = std::find_if(bitmaps.begin(), bitmaps.end(),
                                  [old](const CmRef<UBitmap>& entry) { return entry.get() == old; });
        // Only the first matching entry goes, and later entries move down one index: A, B, C with
        // A current, replaced by D, becomes B, C, D.
        if (found != bitmaps.end())
            bitmaps.erase(found);
    }
    if (bitmap)
    {
        bitmaps.push_back(CmRef<UBitmap>::retain(bitmap));
        current = bitmap;
    }
    invalidate();
}

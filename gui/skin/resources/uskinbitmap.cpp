/*
 * Forwards picture operations to a bitmap that is looked up by name in the shared wizard's
 * description and held by reference. reloadFromSkin sets that reference, first at construction and
 * again on each skin notice. The other methods test it before use: without a bitmap the queries
 * answer false, zero, null or a default rectangle, and the mask setters do nothing.
 */
#include "gui/skin/resources/uskinbitmap.h"

#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"

CM_DEFINE_CLASS(USkinBitmap, UBitmap)

USkinBitmap::USkinBitmap(const char* name) : name(name)
{
    // Inside a constructor this call reaches this class's version, even when a derived class
    // overrides it. The ISkinDependent base has already registered the object by now.
    reloadFromSkin();
}

USkinBitmap::USkinBitmap(const USkinBitmap& other)
    : UBitmap(other), ISkinDependent(Unregistered()), skinBitmap(other.skinBitmap), name(other.name)
{
}

void USkinBitmap::reloadFromSkin()
{
    // Cleared before the wizard is asked, so without a wizard or description the object ends up
    // empty instead of keeping the old skin's picture.
    skinBitmap = nullptr;
    UIWizard* wizard = UIWizard::sharedWizard;
    UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
    // retain adds a reference of this object's own, so the bitmap stays alive even if the skin's
    // node lets go of it first.
    if (description)
        skinBitmap = CmRef<UBitmap>::retain(description->getBitmap(getName(), true));
}

void* USkinBitmap::getData()
{
    return skinBitmap ? skinBitmap->getData() : nullptr;
}

URect USkinBitmap::getRect()
{
    return skinBitmap ? skinBitmap->getRect() : URect();
}

int32_t USkinBitmap::getWidth()
{
    return skinBitmap ? skinBitmap->getWidth() : 0;
}

int32_t USkinBitmap::getHeight()
{
    return skinBitmap ? skinBitmap->getHeight() : 0;
}

int32_t USkinBitmap::getDepth()
{
    return skinBitmap ? skinBitmap->getDepth() : 0;
}

void USkinBitmap::setMaskColor(const UColor& color)
{
    // The colour is set on the shared bitmap itself, so copies of this object that hold the same
    // bitmap see the change too.
    if (skinBitmap)
        skinBitmap->setMaskColor(color);
}

void USkinBitmap::clearMaskColor()
{
    if (skinBitmap)
        skinBitmap->clearMaskColor();
}

bool USkinBitmap::hasMaskColor()
{
    return skinBitmap && skinBitmap->hasMaskColor();
}

UColor* USkinBitmap::getMaskColor()
{
    return skinBitmap ? skinBitmap->getMaskColor() : nullptr;
}

bool USkinBitmap::allocatePixels()
{
    return skinBitmap && skinBitmap->allocatePixels();
}

bool USkinBitmap::drawFrom(UBitmap* bitmap, const URect& source, const URect& destination, int16_t mode)
{
    return skinBitmap && skinBitmap->drawFrom(bitmap, source, destination, mode);
}

bool USkinBitmap::captureFrom(UPhysicalDrawDevice* device, const URect& deviceRect, const URect& bitmapRect,
                              int16_t mode)
{
    return skinBitmap && skinBitmap->captureFrom(device, deviceRect, bitmapRect, mode);
}

UBitmap* USkinBitmap::createSection(const URect& rect)
{
    return skinBitmap ? skinBitmap->createSection(rect) : nullptr;
}

bool USkinBitmap::draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode)
{
    return skinBitmap && skinBitmap->draw(device, source, destination, mode);
}

bool USkinBitmap::touch(const UPoint& point)
{
    if (!skinBitmap)
        return false;
    UPoint copy = point;
    return skinBitmap->touch(copy);
}

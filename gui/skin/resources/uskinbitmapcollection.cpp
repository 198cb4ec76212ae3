/*
 * Passes list operations to a collection looked up by name in the shared wizard's description. The
 * constructor only stores the name, so until reloadFromSkin has found a collection the operations
 * fail or answer zero or null.
 */
#include "gui/skin/resources/uskinbitmapcollection.h"

#include "gui/bitmaps/ubitmap.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"

CM_DEFINE_CLASS(USkinBitmapCollection, UBitmapCollection)

USkinBitmapCollection::USkinBitmapCollection(const char* name) : name(name) {}

void USkinBitmapCollection::reloadFromSkin()
{
    UIWizard* wizard = UIWizard::sharedWizard;
    UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
    // Unlike USkinBitmap, this returns before the reference is cleared, so a collection resolved
    // earlier stays in use while there is no description.
    if (!description)
        return;
    skinCollection = nullptr;
    skinCollection = CmRef<UBitmapCollection>::retain(description->getCollection(getName()));
}

bool USkinBitmapCollection::add(UBitmap* bitmap)
{
    if (!skinCollection)
    {
        // The caller's reference was handed over: nothing keeps the bitmap.
        if (bitmap)
            bitmap->release();
        return false;
    }
    // The caller's reference travels on to the resolved collection, so it must not be released
    // here as well.
    return skinCollection->add(bitmap);
}

bool USkinBitmapCollection::addResource(int32_t resourceNumber, int16_t resourceFile)
{
    return skinCollection && skinCollection->addResource(resourceNumber, resourceFile);
}

bool USkinBitmapCollection::select(int32_t index)
{
    return skinCollection && skinCollection->select(index);
}

int32_t USkinBitmapCollection::getCount()
{
    return skinCollection ? skinCollection->getCount() : 0;
}

UBitmap* USkinBitmapCollection::getCurrent()
{
    return skinCollection ? skinCollection->getCurrent() : nullptr;
}

UBitmap* USkinBitmapCollection::getAt(int32_t index)
{
    return skinCollection ? skinCollection->getAt(index) : nullptr;
}

/*
 * Serves an image file's pixels to components as an interface object. Static initialisation sets
 * up a registrar with the function that adds the creator to the host-class registry. A created
 * object starts empty; load fills it, and the other calls read from the bitmap that load kept.
 */
#include "gui/bitmaps/ubitmapimp.h"

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "io/paths/ipath.h"

CM_DEFINE_CLASS_RECORD(
    UBitmapImp, CmObject, []() -> CmObject* { return new UBitmapImp; }, 0)

constinit const FUID IBitmap2::iid(0x09DBE9EC, 0x892B4721, 0x908E53D0, 0x941493DF);
constinit const FUID kBitmapImpClassId(0x69D88FB6, 0xBF9E4275, 0xBDEDF5FC, 0x15555752);

namespace
{

FUnknown* createBitmapImp()
{
    // The interface is the second base, so its address differs from the object's; the class itself
    // has to do the conversion.
    return (new UBitmapImp)->asBitmapInterface();
}

void registerBitmapHostClasses()
{
    FHostClasses::addClass(IBitmap2::iid, &createBitmapImp);
    FHostClasses::addClass(kBitmapImpClassId, &createBitmapImp);
}

FHostClassRegistrar bitmapHostClassRegistrar(&registerBitmapHostClasses);

}  // namespace

int32_t UBitmapImp::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IBitmap2::iid)
    {
        // The pointer handed out carries its own reference, which the caller must release.
        addRef();
        *object = static_cast<IBitmap2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

int32_t UBitmapImp::load(IPath* pathSource, int16_t flags)
{
    if (!pathSource)
        return kInvalidArgument;
    char path[IPath::kTextBufferSize] = {};
    pathSource->getPath(path);
    // The source is outside code: never read past the buffer.
    path[IPath::kTextBufferSize - 1] = '\0';
    // The loader reports failure by a bitmap without pixels, not by null, so hasPixels is the
    // test.
    CmRef<UDIBitmap> loaded = CmRef<UDIBitmap>::adopt(UDIBitmap::UDIBitmapFromFile(path, flags));
    if (!loaded->hasPixels())
        return kResultFalse;
    // Replaced only after a successful load: a failed one leaves the previous bitmap in place.
    bitmap = loaded;
    return kResultOk;
}

int32_t UBitmapImp::getInfo(BitmapInfo* info)
{
    if (!info)
        return kInvalidArgument;
    *info = BitmapInfo();
    if (!bitmap)
        return kResultOk;
    info->width = bitmap->getWidth();
    info->height = bitmap->getHeight();
    info->depth = int16_t(bitmap->getDepth());
    // Borrowed pointers: no reference is added for the caller.
    info->image = static_cast<PlatformImage*>(bitmap->getData());
    info->pixels = bitmap->getPixelMemory();
    info->rowBytes = bitmap->getRowBytes();
    return kResultOk;
}

uint8_t* UBitmapImp::getRow(int32_t y)
{
    return bitmap ? bitmap->getRow(y) : nullptr;
}

int32_t UBitmapImp::getBitmap(UDIBitmap** out)
{
    if (!out)
        return kInvalidArgument;
    *out = bitmap.get();
    // By now the caller's pointer is already null, so it is defined in this case too.
    if (!bitmap)
        return kResultFalse;
    bitmap->addRef();
    return kResultOk;
}

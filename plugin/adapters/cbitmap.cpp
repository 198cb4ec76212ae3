/*
 * Wraps toolkit bitmaps, found by skin name or built from a resource number, and copies parts of
 * them onto a drawing context's device. Both factories look in the current skin first through the
 * same helper.
 */
#include "plugin/adapters/cbitmap.h"

#include <cstdio>

#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/ubitmapresource.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "plugin/adapters/cdrawcontext.h"

CM_DEFINE_CLASS_RECORD(CBitmap, CmObject, nullptr, 0)

namespace
{

constexpr int32_t kCopyMode = 4;

UBitmap* skinBitmap(const char* name)
{
    UIWizard* wizard = UIWizard::getInstance();
    UIDescription* description = wizard ? wizard->getDescription() : nullptr;
    return description ? description->getBitmap(name) : nullptr;
}

}  // namespace

CBitmap::CBitmap(UBitmap* bitmap) : bitmap(CmRef<UBitmap>::retain(bitmap)) {}

CBitmap* CBitmap::create(const char* name)
{
    UBitmap* found = skinBitmap(name);
    return found ? new CBitmap(found) : nullptr;
}

CBitmap* CBitmap::createFromId(int32_t id)
{
    // The longest id, -2147483648, needs 12 bytes with its terminator.
    char name[16];
    std::snprintf(name, sizeof(name), "%d", int(id));
    if (UBitmap* found = skinBitmap(name))
        return new CBitmap(found);
    // The local reference ends with this function; the one taken by the CBitmap constructor keeps
    // the resource alive.
    CmRef<UBitmap> resource = CmRef<UBitmap>::adopt(new UBitmapResource(id));
    return new CBitmap(resource.get());
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const UPoint& offset)
{
    if (!bitmap || !context || !context->getDevice())
        return;
    // A rect (10, 20, 40, 60) with offset (5, 0) reads the source (5, 0, 35, 40).
    URect source(0, 0, rect.width(), rect.height());
    source.offset(offset.x, offset.y);
    context->getDevice()->drawBitmap(bitmap.get(), source, rect, kCopyMode);
}

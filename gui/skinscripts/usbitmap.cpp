/*
 * Wraps a UBitmap for scripts. Script code gets such objects from create, with numbers, or from
 * getSection on an existing one; in both cases the wrapper takes its own reference to the bitmap,
 * so the maker's reference can go at the end of the function. The wrapped bitmap is not exchanged
 * afterwards, and width and height are read from it on demand.
 */
#include "gui/skinscripts/usbitmap.h"

#include <climits>

#include "base/object/cmcast.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/geometry/upoint.h"
#include "gui/skinscripts/scriptvalues.h"
#include "gui/skinscripts/usrect.h"

CM_DEFINE_CLASS(USBitmap, FScriptObject)

namespace
{
constexpr FScriptPropertyInfo kProperties[] = {
    {USBitmap::kWidth, "width", 0},
    {USBitmap::kHeight, "height", 0},
};
constexpr FScriptMethodInfo kMethods[] = {{USBitmap::kGetSection, "getSection", 1, 0}};
// Bytes per pixel of the bitmaps made: every depth is kept in 32 bits.
constexpr int64_t kBytesPerPixel = 4;
}  // namespace

const ScriptClassInfo USBitmap::classInfo = {"Bitmap", &USBitmap::create, 2, kProperties, 1, kMethods};

USBitmap::USBitmap(UBitmap* bitmap) : bitmap(CmRef<UBitmap>::retain(bitmap)) {}

USBitmap::USBitmap(const USBitmap& other) : FScriptObject(other), bitmap(other.bitmap) {}

USBitmap::~USBitmap() = default;

IScriptObject* USBitmap::create(int32_t count, const FTaggedValue* arguments, FUnknown*)
{
    using scriptvalue::toInt;
    // Missing arguments fall back one by one: Bitmap(16) gives width 16, height 1 and depth 0.
    const int32_t width = count >= 1 ? toInt(arguments[0]) : 1;
    const int32_t height = count >= 2 ? toInt(arguments[1]) : 1;
    const int32_t depth = count >= 3 ? toInt(arguments[2]) : 0;
    // The sizes come from script code: refuse what cannot be a bitmap
    // rather than ask for the memory.
    if (width < 1 || height < 1 || int64_t(width) * int64_t(height) * kBytesPerPixel > INT32_MAX)
        return nullptr;
    auto made = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), depth));
    return (new USBitmap(made.get()))->asIScriptObject();
}

int32_t USBitmap::setProperty(int8_t, const FTaggedValue&)
{
    return kResultFalse;
}

int32_t USBitmap::getProperty(int8_t id, FTaggedValue& value)
{
    // Without a bitmap or with an unknown id the call succeeds and value stays untouched.
    if (bitmap && id == kWidth)
        scriptvalue::setInteger(value, bitmap->getWidth());
    else if (bitmap && id == kHeight)
        scriptvalue::setInteger(value, bitmap->getHeight());
    return kResultOk;
}

int32_t USBitmap::invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result)
{
    if (method != kGetSection || count < 1 || !bitmap)
        return kResultFalse;
    // An argument that is not a Rect object gives null here and fails the call, as an empty
    // rectangle does.
    auto* rect = cmCast<USRect>(scriptvalue::toScriptObject(arguments[0]));
    if (!rect || rect->getRect().isEmpty())
        return kResultFalse;
    // The new section arrives with a reference that adopt takes over without adding one; a null
    // section fails the call before a wrapper is made.
    auto section = CmRef<UBitmap>::adopt(bitmap->createSection(rect->getRect()));
    if (!section)
        return kResultFalse;
    auto* made = new USBitmap(section.get());
    scriptvalue::setObject(result, made, true);
    return kResultOk;
}

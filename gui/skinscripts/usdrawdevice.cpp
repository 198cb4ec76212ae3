/*
 * Turns a script's drawing calls into calls on a UDrawPort. bindView makes that port for a view
 * and drops it when given null; in between, invoke converts the script arguments and forwards
 * them. This object keeps no pen, font or position itself, so each binding starts from a new
 * port's settings plus the scheme font.
 */
#include "gui/skinscripts/usdrawdevice.h"

#include <iterator>

#include "base/object/cmcast.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/upen.h"
#include "gui/geometry/upoint.h"
#include "gui/schemes/uscheme.h"
#include "gui/skinscripts/scriptvalues.h"
#include "gui/skinscripts/usbitmap.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(USDrawDevice, FScriptObject)

namespace
{
constexpr FScriptMethodInfo kMethods[] = {
    {USDrawDevice::kLineTo, "lineTo", 2, 0},         {USDrawDevice::kMoveTo, "moveTo", 2, 0},
    {USDrawDevice::kSetPen, "setPen", 1, 0},         {USDrawDevice::kDrawString, "drawString", 3, 0},
    {USDrawDevice::kDrawBitmap, "drawBitmap", 3, 0},
};
// Drawing mode of script bitmaps.
constexpr int32_t kBitmapMode = 3;
}  // namespace

const ScriptClassInfo USDrawDevice::classInfo = {
    "Port", nullptr, 1, scriptvalue::kNoProperties, int32_t(std::size(kMethods)), kMethods};

USDrawDevice::USDrawDevice() = default;

USDrawDevice::USDrawDevice(const USDrawDevice& other) : FScriptObject(other) {}

USDrawDevice::~USDrawDevice() = default;

void USDrawDevice::bindView(UView* view)
{
    // The old port goes before the new one is made, so two ports of this object never exist
    // together; the assignment below alone would build the new one first.
    port.reset();
    if (!view)
        return;
    port = std::make_unique<UDrawPort>(view);
    // Without a current scheme or a font 1 the port keeps the font it was made with.
    if (UScheme* scheme = UScheme::getCurrentScheme())
        if (UFont* font = scheme->getFont(1))
            port->setFont(*font);
}

int32_t USDrawDevice::setProperty(int8_t, const FTaggedValue&)
{
    return kResultFalse;
}

int32_t USDrawDevice::getProperty(int8_t, FTaggedValue&)
{
    return kResultFalse;
}

int32_t USDrawDevice::invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue&)
{
    if (!port)
        return kResultFalse;
    using namespace scriptvalue;
    switch (method)
    {
        case kLineTo:
        case kMoveTo:
            if (count >= 2)
            {
                const UPoint point(toInt(arguments[0]), toInt(arguments[1]));
                if (method == kLineTo)
                    port->lineTo(point);
                else
                    port->moveTo(point);
            }
            break;
        case kSetPen:
            if (count >= 1)
            {
                // Anything but an integer gives colour 0, which is black.
                const uint32_t colour = isInteger(arguments[0]) ? uint32_t(toInt(arguments[0])) : 0;
                // Each byte is scaled from 8 to 16 bits, the lowest byte being red: 0x0080FF gives
                // red 255 * 256 = 65280, green 128 * 256 = 32768 and blue 0. The largest result,
                // 65280, still fits uint16_t.
                const UColor pen =
                    UColor::UColorRGB16(uint16_t((colour & 0xFF) * 256), uint16_t(((colour >> 8) & 0xFF) * 256),
                                        uint16_t(((colour >> 16) & 0xFF) * 256));
                port->setPen(UPen::UPenFromColor(pen));
            }
            break;
        case kDrawString:
            if (count >= 3)
                if (const char* text = toText(arguments[0]))
                    port->drawText(text, UPoint(toInt(arguments[1]), toInt(arguments[2])));
            break;
        // An argument that is not a Bitmap, or a Bitmap without a toolkit bitmap, draws nothing
        // and still succeeds.
        case kDrawBitmap:
            if (count >= 3)
                if (auto* bitmap = cmCast<USBitmap>(toScriptObject(arguments[0])); bitmap && bitmap->getBitmap())
                    port->drawBitmapAt(bitmap->getBitmap(), UPoint(toInt(arguments[1]), toInt(arguments[2])),
                                       kBitmapMode);
            break;
        default:
            break;
    }
    return kResultOk;
}

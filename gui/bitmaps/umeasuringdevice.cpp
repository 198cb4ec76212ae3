/*
 * Gives UFont a way to measure text without a view. The start-up hook makes one off-screen device
 * and hands the measurer to UFont; each measurement then fetches that device, sets the font on it
 * and asks it for the width, extent or metrics. The shut-down hook undoes these steps.
 */
#include "gui/bitmaps/umeasuringdevice.h"

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/fonts/ufont.h"

namespace
{

UBitmap* measuringBitmap = nullptr;
UOffscreen* measuringDevice = nullptr;

class Measurer final : public IFontMeasurer
{
public:
    int32_t measureTextWidth(const UFont& font, const char* text) override
    {
        UOffscreen* device = prepared(font);
        return device->getTextWidth(text);
    }
    int32_t measureTextExtent(const UFont& font, const char* text, FTypes::Rect& rect) override
    {
        URect extent;
        const int32_t height = prepared(font)->getTextExtent(text, extent);
        rect = extent;
        return height;
    }
    void measureFontMetrics(const UFont& font, UTextMetrics& metrics) override
    {
        prepared(font)->getFontMetrics(metrics);
    }

private:
    static UOffscreen* prepared(const UFont& font)
    {
        UOffscreen* device = UMeasuringDevice::get();
        device->setFont(font);
        return device;
    }
};

Measurer measurer;

FInitializer drawDeviceInitializer(&UMeasuringDevice::startUp, "UDrawDevice", nullptr);
FTerminator drawDeviceTerminator(&UMeasuringDevice::shutDown, "UDrawDevice");

}  // namespace

namespace UMeasuringDevice
{

UOffscreen* get()
{
    // shutDown clears both pointers, so a later call makes a fresh pair.
    if (!measuringDevice)
    {
        measuringBitmap = new UBitmap(UPoint(500, 100));
        measuringDevice = new UOffscreen(measuringBitmap);
    }
    return measuringDevice;
}

bool startUp()
{
    get();
    UFont::setMeasurer(&measurer);
    return true;
}

bool shutDown()
{
    // Withdrawn first, so that UFont cannot reach get() through it and make the device again.
    UFont::setMeasurer(nullptr);
    if (measuringDevice)
        measuringDevice->release();
    measuringDevice = nullptr;
    // The bitmap goes after the device, whose destructor still calls pixelsChanged on it.
    if (measuringBitmap)
        measuringBitmap->release();
    measuringBitmap = nullptr;
    UPhysicalDrawDevice::disposeTextConverter();
    return true;
}

}  // namespace UMeasuringDevice

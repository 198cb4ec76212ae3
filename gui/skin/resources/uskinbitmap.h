#pragma once
// USkinBitmap: stands for the bitmap of that name in the current skin and
// follows the skin when it changes. Every picture operation is passed to the
// resolved bitmap; while the skin has no bitmap of that name the object is
// empty: invalid, 0 x 0, no data, and it draws nothing.
//
// GUI thread only.

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/skin/service/iskindependent.h"

class USkinBitmap : public UBitmap, public ISkinDependent
{
    CM_DECLARE_CLASS(USkinBitmap, UBitmap)
public:
    // Registers with the skin service and resolves the name at once.
    explicit USkinBitmap(const char* name = nullptr);
    // The base copy (the resolved picture drawn into pixels of its own), the
    // same resolved bitmap with a reference of its own, and the name. The
    // copy is not registered with the skin service: it keeps its picture
    // when the skin changes.
    USkinBitmap(const USkinBitmap& other);

    const char* getName() const { return name.text() ? name.text() : ""; }
    // The resolved bitmap, no new reference; null while unresolved.
    UBitmap* getSkinBitmap() const { return skinBitmap.get(); }
    // Drops the resolved bitmap, then looks the name up in the skin
    // service's description.
    virtual void reloadFromSkin();
    void skinChanged() override { reloadFromSkin(); }

    bool isValid() override { return skinBitmap != nullptr; }
    void* getData() override;
    URect getRect() override;
    int32_t getWidth() override;
    int32_t getHeight() override;
    int32_t getDepth() override;
    void setMaskColor(const UColor& color) override;
    void clearMaskColor() override;
    bool hasMaskColor() override;
    UColor* getMaskColor() override;
    bool allocatePixels() override;
    bool drawFrom(UBitmap* bitmap, const URect& source, const URect& destination, int16_t mode) override;
    bool captureFrom(UPhysicalDrawDevice* device, const URect& deviceRect, const URect& bitmapRect,
                     int16_t mode) override;
    UBitmap* createSection(const URect& rect) override;
    bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode) override;
    bool touch(const UPoint& point) override;

private:
    CmRef<UBitmap> skinBitmap;
    FString name;
};

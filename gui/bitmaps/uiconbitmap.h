#pragma once
// UIconBitmap: a system icon shown as a bitmap, chosen by icon type or by a
// file or folder. It reports 128 x 128 when an icon was found (or the size
// it was given) and plots the icon centred in the destination at the
// source's size, or smaller when the destination is smaller, whatever the
// icon's own resolution. Without an icon it is a plain transparent bitmap of
// its size; at 0 x 0 it draws nothing.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "platform/icons/platformicons.h"

class FPath;

class UIconBitmap : public UBitmap
{
    CM_DECLARE_CLASS(UIconBitmap, UBitmap)
public:
    static constexpr int32_t kIconSize = 128;

    // Takes a count of its own on the icon (null: no icon, 0 x 0).
    static UIconBitmap* UIconBitmapFromRef(PlatformIcon* icon);
    // The icon of the file or folder (native paths only).
    static UIconBitmap* UIconBitmapFromFile(FPath& path);
    static UIconBitmap* UIconBitmapFromFileSized(const UPoint& size, FPath& path);
    // The system icon of a four-character icon type.
    static UIconBitmap* UIconBitmapFromType(uint32_t type);
    static UIconBitmap* UIconBitmapFromTypeSized(const UPoint& size, uint32_t type);

    // The copied picture and the same icon with a count of its own.
    UIconBitmap(const UIconBitmap& other) = default;

    PlatformIcon* getIcon() const { return icon.get(); }
    bool hasIcon() const { return icon != nullptr; }

    // The rectangle the icon is plotted into: source's size, scaled down
    // with its proportions kept when it is wider or higher than destination,
    // centred in destination.
    static URect iconRectFor(const URect& source, const URect& destination);

    // Modes 5 and 8: the disabled look. Otherwise the icon, or without one
    // the transparent pixels.
    bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode) override;

private:
    // Adopts the caller's count of icon; size 128 x 128 with an icon, else
    // 0 x 0, unless a size is given.
    UIconBitmap(PlatformIcon* icon, const UPoint* size);

    CmRef<PlatformIcon> icon;
};

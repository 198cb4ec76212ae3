#pragma once
// UOffscreen: the off-screen draw device. A bitmap offscreen draws into the
// pixel memory of a bitmap through a context of its own, flipped so that
// pixel row 0 is at the top; when it goes, the bitmap keeps the pixels and
// rebuilds its image on next use. A view offscreen stands for a rectangle of
// a view (in window coordinates) and gets no context: what is drawn into it
// is dropped.

#include <cstdint>

#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/drawing/udrawstatecache.h"

class UBitmap;

class UOffscreen : public UPhysicalDrawDevice
{
    CM_DECLARE_CLASS_COMMON(UOffscreen, UPhysicalDrawDevice)
public:
    // An empty rectangle, no bitmap, no view, no state cache.
    UOffscreen();
    // Draws into bitmap's pixels (not owned; it must outlive the device).
    // Without pixel memory the device has no context and draws nothing.
    explicit UOffscreen(UBitmap* bitmap);
    // Stands for rect (view coordinates) of view; counted among the view
    // offscreens.
    UOffscreen(UDrawDeviceOwner* view, const URect& rect);
    ~UOffscreen() override;

    static UOffscreen* UOffscreenForBitmap(UBitmap* bitmap) { return new UOffscreen(bitmap); }
    static UOffscreen* UOffscreenForView(UDrawDeviceOwner* view, const URect& rect)
    {
        return new UOffscreen(view, rect);
    }

    // -5, and the larger of the rectangle's right and bottom plus 10.
    int32_t getLineClipMin() override { return -5; }
    int32_t getLineClipMax() override;

    const URect& getRect() const { return rect; }
    UBitmap* getBitmap() const { return bitmap; }
    // The view offscreens alive.
    static int32_t getViewOffscreenCount();

    // The desktop's width and height (every display), as the "UOffscreen"
    // initializer recorded them at start-up; (0, 0) before.
    static FTypes::Point getDesktopSize();
    static bool recordDesktopSize();

private:
    URect rect;
    UBitmap* bitmap = nullptr;
    UDrawStateCache* cache = nullptr;
    PlatformGraphicsContext* ownContext = nullptr;
};

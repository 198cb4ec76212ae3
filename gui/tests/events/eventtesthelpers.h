#pragma once
// What the event-layer tests share: a mouse event at a point of a window
// and a pixel of a native window's surface.

#include <cairo.h>

#include <cstdint>

#include "gui/events/ucarboneventhandler.h"
#include "gui/views/uview.h"
#include "platform/windows/platformwindow.h"

namespace eventtest
{

// An event of the class and kind at the window's local point (given as a
// global position), with button 1.
inline PlatformEvent eventAt(const char (&eventClass)[5], uint32_t kind, UView* window, int32_t localX, int32_t localY)
{
    FTypes::Point point(localX, localY);
    window->localToScreen(point);
    PlatformEvent event(platformFourCC(eventClass), kind);
    event.set(UCarbonEventHandler::kMouseLocationParam, UCarbonEventHandler::kPointType,
              UCarbonEventHandler::HIPoint{float(point.x), float(point.y)});
    event.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, uint16_t(1));
    return event;
}

// The surface's pixel at content coordinates.
inline uint32_t pixelAt(PlatformWindow* native, int32_t x, int32_t y)
{
    cairo_surface_t* surface = native->getSurface();
    cairo_surface_flush(surface);
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    return pixels[y * (cairo_image_surface_get_stride(surface) / 4) + x];
}

}  // namespace eventtest

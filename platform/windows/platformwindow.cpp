#include "platform/windows/platformwindow.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/platformgraphicscontext.h"
#include "platform/graphics/platformpngwriter.h"

namespace
{

std::vector<PlatformWindow*>& windowList()
{
    static std::vector<PlatformWindow*> list;
    return list;
}

}  // namespace

PlatformWindow::PlatformWindow(uint32_t windowClass, uint32_t attributes, const PlatformRect& contentBounds)
    : windowClass(windowClass), attributes(attributes), content(contentBounds),
      target(&PlatformEventTarget::application())
{
}

PlatformWindow::~PlatformWindow()
{
    if (surface)
        cairo_surface_destroy(surface);
}

bool PlatformWindow::makeSurface()
{
    // cairo refuses a zero size; an empty window keeps a one-pixel surface.
    const int32_t width = std::max(content.width(), 1);
    const int32_t height = std::max(content.height(), 1);
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(made);
        return false;
    }
    if (surface)
        cairo_surface_destroy(surface);
    surface = made;
    return true;
}

PlatformWindow* PlatformWindow::create(uint32_t windowClass, uint32_t attributes, const PlatformRect& contentBounds)
{
    PlatformWindow* window = new PlatformWindow(windowClass, attributes, contentBounds);
    if (!window->makeSurface())
    {
        delete window;
        return nullptr;
    }
    windowList().insert(windowList().begin(), window);
    return window;
}

void PlatformWindow::dispose(PlatformWindow* window)
{
    if (!window)
        return;
    std::vector<PlatformWindow*>& list = windowList();
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
    delete window;
}

const std::vector<PlatformWindow*>& PlatformWindow::all()
{
    return windowList();
}

PlatformWindow::Part PlatformWindow::findWindowAt(int32_t x, int32_t y, PlatformWindow** window)
{
    if (window)
        *window = nullptr;
    if (PlatformScreens::getMenuBarRect().contains(x, y))
        return kInMenuBar;
    for (PlatformWindow* candidate : windowList())
    {
        if (!candidate->visible || !candidate->getStructureBounds().contains(x, y))
            continue;
        if (window)
            *window = candidate;
        return candidate->content.contains(x, y) ? kInContent : kInTitleBar;
    }
    return kInDesk;
}

bool PlatformWindow::setContentBounds(const PlatformRect& bounds)
{
    const bool resized = bounds.width() != content.width() || bounds.height() != content.height();
    const PlatformRect old = content;
    content = bounds;
    if (resized && !makeSurface())
    {
        content = old;
        return false;
    }
    return true;
}

PlatformRect PlatformWindow::getStructureBounds() const
{
    PlatformRect structure = content;
    if (windowClass != kPlainClass && windowClass != kOverlayClass)
        structure.top -= kTitleBarHeight;
    return structure;
}

void PlatformWindow::invalidate(const PlatformRect& rect)
{
    if (rect.isEmpty())
        return;
    if (invalid.isEmpty())
    {
        invalid = rect;
        return;
    }
    invalid.left = std::min(invalid.left, rect.left);
    invalid.top = std::min(invalid.top, rect.top);
    invalid.right = std::max(invalid.right, rect.right);
    invalid.bottom = std::max(invalid.bottom, rect.bottom);
}

void PlatformWindow::bringToFront()
{
    std::vector<PlatformWindow*>& list = windowList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
}

void PlatformWindow::sendToBack()
{
    std::vector<PlatformWindow*>& list = windowList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

bool PlatformWindow::writePng(const char* path) const
{
    cairo_surface_flush(surface);
    return PlatformPngWriter::write(path, cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                                    cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface));
}

PlatformGraphicsContext* PlatformWindow::beginDrawing()
{
    if (!surface)
        return nullptr;
    cairo_surface_flush(surface);
    const int32_t width = cairo_image_surface_get_width(surface);
    const int32_t height = cairo_image_surface_get_height(surface);
    PlatformGraphicsContext* context = PlatformGraphicsContext::create(cairo_image_surface_get_data(surface), width,
                                                                       height, cairo_image_surface_get_stride(surface));
    if (!context)
        return nullptr;
    // A fresh context has y upward from the bottom-left corner.
    context->translate(0, float(height));
    context->scale(1, -1);
    return context;
}

void PlatformWindow::endDrawing(PlatformGraphicsContext* context)
{
    if (!context)
        return;
    context->synchronize();
    delete context;
    if (surface)
        cairo_surface_mark_dirty(surface);
}

void PlatformWindow::scrollPixels(const PlatformRect& rect, int32_t dx, int32_t dy)
{
    if (!surface)
        return;
    const int32_t width = cairo_image_surface_get_width(surface);
    const int32_t height = cairo_image_surface_get_height(surface);
    PlatformRect area;
    area.left = std::max(rect.left, 0);
    area.top = std::max(rect.top, 0);
    area.right = std::min(rect.right, width);
    area.bottom = std::min(rect.bottom, height);
    if (area.isEmpty() || (dx == 0 && dy == 0))
        return;
    if (std::abs(dx) >= area.width() || std::abs(dy) >= area.height())
    {
        invalidate(area);
        return;
    }
    cairo_surface_flush(surface);
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    const size_t stride = size_t(cairo_image_surface_get_stride(surface));
    const size_t rowBytes = size_t(area.width() - std::abs(dx)) * 4;
    const int32_t sourceLeft = dx >= 0 ? area.left : area.left - dx;
    const int32_t targetLeft = dx >= 0 ? area.left + dx : area.left;
    // Rows are walked away from the direction of the move, so that no row
    // is overwritten before it is copied.
    const int32_t rows = area.height() - std::abs(dy);
    for (int32_t i = 0; i < rows; ++i)
    {
        const int32_t row = dy > 0 ? rows - 1 - i : i;
        const int32_t sourceRow = dy >= 0 ? area.top + row : area.top - dy + row;
        const int32_t targetRow = sourceRow + dy;
        std::memmove(pixels + size_t(targetRow) * stride + size_t(targetLeft) * 4,
                     pixels + size_t(sourceRow) * stride + size_t(sourceLeft) * 4, rowBytes);
    }
    cairo_surface_mark_dirty(surface);
    if (dx != 0)
    {
        PlatformRect strip = area;
        if (dx > 0)
            strip.right = area.left + dx;
        else
            strip.left = area.right + dx;
        invalidate(strip);
    }
    if (dy != 0)
    {
        PlatformRect strip = area;
        if (dy > 0)
            strip.bottom = area.top + dy;
        else
            strip.top = area.bottom + dy;
        invalidate(strip);
    }
}

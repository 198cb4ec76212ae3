#include "platform/windows/platformwindow.h"

#include <cairo.h>

#include <algorithm>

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

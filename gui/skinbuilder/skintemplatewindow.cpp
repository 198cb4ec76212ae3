/*
 * Builds a named template with no parent view, wraps it in a document window fitted to it without
 * a margin, and on request redraws that window and saves its native surface as a PNG.
 */
#include "gui/skinbuilder/skintemplatewindow.h"

#include "gui/skin/service/uiwizard.h"
#include "gui/views/uview.h"
#include "gui/windows/udocwindow.h"
#include "platform/windows/platformwindow.h"

UDocWindow* openTemplateWindow(UIWizard& wizard, const char* templateName, IController* controller)
{
    UView* content = wizard.createViewByName(templateName, controller, nullptr);
    if (!content)
        return nullptr;
    // Made only once the content exists, so a failed lookup leaves no window behind. The 100 by
    // 100 size is provisional, as embedInFrame resizes it.
    auto* window = new UDocWindow(FTypes::Rect(40, 60, 140, 160), 0, templateName);
    window->show();
    window->setDeferDrawing(false);
    // The window takes the content's reference and its size.
    UIWizard::embedInFrame(content, window, 0);
    window->invalidate();
    window->redraw();
    return window;
}

bool writeWindowPng(UDocWindow* window, const char* path)
{
    if (!window || !path)
        return false;
    window->invalidate();
    window->redraw();
    PlatformWindow* native = window->getNativeWindow();
    return native && native->writePng(path);
}

/*
 * Supplies default behaviour for editors: most calls do nothing or return 0 or null, while
 * postUpdate and idle together defer an update to the next idle call.
 */
#include "plugin/view/pluginguieditor.h"

int32_t PluginGUIEditor::getRect(ERect** rect)
{
    if (rect)
        *rect = nullptr;
    return 0;
}

int32_t PluginGUIEditor::open(PlatformWindow* window)
{
    systemWindow = window;
    return 0;
}

void PluginGUIEditor::close()
{
    hostView = nullptr;
}

void PluginGUIEditor::idle()
{
    if (updatePending)
    {
        // Cleared before the call, so an update requested from within update() stays pending for
        // the next idle call.
        updatePending = 0;
        update();
    }
}

void PluginGUIEditor::update() {}

void PluginGUIEditor::postUpdate()
{
    updatePending = 1;
}

int32_t PluginGUIEditor::onWheel(float)
{
    return 0;
}

CAUView* PluginGUIEditor::getHostView()
{
    return hostView;
}

ControlRef PluginGUIEditor::getNativeView()
{
    return nullptr;
}

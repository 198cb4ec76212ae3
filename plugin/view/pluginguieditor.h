#pragma once
// PluginGUIEditor: the small editor base through which the view component
// (CAUView) talks to an instrument's editor. The view asks for the editor's
// size, opens it in the host's window, embeds its native view in the host's
// pane, keeps it idling and closes it when the view goes. Editors derive from
// it and override getRect, open, close, idle and onWheel.
//
// Main thread only.

#include <cstdint>

#include "platform/windows/platformcontrol.h"

class CAUView;
class CPlugIn;
class PlatformWindow;

// An editor's rectangle, in pixels: top, left, bottom, right.
struct ERect
{
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

class PluginGUIEditor
{
public:
    explicit PluginGUIEditor(CPlugIn* plugin) : plugin(plugin) {}
    virtual ~PluginGUIEditor() = default;
    PluginGUIEditor(const PluginGUIEditor&) = delete;
    PluginGUIEditor& operator=(const PluginGUIEditor&) = delete;

    // *rect <- the editor's rectangle (owned by the editor; it starts at
    // 0, 0). Base: null, 0.
    virtual int32_t getRect(ERect** rect);
    // Builds the editor in window. Base: stores the window, 0.
    virtual int32_t open(PlatformWindow* window);
    // Takes the editor down. Base: clears the host view.
    virtual void close();
    // Runs a pending update.
    virtual void idle();
    // Base: nothing.
    virtual void update();
    // Asks for an update on the next idle call.
    virtual void postUpdate();
    // Base: 0, not handled.
    virtual int32_t onWheel(float distance);
    virtual CAUView* getHostView();
    // The editor's root native view, which the view component embeds in its
    // pane; null while the editor is not open. Base: null.
    virtual ControlRef getNativeView();

    void setHostView(CAUView* view) { hostView = view; }
    CPlugIn* getPlugIn() const { return plugin; }
    PlatformWindow* getSystemWindow() const { return systemWindow; }

protected:
    CPlugIn* plugin;
    CAUView* hostView = nullptr;  // the view showing the editor; null when closed
    PlatformWindow* systemWindow = nullptr;
    int32_t updatePending = 0;
};

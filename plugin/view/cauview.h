#pragma once
// CAUView: the instrument's Carbon view component ('auvw' / 'QtNi' /
// 'Mrvd'). It finds the instrument's editor through the private property
// 64000, sizes the host's pane to the editor, opens the editor in the host's
// window, embeds the editor's native view in the pane and keeps the
// toolkit's shared idle timer running while it shows the editor. The editor
// belongs to the instrument and outlives the view.
//
// Main thread only.

#include "platform/audiounit/aucarbonviewbase.h"

class PluginGUIEditor;

class CAUView : public AUCarbonViewBase
{
public:
    explicit CAUView(ComponentInstance instance);
    // When CreateUI succeeded: releases the idle timer and closes the editor.
    ~CAUView() override;

    // -1 without an Audio Unit or when it has no editor; otherwise the
    // editor is open in the pane and noErr.
    OSStatus CreateUI(float xOffset, float yOffset) override;

    PluginGUIEditor* getEditor() const { return editor; }
    float getXOffset() const { return xOffset; }
    float getYOffset() const { return yOffset; }

private:
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    PluginGUIEditor* editor = nullptr;  // set when CreateUI succeeds
};

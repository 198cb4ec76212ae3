#pragma once
// VSTPluginEditor: the base of an instrument's editor. The host side
// (PluginGUIEditor: size, open, close, idle, wheel) and the classic editor
// entry points (drawRect, mouseDown, keys, bringToFront, resizeTo, knob
// mode) become toolkit calls on the editor shell (UPluginEditor).
//
// Inside the host whose product text is exactly "Live" the host draws the
// editor itself: drawRect then does nothing. The flag is process-wide and
// stays set.
//
// Host main thread only.

#include <cstdint>

#include "plugin/adapters/ckeycode.h"
#include "plugin/shell/uplugineditor.h"
#include "plugin/view/pluginguieditor.h"

class VSTPluginEditor : public PluginGUIEditor, public UPluginEditor
{
    CM_DECLARE_CLASS_COMMON(VSTPluginEditor, UPluginEditor)
public:
    explicit VSTPluginEditor(CPlugIn* plugin);
    // Both parts and the rectangle record.
    VSTPluginEditor(const VSTPluginEditor& other);
    CmObject* clone() const override { return new VSTPluginEditor(*this); }

    // ----- the host's side -------------------------------------------------------------
    // The shell's rectangle as 16-bit top, left, bottom, right; 1.
    int32_t getRect(ERect** rect) override;
    using UPluginEditor::getRect;
    int32_t open(PlatformWindow* window) override;
    using UPluginEditor::open;
    void close() override;
    void idle() override;
    int32_t onWheel(float distance) override;
    using UPluginEditor::onWheel;

    // ----- classic editor entry points -------------------------------------------------
    // rect null: the whole window.
    void drawRect(const ERect* rect);
    int32_t mouseDown(int32_t x, int32_t y);
    void bringToFront();
    bool keyDown(const CKeyCode& key);
    bool keyUp(const CKeyCode& key);
    bool setGlobalKnobMode(int32_t mode);
    void resizeTo(const FTypes::Rect& rect);
    void sleep() {}

    static bool isHostDrawing();
    // Clears the process-wide flag (tests of the flag restore it).
    static void setHostDrawing(bool state);

private:
    ERect editorRect;
    bool installedHandlers = false;
};

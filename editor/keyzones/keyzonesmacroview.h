#pragma once
// KeyZonesMacroView: the key-zone map of the macro page: every key and
// every velocity at a glance, black background, dashed grid, no velocity
// scale and no selection marks, no mouse input. It hears the main editor's
// update codes and redraws when the edit zone (1000) or the program (1001)
// changes. Main thread only.

#include "editor/keyzones/keyzonesview.h"

class VstSamplerEditor;

class KeyZonesMacroView : public KeyZonesView
{
public:
    // On editor's sampler; becomes the editor's dependent (editor may be
    // null: the view then hears nothing).
    KeyZonesMacroView(const CRect& rect, VstSamplerEditor* editor);
    ~KeyZonesMacroView() override;
    KeyZonesMacroView(const KeyZonesMacroView&) = delete;
    KeyZonesMacroView& operator=(const KeyZonesMacroView&) = delete;

    void update(CmObject* subject, int32_t message) override;

private:
    VstSamplerEditor* editor;
};

#pragma once
// IVsEffectEditor: how an effect tells the editor page that shows it that its
// parameters changed as a whole. The page attaches itself to the effect
// (VsEffect::editor) and detaches before it goes; the effect never owns it.

#include <cstdint>

class VsEffect;

class IVsEffectEditor
{
public:
    // The only code sent: every parameter was just set from a preset.
    static constexpr int32_t kPresetApplied = 100;

    virtual void onEffectChanged(VsEffect* effect, int32_t code) = 0;

protected:
    ~IVsEffectEditor() = default;
};

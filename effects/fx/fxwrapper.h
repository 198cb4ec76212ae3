#pragma once
// FXWrapper: serves one built-in algorithm (FX) wherever the engine expects a
// VsEffect. Only the slots that have a name are exposed, in slot order: the
// parameter map is fixed at construction. Positions outside the exposed
// count are ignored by setParameter, read 0 and leave texts untouched.
//
// The host tempo is handed to the algorithm only when it changes, and only a
// finite tempo above 0: any other keeps the last valid one, since a tempo of
// 0 or NaN would make synchronised times collapse.

#include <cstdint>
#include <memory>

#include "effects/base/vseffect.h"
#include "effects/base/vseffectregistry.h"
#include "effects/fx/fx.h"

class FXWrapper : public VsEffect
{
public:
    // Takes ownership of fx (not null).
    explicit FXWrapper(FX* fx);
    ~FXWrapper() override;

    // The registry's creator for every built-in type: a new wrapper, with one
    // reference for the caller, on a new algorithm of the entry's type id;
    // null for an id without an effect.
    static VsEffect* create(const VsEffectRegistry::Entry* entry);

    int32_t getParameterCount() override;
    float getParameter(int32_t index) override;
    void setParameter(int32_t index, float value) override;
    void getParameterName(int32_t index, char* text) override;
    void getParameterText(int32_t index, char* text) override;
    // Stores both, prepares the algorithm for the rate and hands it the
    // current tempo again.
    void setSampleRate(float rate, int32_t maximumBlockSize) override;
    void process(float** channels, int32_t frames, double tempo, double position) override;

    FX* getFX() const { return wrappedFX.get(); }
    // The slot behind an exposed position; -1 outside the count.
    int32_t slotOf(int32_t index) const;
    double getHostTempo() const { return hostTempo; }

private:
    void handTempo(double tempo);

    std::unique_ptr<FX> wrappedFX;
    int32_t paramCount = 0;
    int8_t paramMap[FX::kFXParamCount];
    double hostTempo = 120.0;
};

#pragma once
// The piano's sound without its editor: the settings of one play mode, the
// path of a character program in a model's content archive, loading a sound
// program into the current program, and shaping its five layer programs.
// The piano editor's sound manager calls these; an instance without an
// editor uses them for its default sound and for restoring a saved state.
//
// Main thread only: loading resets the program the audio thread plays; the
// program and zone changes go through the sampler's own gates.

#include <cstdint>
#include <string>

#include "product/piano/pianomodels.h"

class FAttributes;
class Vellor;

// The settings of one mode (normal or economy): quality, voice count, and
// per layer an active flag and a level (0..1).
struct VlSoundParams
{
    float quality = 1.0f;
    int32_t voiceCount = 16;
    bool active[piano::kLayerCount] = {true, true, true, true, true};
    float levels[piano::kLayerCount] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

    // The economy mode's defaults: quality 0.95, every layer off.
    static VlSoundParams economy();

    // "value": the 5 levels, "active": 5 integers 0/1, "quality", "voice".
    bool writeToAttributes(FAttributes& attributes) const;
    // Elements in order; a missing level reads 0.5, a missing flag 0; a
    // missing "quality" or "voice" keeps the field.
    bool readFromAttributes(FAttributes& attributes);
};

namespace piano
{

// The layer program's "DCA Amount" for a level v: 0.6 v + 0.2 for the
// note-off layer, v for hammer, resonance and key noise, and for the pedal
// noise 0.6 v + 0.2 from v = 0.5 on, else 0.9 v + 0.05. The layer index is
// held to 0..4.
float layerAmount(int32_t layer, float level);

// "archive://<model id>/<character>.fxp"; empty for an index out of range.
std::string makeSoundPath(int32_t model, int32_t character);

// Empties the current program and reads the program file at url into it.
// False when the file could not be read; the program then stays empty.
bool loadSound(Vellor& piano, const char* url);
// The same from a program chunk in memory (a saved state's "currentFXP").
bool loadSoundChunk(Vellor& piano, const void* data, uint32_t size);

// For each layer program of the current program: muted when not active,
// else unmuted; "DCA Amount" by layerAmount on all its zones; the samples
// of an active layer opened (again unless restoring), those of an inactive
// one released. Then the interpolation: 1 for the normal mode (0), 0 for
// economy (1).
void applySoundParams(Vellor& piano, const VlSoundParams& params, int32_t mode, bool restoring);

}  // namespace piano

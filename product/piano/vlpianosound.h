#pragma once
// The piano's sound without its editor: the settings of one play mode, the
// path of a character program in a model's content archive, loading a sound
// program into the current program, shaping its five layer programs, and
// the attribute form of the chosen sound ("SoundSettings"). The piano
// editor's sound manager calls these; an instance without an editor uses
// them for its default sound and for restoring a saved state.
//
// Main thread only. Everything that changes what the audio thread walks
// (emptying and reading the program, muting layers, opening and releasing
// their samples, the interpolation) holds the voice pool's edit gate, so a
// block meanwhile renders silence and never a half-built program.

#include <cstdint>
#include <string>

#include "base/object/cmobject.h"
#include "engine/zones/zoneparametertable.h"
#include "product/piano/pianomodels.h"

class FAttributes;
class Vellor;
class VstSamplerPatch;

// The settings of one mode (normal or economy): quality, voice count, and
// per layer an active flag and a level (0..1).
class VlSoundParams : public CmObject
{
    CM_DECLARE_CLASS(VlSoundParams, CmObject)
public:
    VlSoundParams() = default;
    VlSoundParams(const VlSoundParams& other) = default;
    VlSoundParams& operator=(const VlSoundParams& other) = default;

    // The economy mode's defaults: quality 0.95, every layer off.
    static VlSoundParams economy();

    // "value": the 5 levels, "active": 5 integers 0/1, "quality", "voice".
    bool writeToAttributes(FAttributes& attributes) override;
    // Elements in order; a missing level reads 0.5, a missing flag 0; a
    // missing "quality" or "voice" keeps the field.
    bool readFromAttributes(FAttributes& attributes) override;

    // Normalised 0..1.
    float quality = 1.0f;
    int32_t voiceCount = 16;
    bool active[piano::kLayerCount] = {true, true, true, true, true};
    float levels[piano::kLayerCount] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
};

namespace piano
{

// The zone parameter that a layer's level sets ("DCA Amount").
inline constexpr int32_t kLayerAmountParameter = zoneparam::kDcaAmount;

// The attribute names of the chosen sound.
inline constexpr const char* kModelAttribute = "currentModel";
inline constexpr const char* kCharacterAttribute = "currentCharacter";
inline constexpr const char* kModeAttribute = "currentMode";
inline constexpr const char* kNormalModeAttribute = "normalMode";
inline constexpr const char* kEcoModeAttribute = "ecoMode";
inline constexpr const char* kProgramAttribute = "currentFXP";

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
// The chunk is outside input: one that the engine's reader refuses answers
// false and leaves the current program as it was.
bool loadSoundChunk(Vellor& piano, const void* data, uint32_t size);

// The layer program of the current program (layer 0..4), null when the
// index is out of range or the program has no sub-program of that name.
VstSamplerPatch* findLayerProgram(Vellor& piano, int32_t layer);
// The sub-program that holds the piano's own notes: the current program's
// first sub-program unless that is a layer; a program whose first
// sub-program is a layer (content version 1) holds its notes at its root
// and answers itself. Null without a program.
VstSamplerPatch* findNotesProgram(Vellor& piano);
// Sets "DCA Amount" by layerAmount on every zone of the layer program
// (layer held to 0..4); false when the program lacks that layer.
bool setLayerLevel(Vellor& piano, int32_t layer, float level);
// Mutes the layer's zones and releases their samples, or unmutes them and
// opens their samples (again when reload is set); false when the program
// lacks that layer.
bool setLayerActive(Vellor& piano, int32_t layer, bool active, bool reload);

// For each layer program of the current program: active or not as above
// (samples opened again unless restoring) and levelled by layerAmount.
// Then the interpolation: 1 for the normal mode (0), 0 for economy (1).
void applySoundParams(Vellor& piano, const VlSoundParams& params, int32_t mode, bool restoring);

// The chosen sound as attributes: "currentModel", "currentCharacter",
// "currentMode", the two modes' settings as the sub-lists "normalMode" and
// "ecoMode", and, when the current program holds a zone, its chunk as the
// binary "currentFXP" (none without a piano).
void writeSoundSettings(Vellor* piano, FAttributes& attributes, int32_t model, int32_t character, int32_t mode,
                        VlSoundParams& normal, VlSoundParams& economy);

// What a stored "SoundSettings" list names: the indices held to their
// ranges (a missing one reads 0) and the program chunk's bytes, which stay
// owned by the list (null when it holds none).
struct StoredSound
{
    int32_t model = 0;
    int32_t character = 0;
    int32_t mode = 0;
    const void* program = nullptr;
    uint32_t programSize = 0;
};
// Reads the indices and the chunk, and the two modes' settings into normal
// and economy (each only when its sub-list is present).
StoredSound readSoundSettings(FAttributes& attributes, VlSoundParams& normal, VlSoundParams& economy);

}  // namespace piano

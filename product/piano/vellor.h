#pragma once
// Vellor: the piano product's plug-in class on Vexora. It fixes the engine
// to the piano: two stereo outputs (or one) and no input, a 440 Hz tuning
// reference, a lower volume sensitivity, MIDI program changes ignored. It
// owns the room reverb (the "Ambience" effect), which runs in place on the
// outputs after the sampler while it is switched on, and the velocity curve
// the voices apply. Its host state is one XML attribute archive element
// "OrvelunePreset"; the piano's bank file carries the same bytes.
//
// Once an editor is set up it keeps the state (getStateEditor). Without one
// the instance still keeps its state: a chunk it is given
// is kept byte for byte (and given back as it came) and its "SoundSettings"
// are applied as the sound manager restores them; before any chunk, the
// state written is the "SoundSettings" of the loaded sound. An editor set
// up later receives the kept settings (getKeptSettings).
//
// At the first initialisation, when no chunk came and the current program
// holds no zone, the default piano sound is loaded from the content
// archives that the content registry knows (see loadDefaultSound).
//
// Threads: process runs on the audio thread and allocates nothing, touches
// no file and takes no blocking lock; everything else runs on the main
// thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/object/cmref.h"
#include "product/instrument/vexora.h"
#include "product/piano/vlpianosound.h"
#include "product/piano/vlvelocitycurve.h"

class FAttributes;
class VsEffect;
class VstSamplerEditor;

class Vellor : public Vexora
{
public:
    static constexpr const char* kChunkElement = "OrvelunePreset";
    static constexpr const char* kSoundSettings = "SoundSettings";
    static constexpr const char* kContentName = "Orvelune Content";
    static constexpr const char* kPresetRoot = "Orvelune_Presets";
    static constexpr int32_t kVelocityCurvesCategory = 8;
    static constexpr int32_t kAmbiencePresetsCategory = 9;
    // The defaults group and keys of the chosen sound.
    static constexpr const char* kSoundGroup = "Sound";
    static constexpr const char* kModelKey = "Piano Model";
    static constexpr const char* kCharacterKey = "Character";
    static constexpr const char* kModeKey = "Mode";
    static constexpr int32_t kDefaultModel = 1;
    static constexpr int32_t kDefaultCharacter = 0;
    // The reverb's output arrangement with four outputs, and with two.
    static constexpr int32_t kSurroundArrangement = 11;
    static constexpr int32_t kStereoArrangement = 1;

    explicit Vellor(ComponentInstance instance);
    ~Vellor() override;

    // {0 in, 4 out} and {0 in, 2 out}; 2.
    uint32_t SupportedNumChannels(const AUChannelInfo** table) override;
    // Input: only a format without channels (as the base judges it);
    // output: 2 or 4 channels; any other scope false.
    bool ValidFormat(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& format) override;
    // The sampler, then the reverb in place when it is switched on.
    void process(float** inputs, float** outputs, int32_t frames) override;
    // The kept chunk, or "OrvelunePreset" with writeToAttributes' list; the
    // bytes stay valid until the next call.
    int32_t getStateChunk(void** data, bool isPreset) override;
    // Applies an "OrvelunePreset" element; anything else changes nothing.
    // Always 1.
    int32_t setStateChunk(const void* data, int32_t size, bool isPreset) override;
    // The piano's outputs are not taken from the stored settings.
    bool usesStoredOutputConfig() override { return false; }
    // The state chunk in place of the sampler's bank chunk; 1.
    bool writeBankChunk(VstFileStream* stream, VstSamplerPatch* const* patchList) override;
    // The rest of the stream as a state chunk; 1 for any bytes.
    bool readBankChunk(VstFileStream* stream, VstSamplerPatch* folder) override;
    // The top object's rows, the root "Orvelune_Presets", and rows 8
    // "VelocityCurves" and 9 "AmbiencePresets".
    void registerPresetCategories() override;
    // What registerPresetCategories sets, on any table.
    static void addPresetCategories(PresetTable& table);
    // Vexora's initialisation, then the kept state or the default sound.
    void onInitialize() override;
    // The reverb follows every rate and block-size change.
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& oldFormat,
                                const AUStreamFormat& newFormat) override;

    // The piano state as attributes: without an editor the "SoundSettings"
    // of the loaded sound. True.
    bool writeToAttributes(FAttributes& attributes) override;
    // Without an editor: keeps the list for a later editor and applies its
    // "SoundSettings". True.
    bool readFromAttributes(FAttributes& attributes) override;

    // The velocity curve's table installed as the voices' custom table.
    void applyVelocityCurve();
    // Sets a zone parameter on program and everything below it, on every
    // zone (not only the selected ones); the host is not told.
    void setProgramParameter(VstSamplerPatch* program, int32_t id, float value);

    // Loads the sound chosen in the defaults group "Sound" ("Piano Model",
    // default 1; "Character", default 0) from the content archives the
    // content registry knows, with the normal mode's layers, interpolation
    // and the velocity curve. Without content one line goes to stderr and
    // the program stays empty. True when a sound was loaded.
    bool loadDefaultSound();
    // Takes the content registry (once) and mounts the content archives it
    // knows in the plug-in file system; false without that file system.
    bool mountContent();
    // The set-up editor that keeps the piano state (then the state chunk is
    // its attributes), or null: the piano keeps it itself.
    virtual CmObject* getStateEditor() { return nullptr; }
    // Loads model and character (restoring: the "currentFXP" road is not
    // taken). True on success; the character is then current, else -1.
    bool selectSound(int32_t model, int32_t character);

    // The piano whose editor this is, or null (no editor, or another
    // plug-in's).
    static Vellor* ofEditor(VstSamplerEditor* editor);

    VsEffect* getAmbience() const { return ambience.get(); }
    // The ambience page's switches, from the main thread. Switching the
    // reverb on prepares it for the host's rate and block size first; the
    // layout change (four channels or two) waits for a running block to end,
    // and process hands the reverb four channels in either layout, so a
    // block never sees fewer channels than the layout it runs. Nothing
    // without a reverb.
    void setAmbienceActive(bool on);
    void setAmbienceSurround(bool on);
    bool isAmbienceSurround() const { return ambienceSurround; }
    // The ambience page's room X position (normalised), kept while the
    // editor is closed.
    float getRoomX() const { return roomX; }
    void setRoomX(float value) { roomX = value; }
    VlVelocityCurve& getVelocityCurve() { return velocityCurve; }
    int32_t getModel() const { return model; }
    int32_t getCharacter() const { return character; }
    int32_t getMode() const { return mode; }
    VlSoundParams& getSoundParams(int32_t forMode) { return forMode == 1 ? economyParams : normalParams; }
    // The sound an editor chose, kept for the time without an editor (held
    // to the index ranges; character -1: none loaded).
    void takeSoundState(int32_t newModel, int32_t newCharacter, int32_t newMode, const VlSoundParams& normal,
                        const VlSoundParams& economy);
    // Non-zero only while a chunk is applied: the host's is-preset argument.
    int32_t getApplyingPreset() const { return applyingPreset; }
    // The piano state last applied without an editor (null: none).
    FAttributes* getKeptSettings() const { return keptSettings.get(); }
    // Whether an "OrvelunePreset" element was applied since the last call.
    bool takeStateApplied();

protected:
    // The sampler's engine, volume sensitivity 0.25, full-quality export
    // off, MIDI program changes ignored.
    void createEngine() override;

private:
    bool applySoundSettings(FAttributes& settings);
    // The reverb at rate with blocks of up to frames, and the scratch for
    // them.
    void prepareAmbience(float rate, int32_t frames);

    CmRef<VsEffect> ambience;
    float roomX = 0.5f;
    bool ambienceSurround = false;
    VlVelocityCurve velocityCurve;
    // The last chunk handed to the host.
    std::vector<uint8_t> stateBytes;
    // A chunk set without an editor, given back unchanged.
    std::vector<uint8_t> keptChunk;
    CmRef<FAttributes> keptSettings;
    int32_t applyingPreset = 0;
    bool stateApplied = false;
    bool pendingKeptState = false;
    int32_t model = kDefaultModel;
    int32_t character = -1;
    int32_t mode = 0;
    VlSoundParams normalParams;
    VlSoundParams economyParams = VlSoundParams::economy();
    // The reverb's two further channels when the host hands two: silent,
    // made for the largest block at initialisation and on block changes.
    std::unique_ptr<float[]> scratch;
    int32_t scratchFrames = 0;
    // The content registry, held while the instance lives.
    CmRef<CmObject> contentCache;
};

#pragma once
// Vexora: the product's top plug-in class on the sampler. It names and
// formats the host parameters, names the output buses, answers the
// capability and id questions, and owns the state that every open instance
// shares: the engine's preset table with its files, the effect types and
// the MIDI controller map file controllers.ini.
//
// The shared state is set up by the first initialisation of an instance
// that is the only one open, and saved when the last instance closes. It is
// touched on the host's main thread only, and the host opens and closes
// instances one at a time, so it takes no lock.
//
// Host parameter indices: 0 master volume, 1 master tune, 2 volume
// sensitivity, 3..127 unused; from 128 on 16 channel blocks of 237 channel
// parameters, named and parsed by the sampler's reference zone; 3920 and
// above are invalid.

#include <cstdint>
#include <string>

#include "engine/sampler/vstsampler.h"
#include "engine/zones/zoneparametertable.h"

class PresetTable;
class VstPath;

// The description of one output bus as the host asks for it.
struct VstPinProperties
{
    enum Flags : int32_t
    {
        kIsActive = 1,
        kIsStereo = 2,
        kUseSpeaker = 4,
    };
    static constexpr int32_t kLabelSize = 64;
    static constexpr int32_t kShortLabelSize = 8;

    char label[kLabelSize] = {};
    int32_t flags = 0;
    // 0 mono, 1 stereo, 15 5.1.
    int32_t arrangementType = 0;
    char shortLabel[kShortLabelSize] = {};
};

// Sets the shared controller map to the default assignments (nothing
// without a map); the modified flag is not touched, the caller saves.
void setDefaultControllerMap();

class Vexora : public VstSampler
{
public:
    // The names of the shared files and folders.
    static constexpr const char* kSupportFolder = "Orvelune 2";
    static constexpr const char* kPresetFolder = "Orvelune Presets";
    static constexpr const char* kPresetFile = "Orvelune Presets.xml";
    static constexpr const char* kControllerFile = "controllers.ini";
    // The preset row that holds the effect presets.
    static constexpr int32_t kEffectsCategory = 4;
    static constexpr int32_t kEndOfParameters =
        zoneparam::kHostIndexOffset + zoneparam::kHostParameterCount * kChannelCount;

    // The host's arguments go to the sampler unchanged.
    Vexora(ComponentInstance instance, int32_t numPrograms, int32_t numParams);
    // The last instance saves the shared state.
    ~Vexora() override;

    // The sampler's initialisation, then, for a first initialisation while
    // this is the only instance, the shared state; then the editor hears of
    // it and a first initialisation loads the default bank.
    void onInitialize() override;

    // "not Used" for 3..127; nothing written for an invalid index.
    void getParameterName(int32_t index, char* text) override;
    // Nothing written for an invalid index.
    void getParameterLabel(int32_t index, char* text) override;
    // Indices 0..2 (a null text changes nothing and answers true) and the
    // channel parameters; false for a text without a number, a frequency
    // that is not positive and finite, and every other index.
    bool textToParameter(int32_t index, const char* text) override;
    bool getProductName(char* text) override;  // "Orvelune 2"
    // 1 for "receiveVstEvents", "receiveVstMidiEvent" and
    // "midiProgramNames" (exact), -1 for anything else.
    int32_t supportsCapability(const char* text) override;
    bool isOwnPluginID(uint32_t id) override;
    bool isAcceptedOwnerID(uint32_t id) override;

    // Stereo pairs first, then the mono outputs, then the 5.1 groups; false
    // for an index past them.
    virtual bool getOutputProperties(int32_t index, VstPinProperties* properties);
    // The preset table's root name and categories; the piano product
    // replaces them.
    virtual void registerPresetCategories();
    // What registerPresetCategories sets, on any table.
    static void addPresetCategories(PresetTable& table);

    // The content archive (its mount token in the plug-in file system) that
    // the instrument's sound came from last; "" for none. Process-wide: new
    // instances take their id from it.
    static void setCurrentContentArchive(const char* token);
    static const std::string& getCurrentContentArchive() { return currentContentArchive; }
    // The plug-in id follows the current content archive: the first four
    // characters of its "VstUniqueID" as a big-endian code; the sampler's
    // own id without an archive, or one whose id text is shorter.
    void followContentArchive();

    // Open instances in the process.
    static int32_t getInstanceCount() { return instanceCount; }
    // The shared files' paths; null until the shared state is set up.
    static const VstPath* getUserPresetPath() { return userPresetPath; }
    static const VstPath* getControllerMapPath() { return controllerMapPath; }

private:
    void setUpSharedState();
    void saveSharedState();

    static int32_t instanceCount;
    static std::string currentContentArchive;
    static VstPath* userPresetPath;
    static VstPath* controllerMapPath;
};

/*
 * Sets the plug-in up for the host and answers its questions about identity, formats, programs,
 * key names and the first parameters. The constructor declares a provisional output count;
 * onInitialize then names the settings group, reads the bus counts from it, declares the outputs,
 * lays out the channel kinds and creates the engine. The name comes first because the settings are
 * looked up under it. Answers about programs and zones read slots and zone pointers that stay null
 * until an engine exists. The bus counts feed the channel total, the host's output count and the
 * voices' routing.
 */
#include "engine/sampler/vstsampler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "effects/base/vseffect.h"
#include "effects/racks/vseffectslots.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/multipointenvelope.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/voices/voicegroupnodepool.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "io/console/consolelocale.h"
#include "platform/files/platformfolders.h"
#include "plugin/adaptor/hostidentifiers.h"
#include "plugin/system/defaultsgroupref.h"

namespace
{

constexpr const char* kProductName = "Orvelune";
constexpr const char* kProductText = "Orvelune 2";
constexpr const char* kVendorText = "Morvalden";

// Settings keys of the bus counts.
constexpr const char* kMonoKey = "numMonoOutputs";
constexpr const char* kStereoKey = "numStereoOutputs";
constexpr const char* kSurroundKey = "num51Outputs";

// Copies at most size - 1 characters and terminates.
void copyText(char* destination, const char* source, size_t size)
{
    // A null source gives an empty text. The size must be at least 1, because size - 1 would wrap
    // around at 0.
    const size_t length = source ? ::strnlen(source, size - 1) : 0;
    if (length)
        std::memcpy(destination, source, length);
    destination[length] = '\0';
}

int32_t clampCount(int32_t value, int32_t max)
{
    return value < 0 ? 0 : value > max ? max : value;
}

// Zone parameter n of a channel parameter id (channels 0..15); false for
// any other id.
bool channelParameter(int32_t index, uint32_t* n)
{
    // The ids run from 128 to 128 + 237 x 16 - 1 = 3919. Id 607 is 479 past the start, which is
    // parameter 5 of channel 2; the channel itself is dropped, so callers treat the channels
    // alike.
    const int32_t first = zoneparam::kHostIndexOffset;
    const int32_t end = first + zoneparam::kHostParameterCount * VstSampler::kChannelCount;
    if (index < first || index >= end)
        return false;
    *n = uint32_t((index - first) % zoneparam::kHostParameterCount);
    return true;
}

// The address whose shared object names the bundle: this file's code.
void bundleAnchor() {}

}  // namespace

VstSampler::VstSampler(ComponentInstance instance, int32_t numPrograms, int32_t numParams)
    : CPlugIn(instance, numPrograms, numParams)
{
    copyText(programName, kProductName, sizeof programName);
    // A failed allocation leaves both pointers null instead of throwing out of the constructor.
    ownedVoiceGroupNodes.reset(new (std::nothrow) VoiceGroupNodePool());
    voiceGroupNodes = ownedVoiceGroupNodes.get();
    if (instance)
    {
        setIsSynth(true);
        canProcessReplacing();
        setChunkStateMode(false);
        setUniqueId(int32_t(kPluginId));
    }
    setNumInputs(0);
    // The member defaults of two stereo buses give 4 channels here; configureOutputs declares the
    // count again once the settings are read.
    setNumOutputs(getOutputCount(kAllChannels));
}

VstSampler::~VstSampler()
{
    // A virtual call in a destructor reaches this class's version, so an override in a product
    // class does not run here; its own parts are already gone.
    destroyEngine();
}

OSStatus VstSampler::Version()
{
    return kComponentVersion;
}

uint32_t VstSampler::SupportedNumChannels(const AUChannelInfo** table)
{
    // Static, because the caller keeps a pointer to the table after the call returns.
    static const AUChannelInfo kChannelTable[2] = {{0, 16}, {0, 2}};
    if (table)
        *table = kChannelTable;
    return 2;
}

bool VstSampler::ValidFormat(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& format)
{
    switch (scope)
    {
        case kAudioUnitScope_Input:
            return format.channelsPerFrame == 0 && CPlugIn::ValidFormat(scope, element, format);
        case kAudioUnitScope_Output:
            return format.channelsPerFrame <= kMaxOutputChannels && CPlugIn::ValidFormat(scope, element, format);
        default:
            return false;
    }
}

OSStatus VstSampler::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& oldFormat,
                                        const AUStreamFormat& newFormat)
{
    if (!ValidFormat(scope, element, newFormat))
        return kAudioUnitErr_FormatNotSupported;
    return CPlugIn::ChangeStreamFormat(scope, element, oldFormat, newFormat);
}

void VstSampler::onInitialize()
{
    // The outputs come before the engine, so the channel kinds already exist when open creates it.
    // The first-open flag falls last, which keeps isInitialised false until open has returned.
    configureOutputs();
    open();
    firstOpen = 0;
}

void VstSampler::setProgram(int32_t index)
{
    // The index is stored as it comes; getProgramPatch and getCurrentMidiProgram check its range
    // when they use it.
    currentProgram = index;
    nameChanged = 1;
}

void VstSampler::getParameterName(int32_t index, char* text)
{
    if (!text)
        return;
    switch (index)
    {
        case 0:
            std::strcpy(text, "M. Volume");
            return;
        case 1:
            std::strcpy(text, "M. Tune");
            return;
        case 2:
            std::strcpy(text, "Volume Sensitivity");
            return;
        default:
            break;
    }
    if (uint32_t n = 0; channelParameter(index, &n))
    {
        // Without a default zone the text is left untouched, so a caller that reads it afterwards
        // has to clear it first.
        if (defaultZone)
            defaultZone->getParameterName(n, text);
        return;
    }
    text[0] = '\0';
}

void VstSampler::getParameterLabel(int32_t index, char* text)
{
    if (!text)
        return;
    switch (index)
    {
        case 0:
            std::strcpy(text, "dB");
            return;
        case 1:
            // The unit has to follow the same test of referencePitch as the number in
            // getParameterDisplay.
            std::strcpy(text, referencePitch > 0.0f ? "Hz" : "Cent");
            return;
        case 2:
            std::strcpy(text, "%");
            return;
        default:
            break;
    }
    if (uint32_t n = 0; channelParameter(index, &n))
    {
        if (defaultZone)
            defaultZone->getParameterLabel(n, text);
        return;
    }
    text[0] = '\0';
}

void VstSampler::getParameterDisplay(int32_t index, char* text)
{
    if (!text)
        return;
    consolelocale::Scope cLocale;
    // Display texts fit the host's 24-byte parameter text.
    constexpr size_t kRoom = 24;
    switch (index)
    {
        case 0:
            // A gain of 0 has no finite logarithm, so gains below 1e-7 (-140 dB) get a fixed text.
            // A gain of 0.5 shows as -6.0dB.
            if (masterGain < 1e-7f)
                std::snprintf(text, kRoom, "-%s dB", "\xB0");
            else
                std::snprintf(text, kRoom, "%1.1fdB", 20.0 * std::log10(double(masterGain)));
            return;
        case 1:
        {
            const float v = getParameter(1);
            // The middle position 0.5 is neutral in both forms: the exponent is 0 and the
            // reference pitch itself is shown, or the result is 0 cents.
            if (referencePitch > 0.0f)
                std::snprintf(text, kRoom, "%.1f", double(referencePitch) * std::pow(2.0, (2.0 * v - 1.0) / 12.0));
            else
                std::snprintf(text, kRoom, "%d", int32_t(std::lround((double(v) - 0.5) * 400.0)));
            return;
        }
        case 2:
            // Adding 0.5 before the cut rounds to the nearest percent: 0.337 becomes 34.2 and
            // shows 34.
            std::snprintf(text, kRoom, "%d", int32_t(100.0f * getParameter(2) + 0.5f));
            return;
        default:
            break;
    }
    // Values come from the selected zone, while names and labels come from the default zone. With
    // no zone selected, a channel parameter therefore has a name but shows a question mark.
    if (uint32_t n = 0; selectedZone && channelParameter(index, &n))
    {
        selectedZone->getParameterText(n, text);
        return;
    }
    std::strcpy(text, "?");
}

bool VstSampler::getParameterProperties(int32_t, ParameterProperties*)
{
    return false;
}

const char* VstSampler::getDirectory()
{
    // The bundle does not move while the process runs: found once.
    static const std::string directory = []
    {
        // An empty result is kept empty instead of becoming "/", so that the null answer below
        // still works. The static text lives as long as the process, which keeps the returned
        // pointer valid.
        const std::string contents = PlatformFolders::findBundleContents(reinterpret_cast<const void*>(&bundleAnchor));
        return contents.empty() ? contents : contents + "/";
    }();
    return directory.empty() ? nullptr : directory.c_str();
}

int32_t VstSampler::getCallingThreadLevel()
{
    return processLevel;
}

bool VstSampler::getProductName(char* text)
{
    if (!text)
        return false;
    std::strcpy(text, kProductName);
    return true;
}

int32_t VstSampler::getVersion()
{
    return kVersion;
}

IVstSampleStore* VstSampler::getSampleStore() const
{
    return samplePool;
}

VoiceGroupNodePool* VstSampler::getVoiceGroupNodePool() const
{
    return voiceGroupNodes;
}

void VstSampler::renamePatch(VstSamplerPatch* patch, const char* name)
{
    if (!patch)
        return;
    patch->setName(name);
    // Only the slots themselves count: renaming a patch deeper in the tree does not raise the
    // flag.
    for (VstSamplerPatch* program : programs)
        if (program == patch)
            nameChanged = 1;
}

IVsEditor* VstSampler::getEditorInterface()
{
    return nullptr;
}

void VstSampler::setProgramName(const char* text)
{
    copyText(programName, text, sizeof programName);
    nameChanged = 1;
}

void VstSampler::getProgramName(char* text)
{
    // The whole 64-byte buffer is copied whatever the length of the name, so text needs room for
    // all of it.
    if (text)
        std::memcpy(text, programName, sizeof programName);
}

bool VstSampler::getVendorText(char* text)
{
    if (!text)
        return false;
    std::strcpy(text, kVendorText);
    return true;
}

bool VstSampler::getProductText(char* text)
{
    if (!text)
        return false;
    std::strcpy(text, kProductText);
    return true;
}

int32_t VstSampler::supportsCapability(const char* text)
{
    if (!text)
        return -1;
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0)
        return 1;
    // The first slot stands for all of them: while it is null, no programs are taken to exist.
    if (std::strcmp(text, "midiProgramNames") == 0)
        return programs[0] ? 1 : -1;
    return -1;
}

void VstSampler::fillProgramRecord(int32_t index, MidiProgramName* record)
{
    record->thisProgramIndex = index;
    if (programs[0] && programs[index])
        copyText(record->name, programs[index]->getNameText(), sizeof record->name);
    else
        std::snprintf(record->name, sizeof record->name, "Prog%d", 0);
    // The cast keeps the value because both callers hold the index to 0..127. The bank bytes of -1
    // tell the host that no bank select goes with the program.
    record->midiProgram = int8_t(index);
    record->midiBankMsb = -1;
    record->midiBankLsb = -1;
    record->reserved = 0;
    record->parentCategoryIndex = -1;
    record->flags = 0;
}

int32_t VstSampler::getMidiProgramName(int32_t channel, MidiProgramName* record)
{
    // The record is input as well as output: the host puts the wanted program index in it before
    // the call.
    if (channel != 0 || !record || record->thisProgramIndex < 0 || record->thisProgramIndex >= kProgramCount)
        return 0;
    fillProgramRecord(record->thisProgramIndex, record);
    return kProgramCount;
}

int32_t VstSampler::getCurrentMidiProgram(int32_t channel, MidiProgramName* record)
{
    if (channel != 0 || !record || !programs[0] || currentProgram < 0 || currentProgram >= kProgramCount)
        return 0;
    fillProgramRecord(currentProgram, record);
    return currentProgram;
}

int32_t VstSampler::getMidiProgramCategory(int32_t, void*)
{
    return 0;
}

bool VstSampler::midiProgramsChanged(int32_t channel)
{
    if (channel != 0)
        return false;
    // A new index is reported before the names are compared, and the cached name is left alone.
    // After a switch to a program with another name, the next call therefore reports the name too,
    // and the one after that answers false.
    if (currentProgram != lastReportedProgram)
    {
        lastReportedProgram = currentProgram;
        return true;
    }
    const VstSamplerPatch* program = getProgramPatch(currentProgram);
    const char* name = program ? program->getNameText() : "";
    // The first name asked about is news whatever it is (an empty name too).
    if (programNameReported && std::strncmp(name, cachedProgramName, sizeof cachedProgramName - 1) == 0)
        return false;
    // The copy keeps at most 63 characters, the same length the comparison looks at, so a longer
    // name does not count as changed on every call.
    copyText(cachedProgramName, name, sizeof cachedProgramName);
    programNameReported = true;
    return true;
}

bool VstSampler::getMidiKeyName(int32_t channel, MidiKeyName* record)
{
    if (channel != 0 || !record || record->thisProgramIndex < 0 || record->thisProgramIndex >= kProgramCount ||
        record->thisKeyNumber < 0 || record->thisKeyNumber > 127)
        return false;
    VstSamplerPatch* program = programs[record->thisProgramIndex];
    if (!program)
        return false;
    PatchSampleIterator zones(program);
    while (VstSample* zone = zones.next())
    {
        // Both ends of the range belong to the zone. Where zones overlap, the first one the
        // iterator yields names the key.
        if (record->thisKeyNumber >= zone->lowKey && record->thisKeyNumber <= zone->highKey)
        {
            copyText(record->keyName, zone->name(), sizeof record->keyName);
            return true;
        }
    }
    return false;
}

bool VstSampler::usesStoredOutputConfig()
{
    // The lookup is virtual and null in this class, so the stored configuration is used unless a
    // product class supplies an editor.
    const IVsEditor* editorInterface = getEditorInterface();
    return !(editorInterface && editorInterface->getEditorState() == kEditorStateIgnoresSettings);
}

bool VstSampler::isOwnPluginID(uint32_t id)
{
    return id == kPluginId;
}

bool VstSampler::isAcceptedOwnerID(uint32_t id)
{
    return id == kSamplerFamilyId || id == kDrumMachineId;
}

bool VstSampler::open()
{
    // Does nothing when configureOutputs has already named the group; it matters when open is
    // called by itself.
    setProductName();
    // A second initialisation keeps the engine and its programs.
    if (!rootPatch)
        createEngine();
    // Runs for a new engine and for a kept one, so both leave here with their voices stopped.
    suspend();
    return true;
}

bool VstSampler::configureOutputs()
{
    setProductName();
    setNumInputs(0);
    const bool stored = usesStoredOutputConfig();
    if (stored)
        readStoredOutputCounts();
    const int32_t total = getOutputCount(kAllChannels);
    // Only the number declared to the host is cut: 10 stereo buses make 20 channels, of which 16
    // are declared, while the bus counts stay as they are.
    if (stored && total > int32_t(kMaxOutputChannels) && hostLimitsOutputs())
        setNumOutputs(int32_t(kMaxOutputChannels));
    else
        setNumOutputs(total);
    // The kinds follow every bus, also when the host sees only 16 channels.
    rebuildChannelKinds();
    return true;
}

bool VstSampler::setProductName()
{
    // The name is fixed once, so later calls keep using the same settings group.
    if (!settingsGroupName.empty())
        return false;
    std::string name;
    if (const char* directory = getDirectory(); directory && *directory)
    {
        // ".../<Name>.<ext>/Contents/": the folder above Contents, without
        // its extension.
        std::string path(directory);
        // Trailing slashes must go first, or the search for the last slash would find the end of
        // the text. "/A/Foo.vst/Contents/" becomes "/A/Foo.vst/Contents", then "/A/Foo.vst", and
        // ends as "Foo".
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        const size_t contents = path.rfind('/');
        if (contents != std::string::npos)
        {
            path.erase(contents);
            const size_t slash = path.rfind('/');
            name = slash == std::string::npos ? path : path.substr(slash + 1);
            const size_t dot = name.rfind('.');
            // A dot in first place is part of the name; cutting there would leave nothing.
            if (dot != std::string::npos && dot > 0)
                name.erase(dot);
        }
    }
    settingsGroupName = name.empty() ? kProductName : name;
    return true;
}

int32_t VstSampler::getOutputCount(int32_t kind) const
{
    switch (kind)
    {
        case kMonoBuses:
            return monoOutputs;
        case kStereoBuses:
            return stereoOutputs;
        case kSurroundBuses:
            return surroundOutputs;
        case kAllChannels:
            // Two mono buses, two stereo buses and one 5.1 bus make 2 + 4 + 6 = 12 channels.
            return monoOutputs + 2 * stereoOutputs + 6 * surroundOutputs;
        default:
            return 0;
    }
}

VstSamplerPatch* VstSampler::getProgramPatch(int32_t index) const
{
    // An index out of range and an empty slot both answer null, so callers need one test.
    return index >= 0 && index < kProgramCount ? programs[index] : nullptr;
}

void VstSampler::rebuildChannelKinds()
{
    const int32_t total = getOutputCount(kAllChannels);
    // The new array starts out zeroed, and the loops below set just the channels of kind 1. With 2
    // stereo, 1 mono and 1 surround bus there are 11 channels: the mono one is 4, the surround bus
    // starts at 5, and 4, 7 and 8 get kind 1. A total of 0 leaves the pointer null.
    channelKinds.reset(total > 0 ? new uint8_t[size_t(total)]() : nullptr);
    channelKindCount = total;
    int32_t channel = 2 * stereoOutputs;  // stereo pairs: 0
    for (int32_t bus = 0; bus < monoOutputs; ++bus)
        channelKinds[size_t(channel++)] = 1;
    for (int32_t bus = 0; bus < surroundOutputs; ++bus, channel += 6)
    {
        // Centre and LFE take both sides of a voice.
        channelKinds[size_t(channel + 2)] = 1;
        channelKinds[size_t(channel + 3)] = 1;
    }
}

void VstSampler::readStoredOutputCounts()
{
    DefaultsGroupRef group(getSettingsGroupName());
    // Work is done on copies, so the three members change together or not at all.
    int32_t counts[3] = {monoOutputs, stereoOutputs, surroundOutputs};
    const char* keys[3] = {kMonoKey, kStereoKey, kSurroundKey};
    const int32_t limits[3] = {kMaxMonoOutputs, kMaxStereoOutputs, kMaxSurroundOutputs};
    for (int32_t i = 0; i < 3; ++i)
    {
        int32_t stored = 0;
        // A stored count is limited for use but not written back: 100 stereo buses count as 64
        // while the setting keeps 100. A missing key is filled with the current count.
        if (group.getInt(keys[i], stored))
            counts[i] = clampCount(stored, limits[i]);
        else
            group.setInt(keys[i], counts[i]);
    }
    // No output at all would leave the instrument silent: keep the current.
    if (counts[0] + 2 * counts[1] + 6 * counts[2] == 0)
        return;
    monoOutputs = counts[0];
    stereoOutputs = counts[1];
    surroundOutputs = counts[2];
}

bool VstSampler::hostLimitsOutputs()
{
    char product[256] = {};
    char vendor[256] = {};
    // The buffers start out zeroed, so a host that writes nothing leaves empty texts that match
    // none of the names.
    getHostProductString(product);
    getHostVendorString(vendor);
    for (const char* logic : {kLogicProBundleIdentifier, kLogicExpressBundleIdentifier, "Logic"})
    {
        if (std::strcmp(product, logic) == 0)
            return true;
    }
    return std::strcmp(vendor, "Divizu") == 0 || std::strcmp(vendor, "FXpansion") == 0;
}

// --- IVoiceHost.

int32_t VstSampler::getOutputBusCount() const
{
    return std::max(getOutputCount(kAllChannels), int32_t(1));
}

bool VstSampler::isMonoOutput(int32_t bus) const
{
    // Before configureOutputs has run there is no array, and every bus counts as not mono.
    return channelKinds != nullptr && bus >= 0 && bus < channelKindCount && channelKinds[size_t(bus)] == 1;
}

double VstSampler::getProgramVolume(VstSamplerPatch* program) const
{
    // Without a program the factor is 1, which leaves the level unchanged.
    return program != nullptr ? double(program->volume) : 1.0;
}

int32_t VstSampler::getEffectOutputBus(VstSamplerPatch* program, int32_t effect, bool rawPlay, int32_t channel) const
{
    if (program == nullptr)
        return -1;
    // Asked without making racks the program does not have.
    VsEffectSlots* inserts = program->getInsertEffectSlots(false, true);
    VsEffectSlots* sends = program->getSendEffectSlots(false);
    // Both racks are needed for a decision; a program that lacks either keeps the voice on the
    // first pair.
    if (inserts == nullptr || sends == nullptr)
        return -1;
    if (effect >= 0 && effect <= 7 && !rawPlay)
    {
        // Two effect numbers share a slot: 4 and 5 both ask slot 2.
        const VsEffect* send = sends->getSlot(effect / 2);
        if (send != nullptr && send->isActive())
            return -1;
    }
    // An insert effect that plays, or sends in use, take the voice on the
    // first pair; otherwise the channel's output, or the rack's.
    if (inserts->isAnyActive() || inserts->areSendsInUse())
        return -1;
    // Output 0 is a real choice, so only a negative value falls back to the rack's assignment.
    const int32_t output = getChannelOutput(channel);
    return output >= 0 ? output : inserts->getOutputAssignment(0);
}

void VstSampler::setEffectRackRate(double rate)
{
    updateEffectRates(rate);
}

/*
 * Keeps a process-wide set of presets, effect types, controller assignments and file paths alive
 * for as long as an instance is open, and turns host questions about parameters, ids and outputs
 * into answers. The constructor counts the instance and picks its plug-in id; onInitialize then
 * fills the shared state if the count is one, tells the editor and loads the default bank. The
 * destructor that brings the count to zero writes changed presets and assignments, then empties
 * the table and drops the paths, so a later instance can start over. Typed parameter texts become
 * values from 0 to 1 before they reach the sampler.
 */
#include "product/instrument/vexora.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "effects/base/vseffectpreset.h"
#include "effects/base/vseffectregistry.h"
#include "effects/fx/fxfactory.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/controllers/vsmidicontrollerpreset.h"
#include "engine/modulation/multipointenvelope.h"
#include "engine/modulation/stepenvelope.h"
#include "engine/presets/presetattributes.h"
#include "engine/programs/vsparamcurve.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vsmidicontrollerreceiver.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/application/uapplication.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/paths/vstpathfolders.h"
#include "plugin/shell/vstpluginapplication.h"
#include "plugin/streams/vstpath.h"
#include "product/instrument/vexorasamplerid.h"
#include "product/presets/presetfiles.h"
#include "product/presets/presettable.h"
#include "product/presets/vsmegatriggpreset.h"
#include "product/presets/vsmodulationpreset.h"

// Counted from constructor to destructor, so it already includes the instance whose onInitialize
// tests it for 1.
int32_t Vexora::instanceCount = 0;
std::string Vexora::currentContentArchive;
// Stays null when the preset folder cannot be created; saveSharedState then writes no presets.
VstPath* Vexora::userPresetPath = nullptr;
VstPath* Vexora::controllerMapPath = nullptr;

namespace
{

constexpr const char* kProduct = "Orvelune";
constexpr const char* kProductTitle = "Orvelune 2";
// The host's version from which 5.1 groups are labelled by channel range.
constexpr int32_t kRangeLabelVersion = 2300;

// The table hands its creators a text, which this one ignores.
template<class T>
CPresetObject* createPreset(const char*)
{
    return new T;
}

CPresetObject* createEffectPreset(const char*)
{
    return VsEffectPreset::create();
}

CPresetObject* createControllerPreset(const char*)
{
    return VsMidiControllerPreset::create();
}

// Null when the running application is of another class, so callers test the result.
VSTPluginApplication* pluginApplication()
{
    return cmCast<VSTPluginApplication>(UApplication::get());
}

// The leading number of a typed text in the "C" locale; false when there is
// none or it is not finite.
bool readNumber(const char* text, double* value)
{
    return parsePresetReal(text, value) && std::isfinite(*value);
}

// An infinite result, as from a huge dB figure, still ends at 0 or 1. A NaN would fail both
// comparisons and pass through; readNumber keeps it out by refusing input that is not finite.
float clampUnit(double value)
{
    return float(value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value));
}

// The static is set to null before the reference is dropped at the end of the scope, so it never
// points at a path already given up.
void releasePath(VstPath*& path)
{
    CmRef<VstPath> dropped = CmRef<VstPath>::adopt(std::exchange(path, nullptr));
}

// True for 128 to 3919: 128 + 16 * 237 = 3920 is the first index past the end.
bool isChannelParameter(int32_t index)
{
    return index >= zoneparam::kHostIndexOffset && index < Vexora::kEndOfParameters;
}

}  // namespace

void setDefaultControllerMap()
{
    if (VsMidiControllerMap* map = VstSampler::getControllerMap())
        map->applyDefaults();
}

Vexora::Vexora(ComponentInstance instance, int32_t numPrograms, int32_t numParams)
    : VstSampler(instance, numPrograms, numParams)
{
    ++instanceCount;
    if (VSTPluginApplication* application = pluginApplication())
        application->addPlugIn(this);
    // Only a new instance picks up the current archive here; one already open keeps its id until
    // followContentArchive is called on it.
    followContentArchive();
    setChunkStateMode(true);
    VexoraSamplerID::registerProgramFileCheck();
}

Vexora::~Vexora()
{
    // Saved here in the destructor's body, while the sampler base is still whole: saveSharedState
    // builds a controller receiver on this instance.
    if (--instanceCount == 0)
        saveSharedState();
    if (VSTPluginApplication* application = pluginApplication())
        application->removePlugIn(this);
}

void Vexora::setCurrentContentArchive(const char* token)
{
    currentContentArchive = token ? token : "";
}

void Vexora::followContentArchive()
{
    uint32_t id = kPluginId;
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    ArchiveInfo* info = fileSystem && !currentContentArchive.empty()
                            ? fileSystem->getArchiveInfo(currentContentArchive.c_str())
                            : nullptr;
    FString text;
    // The length test guards the four byte reads below.
    if (info && info->getValue(text, "VstUniqueID").length() >= 4)
    {
        // Read as unsigned bytes, so that a character above 127 does not spread its sign into the
        // higher bytes. "ABCD" gives 0x41424344.
        const auto* code = reinterpret_cast<const uint8_t*>(text.text());
        id = uint32_t(code[0]) << 24 | uint32_t(code[1]) << 16 | uint32_t(code[2]) << 8 | uint32_t(code[3]);
    }
    setUniqueId(int32_t(id));
}

void Vexora::onInitialize()
{
    // Asked before the sampler's initialisation runs; the one answer then governs the shared
    // set-up, the editor's notice and the default bank.
    const bool first = isFirstOpen();
    VstSampler::onInitialize();
    if (first && instanceCount == 1)
        setUpSharedState();
    // The editor is told at every initialisation, with the flag saying which kind, and before the
    // default bank loads.
    if (IVsEditor* editorInterface = getEditorInterface())
        editorInterface->instrumentStarted(first);
    if (first)
        loadDefaultBank();
}

// Virtual and reached from onInitialize rather than the constructor, so a derived class's
// replacement is the one that runs.
void Vexora::registerPresetCategories()
{
    addPresetCategories(PresetTable::instance());
}

void Vexora::addPresetCategories(PresetTable& table)
{
    table.setRootName("Vexora_Presets");
    table.setCategory(0, "Envelopes", &createPreset<MultiPointEnvelope>);
    table.setCategory(1, "Modulation", &VsModulationPreset::create);
    table.setCategory(2, "StepEnvelopes", &createPreset<StepEnvelope>);
    table.setCategory(3, "Megatrigg", &VsMegatriggPreset::create);
    // The row goes by its constant because setUpSharedState hands the same number to the effect
    // registry.
    table.setCategory(kEffectsCategory, "Effects", &createEffectPreset);
    table.setCategory(5, "MidiController", &createControllerPreset);
    table.setCategory(6, "QuickControls", &createPreset<VsUserParamSet>);
    table.setCategory(7, "QuickControlCurves", &createPreset<VsParamCurve>);
}

void Vexora::setUpSharedState()
{
    PresetTable& table = PresetTable::instance();
    registerPresetCategories();

    if (CmRef<VstPath> resources = CmRef<VstPath>::adopt(forPluginResources(this)))
    {
        resources->append(kPresetFile);
        readFactoryPresetFile(table, *resources);
    }

    if (CmRef<VstPath> folder = CmRef<VstPath>::adopt(forApplicationSupport(this, kSupportFolder)))
    {
        if (folder->appendAndCreateFolder(kPresetFolder))
        {
            // The folder is imported before the file name is appended to a copy of its path;
            // folder itself keeps naming the directory.
            importPresetFolder(table, *folder, kPresetFile);
            releasePath(userPresetPath);
            userPresetPath = new VstPath(*folder);  // null when memory ran out
            if (userPresetPath)
                userPresetPath->append(kPresetFile);
        }
    }

    registerFXEffectTypes();
    VsEffectRegistry::instance().setPresetPool(&table, kEffectsCategory);

    // Asked for afresh, since the path above was extended by the preset folder and controllers.ini
    // lies beside that folder, not in it.
    CmRef<VstPath> folder = CmRef<VstPath>::adopt(forApplicationSupport(this, kSupportFolder));
    VsMidiControllerMap* map = getControllerMap();
    if (!folder || !map)
        return;
    releasePath(controllerMapPath);
    controllerMapPath = new VstPath(*folder);
    if (!controllerMapPath)
        return;
    controllerMapPath->append(kControllerFile);
    // The file lists the assigned controllers only: what it leaves out is
    // unassigned, also where the built-in defaults would assign it.
    map->clearTargets();
    VsMidiControllerReceiver receiver(this);
    // When the file cannot be read, the defaults are written out at once. Setting them leaves the
    // modified flag alone, so the save at the last close would not do it.
    if (!map->load(*controllerMapPath, &receiver))
    {
        setDefaultControllerMap();
        map->save(*controllerMapPath, &receiver);
    }
}

void Vexora::saveSharedState()
{
    PresetTable& table = PresetTable::instance();
    if (table.isModified() && userPresetPath)
    {
        // A failed write keeps the flag: the old file stayed as it was.
        if (writePresetFile(table, *userPresetPath))
            table.setModified(false);
        else
            std::fprintf(stderr, "Orvelune: the presets could not be saved to %s\n", userPresetPath->getString());
    }
    // Cleared only after the write above, which needs the table's contents.
    table.clear();

    VsMidiControllerMap* map = getControllerMap();
    if (map && map->isModified() && controllerMapPath)
    {
        VsMidiControllerReceiver receiver(this);
        map->save(*controllerMapPath, &receiver);
    }
    // Both paths go last, after the saves that read them; set to null, they can be filled again by
    // the next set-up.
    releasePath(userPresetPath);
    releasePath(controllerMapPath);
    if (FDefaultPool* defaults = FDefaultPool::get())
        defaults->save(true);
}

void Vexora::getParameterName(int32_t index, char* text)
{
    if (!text || index < 0 || index >= kEndOfParameters)
        return;
    // The buffer must hold at least nine bytes for this text and its terminator.
    if (index >= 3 && index < zoneparam::kHostIndexOffset)
    {
        std::strcpy(text, "not Used");
        return;
    }
    VstSampler::getParameterName(index, text);
}

void Vexora::getParameterLabel(int32_t index, char* text)
{
    if (!text || index < 0 || index >= kEndOfParameters)
        return;
    VstSampler::getParameterLabel(index, text);
}

bool Vexora::textToParameter(int32_t index, const char* text)
{
    if (index >= 0 && index <= 2)
    {
        if (!text)
            return true;
        double x = 0;
        if (!readNumber(text, &x))
            return false;
        double value = 0;
        switch (index)
        {
            case 0:  // dB, unity gain at half scale
                // 0 dB gives 0.5, about +6.02 dB gives 1, and anything louder is clamped to 1.
                value = std::pow(10.0, 0.05 * x) * 0.5;
                break;
            case 1:
                if (referencePitch > 0.0f)
                {
                    // Hz: one semitone either side of the centre spans 0..1.
                    if (x <= 0.0)
                        return false;
                    // The reference pitch itself gives 0.5, and a semitone above it (12 * log2 =
                    // 1) gives 1. The test above keeps zero and negative frequencies from the
                    // logarithm.
                    value = (12.0 * std::log(x / double(referencePitch)) / std::log(2.0) + 1.0) * 0.5;
                }
                else
                {
                    // 0 cents gives 0.5, 50 gives 0.625, and -200 and 200 are the ends.
                    value = (200.0 + x) / 400.0;  // cents
                }
                break;
            default:  // percent
                value = x / 100.0;
                break;
        }
        setParameter(index, clampUnit(value));
        return true;
    }
    if (!isChannelParameter(index) || !defaultZone)
        return false;
    // The remainder drops the channel block: index 370 is 242 past the offset, and 242 % 237 gives
    // parameter 5, the same as index 133.
    const uint32_t id = uint32_t((index - zoneparam::kHostIndexOffset) % zoneparam::kHostParameterCount);
    float value = 0;
    if (!defaultZone->parameterFromText(id, text, &value))
        return false;
    // A null text that the zone accepts changes nothing and still answers true.
    if (text)
        setEditSampleParameter(int32_t(id), value, false);
    return true;
}

bool Vexora::getProductName(char* text)
{
    if (!text)
        return false;
    std::strcpy(text, kProductTitle);
    return true;
}

int32_t Vexora::supportsCapability(const char* text)
{
    if (!text)
        return -1;
    for (const char* capability : {"receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames"})
        if (std::strcmp(text, capability) == 0)
            return 1;
    return -1;
}

bool Vexora::isOwnPluginID(uint32_t id)
{
    return VexoraSamplerID::isAcceptedID(id);
}

bool Vexora::isAcceptedOwnerID(uint32_t id)
{
    return VexoraSamplerID::isAcceptedOwner(id);
}

// With 2 stereo pairs, 2 mono outputs and one 5.1 group, indices 0..3 are the pairs, 4 and 5 the
// mono outputs and 6..11 the group.
bool Vexora::getOutputProperties(int32_t index, VstPinProperties* properties)
{
    const int32_t mono = getOutputCount(kMonoBuses);
    const int32_t stereo = getOutputCount(kStereoBuses);
    const int32_t surround = getOutputCount(kSurroundBuses);
    if (!properties || index < 0 || index >= mono + 2 * stereo + 6 * surround)
        return false;
    VstPinProperties& pin = *properties;
    pin.flags = VstPinProperties::kIsActive;
    if (index / 2 < stereo)
    {
        std::snprintf(pin.label, sizeof pin.label, "%s Stereo %1d", kProduct, index / 2 + 1);
        // The short label keeps what fits its 8 bytes.
        char shortText[32];
        std::snprintf(shortText, sizeof shortText, "%s S%1d", kProduct, index / 2 + 1);
        const size_t length = strnlen(shortText, sizeof pin.shortLabel - 1);
        std::memcpy(pin.shortLabel, shortText, length);
        pin.shortLabel[length] = 0;
        pin.flags |= VstPinProperties::kIsStereo;
        pin.arrangementType = 1;
        return true;
    }
    if (index < mono + 2 * stereo)
    {
        // Numbered by position among all outputs, not among the mono ones: after two pairs the
        // first mono output is 5.
        std::snprintf(pin.label, sizeof pin.label, "%s %1d", kProduct, index + 1);
        pin.arrangementType = 0;
        return true;
    }
    static const char* const kChannelNames[6] = {"LR Front", "LR Front", "Center", "LFE", "LR Rear", "LR Rear"};
    // The channel's place within its group of six, 0 to 5.
    const int32_t k = (index - mono - 2 * stereo) % 6;
    // index - k is the group's first output, so index - k + 6 is its last, counted from one: index
    // 6 with k 0 reads 7-12.
    if (getMasterVersion() >= kRangeLabelVersion)
        std::snprintf(pin.label, sizeof pin.label, "%s %1d-%1d", kProduct, index + 1, index - k + 6);
    else
        std::snprintf(pin.label, sizeof pin.label, "%s %s", kProduct, kChannelNames[k]);
    // Front and rear channels form pairs; the centre and LFE channels stand alone.
    if (k == 0 || k == 1 || k == 4 || k == 5)
        pin.flags |= VstPinProperties::kIsStereo;
    pin.flags |= VstPinProperties::kUseSpeaker;
    pin.arrangementType = 15;
    return true;
}

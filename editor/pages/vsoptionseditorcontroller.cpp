/*
 * Drives an options page whose values stand for settings of the sampler, its voices, the sample
 * pool, the GUI toolkit and the stored defaults. createValues builds the values first, partly from
 * the defaults; connectEngine then pushes some into the engine, and refreshValues reads engine
 * state back. Later changes pass through update to handleValueChange, which applies them at once,
 * except for preload time, stream count and buffer size: these wait for deadlines that
 * applyDueSettings checks on "Idle" messages. The controller list is held by a plain pointer,
 * cleared when the view reports its destruction.
 */
#include "editor/pages/vsoptionseditorcontroller.h"

#include <string>

#include "gui/commands/gcommandmanager.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/dialogs/usertuningexport.h"
#include "editor/dialogs/vsttuningdialog.h"
#include "editor/values/vskeyvalue.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/controllers/vsmidicontrollerpreset.h"
#include "engine/sampler/vsmidicontrollerreceiver.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/streaming/afsbufferpool.h"
#include "gui/controls/knobs/uknob.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/uwaitcursor.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tables/umatrixview.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/values/kinds/valueboxmousemode.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "io/filesystem/fnfilesystem.h"
#include "base/filetypes/ffiletype.h"
#include "io/paths/fpath.h"
#include "platform/memory/hostmemoryinfo.h"
#include "plugin/util/textformats.h"
#include "product/midicontrollers/vsmidicontrollerdef.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"

CM_DEFINE_CLASS_RECORD(
    VsOptionsEditorController, VsEditorController, []() -> CmObject* { return new VsOptionsEditorController; }, 0)

namespace
{

// An item's index is the number handed to UKnob::setKnobMode and stored as the default, so the
// order of the items is fixed. The null entry ends the list.
constexpr const char* kOptionsKnobModes[] = {"Circular", "Relative Circular", "Linear", nullptr};
constexpr const char* kOptionsSliderModes[] = {"Jump", "Touch", "Ramp", "Relative", nullptr};
constexpr const char* kOptionsValueBoxModes[] = {"Textinput on Left-Click", "Increment/Decrement on Left/Right-Click",
                                                 "Increment/Decrement on Left-Click and Drag", nullptr};
constexpr const char* kOptionsResamplingItems[] = {"Fast", "Good", "Best", nullptr};
// Items 0 to 2 match the engine's tuning types. The separator at 3 and the command at 4 are no
// tunings, and handleValueChange sends indices above 2 to openTuningEditor.
constexpr const char* kOptionsTuningItems[] = {"Well Tempered",         "Concert", "Detune", "~-~",
                                               "Open Tuning Editor...", nullptr};
// The questions "resetAlertMsg" asks again, as (group, key).
constexpr const char* kOptionsAlertKeys[][2] = {{"import", "DontAskForSearch"},
                                                {"import", "DontAskForBankLoading"},
                                                {"browser", "DontAskForMove"},
                                                {"edit", "DontAskForDelete"},
                                                {"search", "DontAskForExtensionSwap"}};
// The interpolation mode the menu's index 3 stands for: an engine mode that
// the menu has no item of, shown as the index past "Best".
constexpr int32_t kOptionsHiddenInterpolation = 4;
constexpr int32_t kOptionsHiddenQualityIndex = 3;

std::string& optionsMemoryStatisticsPath()
{
    static std::string path;
    return path;
}

// Filled with the page size and physical size once per process; the
// statistics are read again at each read-out.
HostMemoryInfo& optionsHostMemory()
{
    static HostMemoryInfo info;
    static bool queried = false;
    if (!queried)
    {
        info.queryHostMemory();
        queried = true;
    }
    return info;
}

}  // namespace

void VsOptionsEditorController::setMemoryStatisticsPath(const char* path)
{
    optionsMemoryStatisticsPath() = path ? path : "";
}

VsOptionsEditorController::VsOptionsEditorController(VstSamplerEditor* editor) : VsEditorController(editor)
{
    if (editor)
        editor->addDependent(this);
    presetController = CmRef<CPresetController>::adopt(
        new CPresetController(PresetTable::instance(), kPresetCategory, this, kPresetCategory));
    // The values must exist before connectEngine runs, because it reads the curve and MIDI learn
    // settings out of them. Without an editor the page has its values but touches no engine.
    createValues();
    if (editor)
        connectEngine();
}

VsOptionsEditorController::~VsOptionsEditorController()
{
    // The editor and the list must stop notifying this object before its members go; a message
    // arriving later would reach a half-destroyed page.
    if (VstSamplerEditor* editor = getEditor())
        editor->removeDependent(this);
    forgetControllerList();
    presetController = nullptr;
    removeAll();
}

// ----- access ------------------------------------------------------------------------------

VstSamplesPool* VsOptionsEditorController::getPool() const
{
    VstSampler* sampler = getSampler();
    return sampler ? sampler->getSamplesPool() : nullptr;
}

uint32_t VsOptionsEditorController::now() const
{
    UController* controller = UController::get();
    return controller ? controller->getMilliseconds() : 0;
}

void VsOptionsEditorController::storeDefault(const char* group, const char* key, int32_t value) const
{
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->setInt(group, key, value);
}

int32_t VsOptionsEditorController::readDefault(const char* group, const char* key, int32_t fallback) const
{
    int32_t value = fallback;
    // The fallback is put back when the read fails, so a failed getInt cannot change the result,
    // whatever it left in value.
    if (FDefaultPool* pool = FDefaultPool::get())
        if (!pool->getInt(group, key, &value))
            value = fallback;
    return value;
}

// ----- construction -----------------------------------------------------------------------

void VsOptionsEditorController::createValues()
{
    addBoolValue(this, kKeyActivatesSample, "keyActivatesSample");
    addBoolValue(this, kKeyzonePatternFill, "keyzonePatternFill");
    setValueByTag(kKeyzonePatternFill, readDefault("keyzone", "PatternFill", 1) > 0 ? 1 : 0);
    addBoolValue(this, kMoveOnlyWithShift, "moveOnlyWithShift");
    addBoolValue(this, kReceiveMidiController, "receiveMidiController");
    addBoolValue(this, kReceiveMidiProgramChange, "receiveMidiProgramChange");
    addBoolValue(this, kNoteOffVelocityToNoteOn, "noteOffVeloToNoteOne");
    addBoolValue(this, kResetAlertMessages, "resetAlertMsg");
    addValue(new VsKeyValue(0), this, kResetKeySwitchKey, "resetKeySwitchKey");
    addBoolValue(this, kShowSampleKeyboard, "showSampleKeyboard");
    addBoolValue(this, kRouteToProgramEffects, "routeAutomaticallyToProgFX");
    setValueByTag(kRouteToProgramEffects, readDefault("General", "Route automatically to Prog-FX", 1));
    addBoolValue(this, kMidiVolumeCurve, "midiVolumeCurve");
    // The switch stands for two curve numbers: 3 is on and 1 is off, as handleValueChange stores
    // them. With nothing stored it starts on; any number other than 3 shows as off.
    setValueByTag(kMidiVolumeCurve, readDefault("General", "Midi Volume Curve", 3) == 3 ? 1 : 0);

    addValue(new UStringListValue(kOptionsKnobModes), this, kKnobMode, "knobMode");
    // The toolkit's current mode is the fallback, so without a stored choice the page shows what
    // the knobs already use.
    setValueByTag(kKnobMode, readDefault("General", "Knob Mode", UKnob::getKnobMode()));
    addValue(new UStringListValue(kOptionsSliderModes), this, kSliderMode, "sliderMode");
    setValueByTag(kSliderMode, readDefault("General", "Slider Mode", USlider::getSliderMode()));
    addValue(new UStringListValue(kOptionsValueBoxModes), this, kValueBoxMode, "valueboxMode");
    // Mode 2, the left-click and drag item, is set first so that the getValueBoxMouseMode fallback
    // below yields it when no choice is stored. The mode finally read is then set for the value
    // boxes as well.
    setValueBoxMouseMode(2);
    const int32_t valueBoxMode = readDefault("General", "ValueBox Mode", getValueBoxMouseMode());
    setValueBoxMouseMode(valueBoxMode);
    setValueByTag(kValueBoxMode, valueBoxMode);
    addBoolValue(this, kShowToolTips, "showToolTips");
    UToolTipCollection& tips = UToolTipCollection::get();
    const int32_t showTips =
        readDefault("General", "ShowToolTips", (tips.getFlags() & UToolTipCollection::kShowTags) != 0 ? 1 : 0);
    // Changes just the kShowTags bit and keeps the collection's other flags. When nothing is
    // stored, the bit's present state is the fallback, so the flags stay as they were.
    tips.setFlags(showTips ? tips.getFlags() | UToolTipCollection::kShowTags
                           : tips.getFlags() & ~UToolTipCollection::kShowTags);
    setValueByTag(kShowToolTips, showTips ? 1 : 0);

    auto* preload = new UFloatIncValue(0.1f, 60.0f);
    preload->setIncrement(0.1f);
    preload->setPrecision(2);
    addValue(preload, this, kRamPreload, "ramPreload");
    addValue(new UIntDefValue(16, 512, VstSamplesPool::kDefaultStreamCount), this, kVoiceBuffer, "voiceBuffer")
        ->setUnitStepping(true);
    // Counted in units of 1024 bytes: the default of 96 stands for a pool buffer size of 98304.
    addValue(new UIntDefValue(24, 384, 96), this, kVoiceBufferSize, "voiceBufferSize")->setUnitStepping(true);
    addValue(new UStringValue, this, kTotalMemoryUsage, "totalMemoryUsage");
    addValue(new UStringValue, this, kTotalMemoryFree, "totalMemoryFree");
    addValue(new UStringValue, this, kTotalBufferUsage, "totalBufferUsage");
    addValue(new UStringValue, this, kTotalBufferFree, "totalBufferFree");
    // The meter is only shown: its changes are not reported to the page.
    addValue(new UFloatValue(0.0f, 100.0f), nullptr, kMemoryMeter, "memoryMeter");
    addBoolValue(this, kNotEnoughBuffers, "notEnoughBuffers");
    addBoolValue(this, kPhysVirtMemory, "physVirtMemory");
    displayVirtualMemory = readDefault("General", "displayVirtualMemory", displayVirtualMemory ? 1 : 0) == 1;
    setValueByTag(kPhysVirtMemory, displayVirtualMemory ? 1 : 0);

    addValue(new UIntDefValue(10, 100, 100), this, kQuality, "quality")->setUnitStepping(true);
    addBoolValue(this, kFullQualityExport, "fullQualityExport");
    {
        CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("resamplingQuality", kOptionsResamplingItems, 0));
        auto* quality = new UMenuValue(menu.get());
        // updateRange has to come before setMax: it fits the value to the menu's items, and run
        // afterwards it could take away the extra index.
        quality->updateRange();
        // One past the items: an engine mode the menu has no item for
        // shows there, checking none.
        quality->setMax(kOptionsHiddenQualityIndex);
        addValue(quality, this, kResamplingQuality, "resamplingQuality");
    }
    addValue(new UIntDefValue(5, 200, 5), this, kSmoothVolume, "smoothVolume");
    addValue(new UIntValue(0, VstSampler::kMaxMonoOutputs), this, kOutputsMono, "outputsMono")->setUnitStepping(true);
    addValue(new UIntValue(0, VstSampler::kMaxStereoOutputs), this, kOutputsStereo, "outputsStereo")
        ->setUnitStepping(true);
    addValue(new UIntValue(0, VstSampler::kMaxSurroundOutputs), this, kOutputs51, "outputs51")->setUnitStepping(true);
    addBoolValue(this, kOutputsApply, "outputsApply");
    addBoolValue(this, kOutputsReset, "outputsReset");
    addBoolValue(this, kOutputsCancel, "outputsCancel");
    addBoolValue(this, kMixdown, "Mixdown");
    addBoolValue(this, kOpenKeyCommand, "openKeyCommand");
    addBoolValue(this, kResetMidiControllers, "resetMidiControllers");
    addBoolValue(this, kMidiLearn, "midiLearn");
    setValueByTag(kMidiLearn, readDefault("Midi", "midiLearn", 0) != 0 ? 1 : 0);
    addBoolValue(this, kUseGlobalTempo, "useGlobalTempo");
    auto* tempo = new UFloatValue(1.0f, 300.0f);
    tempo->setPrecision(1);
    tempo->setUnitStepping(true);
    addValue(tempo, this, kGlobalTempo, "globalTempo");
    {
        CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("tuningScale", kOptionsTuningItems, 0));
        auto* tuning = new UMenuValue(menu.get());
        tuning->updateRange();
        addValue(tuning, this, kTuningScale, "tuningScale");
    }
    auto* split = new VsKeyValue(60);
    split->setMin(21);
    split->setMax(72);
    addValue(split, this, kStealKeySplit, "stealModeKeySplit");
    addValue(new UIntDefValue(0, 8, 3), this, kStealKeyCount, "stealModeKeyCount");

    // The loop relies on the output tags forming one unbroken run; a new tag numbered between
    // kOutputsMono and kOutputsCancel would start disabled too.
    for (int32_t tag = kOutputsMono; tag <= kOutputsCancel; ++tag)
        enableValueByTag(tag, false);
}

void VsOptionsEditorController::connectEngine()
{
    // The curve and MIDI learn come from the stored defaults, so they go from the values to the
    // engine. refreshValues then runs the other way and takes engine settings into the values.
    if (VstSamplerVoices* voices = getVoices())
        voices->setMidiVolumeCurve(getValueByTag(kMidiVolumeCurve) ? 3 : 1);
    if (VstSampler* sampler = getSampler())
        sampler->setMidiLearn(getValueByTag(kMidiLearn) != 0);
    refreshValues();
    int32_t size = 0;
    FDefaultPool* defaults = FDefaultPool::get();
    // A stored buffer size replaces the pool's, so this must follow refreshValues, which has just
    // put the pool's size into the value. Without a stored size the pool keeps its own.
    if (defaults && defaults->getInt("Disk Streaming", "Voice Buffer Size", &size))
    {
        setValueByTag(kVoiceBufferSize, size);
        // The voices stop before the pool changes its buffer size. The size is read back from the
        // value, so the pool gets what the value accepted and not the raw stored number.
        stopAllVoices();
        if (VstSamplesPool* pool = getPool())
            pool->setBufferSize(getValueByTag(kVoiceBufferSize) * 1024);
    }
}

void VsOptionsEditorController::stopAllVoices() const
{
    if (VstSamplerVoices* voices = getVoices())
        voices->stopAllVoices();
}

// ----- refresh ------------------------------------------------------------------------------

void VsOptionsEditorController::refreshValues()
{
    // Copies the state of pool, sampler, voices and editor into the values; a part that is missing
    // leaves its values as they are. The function changes no setting directly, so it also serves
    // to put a refused or cancelled edit back.
    if (VstSamplesPool* pool = getPool())
    {
        setFloatByTag(kRamPreload, float(pool->getPreloadTime()));
        setValueByTag(kVoiceBuffer, pool->getStreamCount());
        setValueByTag(kVoiceBufferSize, pool->getBufferSize() / 1024);
        char text[kByteSizeTextSize];
        formatByteSize(text, double(pool->getStreamBufferBytes() + pool->getStartBufferBytes()));
        setStringByTag(kTotalMemoryUsage, text);
        AFileStreamer* streamer = pool->getStreamer();
        const int32_t buffers = streamer ? streamer->getBufferPool()->getAllocatedCount() : 0;
        setStringByTag(kTotalBufferUsage, (std::to_string(buffers) + " Buffers").c_str());
        setValueByTag(kNotEnoughBuffers, pool->takeBufferShortage() ? 1 : 0);
    }
    updateMemoryDisplay();

    VstSampler* sampler = getSampler();
    VstSamplerVoices* voices = getVoices();
    if (sampler)
    {
        const uint8_t bits = sampler->getOptionBits();
        setValueByTag(kKeyActivatesSample, (bits & VstSampler::kOptionKeyActivatesSample) != 0);
        setValueByTag(kMoveOnlyWithShift, (bits & VstSampler::kOptionMoveOnlyWithShift) != 0);
        setValueByTag(kReceiveMidiController, (bits & VstSampler::kOptionReceiveMidiController) != 0);
        setValueByTag(kFullQualityExport, (bits & VstSampler::kOptionFullQualityExport) != 0);
        // Percent of the internal rate, rounded by the added 0.5: a ratio of 0.29 can multiply out
        // to just under 29, which the cast alone would turn into 28.
        setValueByTag(kQuality, int32_t(100.0 * sampler->getInternalRateRatio() + 0.5));
        // Modes 0 to 2 are menu indices as they stand, and mode 4 shows as index 3. For another
        // mode, such as 3, the menu keeps its last value.
        const int32_t mode = sampler->getInterpolation();
        if (mode >= 0 && mode <= 2)
            setValueByTag(kResamplingQuality, mode);
        else if (mode == kOptionsHiddenInterpolation)
            setValueByTag(kResamplingQuality, kOptionsHiddenQualityIndex);
        setValueByTag(kUseGlobalTempo, sampler->forceInternalTempo != 0);
        setFloatByTag(kGlobalTempo, float(int32_t(sampler->internalTempo)));
        setValueByTag(kMixdown, sampler->processLevel == VstSampler::kOfflineLevel);
        setValueByTag(kOutputsMono, sampler->getOutputCount(VstSampler::kMonoBuses));
        setValueByTag(kOutputsStereo, sampler->getOutputCount(VstSampler::kStereoBuses));
        setValueByTag(kOutputs51, sampler->getOutputCount(VstSampler::kSurroundBuses));
        // A tuning type outside 0 to 2 leaves the menu alone, so the separator and the command are
        // not picked from here.
        const int32_t tuning = sampler->getTuningType();
        if (tuning >= 0 && tuning <= 2)
            setValueByTag(kTuningScale, tuning);
    }
    if (voices)
    {
        // The engine keeps the opposite sense, ignore instead of receive, so a flag of 0 shows as
        // on.
        setValueByTag(kReceiveMidiProgramChange, voices->ignoreProgramChange == 0);
        setValueByTag(kNoteOffVelocityToNoteOn, voices->noteOffVelocityToNoteOn != 0);
        setValueByTag(kResetKeySwitchKey, voices->keySwitchResetKey);
        // The page counts in thousandths of fadeTime's unit: 0.02 shows as 20, and
        // handleValueChange divides by 1000 on the way back.
        setValueByTag(kSmoothVolume, int32_t(1000.0f * voices->fadeTime));
        setValueByTag(kStealKeySplit, voices->stealSplitKey);
        setValueByTag(kStealKeyCount, voices->stealMinBassVoices);
    }
    if (VstSamplerEditor* editor = getEditor())
        setValueByTag(kShowSampleKeyboard, editor->getShowSampleRange() ? 1 : 0);
}

void VsOptionsEditorController::updateMemoryDisplay()
{
    // The time is noted before the query, so a reading that fails counts for the interval like one
    // that succeeds.
    lastMeterTime = now();
    HostMemoryInfo& info = optionsHostMemory();
    const std::string& path = optionsMemoryStatisticsPath();
    // Without a path the statistics come from the call's own default source; a path set through
    // setMemoryStatisticsPath replaces it.
    if (path.empty())
        info.queryHostMemoryStatistics();
    else
        info.queryHostMemoryStatistics(path.c_str());
    // A total of 0 means no usable reading. Leaving here keeps the last text and meter and avoids
    // the division by zero below.
    if (info.total == 0)
        return;
    const uint64_t shown = displayVirtualMemory ? info.available : info.free;
    char text[kByteSizeTextSize];
    formatByteSize(text, double(shown));
    setStringByTag(kTotalMemoryFree, text);
    const double fraction = displayVirtualMemory ? double(info.available) / double(info.total)
                                                 : double(info.total - info.free) / double(info.total);
    setNormalizedByTag(kMemoryMeter, float(fraction));
}

void VsOptionsEditorController::redrawControllerList()
{
    if (controllerList)
        controllerList->invalidate();
}

void VsOptionsEditorController::forgetControllerList()
{
    // The page drops its dependency first and then the pointer. With the pointer null, createView
    // can build a new list.
    if (controllerList)
        controllerList->removeDependent(this);
    controllerList = nullptr;
}

// ----- changes ------------------------------------------------------------------------------

void VsOptionsEditorController::update(CmObject* subject, int32_t message)
{
    // A destroyed view ends here whether or not it is the list, so a dying subject is not cast to
    // a value further down. Clearing the pointer at this moment keeps redrawControllerList and
    // applyMidiLearn from using a freed view.
    if (message == UView::kDestroyed)
    {
        if (subject && subject == static_cast<CmObject*>(controllerList))
            forgetControllerList();
        return;
    }
    if (message == IVsEditor::kCurrentProgramChanged)
    {
        refreshValues();
        return;
    }
    if (auto* value = cmCast<UValue>(subject))
        handleValueChange(value);
}

void VsOptionsEditorController::applyEngineFlag(int32_t tag, bool on)
{
    VstSampler* sampler = getSampler();
    if (!sampler)
        return;
    uint8_t bit = 0;
    switch (tag)
    {
        case kKeyActivatesSample:
            bit = VstSampler::kOptionKeyActivatesSample;
            break;
        case kMoveOnlyWithShift:
            bit = VstSampler::kOptionMoveOnlyWithShift;
            break;
        case kReceiveMidiController:
            bit = VstSampler::kOptionReceiveMidiController;
            break;
        default:
            // Full-quality export has no case of its own: a tag not listed above lands here.
            // handleValueChange passes just four tags, so a further flag needs its own case.
            bit = VstSampler::kOptionFullQualityExport;
            break;
    }
    // The flags share one byte, so the current bits are read first and just the chosen one
    // changes. Clearing bit 4 in 7, for example, leaves 3.
    const uint8_t bits = sampler->getOptionBits();
    sampler->setOptionBits(uint8_t(on ? bits | bit : bits & ~bit));
}

void VsOptionsEditorController::handleValueChange(UValue* value)
{
    const int32_t tag = value->getTag();
    // Values that are not in this page's own list are ignored, since a foreign value could carry a
    // tag that matches one of the cases.
    if (indexOf(value) < 0)
        return;
    const int32_t v = value->getValue();
    VstSampler* sampler = getSampler();
    VstSamplerVoices* voices = getVoices();
    switch (tag)
    {
        case kKeyActivatesSample:
        case kMoveOnlyWithShift:
        case kReceiveMidiController:
        case kFullQualityExport:
            applyEngineFlag(tag, v != 0);
            break;
        case kKeyzonePatternFill:
            // The editor stores the choice and hands it to a key-zone map
            // that is showing, which would otherwise keep its own.
            if (VstSamplerEditor* editor = getEditor())
                editor->setPatternFill(v > 0);
            break;
        case kReceiveMidiProgramChange:
            // The page says receive while the engine and the stored default say ignore, so both
            // get the inverted value: on writes 0.
            if (voices)
                voices->ignoreProgramChange = v ? 0 : 1;
            storeDefault("General", "Ignore Midi Program Change", v ? 0 : 1);
            break;
        case kNoteOffVelocityToNoteOn:
            if (voices)
                voices->setNoteOffVelocityToNoteOn(v != 0);
            break;
        case kResetAlertMessages:
            // Each listed key gets 0 whatever the button's value is; writing 0 again on its
            // release changes nothing more.
            for (const auto& key : kOptionsAlertKeys)
                storeDefault(key[0], key[1], 0);
            break;
        case kResetKeySwitchKey:
            if (voices)
                voices->keySwitchResetKey = v;
            break;
        case kShowSampleKeyboard:
            if (VstSamplerEditor* editor = getEditor())
                editor->setShowSampleRange(v > 0);
            break;
        case kRouteToProgramEffects:
            storeDefault("General", "Route automatically to Prog-FX", v);
            break;
        case kMidiVolumeCurve:
            storeDefault("General", "Midi Volume Curve", v ? 3 : 1);
            if (voices)
                voices->setMidiVolumeCurve(v ? 3 : 1);
            break;
        case kKnobMode:
            UKnob::setKnobMode(int16_t(v));
            storeDefault("General", "Knob Mode", v);
            break;
        case kSliderMode:
            USlider::setSliderMode(int16_t(v));
            storeDefault("General", "Slider Mode", v);
            break;
        case kValueBoxMode:
            setValueBoxMouseMode(v);
            storeDefault("General", "ValueBox Mode", v);
            break;
        case kShowToolTips:
        {
            storeDefault("General", "ShowToolTips", v);
            UToolTipCollection& tips = UToolTipCollection::get();
            tips.setFlags(v ? tips.getFlags() | UToolTipCollection::kShowTags
                            : tips.getFlags() & ~UToolTipCollection::kShowTags);
            break;
        }
        case kRamPreload:
            // Each change moves the deadline forward, so dragging the control applies the preload
            // time once, after it has rested for kApplyDelayMilliseconds. applyDueSettings does
            // the work on a later idle message.
            preloadDeadline = now() + kApplyDelayMilliseconds;
            preloadPending = true;
            break;
        case kVoiceBuffer:
            // Waits like the preload time, because applying it stops all voices.
            streamCountDeadline = now() + kApplyDelayMilliseconds;
            streamCountPending = true;
            break;
        case kVoiceBufferSize:
            roundBufferSize(value);
            bufferSizeDeadline = now() + kApplyDelayMilliseconds;
            bufferSizePending = true;
            break;
        case kPhysVirtMemory:
            displayVirtualMemory = v == 1;
            storeDefault("General", "displayVirtualMemory", v);
            updateMemoryDisplay();
            break;
        case kQuality:
            if (sampler)
                sampler->setInternalRateRatio(v * 0.01);
            break;
        case kResamplingQuality:
            // Undoes the mapping of refreshValues: 0 to 2 pass through and index 3 becomes mode 4,
            // so the hidden mode survives when its index comes back unchanged.
            if (sampler && v >= 0 && v <= kOptionsHiddenQualityIndex)
                sampler->setInterpolation(v == kOptionsHiddenQualityIndex ? kOptionsHiddenInterpolation : v);
            break;
        case kSmoothVolume:
            if (voices)
                voices->fadeTime = float(v) / 1000.0f;
            break;
        case kOutputsApply:
            // The output buttons act on a value of 1 or more, so going back to 0 does nothing.
            // Apply is where the three edited counts reach the editor; a changed count has no case
            // of its own in this switch.
            if (v >= 1)
                configureOutputs(getValueByTag(kOutputsMono), getValueByTag(kOutputsStereo), getValueByTag(kOutputs51));
            break;
        case kOutputsReset:
            if (v >= 1)
                configureOutputs(0, 2, 0);
            break;
        case kOutputsCancel:
            // Cancel reads the engine again, which puts its output counts over the edited ones.
            if (v >= 1)
                refreshValues();
            break;
        case kMixdown:
            if (sampler)
                sampler->processLevel = v > 0 ? VstSampler::kOfflineLevel : 0;
            break;
        case kOpenKeyCommand:
            if (v >= 1)
                GCommandManager::openKeyCommandEditor(GCommandManager::instance(), 0);
            break;
        case kResetMidiControllers:
            if (v != 0)
            {
                resetMidiControllerMap();
                redrawControllerList();
            }
            break;
        case kMidiLearn:
            storeDefault("Midi", "midiLearn", v);
            if (sampler)
                sampler->setMidiLearn(v != 0);
            break;
        case kUseGlobalTempo:
            if (sampler)
                sampler->forceInternalTempo = v > 0 ? 1 : 0;
            break;
        case kGlobalTempo:
            if (sampler)
                sampler->internalTempo = value->getFloatValue();
            break;
        case kTuningScale:
            // Indices 0 to 2 choose a tuning directly. Anything above opens the dialog, so the
            // separator at 3 takes the same path as the command at 4.
            if (v >= 0 && v <= 2)
            {
                if (sampler)
                    sampler->setTuningTable(v, nullptr);
            }
            else if (v > 2)
                openTuningEditor();
            break;
        case kStealKeySplit:
            if (voices)
                voices->stealSplitKey = uint8_t(v);
            break;
        case kStealKeyCount:
            if (voices)
                voices->stealMinBassVoices = uint8_t(v);
            break;
        default:
            break;
    }
}

void VsOptionsEditorController::roundBufferSize(UValue* value)
{
    // With a step of 8 and a pool size of 96, for example, 97 becomes 104 and 95 becomes 88. A
    // multiple of the step maps to itself, so running again on the result changes nothing. Without
    // a pool the current size counts as 0 and sizes round up.
    const int32_t v = value->getValue();
    VstSamplesPool* pool = getPool();
    const int32_t current = pool ? pool->getBufferSize() / 1024 : 0;
    int32_t rounded = v / kBufferSizeStep * kBufferSizeStep;
    // Growing rounds up, shrinking down, so a step always moves the size.
    if (v >= current && v % kBufferSizeStep != 0)
        rounded = (v + kBufferSizeStep - 1) / kBufferSizeStep * kBufferSizeStep;
    value->setValue(rounded);
}

void VsOptionsEditorController::configureOutputs(int32_t mono, int32_t stereo, int32_t surround)
{
    // When there is no editor or it refuses the layout, the values are read back from the engine,
    // so the page does not go on showing counts that were not applied.
    VstSamplerEditor* editor = getEditor();
    if (!editor || !editor->configureOutputs(mono, stereo, surround))
        refreshValues();
}

void VsOptionsEditorController::resetMidiControllerMap()
{
    // The map comes from a static call and needs no connected sampler. reset runs before
    // applyDefaults, so the defaults are laid onto a map already reset, and the modified mark
    // follows both.
    if (VsMidiControllerMap* map = VstSampler::getControllerMap())
    {
        map->reset();
        map->applyDefaults();
        map->setModified(true);
    }
}

// ----- idle ---------------------------------------------------------------------------------

int32_t VsOptionsEditorController::handleMessage(FMessage* message)
{
    // Idle messages are the clock of this page: delayed settings, learned controllers and the
    // memory meter are served from them. The result is 0 for every message.
    if (message && message->isName("Idle"))
        applyDueSettings(now());
    return 0;
}

void VsOptionsEditorController::applyDueSettings(uint32_t time)
{
    // Signed differences keep the comparison right across the clock's wrap.
    auto due = [time](bool pending, uint32_t deadline) { return pending && int32_t(time - deadline) >= 0; };
    // For example, a deadline of 5 set across the wrap and a time of 0xFFFFFFFF differ by -6, so
    // the setting waits; a plain unsigned comparison would call it due.
    if (due(preloadPending, preloadDeadline))
    {
        UWaitCursor wait;
        if (VstSamplesPool* pool = getPool())
            pool->setPreloadTime(getFloatByTag(kRamPreload), false);
        // Refreshing shows the preload time the pool now reports. The pending mark goes last, so
        // one set again during the refresh is cleared too.
        refreshValues();
        preloadPending = false;
    }
    if (due(streamCountPending, streamCountDeadline))
    {
        UWaitCursor wait;
        stopAllVoices();
        if (VstSamplesPool* pool = getPool())
            pool->setStreamCount(getValueByTag(kVoiceBuffer), false);
        refreshValues();
        streamCountPending = false;
    }
    if (due(bufferSizePending, bufferSizeDeadline))
    {
        UWaitCursor wait;
        stopAllVoices();
        // The size is taken before refreshValues writes the pool's own size into the value. It
        // goes into the defaults under the key connectEngine reads, so the next page created with
        // an editor starts with it.
        const int32_t size = getValueByTag(kVoiceBufferSize);
        if (VstSamplesPool* pool = getPool())
            pool->setBufferSize(size * 1024);
        storeDefault("Disk Streaming", "Voice Buffer Size", size);
        refreshValues();
        bufferSizePending = false;
    }
    if (VstSamplerEditor* editor = getEditor())
    {
        // The number -1 stands for no learned controller; others are assigned to the selected row
        // of the list.
        const int32_t learned = editor->takeMidiLearnController();
        if (learned != -1)
            applyMidiLearn(learned);
    }
    if (time - lastMeterTime >= kMeterIntervalMilliseconds)
    {
        updateMemoryDisplay();
        if (VstSamplesPool* pool = getPool())
            setValueByTag(kNotEnoughBuffers, pool->takeBufferShortage() ? 1 : 0);
    }
}

// ----- MIDI controllers -----------------------------------------------------------------------

void VsOptionsEditorController::applyMidiLearn(int32_t cc)
{
    VsMidiControllerMap* map = VstSampler::getControllerMap();
    if (!controllerList || !map)
        return;
    const int32_t row = controllerList->getFirstSelected();
    if (row < 0)
        return;
    // A receiver built for this call translates the list row to a target, so it must use the same
    // row order as the receiver the list was created with.
    VsMidiControllerReceiver receiver(getSampler());
    if (row >= receiver.getTargetCount())
        return;
    const int32_t target = receiver.getTarget(row);
    // A negative target cannot take a controller, and one that the controller already drives needs
    // no new assignment or redraw.
    if (target < 0 || map->getTarget(cc) == target)
        return;
    map->assignController(target, cc);
    redrawControllerList();
}

UView* VsOptionsEditorController::createView(FViewNode* node, UIDescription* /*description*/)
{
    // Builds one list at a time: while controllerList is set, further requests get null, as do
    // nodes of another name.
    if (!node || controllerList || !CmObject::isSameName(kControllerListName, node->getName()))
        return nullptr;
    const URect rect = node->getRect();
    UMatrixView* list = createMidiControllerView(FTypes::Rect(rect.left, rect.top, rect.right, rect.bottom),
                                                 new VsMidiControllerReceiver(getSampler()));
    if (!list)
        return nullptr;
    controllerList = list;
    // The dependency brings the kDestroyed message to update, which clears the plain pointer when
    // the view goes.
    list->addDependent(this);
    refreshValues();
    return list;
}

bool VsOptionsEditorController::handlePreset(int32_t action, PresetEntry* entry, int32_t /*categoryId*/)
{
    VsMidiControllerMap* map = VstSampler::getControllerMap();
    if (action == kApply)
    {
        // The result is null for a missing entry or an object of another class, and the map then
        // stays as it is.
        auto* preset = entry ? dynamic_cast<VsMidiControllerPreset*>(entry->getObject()) : nullptr;
        if (preset && map)
        {
            map->copyFromPreset(*preset);
            map->setModified(true);
            redrawControllerList();
        }
    }
    else if (action == kStore && entry)
    {
        // Without a map the preset is stored as its constructor leaves it.
        auto* preset = new VsMidiControllerPreset;
        if (map)
            map->copyToPreset(*preset);
        setPresetTargetObject(entry, preset);
    }
    // Reported as handled whatever happened, also for an unknown action or a missing map.
    return true;
}

// ----- controller face --------------------------------------------------------------------------

UValue* VsOptionsEditorController::getValue(const char* name)
{
    // The page's own values come first, so a name used by both hides the editor's value.
    if (UValue* own = VsEditorController::getValue(name))
        return own;
    VstSamplerEditor* editor = getEditor();
    return editor ? static_cast<IController*>(editor)->getValue(name) : nullptr;
}

IController* VsOptionsEditorController::getSubController(const char* name)
{
    if (presetController && CmObject::isSameName(name, "presets"))
        return presetController.get();
    return nullptr;
}

bool VsOptionsEditorController::checkCondition(const char* name)
{
    // The page decides no condition itself; with no editor each one is false.
    VstSamplerEditor* editor = getEditor();
    return editor && static_cast<IController*>(editor)->checkCondition(name);
}

// ----- tuning -------------------------------------------------------------------------------------

void VsOptionsEditorController::runTuningDialog(VstTuningDialog& dialog)
{
    dialog.run(kTuningDialogStyle, kTuningDialogTitle);
}

void VsOptionsEditorController::openTuningEditor()
{
    VstSampler* sampler = getSampler();
    // The menu never stays on the separator or the command item.
    const int32_t type = sampler ? sampler->getTuningType() : VstSampler::kTuningConcert;
    // The menu is put back before the dialog opens, so cancelling leaves it on the tuning in use.
    // A negative type has no item and shows as the first one.
    setValueByTag(kTuningScale, type >= 0 ? type : 0);
    if (!sampler)
        return;
    CmRef<VstTuningDialog> dialog =
        CmRef<VstTuningDialog>::adopt(new VstTuningDialog(kTuningDialogName, sampler->getTuningTable(), nullptr));
    runTuningDialog(*dialog);
    if (dialog->isCancelled())
        return;
    // The tuning is applied before a file is asked for, so cancelling the file choice or lacking a
    // file system still keeps it and just skips the export.
    dialog->applyValuesToTable();
    auto* files = dynamic_cast<FNFileSystem*>(FFileSystem::instance);
    if (!files)
        return;
    FFileType textType("Text File", "TEXT", "txt", "txt", "text/plain");
    // adopt takes over the reference the chooser returns, so the path is released on each way out;
    // null means no file was chosen.
    CmRef<FPath> chosen =
        CmRef<FPath>::adopt(files->chooseFileToSave(kTuningSavePrompt, &textType, nullptr, nullptr, 0, nullptr));
    if (!chosen)
        return;
    double cents[VstTuningDialog::kKeyCount];
    dialog->copyValues(cents);
    saveUserTuningText(*chosen, cents);
}

#pragma once
// VsOptionsEditorController: the editor's options page ("options"): the
// program-wide preferences of the editor and the engine. The skin binds
// its controls to the page's named values; the page turns each user change
// into a call on the engine, the editor or the defaults store, and reads
// engine state back into the values (refreshValues). The piano options page
// of the product derives from this class: the names and tags below are a
// contract for it as well.
//
// Values (tag, name): 0 "keyActivatesSample", 1 "keyzonePatternFill",
// 2 "moveOnlyWithShift", 3 "receiveMidiController", 4
// "receiveMidiProgramChange", 5 "noteOffVeloToNoteOne", 6 "resetAlertMsg",
// 7 "resetKeySwitchKey", 8 "showSampleKeyboard", 9
// "routeAutomaticallyToProgFX", 10 "midiVolumeCurve", 11 "knobMode", 12
// "sliderMode", 13 "valueboxMode", 14 "showToolTips", 15 "ramPreload", 16
// "voiceBuffer", 24 "voiceBufferSize", the read-outs 17
// "totalMemoryUsage", 20 "totalMemoryFree", 18 "totalBufferUsage", 19
// "totalBufferFree" (never filled), 22 "memoryMeter" (no controller), 21
// "notEnoughBuffers", then 23 "physVirtMemory", 25 "quality", 26
// "fullQualityExport", 27 "resamplingQuality", 28 "smoothVolume", the
// output set-up 29 "outputsMono", 30 "outputsStereo", 31 "outputs51", 32
// "outputsApply", 33 "outputsReset", 34 "outputsCancel" (created disabled),
// 40 "Mixdown", 35 "openKeyCommand", 36 "resetMidiControllers", 37
// "midiLearn", 39 "useGlobalTempo", 38 "globalTempo", 41 "tuningScale", 42
// "stealModeKeySplit" and 43 "stealModeKeyCount".
//
// Changing the preload time, the stream count or the stream buffer size
// makes the sample pool stop streaming and rebuild its buffers, which must
// not happen on every step of a drag: a change only sets a deadline 1000 ms
// ahead (each further change moves it), and the "Idle" pass applies what
// is due, stopping all voices first for the stream count and buffer size.
// All times come from the toolkit's millisecond clock.
//
// MIDI learn: the sampler reports controllers to the editor while its
// learn flag is on; the idle pass takes the editor's last one and assigns
// it to the target of the row selected in the controller list.
//
// The "presets" sub-controller lists the controller-map presets (category
// 5 of the preset table); the page applies and stores them.
//
// Class name "VsOptionsEditorController", a kind of "VsEditorController".
// Main thread only.

#include <cstdint>
#include <string>

#include "base/object/cmref.h"
#include "editor/base/vseditorcontroller.h"
#include "product/presets/presettarget.h"

class CPresetController;
class FMessage;
class UMatrixView;
class UValue;
class VstSampler;
class VstSamplerVoices;
class VstSamplesPool;
class VstTuningDialog;

class VsOptionsEditorController : public VsEditorController, public IPresetTarget
{
    CM_DECLARE_CLASS_COMMON(VsOptionsEditorController, VsEditorController)
public:
    enum Tag : int32_t
    {
        kKeyActivatesSample = 0,
        kKeyzonePatternFill = 1,
        kMoveOnlyWithShift = 2,
        kReceiveMidiController = 3,
        kReceiveMidiProgramChange = 4,
        kNoteOffVelocityToNoteOn = 5,
        kResetAlertMessages = 6,
        kResetKeySwitchKey = 7,
        kShowSampleKeyboard = 8,
        kRouteToProgramEffects = 9,
        kMidiVolumeCurve = 10,
        kKnobMode = 11,
        kSliderMode = 12,
        kValueBoxMode = 13,
        kShowToolTips = 14,
        kRamPreload = 15,
        kVoiceBuffer = 16,
        kTotalMemoryUsage = 17,
        kTotalBufferUsage = 18,
        kTotalBufferFree = 19,
        kTotalMemoryFree = 20,
        kNotEnoughBuffers = 21,
        kMemoryMeter = 22,
        kPhysVirtMemory = 23,
        kVoiceBufferSize = 24,
        kQuality = 25,
        kFullQualityExport = 26,
        kResamplingQuality = 27,
        kSmoothVolume = 28,
        kOutputsMono = 29,
        kOutputsStereo = 30,
        kOutputs51 = 31,
        kOutputsApply = 32,
        kOutputsReset = 33,
        kOutputsCancel = 34,
        kOpenKeyCommand = 35,
        kResetMidiControllers = 36,
        kMidiLearn = 37,
        kGlobalTempo = 38,
        kUseGlobalTempo = 39,
        kMixdown = 40,
        kTuningScale = 41,
        kStealKeySplit = 42,
        kStealKeyCount = 43,
    };
    // The preset table's row of the controller-map presets.
    static constexpr int32_t kPresetCategory = 5;
    // Expensive settings are applied this long after their last change,
    // and the memory read-outs refresh at most this often.
    static constexpr uint32_t kApplyDelayMilliseconds = 1000;
    static constexpr uint32_t kMeterIntervalMilliseconds = 1000;
    // Stream buffer sizes are multiples of this many kilobytes.
    static constexpr int32_t kBufferSizeStep = 6;
    // The tuning menu's item that opens the tuning dialog.
    static constexpr int32_t kOpenTuningEditorItem = 4;
    static constexpr int32_t kTuningDialogStyle = 0x2000;
    static constexpr const char* kTuningDialogName = "tuningScaleDialog";
    static constexpr const char* kTuningDialogTitle = "Tuning Scale";
    static constexpr const char* kTuningSavePrompt = "Save Tuning Scale";
    static constexpr const char* kControllerListName = "midiControllers";

    // editor may be null (a page made by class name); then nothing of the
    // engine is read until attachEditor.
    explicit VsOptionsEditorController(VstSamplerEditor* editor = nullptr);
    ~VsOptionsEditorController() override;
    VsOptionsEditorController(const VsOptionsEditorController&) = delete;
    VsOptionsEditorController& operator=(const VsOptionsEditorController&) = delete;
    // A page belongs to one editor and its views: not cloned.
    CmObject* clone() const override { return nullptr; }

    // Value changes by tag; 2 from the controller list forgets it; 1001
    // refreshes.
    void update(CmObject* subject, int32_t message) override;
    // "Idle": the deferred settings, MIDI learn and the memory read-outs.
    // Always 0, so that other receivers get the message too.
    int32_t handleMessage(FMessage* message) override;

    // --- IController.
    // "midiControllers", once: the controller assignment list.
    UView* createView(FViewNode* node, UIDescription* description) override;
    // The page's value of that name, else the editor's.
    UValue* getValue(const char* name) override;
    // "presets": the preset list controller.
    IController* getSubController(const char* name) override;
    bool checkCondition(const char* name) override;

    // --- IPresetTarget: apply (0) copies the preset's 128 assignments into
    // the controller map; store (1) gives the entry a new preset of the
    // current map. Always true.
    bool handlePreset(int32_t action, PresetEntry* entry, int32_t categoryId) override;

    // Every value shown from the engine or the editor, then the memory
    // read-outs.
    void refreshValues();
    void updateMemoryDisplay();
    void redrawControllerList();
    // Assigns the learned controller cc to the target of the list's selected
    // row (nothing without a list or a selected row).
    void applyMidiLearn(int32_t cc);
    // The controller map back to its default assignments, marked modified.
    void resetMidiControllerMap();

    UMatrixView* getControllerList() const { return controllerList; }
    CPresetController* getPresetController() const { return presetController.get(); }
    bool isDisplayingVirtualMemory() const { return displayVirtualMemory; }

    // The memory statistics file the read-outs use (empty: the running
    // system's); tests point it at a fixture.
    static void setMemoryStatisticsPath(const char* path);

protected:
    // Runs the tuning dialog modally; tests replace it with scripted edits.
    virtual void runTuningDialog(VstTuningDialog& dialog);
    // The options page's "Open Tuning Editor..." flow: the dialog over the
    // sampler's table, then the offer to save the table as C text.
    void openTuningEditor();

private:
    VstSamplesPool* getPool() const;
    uint32_t now() const;
    void createValues();
    // The engine side of what the defaults hold, then refreshValues.
    void connectEngine();
    void handleValueChange(UValue* value);
    void applyEngineFlag(int32_t tag, bool on);
    void storeDefault(const char* group, const char* key, int32_t value) const;
    int32_t readDefault(const char* group, const char* key, int32_t fallback) const;
    void roundBufferSize(UValue* value);
    void configureOutputs(int32_t mono, int32_t stereo, int32_t surround);
    void applyDueSettings(uint32_t time);
    void stopAllVoices() const;
    void forgetControllerList();

    uint32_t bufferSizeDeadline = 0;
    uint32_t streamCountDeadline = 0;
    uint32_t preloadDeadline = 0;
    bool bufferSizePending = false;
    bool streamCountPending = false;
    bool preloadPending = false;
    uint32_t lastMeterTime = 0;
    bool displayVirtualMemory = false;
    UMatrixView* controllerList = nullptr;
    CmRef<CPresetController> presetController;
};

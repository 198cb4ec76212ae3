#pragma once
// VlOptionsEditor: the piano's options page ("options"). On top of the
// editor's options page it serves (name, tag):
//   "diskStreaming" 501  float 0..100, the complement of "ramPreload"
//   "temperedScale" 502, "concertScale" 503  the tuning scale
//   "voice"         504  8..128 voices (default 16), scaling the voice table
//   "voicesAmount"       the voices the sound can use (display only)
//   "midiChannel"   505  0 Omni, 1..16 one MIDI channel
//   "preset1".."preset7" 506..512  the built-in velocity curves
// and the curve view "velocityEditor" over the piano's velocity curve with
// its presets (sub-controller "velocityPresets", category
// "VelocityCurves").
//
// The well-tempered scale has one 128-key table per piano model, in cents:
// the factory values, replaced key by key by what the defaults groups
// "TuningTemperedModel1" and "TuningTemperedModel2" hold ("key%d", hundredths
// of a cent). Option-clicking the tempered scale while it is on opens the
// tuning dialog over the current model's table; confirming it stores keys
// 21..108 in that group.
//
// The preload time, the MIDI channel and the scale are kept in the defaults
// group "Piano" ("Preload", "MidiChannel", "Tuning Scale") when the page
// goes.
//
// Class name "VlOptionsEditor", a kind of "VsOptionsEditorController". Main
// thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "editor/pages/vsoptionseditorcontroller.h"

class CPresetController;
class FAttributes;
class FDefaults;
class Vellor;
class XFadeEditor;

class VlOptionsEditor : public VsOptionsEditorController
{
    CM_DECLARE_CLASS_COMMON(VlOptionsEditor, VsOptionsEditorController)
public:
    enum PianoTag : int32_t
    {
        kDiskStreamingTag = 501,
        kTemperedScaleTag = 502,
        kConcertScaleTag = 503,
        kVoiceTag = 504,
        kMidiChannelTag = 505,
        kFirstCurvePresetTag = 506,
        kLastCurvePresetTag = 512,
    };
    static constexpr int32_t kCurveViewTag = 100;
    static constexpr int32_t kKeyCount = 128;
    static constexpr int32_t kModelCount = 2;
    // The keys the tuning dialog stores.
    static constexpr int32_t kLowestPianoKey = 21;
    static constexpr int32_t kHighestPianoKey = 108;
    static constexpr const char* kPianoGroup = "Piano";
    static constexpr const char* kTemperedGroups[kModelCount] = {"TuningTemperedModel1", "TuningTemperedModel2"};
    static constexpr const char* kTemperedTitles[kModelCount] = {"Tuning Scale: Well Tempered Model 1",
                                                                 "Tuning Scale: Well Tempered Model 2"};
    static constexpr const char* kCurveViewName = "velocityEditor";
    static constexpr const char* kCurvePresetsName = "velocityPresets";
    static constexpr const char* kCurveCategory = "VelocityCurves";
    // The voice table: base voices of the piano's notes and its five
    // layers (the first program's sub-programs 0..5; the notes at the
    // program's root in older content, the layers found by name); the first
    // kScaledVoiceEntries scale with "voice" / 16. An entry's limit goes to
    // its sub-program's voice groups and to the program's voice groups that
    // its zones play in, which are what limits the sounding voices.
    static constexpr int32_t kVoiceEntries = 6;
    static constexpr int32_t kScaledVoiceEntries = 4;
    static constexpr int32_t kBaseVoices[kVoiceEntries] = {16, 8, 4, 16, 4, 2};
    static constexpr int32_t kMinVoiceBuffer = 64;
    static constexpr int32_t kMaxVoiceBuffer = 512;

    // The factory well-tempered offset of key (0..127) for model (0, 1), in
    // cents; 0 outside the piano's keys.
    static double factoryTuning(int32_t model, int32_t key);
    // The velocity curve presets' category id.
    static int32_t curveCategoryId();
    // Takes the user offsets of a defaults group into table (128 cents):
    // "key%d" in hundredths of a cent, a whole number or a text that is one,
    // held to the tuning dialog's range; any other entry leaves its key.
    static void readTemperedGroup(FDefaults& group, double table[kKeyCount]);

    explicit VlOptionsEditor(VstSamplerEditor* editor);
    // Keeps the preload time, the MIDI channel and the scale in the defaults.
    ~VlOptionsEditor() override;

    void update(CmObject* subject, int32_t message) override;

    // "velocityEditor", once: the curve view over the piano's curve.
    UView* createView(FViewNode* node, UIDescription* description) override;
    // "velocityPresets", else the editor's options page, else the editor.
    IController* getSubController(const char* name) override;
    // The curve view's edits re-apply the curve.
    void valueChanged(CControl* control) override;
    // The velocity curve presets; other categories as the options page.
    bool handlePreset(int32_t action, PresetEntry* entry, int32_t categoryId) override;

    // "velocityCurve", "tuningScale" and the page's seven stored values.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    // Model 0 or 1's well-tempered table (128 cents).
    const double* getTemperedTable(int32_t model) const { return temperedTables[model & 1]; }
    XFadeEditor* getCurveView() const { return curveView; }
    CPresetController* getCurvePresets() const { return curvePresets.get(); }

protected:
    // Runs the well-tempered tuning dialog modally under title; tests
    // replace it with scripted edits.
    virtual void runTemperedDialog(VstTuningDialog& dialog, const char* title);

private:
    Vellor* getPiano() const;
    // 0 or 1 from the editor's "pianoModel"; -1 without it.
    int32_t currentModel() const;
    void readStoredTuning();
    void applyVoiceCount(int32_t voices);
    void updateVoicesAmount();
    void applyMidiChannel(int32_t channel);
    void applyScale(int32_t tag);
    void showScaleFromSampler();
    void editTemperedTable(int32_t model);
    void redrawCurveView();
    void forgetCurveView();

    double temperedTables[kModelCount][kKeyCount] = {};
    XFadeEditor* curveView = nullptr;
    CmRef<CPresetController> curvePresets;
};

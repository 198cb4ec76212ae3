#pragma once
// VsSoundEditorController: the full editor's "sound" page. It serves the
// sound settings of the zone selected for editing (filter type, play mode,
// voice group, legato, overlap counter, four send levels), the settings of
// the zone's step envelope and of its two multi-point envelopes (slot 0 the
// filter envelope env1, slot 1 the amplifier envelope env2), and builds the
// page's custom views: "mpeEditor" (the envelope editor with the zone's
// waveform behind it), "mpeOffsetZoom" (its offset/zoom bar) and
// "stepEditor" (the step envelope editor). Its "presets" list holds
// envelopes (row 0 "Envelopes") or step envelopes (row 2 "StepEnvelopes"),
// following the view made last.
//
// Values (tag, name): 100 "stepPoints", 101 "stepSnap", 102 "stepAbs", 103
// "stepSync", 104 "stepTriplet", 105 "stepFreq" (0.01..30), 106
// "stepDenom" (1/1..1/256); 201 "mpeSync", 202 "mpeTriplet", 203
// "mpeLoop", 204 "mpeFill", 205 "mpeGridDenom", 206 "mpeEditMode", 207
// "mpeFillPoints"; 208 "filterType" (11 items), 209 "playMode" (8 items),
// 210 "voiceGroup" (1..16), 212 "legato", 213 "overlapCounter", 214..217
// "sendLevel1".."sendLevel4" (0..100); 1000 "vcfSelect", 1001
// "vcaSelect"; aliases "stepSelect" and "envSelect". Every value but the
// selectors and aliases is enabled only while a zone is edited.
//
// Edits reach the zones at once: step and multi-point envelopes are copied
// through the sampler into the zones it edits, envelope editor gestures are
// sent as the zone parameters their kind of change touched; legato,
// overlap and send levels go to the editor scope (the selected zones while
// the editor's "SelectEditMode" is 1 or missing, else every zone of the
// current program).
//
// Class name "VsSoundEditorController", a kind of "VsEditorController".
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "base/object/cmref.h"
#include "editor/base/vseditorcontroller.h"
#include "gui/controllers/fcontrollerlist.h"
#include "gui/controllers/uvalueactivator.h"
#include "plugin/adapters/crgbacolor.h"
#include "product/presets/presettarget.h"

class COffsetZoomControl;
class CPresetController;
class FViewNode;
class MultiPointEnvelope;
class StepEnvelope;
class StepEnvelopeEditor;
class UIDescription;
class UMenu;
class UMenuValue;
class UView;
class VstSample;
class WaveMultiMPEEditor;
class WavePeakCache;

class VsSoundEditorController : public VsEditorController, public IPresetTarget
{
    CM_DECLARE_CLASS_COMMON(VsSoundEditorController, VsEditorController)
public:
    enum Tag : int32_t
    {
        kStepPoints = 100,
        kStepSnap = 101,
        kStepAbs = 102,
        kStepSync = 103,
        kStepTriplet = 104,
        kStepFreq = 105,
        kStepDenom = 106,
        kMpeSync = 201,
        kMpeTriplet = 202,
        kMpeLoop = 203,
        kMpeFill = 204,
        kMpeGridDenom = 205,
        kMpeEditMode = 206,
        kMpeFillPoints = 207,
        kFilterType = 208,
        kPlayMode = 209,
        kVoiceGroup = 210,
        kLegato = 212,
        kOverlapCounter = 213,
        kFirstSendLevel = 214,
        kVcfSelect = 1000,
        kVcaSelect = 1001,
    };
    // Tags below this need an edited zone.
    static constexpr int32_t kFirstZoneFreeTag = 220;
    static constexpr int32_t kSendCount = 4;
    static constexpr int32_t kLargestSyncDenominator = 256;
    static constexpr int32_t kEnvelopeEditorStyle = 13;
    static constexpr int32_t kZoomBarStyle = 2048;
    // Preset table rows of the two kinds of presets.
    static constexpr int32_t kEnvelopePresetRow = 0;
    static constexpr int32_t kStepPresetRow = 2;
    // Waveform cache fill: first channel, 16 frames per point.
    static constexpr int32_t kCacheChannel = 0;
    static constexpr int32_t kCacheFramesPerPoint = 16;

    // Play-mode items.
    enum PlayItem : int32_t
    {
        kPlayNormal = 0,
        kPlayRaw = 1,
        kPlayDrum = 2,
        kPlayControllersInRelease = 3,
        kPlayGroupFifo = 4,
        kPlayGroupLowest = 5,
        kPlayGroupLowestSplit = 6,
        kPlayLegatoFromStart = 7,
    };

    // Registers with the editor (when given), makes the preset list and the
    // values, takes the skin's custom-view settings.
    explicit VsSoundEditorController(VstSamplerEditor* editor = nullptr);
    ~VsSoundEditorController() override;
    VsSoundEditorController(const VsSoundEditorController&) = delete;
    VsSoundEditorController& operator=(const VsSoundEditorController&) = delete;
    // A page belongs to one editor and its views: not cloned.
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* subject, int32_t message) override;
    // "updateEnvelopes", "Select Envelope" and "Grid Changed": 1.
    int32_t handleMessage(FMessage* message) override;
    // A step or envelope editor gesture, or the zoom bar moved.
    void valueChanged(CControl* control) override;

    // --- IController.
    // "presets": the preset list; else the skin's settings objects.
    IController* getSubController(const char* name) override;
    UView* createView(FViewNode* node, UIDescription* description) override;
    bool checkCondition(const char* name) override;

    // --- IPresetTarget: false without an edited zone.
    bool handlePreset(int32_t action, PresetEntry* entry, int32_t categoryId) override;

    // Every value, the views and the waveform from the edited zone.
    void refresh();
    void updateEnvelopeSelectors();
    void updatePlayModeMarks();
    // The zoom bar's zoom from the editor's scale (both must exist).
    void updateZoomBar();

    // The colour of that name in the current scheme (alpha 255); a name the
    // scheme lacks gives a new UColor's colour.
    static CRgbaColor schemeColour(const char* name);
    // The menu item that shows a filter kind (0..3), slope flag and family;
    // -1 for another kind.
    static int32_t filterItemOf(int32_t kind, bool steep, int32_t family);

    WaveMultiMPEEditor* getEnvelopeEditor() const { return envelopeEditor; }
    StepEnvelopeEditor* getStepEditor() const { return stepEditor; }
    COffsetZoomControl* getZoomBar() const { return zoomBar; }
    const WavePeakCache& getWaveCache() const { return *waveCache; }
    CPresetController* getPresetController() const { return presetController.get(); }
    int32_t getEnvelopeChoice() const { return envelopeChoice; }
    UMenu* getPlayMenu() const;

private:
    VstSample* getZone() const;
    // The envelope the envelope values act on: the editor's shown one, or
    // the zone's filter envelope without an editor.
    MultiPointEnvelope* currentEnvelope() const;
    int32_t currentSlot() const;
    bool editorScopeSelectedOnly() const;
    void refreshWaveCache(VstSample* zone);
    void refreshEnvelopeValues(VstSample* zone);
    void refreshStepValues(VstSample* zone);
    void refreshSoundValues(VstSample* zone);
    void stepValueChanged(int32_t tag, int32_t value);
    // False when the change ends there (mpeLoop refused).
    bool envelopeValueChanged(int32_t tag, int32_t value);
    void selectEnvelopeSlot(int32_t index);
    void chooseFilter(int32_t item);
    void choosePlayMode(int32_t item);
    // Sets field to value in the zones of the editor's scope, under the
    // zone edit gate.
    void setInScope(int32_t VstSample::*field, int32_t value);
    void setDrumMode(bool on);
    void setSendLevel(int32_t k, float level);
    void envelopeEdited();
    // Sends the zone's value of id through the sampler's edit setter.
    void sendParameter(int32_t id);
    void sendBracketed(int32_t bracket, int32_t id);
    void forgetView(CmObject* subject);
    UView* makeEnvelopeEditor(const CRect& rect);
    UView* makeZoomBar(const CRect& rect, UIDescription* description);
    UView* makeStepEditor(const CRect& rect);

    FControllerList subControllers;
    UValueActivator activator;
    CmRef<CPresetController> presetController;
    UValue* envelopeSetting = nullptr;
    WaveMultiMPEEditor* envelopeEditor = nullptr;
    COffsetZoomControl* zoomBar = nullptr;
    StepEnvelopeEditor* stepEditor = nullptr;
    // The two editors as the objects that announce their destruction.
    CmObject* envelopeEditorObject = nullptr;
    CmObject* stepEditorObject = nullptr;
    std::unique_ptr<WavePeakCache> waveCache;
    // The sample file the cache was filled from; empty when none.
    std::string cachePath;
    int32_t envelopeChoice = 1;
};

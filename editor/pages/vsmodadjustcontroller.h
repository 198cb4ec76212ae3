#pragma once
// VsModAdjustController: the adjustments of one modulation source of the
// zone selected for editing, served to the skin as the modulation page's
// sub-controller "adjust": offset and range, the response function or the
// drawn crossfade curve that replaces it, and for the four MIDI controller
// sources the controller number. The modulation page points it at a source
// with setSource whenever its adjust area shows one.
//
// Values, name and tag: 100 "midiCC" (alias of the controller-number
// parameter proxy, MIDI controller sources only; the proxy gets 128 named
// options the first time), 101 "amountOffset" (-100..100 over the offset
// parameter 0..1), 102 "amountRange" (0..100), 103 "function" (the ten
// response functions, then "User Defined" = the zone's curve), 104
// "xfadeEdit" (opens the "modulation:XFadeDialog" curve dialog), 105
// "xfadeEnabled" (the curve is in use) and 107.. "xfadePreset1".."12" (a
// plain click brings bank curve n into use, with the option key the zone's
// curve is stored into entry n instead).
//
// Views: "XFadeEditor" (the curve editor, tag 106; every change redraws the
// preview and goes to the engine) and "XFadePreview" (the same curve, no
// input). Every curve change reaches the zones through
// VstSampler::setCrossfade, which copies the curve into the current
// program's edited zones and switches their 128-level tables under the
// voice pool's edit gate.
//
// Main thread only.

#include <cstdint>

#include "editor/base/vseditorcontroller.h"
#include "engine/modulation/xfadepresetbank.h"

class FViewNode;
class UIDescription;
class UView;
class VstSample;
class VstSampler;
class XFadeEditor;
class XFadeEnvelope;

class VsModAdjustController : public VsEditorController
{
    CM_DECLARE_CLASS_COMMON(VsModAdjustController, VsEditorController)
public:
    enum Tag : int32_t
    {
        kMidiCC = 100,
        kAmountOffset = 101,
        kAmountRange = 102,
        kFunction = 103,
        kXFadeEdit = 104,
        kXFadeEnabled = 105,
        kCurveEditorTag = 106,
        kFirstPresetTag = 107,
    };
    // The "function" entry that stands for the drawn curve.
    static constexpr int32_t kUserDefinedFunction = 10;
    static constexpr int32_t kMaxFunction = 9;
    static constexpr int32_t kCurveCount = 13;
    // The toolkit's option modifier bit.
    static constexpr int32_t kOptionModifier = 2;
    static constexpr const char* kDialogTemplate = "modulation:XFadeDialog";

    // The adjustments of one source: source id, the zone parameters of its
    // controller number (0: no MIDI controller), offset, range and
    // function, and its curve index 0..12.
    struct SourceDesc
    {
        int32_t source = 0;
        int32_t controllerParam = 0;
        int32_t offsetParam = 0;
        int32_t rangeParam = 0;
        int32_t functionParam = 0;
        int32_t curve = 0;
    };
    // The fixed descriptions of the nine note and wheel sources.
    static constexpr int32_t kTableCount = 9;
    static const SourceDesc kSourceTable[kTableCount];
    // The table's description of source, or null.
    static const SourceDesc* findSource(int32_t source);
    // The source whose curve index is curve (0..12), or -1.
    static int32_t sourceOfCurve(int32_t curve);

    explicit VsModAdjustController(VstSamplerEditor* editor = nullptr);
    ~VsModAdjustController() override;
    // The base copy, the description, the bank and the two curve views,
    // which the copy watches too (it forgets a view that goes away).
    VsModAdjustController(const VsModAdjustController& other);
    VsModAdjustController& operator=(const VsModAdjustController&) = delete;
    CmObject* clone() const override { return new VsModAdjustController(*this); }

    // Takes the description and shows the zone's settings of it (all
    // values disabled without a zone to edit).
    void setSource(const SourceDesc& description);
    const SourceDesc& getSource() const { return sourceDesc; }

    void update(CmObject* subject, int32_t message) override;
    // The curve editor changed the curve: redraw the preview, apply it.
    void valueChanged(CControl* control) override;

    // --- IController.
    // "midiCC": the source is a MIDI controller.
    bool checkCondition(const char* name) override;
    IController* getSubController(const char*) override { return nullptr; }
    UView* createView(FViewNode* node, UIDescription* description) override;

    // Hands the zone's curve of the description to the engine.
    void applyCurve();

    XFadePresetBank& getBank() { return curveBank; }
    XFadeEditor* getCurveEditor() const { return curveEditor; }
    XFadeEditor* getCurvePreview() const { return curvePreview; }

private:
    VstSample* getZone() const;
    // The zone's curve of the description, made when missing (under the
    // voice pool's edit gate, as the zone list is the audio thread's).
    XFadeEnvelope* zoneCurve() const;
    void linkControllerNumber();
    void showCurveState(bool inUse);
    void chooseFunction(int32_t function);
    void useBankCurve(int32_t entry);
    void redrawCurveViews();
    void forgetCurveView(CmObject* subject);

    SourceDesc sourceDesc;
    XFadePresetBank curveBank;
    XFadeEditor* curveEditor = nullptr;
    XFadeEditor* curvePreview = nullptr;
};

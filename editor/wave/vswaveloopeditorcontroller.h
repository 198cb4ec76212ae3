#pragma once
// VsWaveLoopEditorController: the full editor's "waveLoop" page. It shows the
// sample of the zone selected for editing in three views (the waveform
// "waveloopview", the overview strip "overview" and the time ruler
// "wavexscaleview") and edits, in that zone, the start and end offsets, the
// range start and the two loops of the active loop set: loop 0, the sustain
// loop, and loop 1, the release loop. It previews a loop by playing it
// repeatedly through the sampler's preview player.
//
// The visible frames are the values "waveVisibleLeft" and
// "waveVisibleRight", never more than kMaxVisibleFrames apart, kept in step
// with the page's navigation (the sub-controller "navigation", x zoom level
// 0..100). Each program keeps the page's scroll and zoom in its second view
// state, so it reopens where it was left.
//
// The views and the preview read the sample through the page's display file,
// a read-only opening of its own on the zone's file: never the zone's stream,
// which the disk-streaming thread reads at the same time. Without a display
// file nothing is shown and nothing plays.
//
// Every edit goes into the zone at once (under the sampler's zone edit gate)
// and is read back: a typed number that is refused shows the stored one
// again. Loops are kept inside the offsets (constrainLoop): start offset <=
// loop start <= loop end <= end offset, crossfade / 2 <= loop start (as far
// as the offsets allow), 0 <= crossfade <= loop length; a typed crossfade
// above kMaxCrossfade is refused.
//
// Modifier keys (shift 1, option 2, command 4): option on a loop mode gives
// the mode to that loop of every selected zone of the program, option and
// command also copy each zone's loop into its release loop; option on the
// start offset keeps the range start on the same frame of the file; command
// on a loop selector empties the loop clicked.
//
// Class name "VsWaveLoopEditorController", a kind of "VsEditorController".
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "editor/base/vseditorcontroller.h"
#include "engine/programs/viewstate.h"
#include "gui/controllers/uvalueactivator.h"

class AFileStream;
class FViewNode;
class UIDescription;
class UView;
class VsNavigation;
class VsWaveSource;
class VsWaveLoopView;
class VsWaveOverview;
class VsWaveXScaleView;
class VstSample;
class VstSampleLoop;
class VstSamplerPatch;

class VsWaveLoopEditorController : public VsEditorController
{
    CM_DECLARE_CLASS_COMMON(VsWaveLoopEditorController, VsEditorController)
public:
    enum Tag : int32_t
    {
        kStartOffset = 0,
        kEndOffset = 1,
        kLength = 2,
        kRangeStart = 3,
        kSelectStartOffset = 4,
        kSelectEndOffset = 5,
        kSelectedLoopA = 6,
        kSelectedLoopB = 7,
        kSelectLoop1 = 8,
        kSelectLoop2 = 9,
        kPlayLoop1 = 10,
        kPlayLoop2 = 11,
        kSelectStartLoop1 = 12,
        kSelectEndLoop1 = 13,
        kSelectStartLoop2 = 14,
        kSelectEndLoop2 = 15,
        kShowAllChannel = 16,
        kShowChannel0 = 17,
        // Loop values: kFirstLoopTag + 5 x loop + one of LoopField.
        kFirstLoopTag = 25,
        kVisibleLeft = 36,
        kVisibleRight = 37,
        kSnapToZero = 38,
        kOpenContextMenu = 39,
    };
    enum LoopField : int32_t
    {
        kLoopStart = 0,
        kLoopEnd = 1,
        kLoopMode = 2,
        kLoopFade = 3,
        kLoopTune = 4,
    };
    static constexpr int32_t kChannelValues = 6;
    static constexpr int32_t kMaxVisibleFrames = 262144;
    static constexpr int32_t kMaxCrossfade = 32767;
    static constexpr int32_t kMaxFrameValue = 100000000;
    // "Zoom to Loop" leaves this many frames plus the crossfade each side.
    static constexpr int32_t kLoopZoomMargin = 400;
    static constexpr const char* kNavigationName = "navigation";

    static constexpr int32_t loopTag(int32_t loop, int32_t field) { return kFirstLoopTag + 5 * loop + field; }

    // Adds itself as a dependent of the editor (when given) and fills its
    // values from the edit zone.
    explicit VsWaveLoopEditorController(VstSamplerEditor* editor = nullptr);
    ~VsWaveLoopEditorController() override;
    // The base copy, the navigation shared (one more reference), the
    // activator over the copy's own values, the three views (the copy hears
    // of their end too), the current stream and the display file, shared
    // with the original: the file closes with the last of them, and the
    // views are taken off it only then.
    VsWaveLoopEditorController(const VsWaveLoopEditorController& other);
    VsWaveLoopEditorController& operator=(const VsWaveLoopEditorController&) = delete;
    CmObject* clone() const override { return new VsWaveLoopEditorController(*this); }

    // A page made by class name hears the editor from here on.
    void attachEditor(VstSamplerEditor* newEditor, const char* name) override;
    void update(CmObject* subject, int32_t message) override;
    // "Navigate": "Zoom In", "Zoom Out", "Zoom In Vertical" and "Zoom Out
    // Vertical"; everything else is not handled.
    bool interpretCommand(const char* category, const char* name) override;

    // --- IController.
    // The navigation's values for "navigation" (exactly); else null.
    IController* getSubController(const char* name) override;
    // "overview", "waveloopview" and "wavexscaleview", each while it does
    // not exist; else null.
    UView* createView(FViewNode* node, UIDescription* description) override;

    // The stream the views show (the zone's; null for none): a new one
    // reopens the display file.
    virtual void setStream(AFileStream* stream);

    // --- The zone commands of the full editor.
    void zoomToLoop();
    void zoomToOffsets();
    void zoomFull();
    void offsetsToLoop();
    void loopToOffsets();
    bool selectLoop(int32_t loop, bool zoom);
    // target 0 loop start, 1 loop end, 2 start offset, 3 end offset: scrolls
    // that frame into the middle of the view. 0 without a zone or its patch.
    int32_t locate(int32_t target);
    bool selectAll();
    void togglePlayLoop();

    // Refills every value and view from the edit zone.
    void updateValues();
    // Keeps loop 0 or 1 of the active set inside the sample (see above).
    void constrainLoop(int32_t loop);
    // Range start of the zone and of the editor's scope of zones; one that
    // reaches within two frames of the end offset is cut there.
    void setRangeStart(int32_t frames);
    // Stops the preview, then with start plays loop 0 or 1 of zone's active
    // set repeatedly.
    void playLoop(VstSample* zone, int32_t loop, bool start);
    // Loop mode of every selected zone of patch's subtree (folders first);
    // with copyToRelease each also copies its loop into its release loop.
    void setLoopModeOfSelectedZones(VstSamplerPatch* patch, int32_t loop, int32_t mode, bool copyToRelease);

    VsNavigation* getNavigation() const { return navigation; }
    VsWaveLoopView* getWaveView() const { return waveView; }
    VsWaveOverview* getOverview() const { return overview; }
    VsWaveXScaleView* getRuler() const { return ruler; }
    AFileStream* getCurrentStream() const { return currentStream; }
    // The page's own reader of the shown file, or of the zone's stream when
    // the file does not open again; null without a stream.
    VsWaveSource* getDisplayFile() const { return displayFile.get(); }

private:
    VstSample* getZone() const;
    VstSamplerPatch* getProgram() const;
    // The zone's own patch's loop (0 or 1), or -1 without the patch.
    int32_t zonePatchLoop(VstSample* zone) const;
    // Loop 0 or 1 of the zone's active set.
    static VstSampleLoop* activeLoop(VstSample* zone, int32_t loop);
    static int32_t framesOf(const AFileStream* stream);
    // The edit zone's stream's frame count; 0 without either.
    int32_t frameCount() const;
    void syncNavigation();
    void restoreNavigation();
    // The navigation's x zoom, 0..1 (level / 100).
    double horizontalZoom() const;
    // The navigation at x zoom z (0..0.9999) showing the fraction w.
    void applyZoom(double z, double w);
    // The navigation showing the normalised width from state's position,
    // stored into state's x zoom too; the listener is not told.
    void showVisibleWidth(NavigationState& state, float width);
    void loopValueChanged(int32_t tag, int32_t value);
    void editValue(int32_t tag, int32_t value);
    void visibleLeftChanged();
    void visibleRightChanged();
    void startOffsetChanged(int32_t value);
    void endOffsetChanged(int32_t value);
    void lengthChanged(int32_t value);
    // The zone's end offset, then the range start and both loops kept inside.
    void applyEndOffset(double end);
    // The editor runs the zone command; without an editor that takes it,
    // the page scrolls to target itself.
    void runZoneCommand(const char* category, const char* name, int32_t target);
    void showChannel(int32_t channel);
    void forgetView(CmObject* subject);
    void stopPreview();

    VsNavigation* navigation;
    UValueActivator activator;
    VsWaveOverview* overview = nullptr;
    VsWaveLoopView* waveView = nullptr;
    VsWaveXScaleView* ruler = nullptr;
    AFileStream* currentStream = nullptr;
    std::shared_ptr<VsWaveSource> displayFile;
    // The file the display file reads; empty without one.
    std::string displayPath;
};

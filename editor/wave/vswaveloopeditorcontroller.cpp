/*
 * Runs the page that edits the sample range and the two loops of the selected zone. Edits arrive
 * in update as notices from the page's values and go to the zone under a ZoneEditGuard;
 * updateValues then rewrites values and views from the zone. The visible window exists twice, in
 * the navigation and in the left and right values: syncNavigation carries it one way,
 * visibleLeftChanged and visibleRightChanged the other. The views read through a plain pointer to
 * displayFile, so they must let go of it before it closes. Until createView has made the overview
 * and the ruler, the page behaves as if no zone were selected.
 */
#include "editor/wave/vswaveloopeditorcontroller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/geometry/geometryarithmetic.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ftypesstring.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/base/vsnavigation.h"
#include "editor/wave/vswaveloopview.h"
#include "editor/wave/vswaveoverview.h"
#include "editor/wave/vswavexscaleview.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/streaming/afilestream.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/vstsampleloop.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/uwaitcursor.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/streams/vstpath.h"

CM_DEFINE_CLASS_RECORD(
    VsWaveLoopEditorController, VsEditorController, []() -> CmObject* { return new VsWaveLoopEditorController; }, 0)

namespace
{

// The position in the list is the mode number: updateValues passes the loop record's mode straight
// to the list value, and an edit stores the position back. Reordering the entries would therefore
// change what existing zones show. The nullptr closes the list.
constexpr const char* kWaveLoopSustainModes[] = {" --- OFF --- ",  "Loop Until Release", "Loop Once",
                                                 "Play Until End", "Play Reverse",       nullptr};
constexpr const char* kWaveLoopReleaseModes[] = {" --- OFF --- ", "Continuous", "Single", nullptr};

// Bits of the word that waveLoopModifiers returns, to be tested with a mask.
constexpr int32_t kWaveLoopOptionKey = 2;
constexpr int32_t kWaveLoopCommandKey = 4;
// Frames that setRangeStart keeps free before the sample end. With a sample from 100 to 200 the
// range start reaches at most 98.
constexpr int32_t kWaveLoopRangeMargin = 2;
// The zoom step of the navigation: x zoom levels 0..100.
constexpr double kWaveLoopZoomStep = 0.01;
// Keeps the visible share of the file, 1 - zoom, above zero. At this zoom a file of 1,000,000
// frames still shows about 100 of them.
constexpr double kWaveLoopLargestZoom = 0.9999;
// syncNavigation computes the gain as (1 - zoomY) * 35 + 1, so it runs from 1 at zoomY 1 to 36 at
// zoomY 0.
constexpr float kWaveLoopVerticalGainSpan = 35.0f;

// One constraint pass at a time in the whole process: a pass sets values
// that other pages may hear.
bool waveLoopConstraining = false;

// Without a controller the result is 0, which the callers read as no key held.
int32_t waveLoopModifiers()
{
    UController* controller = UController::get();
    return controller ? controller->getKeyModifiers() : 0;
}

// Null text matches no literal, so a command with a null category or name falls through as
// unknown.
bool waveLoopCommandIs(const char* text, const char* literal)
{
    return text && FTypes::String(text).compareCString(literal) == 0;
}

}  // namespace

// Builds the values and leaves the page in its empty state. Values handed to activator are
// switched on and off together by updateValues, so a new value that makes sense just with a zone
// belongs in it.
VsWaveLoopEditorController::VsWaveLoopEditorController(VstSamplerEditor* editor)
    : VsEditorController(editor), navigation(new VsNavigation)
{
    if (editor)
        editor->addDependent(this);
    // Through listener the navigation's changes come to update, with the navigation itself as the
    // subject.
    navigation->listener = this;
    navigation->scaleY = 1.0;
    navigation->zoomUnitX = kWaveLoopZoomStep;

    // kMaxFrameValue is a first upper limit; setStream replaces it with the frame count of the
    // stream shown.
    auto frames = [this](int32_t tag, const char* name) { return addIntValue(0, kMaxFrameValue, this, tag, name); };
    activator.add(frames(kStartOffset, "startOffset"));
    activator.add(addBoolValue(this, kSelectStartOffset, "selectStartOffset"));
    activator.add(frames(kEndOffset, "endOffset"));
    activator.add(addBoolValue(this, kSelectEndOffset, "selectEndOffset"));
    activator.add(frames(kLength, "length"));
    activator.add(addIntValue(0, VstSample::kMaxStartRange, this, kRangeStart, "rangeStart"));
    activator.add(addValue(new UStringListValue(kWaveLoopSustainModes), this, loopTag(0, kLoopMode), "modeLoop1"));
    activator.add(addValue(new UStringListValue(kWaveLoopReleaseModes), this, loopTag(1, kLoopMode), "modeLoop2"));
    activator.add(frames(loopTag(0, kLoopStart), "startLoop1"));
    activator.add(frames(loopTag(1, kLoopStart), "startLoop2"));
    activator.add(addBoolValue(this, kSelectStartLoop1, "selectStartLoop1"));
    activator.add(addBoolValue(this, kSelectStartLoop2, "selectStartLoop2"));
    activator.add(frames(loopTag(0, kLoopEnd), "endLoop1"));
    activator.add(frames(loopTag(1, kLoopEnd), "endLoop2"));
    activator.add(addBoolValue(this, kSelectEndLoop1, "selectEndLoop1"));
    activator.add(addBoolValue(this, kSelectEndLoop2, "selectEndLoop2"));
    activator.add(frames(loopTag(0, kLoopFade), "fadeLoop1"));
    activator.add(frames(loopTag(1, kLoopFade), "fadeLoop2"));
    activator.add(addIntValue(-100, 100, this, loopTag(0, kLoopTune), "tuneLoop1"));
    activator.add(addIntValue(-100, 100, this, loopTag(1, kLoopTune), "tuneLoop2"));
    activator.add(addBoolValue(this, kSelectedLoopA, "selectedLoopA"));
    activator.add(addBoolValue(this, kSelectedLoopB, "selectedLoopB"));
    activator.add(addBoolValue(this, kShowAllChannel, "showAllChannel"));
    // "showChannel" takes 11 characters, which leaves room for four digits and the closing zero.
    char name[16];
    for (int32_t c = 0; c < kChannelValues; ++c)
    {
        std::snprintf(name, sizeof name, "showChannel%d", c);
        activator.add(addBoolValue(this, kShowChannel0 + c, name));
    }
    activator.add(addBoolValue(this, kSelectLoop1, "selectLoop1"));
    activator.add(addBoolValue(this, kSelectLoop2, "selectLoop2"));
    activator.add(addBoolValue(this, kPlayLoop1, "playLoop1"));
    activator.add(addBoolValue(this, kPlayLoop2, "playLoop2"));
    // From here on the values stay out of activator: the window, the snap setting and the menu
    // button are not switched off when no zone is shown.
    addIntValue(0, 100, this, kVisibleLeft, "waveVisibleLeft");
    addIntValue(0, 100, this, kVisibleRight, "waveVisibleRight");
    addBoolValue(this, kSnapToZero, "waveSnapToZero")->setValue(1);
    addBoolValue(this, kOpenContextMenu, "openContextMenu");
    updateValues();
}

// The copy shares the navigation, the views and the open file with the original. It takes its own
// reference on the navigation, its own share of displayFile and its own dependency on the editor
// and the views, and the destructor gives each of these back. The navigation's listener stays the
// original page.
VsWaveLoopEditorController::VsWaveLoopEditorController(const VsWaveLoopEditorController& other)
    : VsEditorController(other), navigation(other.navigation), activator(other.activator), overview(other.overview),
      waveView(other.waveView), ruler(other.ruler), currentStream(other.currentStream), displayFile(other.displayFile),
      displayPath(other.displayPath)
{
    navigation->incrementRefCount();
    // The copied activator lists the original's values; the copy's own
    // stand at the same places.
    activator.retarget(other, *this);
    if (VstSamplerEditor* editor = getEditor())
        editor->addDependent(this);
    for (CmObject* view :
         {static_cast<CmObject*>(overview), static_cast<CmObject*>(waveView), static_cast<CmObject*>(ruler)})
        if (view)
            view->addDependent(this);
}

// The dependencies go first, so that nothing done further down can send a notice to a page that is
// half gone. The file closes after the views have let go of it, and the values are removed last.
VsWaveLoopEditorController::~VsWaveLoopEditorController()
{
    if (VstSamplerEditor* editor = getEditor())
        editor->removeDependent(this);
    for (CmObject* view :
         {static_cast<CmObject*>(overview), static_cast<CmObject*>(waveView), static_cast<CmObject*>(ruler)})
        if (view)
            view->removeDependent(this);
    // The views outlive the page only in a torn-down window: they must not
    // read through a source that goes now. A file a copy of the page still
    // holds stays open, and the views the pages share keep reading it.
    VsWaveSource* closing = displayFile.use_count() == 1 ? displayFile.get() : nullptr;
    // closing is null when a copy still holds the file. A view reading that file then fails both
    // tests and keeps its source.
    if (waveView && (!waveView->getSource() || waveView->getSource() == closing))
        waveView->setSource(nullptr);
    if (overview && (!overview->getStream() || overview->getStream() == closing))
        overview->setStream(nullptr);
    if (VstSampler* sampler = getSampler())
    {
        // The preview stops before the buffer that playLoop filled for it is released.
        sampler->stopPreview();
        sampler->releasePreparedPreview();
    }
    displayFile.reset();
    // A copy that goes away must not cut the original's link, so the listener is cleared just when
    // it is this page. It has to be cleared then, because the navigation may live on through
    // another reference.
    if (navigation->listener == this)
        navigation->listener = nullptr;
    navigation->decrementRefCount();
    removeAll();
}

void VsWaveLoopEditorController::attachEditor(VstSamplerEditor* newEditor, const char* name)
{
    // Taken before the base call, which may change what getEditor returns. A page constructed with
    // an editor is already its dependent, and this test keeps it from being added a second time.
    const bool first = !getEditor() && newEditor;
    VsEditorController::attachEditor(newEditor, name);
    if (!first)
        return;
    newEditor->addDependent(this);
    updateValues();
}

// ----- what the page works on -------------------------------------------------------------

VstSample* VsWaveLoopEditorController::getZone() const
{
    VstSampler* sampler = getSampler();
    return sampler ? sampler->getSelectedSample() : nullptr;
}

VstSamplerPatch* VsWaveLoopEditorController::getProgram() const
{
    VstSampler* sampler = getSampler();
    return sampler ? sampler->getCurrentPatch() : nullptr;
}

// Gives 0 or 1, the loop chosen in the patch that owns the zone, or -1 without a zone or patch. A
// result of 0 or more thus also proves that zone is not null, and the callers rely on that.
int32_t VsWaveLoopEditorController::zonePatchLoop(VstSample* zone) const
{
    VstSamplerPatch* patch = zone ? zone->getOwnerPatch() : nullptr;
    return patch ? patch->editorLoopIndex & 1 : -1;
}

// A zone keeps its loops in pairs, one pair for each loop set: set 0 uses the indexes 0 and 1, set
// 1 uses 2 and 3. Loop 0 of set 1 is therefore index 2.
VstSampleLoop* VsWaveLoopEditorController::activeLoop(VstSample* zone, int32_t loop)
{
    return zone ? zone->getLoop(2 * zone->getLoopSet() + (loop & 1)) : nullptr;
}

int32_t VsWaveLoopEditorController::framesOf(const AFileStream* stream)
{
    return stream ? FTypes::geometry::truncate(double(stream->getFrameCount())) : 0;
}

int32_t VsWaveLoopEditorController::frameCount() const
{
    // Asks the zone's own stream, not currentStream, which updateValues holds at null while the
    // overview or the ruler is absent.
    VstSample* zone = getZone();
    return framesOf(zone ? zone->getStream() : nullptr);
}

// ----- IController --------------------------------------------------------------------------

IController* VsWaveLoopEditorController::getSubController(const char* name)
{
    if (name && std::strcmp(name, kNavigationName) == 0)
        return &navigation->getValues();
    return nullptr;
}

// Builds a view by its node name and gives null for an unknown name or for a view that already
// exists. The page keeps a pointer to the view; forgetView clears it when the view reports its
// destruction, and after that the same name can be built again.
UView* VsWaveLoopEditorController::createView(FViewNode* node, UIDescription* /*description*/)
{
    if (!node)
        return nullptr;
    const CRect rect = CRect::CRectFromURect(node->getRect());
    const char* name = node->getName();
    if (CmObject::isSameName("overview", name))
    {
        if (overview)
            return nullptr;
        const CmRef<CBitmap> bitmap = CmRef<CBitmap>::adopt(CBitmap::create("bmWaveOverview"));
        overview = new VsWaveOverview(rect, this, bitmap.get());
        overview->setMaximumSpan(kMaxVisibleFrames);
        // Has to come before updateValues, which reaches syncNavigation and there writes the
        // navigation's zoom and scroll over the view state stored in the program.
        restoreNavigation();
        overview->addDependent(this);
        updateValues();
        return overview;
    }
    if (CmObject::isSameName("waveloopview", name))
    {
        if (waveView)
            return nullptr;
        // The view starts without a source. setStream hands it displayFile, in the updateValues
        // below if the overview and ruler exist, or in a later one.
        waveView = new VsWaveLoopView(rect, this, nullptr);
        // editValue passes the snap setting on just when there is a view, so a change made before
        // this moment is caught up here.
        waveView->setSnap(getValueByTag(kSnapToZero) > 0);
        waveView->addDependent(this);
        updateValues();
        return waveView;
    }
    if (CmObject::isSameName("wavexscaleview", name))
    {
        if (ruler)
            return nullptr;
        const CmRef<CBitmap> bitmap = CmRef<CBitmap>::adopt(CBitmap::create("bmWaveXScaleView"));
        ruler = new VsWaveXScaleView(rect, this, bitmap.get());
        ruler->addDependent(this);
        updateValues();
        return ruler;
    }
    return nullptr;
}

// Drops the pointer to a view that is going, so that refreshes no longer reach it. If it was the
// overview or the ruler, the next updateValues puts the page back into its empty state.
void VsWaveLoopEditorController::forgetView(CmObject* subject)
{
    if (overview && subject == static_cast<CmObject*>(overview))
    {
        overview->removeDependent(this);
        overview = nullptr;
    }
    if (waveView && subject == static_cast<CmObject*>(waveView))
    {
        waveView->removeDependent(this);
        waveView = nullptr;
    }
    if (ruler && subject == static_cast<CmObject*>(ruler))
    {
        ruler->removeDependent(this);
        ruler = nullptr;
    }
}

// Returns true for the four zoom commands, even where the navigation lacks the value to act on,
// and false for anything else. The horizontal commands press the navigation's own zoom buttons, so
// command and button take the same path.
bool VsWaveLoopEditorController::interpretCommand(const char* category, const char* name)
{
    if (!waveLoopCommandIs(category, "Navigate"))
        return false;
    UValue* zoom = navigation->getValue(VsNavigation::kVerticalZoom);
    if (waveLoopCommandIs(name, "Zoom In"))
    {
        if (UValue* button = navigation->getValue(VsNavigation::kZoomInX))
            button->setValueAndNotify(1);
        return true;
    }
    if (waveLoopCommandIs(name, "Zoom Out"))
    {
        if (UValue* button = navigation->getValue(VsNavigation::kZoomOutX))
            button->setValueAndNotify(1);
        return true;
    }
    if (waveLoopCommandIs(name, "Zoom In Vertical"))
    {
        // Zooming in counts down, in line with syncNavigation, where a smaller zoomY gives a
        // larger gain.
        if (zoom)
            zoom->setFloatValue(zoom->getFloatValue() - 1.0f, true);
        return true;
    }
    if (waveLoopCommandIs(name, "Zoom Out Vertical"))
    {
        if (zoom)
            zoom->setFloatValue(zoom->getFloatValue() + 1.0f, true);
        return true;
    }
    return false;
}

// ----- the shown stream -------------------------------------------------------------------------

void VsWaveLoopEditorController::setStream(AFileStream* stream)
{
    const char* path = stream ? stream->getPath().getString() : nullptr;
    // No stream and a stream without a path both give an empty string here, and then no file is
    // opened by path.
    const std::string wanted = path ? path : "";
    // The path is compared as well as the pointer, so a stream object that now stands for another
    // file is noticed. A refresh with neither changed keeps the open file. A fallback source
    // records the path too, so the file itself is not tried again until one of the two changes.
    if (stream != currentStream || wanted != displayPath)
    {
        currentStream = stream;
        // The views let go of the old reader before it closes.
        if (waveView)
            waveView->setSource(nullptr);
        if (overview)
            overview->setStream(nullptr);
        displayFile = wanted.empty() ? nullptr : VsWaveFileSource::open(wanted.c_str());
        // A file that was moved, or no file handle left: the views and the
        // loop preview read from the zone's own stream.
        if (!displayFile && stream)
            displayFile = std::make_shared<VsWaveStreamSource>(stream);
        displayPath = displayFile ? wanted : std::string();
    }
    // Done even when nothing changed: a view created since the last change has no source yet.
    if (waveView)
        waveView->setSource(displayFile.get());
    if (overview)
        overview->setStream(displayFile.get());

    const int32_t n = framesOf(currentStream);
    if (currentStream)
        navigation->setScrollRange(n / 2);
    // The maxima must be right before updateValues writes the zone's positions. A limit left over
    // from a shorter file would cut off positions in a longer one.
    for (int32_t tag :
         {int32_t(kVisibleLeft), int32_t(kVisibleRight), int32_t(kStartOffset), int32_t(kEndOffset), int32_t(kLength)})
        if (UValue* value = findValueByTag(tag))
            value->setMax(n);
    for (int32_t loop = 0; loop < 2; ++loop)
        for (int32_t field : {kLoopStart, kLoopEnd, kLoopFade})
            if (UValue* value = findValueByTag(loopTag(loop, field)))
                value->setMax(n);
    // Runs after the new maxima are set, because it turns shares of the file into frames through
    // them: 0.5 means 4000 with a maximum of 8000.
    syncNavigation();

    // Buttons for channels the stream does not have are disabled. updateValues later looks at this
    // to decide which channel button to light.
    const int32_t channels = currentStream ? currentStream->getChannelCount() : 0;
    for (int32_t c = 0; c < kChannelValues; ++c)
        enableValueByTag(kShowChannel0 + c, c < channels);
    enableValueByTag(kShowAllChannel, channels > 0);
}

// ----- refreshing -------------------------------------------------------------------------------

void VsWaveLoopEditorController::stopPreview()
{
    if (VstSampler* sampler = getSampler())
        sampler->stopPreview();
}

// Rewrites the page from the zone. The edit methods end here, so a number that was refused or
// limited is replaced by the one the zone really holds. setStream has to run before the position
// values are set, since it sets their maxima.
void VsWaveLoopEditorController::updateValues()
{
    VstSample* zone = getZone();
    // Until both the overview and the ruler exist the page shows no zone.
    activator.setEnabled(zone && overview && ruler);
    // The channel buttons all go off here; near the end one is lit again to match what the wave
    // view shows.
    for (int32_t c = 0; c < kChannelValues; ++c)
        setValueByTag(kShowChannel0 + c, 0);
    setValueByTag(kShowAllChannel, 0);
    if (!zone || !overview || !ruler)
    {
        setStream(nullptr);
        stopPreview();
        setValueByTag(kPlayLoop1, 0);
        setValueByTag(kPlayLoop2, 0);
        setValueByTag(kStartOffset, 0);
        setValueByTag(kEndOffset, 0);
        return;
    }
    setValueByTag(kSelectedLoopA, zone->getLoopSet() == 0 ? 1 : 0);
    setValueByTag(kSelectedLoopB, zone->getLoopSet() == 1 ? 1 : 0);
    if (VstSamplerPatch* program = getProgram())
    {
        setValueByTag(kSelectLoop1, program->editorLoopIndex == 0 ? 1 : 0);
        setValueByTag(kSelectLoop2, program->editorLoopIndex != 0 ? 1 : 0);
    }
    setStream(zone->getStream());
    // A running preview restarts with the current loop, read from the file
    // of the zone now shown.
    if (getValueByTag(kPlayLoop1))
        playLoop(zone, 0, true);
    else if (getValueByTag(kPlayLoop2))
        playLoop(zone, 1, true);
    const double start = zone->getSampleStart();
    const double end = zone->getSampleEnd();
    setValueByTag(kStartOffset, FTypes::geometry::truncate(start));
    setValueByTag(kEndOffset, FTypes::geometry::truncate(end));
    // The length counts both end frames: start 100 and end 199 give 100. applyEndOffset receives
    // the reverse from lengthChanged, start + length - 1.
    setValueByTag(kLength, FTypes::geometry::truncate(end - start + 1.0));
    setValueByTag(kRangeStart, zone->getStartRange());

    for (int32_t loop = 0; loop < 2; ++loop)
    {
        const VstSampleLoop* record = activeLoop(zone, loop);
        if (!record)
            continue;
        setValueByTag(loopTag(loop, kLoopMode), record->mode);
        setValueByTag(loopTag(loop, kLoopStart), FTypes::geometry::truncate(record->start));
        setValueByTag(loopTag(loop, kLoopEnd), FTypes::geometry::truncate(record->end));
        setValueByTag(loopTag(loop, kLoopFade), record->fade);
        // The loop record keeps its tune in cents.
        setValueByTag(loopTag(loop, kLoopTune), FTypes::geometry::truncate(record->tune));
        // Just modes 1 and 2 open the loop fields and the play button. The first loop's modes 3
        // and 4 leave them disabled, yet the overview still gets the loop's range, because it asks
        // for any mode above 0.
        const bool looping = record->mode == 1 || record->mode == 2;
        for (int32_t field : {kLoopStart, kLoopEnd, kLoopFade, kLoopTune})
            enableValueByTag(loopTag(loop, field), looping);
        enableValueByTag(loop == 0 ? kPlayLoop1 : kPlayLoop2, looping);
        if (record->mode > 0)
            overview->setLoop(loop, FTypes::geometry::truncate(record->start), FTypes::geometry::truncate(record->end));
        else
            overview->setLoop(loop, 0, 0);
    }

    if (waveView)
    {
        // showChannel stands for all channels with -1. That case, and a channel that setStream
        // disabled because this file lacks it, light the button for all channels.
        const int32_t shown = waveView->getShownChannel();
        UValue* channel = shown >= 0 && shown < kChannelValues ? findValueByTag(kShowChannel0 + shown) : nullptr;
        if (channel && channel->isEnabled())
            channel->setValue(1);
        else
            setValueByTag(kShowAllChannel, 1);
    }
    overview->setSampleRange(FTypes::geometry::truncate(start), FTypes::geometry::truncate(end));
    if (currentStream)
        ruler->setSampleRate(currentStream->getSampleRate());
    ruler->setSampleStart(FTypes::geometry::truncate(start));
}

// ----- the navigation -----------------------------------------------------------------------------

double VsWaveLoopEditorController::horizontalZoom() const
{
    // The zoom as it is, not rounded to the zoom buttons' steps: a window
    // set through the visible values (a zoom to the loop, a locate) keeps
    // its width when the page refreshes.
    UValue* zoom = navigation->getValue(VsNavigation::kHorizontalZoom);
    return zoom ? std::clamp(double(zoom->getNormalized()), 0.0, 1.0) : 0.0;
}

void VsWaveLoopEditorController::applyZoom(double z, double w)
{
    navigation->scaleX = z;
    navigation->setHorizontalScroll(w);
}

// Makes the navigation show a given share of the file. A window from 1000 to 3000 in 8000 frames
// is a width of 0.25 and a zoom of 0.75. The caller sets state.positionX beforehand if it has
// moved, and stores state afterwards, now with the new zoom in it.
void VsWaveLoopEditorController::showVisibleWidth(NavigationState& state, float width)
{
    state.zoomX = 1.0 - width;
    applyZoom(1.0 - width, width);
    navigation->updateFromView(state, false);
}

// Carries the navigation's zoom and scroll into the visible values, the wave view, the ruler and
// the program's stored view state. Zoom 0.75 at position 0.5 in 8000 frames gives the window 4000
// to 6000.
void VsWaveLoopEditorController::syncNavigation()
{
    double z = horizontalZoom();
    double w = 1.0 - z;
    if (z > kWaveLoopLargestZoom)
    {
        z = kWaveLoopLargestZoom;
        w = 1.0 - kWaveLoopLargestZoom;
    }
    applyZoom(z, w);
    NavigationState state;
    navigation->getVisibleArea(state);

    // Used without a null test: the constructor adds both values before its first updateValues,
    // the earliest way to this point.
    UValue* left = findValueByTag(kVisibleLeft);
    UValue* right = findValueByTag(kVisibleRight);
    left->setNormalized(float(state.positionX));
    right->setNormalized(float(state.positionX + 1.0 - z));
    // A long file at a small zoom would show more frames than allowed. The right end is pulled in,
    // and the resulting width goes back to the navigation, so that its zoom and the two values
    // describe the same window.
    if (right->getValue() - left->getValue() > kMaxVisibleFrames)
    {
        right->setValue(left->getValue() + kMaxVisibleFrames);
        showVisibleWidth(state, right->getNormalized() - left->getNormalized());
    }
    if (waveView)
        waveView->setVerticalGain(float(1.0 - state.zoomY) * kWaveLoopVerticalGainSpan + 1.0f);
    if (ruler)
        ruler->setVisible(left->getValue(), right->getValue());
    // Kept in the program, so that restoreNavigation can bring back this window when the program
    // is chosen again.
    if (VstSamplerPatch* program = getProgram())
        program->viewStates[VstSamplerPatch::kWaveView] = state;
}

void VsWaveLoopEditorController::restoreNavigation()
{
    VstSamplerPatch* program = getProgram();
    if (!program)
        return;
    // A copy, not a reference: should one of the steps below lead back to syncNavigation, that
    // would overwrite viewStates while it is being restored.
    const NavigationState state = program->viewStates[VstSamplerPatch::kWaveView];
    // The scroll value takes the stored position in the scale of the stored
    // zoom, not of the one shown before.
    if (UValue* zoom = navigation->getValue(VsNavigation::kHorizontalZoom))
        zoom->setNormalized(float(state.zoomX));
    const double z = std::min(horizontalZoom(), kWaveLoopLargestZoom);
    applyZoom(z, 1.0 - z);
    navigation->updateFromView(state, true);
}

// Takes the window from the two values to the navigation, the reverse of syncNavigation. The left
// edge stands and the right one gives way if the window is too wide. Position, zoom and the stored
// view state are all brought up to date here.
void VsWaveLoopEditorController::visibleLeftChanged()
{
    UValue* left = findValueByTag(kVisibleLeft);
    UValue* right = findValueByTag(kVisibleRight);
    if (right->getValue() - left->getValue() > kMaxVisibleFrames)
        right->setValue(left->getValue() + kMaxVisibleFrames);
    NavigationState state;
    navigation->getVisibleArea(state);
    state.positionX = left->getNormalized();
    showVisibleWidth(state, right->getNormalized() - left->getNormalized());
    if (ruler)
        ruler->setVisible(left->getValue(), right->getValue());
    if (VstSamplerPatch* program = getProgram())
        program->viewStates[VstSamplerPatch::kWaveView] = state;
}

// Here the right edge stands and the left one gives way. Of the navigation this sets just the
// scroll width, not the zoom or the stored state, so code that moves both edges sends the right
// one first and leaves the full update to visibleLeftChanged.
void VsWaveLoopEditorController::visibleRightChanged()
{
    UValue* left = findValueByTag(kVisibleLeft);
    UValue* right = findValueByTag(kVisibleRight);
    if (right->getValue() - left->getValue() > kMaxVisibleFrames)
        left->setValue(right->getValue() - kMaxVisibleFrames);
    navigation->setHorizontalScroll(right->getNormalized() - left->getNormalized());
    if (ruler)
        ruler->setVisible(left->getValue(), right->getValue());
}

// ----- notices --------------------------------------------------------------------------------------

void VsWaveLoopEditorController::update(CmObject* subject, int32_t message)
{
    // Comes before the other cases so that the pointers to a dying view are cleared before a
    // refresh could call into it.
    if (message == UView::kDestroyed)
    {
        forgetView(subject);
        return;
    }
    if (subject == static_cast<CmObject*>(navigation))
    {
        syncNavigation();
        VstSample* zone = getZone();
        // The zone has a stream that the page has not taken up, for example because it arrived
        // after the last refresh.
        if (!currentStream && zone && zone->getStream())
            updateValues();
        return;
    }
    if (message == IVsEditor::kSelectedZoneChanged)
    {
        updateValues();
        return;
    }
    // The view state belongs to the program, so another program brings its own zoom and position.
    if (message == IVsEditor::kCurrentProgramChanged)
    {
        restoreNavigation();
        return;
    }
    auto* value = cmCast<UValue>(subject);
    // Subjects that are not values end here. The zone test also lets loopValueChanged and
    // editValue use getZone's result without testing it again.
    if (!value || !getZone())
        return;
    const int32_t tag = value->getTag();
    // The loop values have one unbroken block of tags, five for each loop; loopTag(2, 0) is the
    // first tag after it.
    if (tag >= kFirstLoopTag && tag < loopTag(2, 0))
        loopValueChanged(tag, value->getValue());
    else
        editValue(tag, value->getValue());
}

// ----- the loop values ---------------------------------------------------------------------

void VsWaveLoopEditorController::loopValueChanged(int32_t tag, int32_t v)
{
    VstSample* zone = getZone();
    if (!zone->getStream())
        return;
    VstSamplerPatch* program = getProgram();
    int32_t sel = program ? program->editorLoopIndex : 0;
    if (sel < 0 || sel > 1)
        sel = 0;
    // Splits the tag into loop and field: seven past kFirstLoopTag is loop 1, field 2. Editing a
    // field of the loop that is not selected selects that loop first, so from here on sel and h
    // are the same.
    const int32_t h = (tag - kFirstLoopTag) / 5;
    if (h != sel)
    {
        selectLoop(h, true);
        sel = h;
    }
    const int32_t k = tag - kFirstLoopTag - 5 * h;
    const int32_t n = frameCount();
    VstSampleLoop* loop = activeLoop(zone, sel);
    VstSampler* sampler = getSampler();
    switch (k)
    {
        case kLoopStart:
            // A position outside the file is dropped. The break still leads to updateValues, which
            // shows the stored start again.
            if (v < 0 || v >= n)
                break;
            {
                // The guard lives in its own block so that it ends before constrainLoop opens
                // another on the same sampler.
                ZoneEditGuard gate(sampler);
                // The end moves along; its value too, so that the
                // constraint pass sees the loop as it now is.
                if (v > loop->end)
                {
                    // With a loop from 100 to 200, a new start of 300 gives 300 to 300. In a
                    // sample from 0 to 1000, constrainLoop then cuts a fade of 50 to 0, because no
                    // loop length is left for it.
                    loop->end = v;
                    setValueByTag(loopTag(sel, kLoopEnd), v);
                }
                zone->setLoopStart(sel, v);
            }
            constrainLoop(sel);
            break;
        case kLoopEnd:
            if (v < 0 || v >= n)
                break;
            {
                ZoneEditGuard gate(sampler);
                // The mirror case: an end set before the start takes the start down with it, in
                // the record and in the value that constrainLoop reads.
                if (loop->start > v)
                {
                    loop->start = v;
                    setValueByTag(loopTag(sel, kLoopStart), v);
                }
                zone->setLoopEnd(sel, v);
            }
            constrainLoop(sel);
            break;
        case kLoopMode:
        {
            UWaitCursor busy;
            const int32_t mode = getValueByTag(loopTag(sel, kLoopMode));
            const int32_t modifiers = waveLoopModifiers();
            const bool copy = (modifiers & kWaveLoopCommandKey) != 0;
            // Option gives the mode to the selected zones of the program as well, and command also
            // copies the loop to the release loop. The edited zone is set separately below, so it
            // gets the mode even if it is not among those selected.
            if ((modifiers & kWaveLoopOptionKey) && program)
                setLoopModeOfSelectedZones(program, sel, mode, copy);
            ZoneEditGuard gate(sampler);
            zone->setLoopMode(sel, mode);
            if (copy)
                zone->copyLoopToReleaseLoop();
            break;
        }
        case kLoopFade:
            if (v < 0 || v > kMaxCrossfade)
                break;
            {
                ZoneEditGuard gate(sampler);
                zone->setLoopFade(sel, v);
            }
            constrainLoop(sel);
            break;
        // Of the five loop fields just the tune is left for this case.
        default:
        {
            ZoneEditGuard gate(sampler);
            zone->setLoopTune(sel, v);
            break;
        }
    }
    updateValues();
}

// Fits one loop into the sample range: the start leaves at least half the fade before it, both
// ends lie within the sample, and the fade is no longer than the loop. It reads the page's values,
// not the loop record, so a caller must bring those values in step first. With a sample from 0 to
// 1000, a loop from 10 to 500 and a fade of 100, the start becomes 50.
void VsWaveLoopEditorController::constrainLoop(int32_t loop)
{
    VstSample* zone = getZone();
    if (!zone || waveLoopConstraining || loop < 0 || loop > 1)
        return;
    // No return may come between this line and the reset at the end, or constraint passes would
    // stay switched off in the whole process.
    waveLoopConstraining = true;
    const int32_t s = getValueByTag(loopTag(loop, kLoopStart));
    const int32_t e = getValueByTag(loopTag(loop, kLoopEnd));
    const int32_t x = getValueByTag(loopTag(loop, kLoopFade));
    const double a = zone->getSampleStart();
    const double b = zone->getSampleEnd();

    int32_t start = std::max(s, x >> 1);
    if (a > start)
        start = FTypes::geometry::truncate(a);
    // The sample end is tested last, so it wins over both the half fade and the sample start.
    if (start > b)
        start = FTypes::geometry::truncate(b);
    int32_t end = e;
    if (a > end)
        end = FTypes::geometry::truncate(a);
    if (end > b)
        end = FTypes::geometry::truncate(b);

    ZoneEditGuard gate(getSampler());
    bool fadeChanged = false;
    int32_t fade = 0;
    // Two tests can cut the fade: against the whole sample, then against the loop. In a sample
    // from 0 to 1000, a loop from 200 to 300 with a fade of 400 passes the first and is cut to 100
    // by the second.
    if (x > b - a)
    {
        fade = end - start < x ? end - start : FTypes::geometry::truncate(b - a);
        fadeChanged = true;
    }
    else if (x > end - start)
    {
        fade = end - start;
        fadeChanged = true;
    }
    if (fadeChanged)
    {
        // Raising the start can put it past the end. In a sample from 0 to 1000, a loop from 10 to
        // 40 with a fade of 100 gets start 50, so the fade works out at -10 and is lifted to 0;
        // the end then moves up to 50.
        fade = std::max(fade, 0);
        setValueByTag(loopTag(loop, kLoopFade), fade);
        zone->setLoopFade(loop, fade);
    }
    end = std::max(end, start);
    if (start != s)
    {
        setValueByTag(loopTag(loop, kLoopStart), start);
        zone->setLoopStart(loop, start);
    }
    if (end != e)
    {
        setValueByTag(loopTag(loop, kLoopEnd), end);
        zone->setLoopEnd(loop, end);
    }
    waveLoopConstraining = false;
}

void VsWaveLoopEditorController::setLoopModeOfSelectedZones(VstSamplerPatch* patch, int32_t loop, int32_t mode,
                                                            bool copyToRelease)
{
    if (!patch)
        return;
    // One guard spans the walk over the zones. The caller opens its own for the edited zone after
    // this method has returned.
    ZoneEditGuard gate(getSampler());
    PatchSampleIterator zones(patch);
    while (VstSample* each = zones.next())
        if ((each->zoneFlags & VstSampleParameters::kSelected) != 0)
        {
            each->setLoopMode(loop, mode);
            if (copyToRelease)
                each->copyLoopToReleaseLoop();
        }
}

// ----- the other values -------------------------------------------------------------------------

void VsWaveLoopEditorController::editValue(int32_t tag, int32_t v)
{
    VstSample* zone = getZone();
    const bool press = v >= 1;
    switch (tag)
    {
        case kStartOffset:
            startOffsetChanged(v);
            return;
        case kEndOffset:
            endOffsetChanged(v);
            return;
        case kLength:
            lengthChanged(v);
            return;
        case kRangeStart:
            setRangeStart(v);
            return;
        case kSelectStartOffset:
            runZoneCommand("Navigate", "Left", 2);
            return;
        case kSelectEndOffset:
            runZoneCommand("Navigate", "Right", 3);
            return;
        case kSelectedLoopA:
        case kSelectedLoopB:
            // The two set buttons work as a pair: clicking the lit one turns it off, and this
            // lights it again without touching the zone.
            if (!press)
            {
                setValueByTag(tag, 1);
                return;
            }
            {
                ZoneEditGuard gate(getSampler());
                zone->selectLoopSet(tag == kSelectedLoopA ? 0 : 1);
            }
            updateValues();
            // updateValues passes the loops to the overview but not to the wave view, so the wave
            // view is asked to redraw.
            if (waveView)
                waveView->markDirty(true);
            return;
        case kSelectLoop1:
        case kSelectLoop2:
        {
            const int32_t loop = tag == kSelectLoop1 ? 0 : 1;
            // Runs for a press and a release alike. selectLoop sets both buttons itself, so
            // clicking the lit one leaves it lit.
            selectLoop(loop, true);
            if (waveLoopModifiers() & kWaveLoopCommandKey)
            {
                // The loop clicked is emptied.
                {
                    ZoneEditGuard gate(getSampler());
                    zone->setLoopStart(loop, 0);
                    zone->setLoopEnd(loop, 0);
                    zone->setLoopFade(loop, 0);
                }
                updateValues();
            }
            return;
        }
        case kPlayLoop1:
        case kPlayLoop2:
        {
            const int32_t loop = tag == kPlayLoop1 ? 0 : 1;
            // Selecting comes first, because selectLoop stops the preview when the loop changes
            // and would end one just started. The window stays where it is.
            selectLoop(loop, false);
            playLoop(zone, loop, v != 0);
            return;
        }
        case kSelectStartLoop1:
        case kSelectEndLoop1:
        case kSelectStartLoop2:
        case kSelectEndLoop2:
        {
            const bool atStart = tag == kSelectStartLoop1 || tag == kSelectStartLoop2;
            // Depends on the order of the tags: both tags of loop 1 must be at or below
            // kSelectEndLoop1, and both of loop 2 above it.
            selectLoop(tag <= kSelectEndLoop1 ? 0 : 1, true);
            runZoneCommand("Loop", atStart ? "Locate Start Loop" : "Locate End Loop", atStart ? 0 : 1);
            return;
        }
        case kShowAllChannel:
            if (!press)
            {
                setValueByTag(tag, 1);
                return;
            }
            showChannel(-1);
            return;
        case kVisibleLeft:
            visibleLeftChanged();
            return;
        case kVisibleRight:
            visibleRightChanged();
            return;
        case kSnapToZero:
            if (waveView)
                waveView->setSnap(v > 0);
            return;
        case kOpenContextMenu:
            if (v != 0)
            {
                if (VstSamplerEditor* editor = getEditor())
                    editor->showWaveMenu(zone);
                // The value acts as a push button. Back at 0, it can be pressed again for the next
                // menu.
                setValueByTag(kOpenContextMenu, 0);
            }
            return;
        default:
            break;
    }
    if (tag >= kShowChannel0 && tag < kShowChannel0 + kChannelValues)
    {
        if (!press)
            setValueByTag(tag, 1);
        else
            showChannel(tag - kShowChannel0);
    }
}

// channel is an index, or -1 for all channels. No index equals -1, so that case turns off the
// whole row. The button that was clicked is left alone, since the click has already lit it.
void VsWaveLoopEditorController::showChannel(int32_t channel)
{
    for (int32_t c = 0; c < kChannelValues; ++c)
        if (c != channel)
            setValueByTag(kShowChannel0 + c, 0);
    if (channel >= 0)
        setValueByTag(kShowAllChannel, 0);
    if (waveView)
        waveView->showChannel(channel);
}

// The editor gets the command first; the page moves its own window just when there is no editor or
// the editor declines. target is a code for locate and has to name the same place as the command.
void VsWaveLoopEditorController::runZoneCommand(const char* category, const char* name, int32_t target)
{
    VstSamplerEditor* editor = getEditor();
    if (!editor || !editor->interpretCommand(category, name))
        locate(target);
}

void VsWaveLoopEditorController::startOffsetChanged(int32_t v)
{
    VstSample* zone = getZone();
    const double oldStart = zone->getSampleStart();
    const double end = zone->getSampleEnd();
    // Keeps the start before the end: with the end at 200, an entry of 250 becomes 199.
    if (v >= end)
        v = FTypes::geometry::truncate(end - 1.0);
    const int32_t s = std::max(v, 0);
    int32_t range = zone->getStartRange();
    // The range start counts from the sample start. With option held it keeps its place in the
    // file instead: moving the start from 100 to 120 turns a range start of 50 into 30.
    if (waveLoopModifiers() & kWaveLoopOptionKey)
        range = FTypes::geometry::truncate(zone->getStartRange() - (s - oldStart));
    {
        ZoneEditGuard gate(getSampler());
        zone->setSampleStart(s);
    }
    // The new sample start must already be in the zone, because setRangeStart and both constraint
    // passes measure against it.
    setRangeStart(range);
    constrainLoop(0);
    constrainLoop(1);
    updateValues();
}

void VsWaveLoopEditorController::endOffsetChanged(int32_t v)
{
    VstSample* zone = getZone();
    const double start = zone->getSampleStart();
    // The end stays at least one frame after the start: with the start at 100, an entry of 90
    // becomes 101.
    if (v <= start)
        v = FTypes::geometry::truncate(start + 1.0);
    applyEndOffset(std::max(v, 0));
}

void VsWaveLoopEditorController::lengthChanged(int32_t v)
{
    VstSample* zone = getZone();
    const double start = zone->getSampleStart();
    const int32_t n = frameCount();
    if (v >= n - start)
        v = FTypes::geometry::truncate(n - start - 1.0);
    // A length below 2 counts as 2, which puts the end one frame after the start, the same limit
    // endOffsetChanged keeps.
    const int32_t length = v > 1 ? v : 2;
    applyEndOffset(start + length - 1);
}

// The common last part of the end and length edits. The range start is sent through setRangeStart
// unchanged so that it gets limited to the new end: with start 100, range start 80 and a new end
// of 150 it drops to 48.
void VsWaveLoopEditorController::applyEndOffset(double end)
{
    VstSample* zone = getZone();
    {
        ZoneEditGuard gate(getSampler());
        zone->setSampleEnd(end);
    }
    // Read back from the zone, so the value shows what the zone accepted.
    setValueByTag(kEndOffset, FTypes::geometry::truncate(zone->getSampleEnd()));
    setRangeStart(zone->getStartRange());
    constrainLoop(0);
    constrainLoop(1);
    updateValues();
}

void VsWaveLoopEditorController::setRangeStart(int32_t a)
{
    VstSample* zone = getZone();
    VstSamplerPatch* program = getProgram();
    if (!zone || !program)
        return;
    const double start = zone->getSampleStart();
    const double end = zone->getSampleEnd();
    if (a > 0 && a + start >= end - kWaveLoopRangeMargin)
        a = FTypes::geometry::truncate(end - kWaveLoopRangeMargin - start);
    // A start offset moved past the range start (with option) gives no
    // range before the start offset.
    a = std::max(a, 0);
    {
        UWaitCursor busy;
        VstSamplerEditor* editor = getEditor();
        // Without an editor or without this setting, the program is told to keep to the selected
        // zones.
        UValue* mode = editor ? static_cast<IController*>(editor)->getValue("SelectEditMode") : nullptr;
        const bool selectedOnly = !mode || mode->getValue() == 1;
        ZoneEditGuard gate(getSampler());
        program->setStreamRangeLengthRecursive(a, selectedOnly);
        // The edited zone is set on its own, so it gets the new range start whether or not the
        // call above covered it.
        zone->setStartRange(a);
    }
    setValueByTag(kRangeStart, zone->getStartRange());
}

// ----- the zone commands ------------------------------------------------------------------------

void VsWaveLoopEditorController::zoomToLoop()
{
    VstSample* zone = getZone();
    const int32_t selected = zonePatchLoop(zone);
    const VstSampleLoop* loop = selected >= 0 ? activeLoop(zone, selected) : nullptr;
    if (!loop)
        return;
    const int32_t s = FTypes::geometry::truncate(loop->start);
    const int32_t e = FTypes::geometry::truncate(loop->end);
    // An empty loop offers nothing to zoom to, so the window stays as it is.
    if (e - s <= 0)
        return;
    // The fade is part of the margin on both sides, so the crossfade area stays in view along with
    // the loop.
    const int32_t margin = loop->fade + kLoopZoomMargin;
    // The right edge goes first. The left edge's handler then measures the final window, sets the
    // zoom and stores the view state.
    setValueAndNotifyByTag(kVisibleRight, e + margin);
    setValueAndNotifyByTag(kVisibleLeft, std::max(0, s - margin));
}

void VsWaveLoopEditorController::zoomToOffsets()
{
    VstSample* zone = getZone();
    // A negative result covers a null zone too, so zone can be used below.
    if (zonePatchLoop(zone) < 0)
        return;
    // The window's right edge is exclusive, hence 6 after the end against 5 before the start: a
    // sample from 100 to 200 shows 95 to 206. A start near 0 relies on the left value's own
    // minimum of 0.
    const int32_t right = FTypes::geometry::truncate(zone->getSampleEnd()) + 6;
    const int32_t left = FTypes::geometry::truncate(zone->getSampleStart()) - 5;
    if (right - left <= 0)
        return;
    setValueAndNotifyByTag(kVisibleRight, right);
    setValueAndNotifyByTag(kVisibleLeft, left);
}

void VsWaveLoopEditorController::zoomFull()
{
    VstSample* zone = getZone();
    if (!zone || !zone->getStream())
        return;
    // In a file longer than kMaxVisibleFrames, the left edge at 0 makes visibleLeftChanged pull
    // the right one in, and the window shows the first kMaxVisibleFrames frames.
    setValueAndNotifyByTag(kVisibleRight, frameCount());
    setValueAndNotifyByTag(kVisibleLeft, 0);
}

void VsWaveLoopEditorController::offsetsToLoop()
{
    VstSample* zone = getZone();
    const int32_t selected = zonePatchLoop(zone);
    const VstSampleLoop* loop = selected >= 0 ? activeLoop(zone, selected) : nullptr;
    if (!loop)
        return;
    {
        ZoneEditGuard gate(getSampler());
        zone->setSampleStart(loop->start);
        zone->setSampleEnd(loop->end);
    }
    updateValues();
}

void VsWaveLoopEditorController::loopToOffsets()
{
    VstSample* zone = getZone();
    const int32_t selected = zonePatchLoop(zone);
    if (selected < 0)
        return;
    const int32_t start = FTypes::geometry::truncate(zone->getSampleStart());
    const int32_t end = FTypes::geometry::truncate(zone->getSampleEnd());
    // Sent as if typed in, so loopValueChanged moves the other end where the two would cross and
    // runs the constraint pass.
    setValueAndNotifyByTag(loopTag(selected, kLoopStart), start);
    setValueAndNotifyByTag(loopTag(selected, kLoopEnd), end);
}

// Makes loop the chosen one in the program, the buttons and the wave view, and zooms to it if
// asked. The result is false just when no zone is selected.
bool VsWaveLoopEditorController::selectLoop(int32_t loop, bool zoom)
{
    if (!getZone())
        return false;
    if (VstSamplerPatch* program = getProgram())
    {
        // Compared before the index is overwritten. The call without a zone stops the preview of
        // the loop being left and turns off both play buttons.
        if (program->editorLoopIndex != loop)
            playLoop(nullptr, 0, false);
        program->editorLoopIndex = loop;
    }
    setValueByTag(kSelectLoop1, loop == 0 ? 1 : 0);
    setValueByTag(kSelectLoop2, loop != 0 ? 1 : 0);
    if (waveView)
        waveView->setSelectedLoop(loop);
    if (zoom)
        zoomToLoop();
    return true;
}

// Centres the window on a place and keeps its width: 0 is the loop start, 1 the loop end, 2 the
// sample start and 3 the sample end. The result is 0 without a zone or patch, otherwise 1.
int32_t VsWaveLoopEditorController::locate(int32_t target)
{
    VstSample* zone = getZone();
    const int32_t selected = zonePatchLoop(zone);
    if (selected < 0)
        return 0;
    if (!zone->getStream())
        return 1;
    double p = 0;
    const VstSampleLoop* loop = activeLoop(zone, selected);
    switch (target)
    {
        case 0:
            p = loop->start;
            break;
        case 1:
            p = loop->end;
            break;
        case 2:
            p = zone->getSampleStart();
            break;
        case 3:
            p = zone->getSampleEnd();
            break;
        default:
            updateValues();
            return 1;
    }
    const int32_t n = frameCount();
    const float span = float(getValueByTag(kVisibleRight) - getValueByTag(kVisibleLeft));
    const int32_t half = int32_t(span * 0.5f + 0.5f);
    // With a window from 1000 to 3000, a place at 5000 gives 4000 to 6000. A place at 300 would
    // begin at -700, so the window slides to 0 to 2000; in a file of 5500 frames the first case
    // slides to 3500 to 5500.
    int32_t left = FTypes::geometry::truncate(p) - half;
    int32_t right = FTypes::geometry::truncate(p) + half;
    if (left < 0)
    {
        left = 0;
        right = 2 * half;
    }
    if (right > n)
    {
        left -= right - n;
        right = n;
    }
    // Both edges are in place before the left one is sent with a notice. Otherwise
    // visibleLeftChanged would measure the new left edge against the old right one.
    setValueByTag(kVisibleLeft, left);
    setValueByTag(kVisibleRight, right);
    setValueAndNotifyByTag(kVisibleLeft, left);
    updateValues();
    return 1;
}

bool VsWaveLoopEditorController::selectAll()
{
    VstSample* zone = getZone();
    const int32_t selected = zonePatchLoop(zone);
    if (selected < 0 || !zone->getStream())
        return false;
    const int32_t n = frameCount();
    if (VstSampleLoop* loop = activeLoop(zone, selected))
    {
        ZoneEditGuard gate(getSampler());
        loop->start = 0;
        // Ends are inclusive: in a file of 1000 frames the last one is 999.
        loop->end = n - 1;
    }
    setValueAndNotifyByTag(kStartOffset, 0);
    setValueAndNotifyByTag(kEndOffset, n - 1);
    // Taken from the zone again, not assumed to be 0 and n - 1, so the loop matches the offsets
    // the edits above really produced.
    setValueAndNotifyByTag(loopTag(selected, kLoopStart), FTypes::geometry::truncate(zone->getSampleStart()));
    setValueAndNotifyByTag(loopTag(selected, kLoopEnd), FTypes::geometry::truncate(zone->getSampleEnd()));
    return true;
}

void VsWaveLoopEditorController::togglePlayLoop()
{
    VstSamplerPatch* program = getProgram();
    if (!program)
        return;
    const int32_t loop = program->editorLoopIndex & 1;
    // playLoop keeps the play value at 1 while it has a preview started, so a value of 0 means
    // start. A null zone merely stops.
    playLoop(getZone(), loop, getValueByTag(loop == 0 ? kPlayLoop1 : kPlayLoop2) == 0);
}

// ----- the preview ---------------------------------------------------------------------------------

void VsWaveLoopEditorController::playLoop(VstSample* zone, int32_t loop, bool start)
{
    VstSampler* sampler = getSampler();
    // Whatever was playing stops first and both buttons go off, so each early return below leaves
    // the page showing no preview.
    if (sampler)
        sampler->stopPreview();
    setValueByTag(kPlayLoop1, 0);
    setValueByTag(kPlayLoop2, 0);
    if (!zone || !start || !sampler)
        return;
    const VstSampleLoop* record = activeLoop(zone, loop);
    if (!record || !zone->getStream() || !displayFile)
        return;
    const int64_t first = std::max<int64_t>(0, FTypes::geometry::truncate(record->start));
    // The loop read stays inside the file whatever the zone holds.
    const int64_t frames = std::min<int64_t>(FTypes::geometry::truncate(record->end - record->start),
                                             displayFile->getFrameCount() - first);
    // A file with more than two channels is previewed through its first two.
    const int32_t channels = displayFile->getChannelCount() >= 2 ? 2 : 1;
    // The product is checked in 64 bits, because the buffer size below is computed in 32. A loop
    // start past the end of the file gives a frame count below zero and stops here too.
    if (frames <= 0 || frames * channels > INT32_MAX)
        return;
    const int32_t n = int32_t(frames);
    float* buffer = sampler->preparePreviewBuffer(n * channels);
    if (!buffer)
        return;
    // Lit just now, when the loop, the file and the buffer are all known to be there.
    setValueByTag(loop == 0 ? kPlayLoop1 : kPlayLoop2, 1);
    const float level = float(zone->gain);
    if (channels < 2)
    {
        if (displayFile->seek(first))
            displayFile->readChannel(n, buffer, 0);
    }
    else
    {
        std::vector<float> channel(size_t(n), 0.0f);
        for (int32_t c = 0; c < 2; ++c)
        {
            // Cleared for each channel, so a failed seek leaves silence on the right instead of a
            // second copy of the left.
            std::fill(channel.begin(), channel.end(), 0.0f);
            if (displayFile->seek(first))
                displayFile->readChannel(n, channel.data(), c);
            // Interleaves the two channels: frame 3 of the right channel goes to index 7.
            for (int32_t i = 0; i < n; ++i)
                buffer[2 * size_t(i) + c] = channel[size_t(i)];
        }
    }
    for (size_t i = 0; i < size_t(n) * channels; ++i)
        buffer[i] *= level;
    sampler->playPreparedPreview(channels, 0, 0, n);
}

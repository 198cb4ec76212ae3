// The sound page: the filter and play-mode menus, the step and envelope
// values, the values without a zone, the envelope editor's gestures as they
// reach the engine, envelope presets, the zoom bar following the editor,
// its three views coming and going, the waveform cache it keeps, and a
// snapshot of the envelope over a waveform (snapshots/sound-page.png).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "editor/controls/coffsetzoomcontrol.h"
#include "editor/controls/stepenvelopeeditor.h"
#include "editor/envelope/wavemultimpeeditor.h"
#include "editor/pages/vssoundeditorcontroller.h"
#include "editor/pages/vssyncvalue.h"
#include "editor/tests/pages/zonepagefixtures.h"
#include "editor/wave/wavepeakcache.h"
#include "engine/modulation/multipointenvelope.h"
#include "engine/modulation/stepenvelope.h"
#include "engine/tests/samples/samplefilebytes.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/vstsampleloop.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/uvalue.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformevent.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presetlist.h"
#include "product/presets/presettable.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/tempfolder.h"

namespace
{

using SoundPage = VsSoundEditorController;

// Each test starts with one selected zone spanning 0 to 127 and a page built on an editor over a
// recording sampler. A test either writes through the page's named values or views and inspects
// the zone, or writes the zone directly and calls reload() to see what the page reads back. The
// sampler's log gives the order of writes and edit brackets.
class SoundPageTest : public plugviewtest::FrameWindowTest
{
protected:
    // The order matters: the engine exists before a zone is added, and the zone is selected before
    // the page gets its first update. Clearing the records last keeps the setup's own writes out
    // of what a test compares.
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        sampler.createEngine();
        editor = std::make_unique<zonepagetest::PageEditor>(&sampler);
        sampler.editorInterface = editor.get();
        zone = sampler.addZone(sampler.getCurrentPatch(), 0, 127);
        sampler.setSelectedSample(zone);
        page = CmRef<SoundPage>::adopt(new SoundPage(editor.get()));
        editor->update(IVsEditor::kSelectedZoneChanged);
        sampler.clearRecords();
    }
    // The base class is torn down first, while the page and the editor still exist. The page goes
    // next, since it was built on a raw editor pointer, and the sampler's pointer is cleared
    // before the editor is destroyed.
    void TearDown() override
    {
        FrameWindowTest::TearDown();
        page = CmRef<SoundPage>();
        sampler.editorInterface = nullptr;
        editor.reset();
    }

    // The ASSERT leaves this helper and not the calling test, so an unknown name is reported and
    // the test carries on without the edit.
    void set(const char* name, int32_t value)
    {
        UValue* edited = page->getValue(name);
        ASSERT_NE(edited, nullptr) << name;
        edited->setValueAndNotify(value);
    }
    // Unlike set(), this and the two readers below do not check the name, so it must be one the
    // page knows.
    void setFloat(const char* name, float value) { page->getValue(name)->setFloatValue(value, true); }
    int32_t valueOf(const char* name) { return page->getValue(name)->getValue(); }
    float floatOf(const char* name) { return page->getValue(name)->getFloatValue(); }
    // PageEditor::update passes the code on to its dependents, which is how the page hears that it
    // must read the zone again after a test has changed it directly.
    void reload() { editor->update(IVsEditor::kSelectedZoneChanged); }
    // The page's view of that name placed in the frame (null when refused).
    UView* makeView(const char* name, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        return zonepagetest::makePageView(*page, frame, name, x, y, width, height);
    }
    // The argument is the log's size noted before an action. The log must not be cleared in
    // between, or the start would lie past its end.
    std::vector<std::string> logFrom(size_t first) const
    {
        return std::vector<std::string>(sampler.log.begin() + long(first), sampler.log.end());
    }

    // Members are destroyed in reverse order, so the script scope outlives the page, the editor
    // and the sampler, and the sampler outlives the editor that points to it.
    PlatformInputScript::Scope script{1000};
    zonepagetest::RecordingSampler sampler;
    std::unique_ptr<zonepagetest::PageEditor> editor;
    VstSample* zone = nullptr;
    CmRef<SoundPage> page;
};

}  // namespace

TEST_F(SoundPageTest, FilterItemsSetTypeSlopeAndFamilyAndTheZoneShowsItsItem)
{
    // One menu item stands for three zone parameters. Type has four choices spread over 0 to 1 (0,
    // 1/3, 2/3, 1), slope is 0 or 1, and vendor is 0 or 0.5. "Waldorf HP 24dB" is therefore 1/3,
    // 1, 0.5.
    const struct
    {
        const char* text;
        float type, slope, vendor;
    } items[] = {
        {"LowPass 12dB", 0, 0, 0},
        {"LowPass 24dB", 0, 1, 0},
        {"HighPass", 1 / 3.0f, 0, 0},
        {"BandPass", 2 / 3.0f, 0, 0},
        {"Notch", 1, 0, 0},
        {"Waldorf LP 12dB", 0, 0, 0.5f},
        {"Waldorf LP 24dB", 0, 1, 0.5f},
        {"Waldorf HP 12dB", 1 / 3.0f, 0, 0.5f},
        {"Waldorf HP 24dB", 1 / 3.0f, 1, 0.5f},
        {"Waldorf BandPass", 2 / 3.0f, 0, 0.5f},
        {"Waldorf Notch", 1, 0, 0.5f},
    };
    for (int32_t item = 0; item < 11; ++item)
    {
        // A different item is chosen first, so that choosing this one is a real change: item 0
        // follows item 5, and item 8 follows (8 + 5) % 11 = 2.
        SCOPED_TRACE(items[item].text);
        set("filterType", (item + 5) % 11);
        set("filterType", item);
        EXPECT_NEAR(zone->getParameter(11), items[item].type, 1e-6);
        EXPECT_NEAR(zone->getParameter(12), items[item].slope, 1e-6);
        EXPECT_NEAR(zone->getParameter(211), items[item].vendor, 1e-6);
        FString text;
        page->getValue("filterType")->toString(text);
        EXPECT_STREQ(text.text(), items[item].text);
        // Read back from the zone.
        set("filterType", item == 0 ? 1 : 0);
        // The menu has just been moved to another item (1 for item 0, otherwise 0), so a correct
        // result below has to come from the zone's parameters and not from the earlier choice.
        zone->setParameter(11, items[item].type);
        zone->setParameter(12, items[item].slope);
        zone->setParameter(211, items[item].vendor);
        reload();
        EXPECT_EQ(valueOf("filterType"), item);
    }
    // The parameters go in the order type, slope, vendor.
    sampler.clearRecords();
    set("filterType", 8);
    // Comparing the whole log also rules out repeated writes and edit brackets around them.
    EXPECT_EQ(sampler.log, (std::vector<std::string>{"set 11", "set 12", "set 211"}));

    sampler.setSelectedSample(nullptr);
    reload();
    EXPECT_EQ(valueOf("filterType"), 0);
    EXPECT_FALSE(page->getValue("filterType")->isEnabled());
}

TEST_F(SoundPageTest, StepValuesConvertDenominatorsRatesAndFlags)
{
    StepEnvelope& steps = zone->getStepEnvelope();
    set("stepDenom", 3);
    // The value is the exponent of two: 3 gives 2^3 = 8.
    EXPECT_EQ(steps.denominator, 8);
    // 6 is no power of two, so no menu entry matches it exactly. It reads as 3, because 8 is the
    // first power that is not below it.
    steps.denominator = 6;
    reload();
    EXPECT_EQ(valueOf("stepDenom"), 3) << "the next power of two";

    setFloat("stepFreq", 30.0f);
    // The stored frequency uses another scale than the shown one: 30 is stored as 1, while a
    // stored 0 reads as 0.01.
    EXPECT_NEAR(steps.frequency, 1.0, 1e-6);
    steps.frequency = 0;
    reload();
    EXPECT_NEAR(floatOf("stepFreq"), 0.01f, 1e-6);
    FString text;
    page->getValue("stepFreq")->toString(text);
    EXPECT_STREQ(text.text(), "0.01");

    set("stepPoints", 40);
    EXPECT_EQ(steps.stepCount, 32);
    // Clearing the mode shows that switching triplet on brings sync with it, rather than finding
    // it already set.
    steps.mode = 0;
    reload();
    set("stepTriplet", 1);
    EXPECT_EQ(steps.mode, StepEnvelope::kSync | StepEnvelope::kTriplet);
    set("stepTriplet", 0);
    EXPECT_EQ(steps.mode, StepEnvelope::kSync) << "off leaves sync on";
    set("stepAbs", 1);
    EXPECT_EQ(steps.mode, StepEnvelope::kSync | StepEnvelope::kUnipolar);

    // The same for the filter envelope while no editor exists.
    zone->env1.mode = 0;
    reload();
    set("mpeTriplet", 1);
    // With no envelope editor made, the mpe values act on env1, although a newly made editor opens
    // on env2. The check on env2 below proves that it stays untouched.
    EXPECT_EQ(zone->env1.mode, MultiPointEnvelope::kSync | MultiPointEnvelope::kTriplet);
    set("mpeTriplet", 0);
    EXPECT_EQ(zone->env1.mode, MultiPointEnvelope::kSync);
    EXPECT_EQ(zone->env2.mode, 0);
    // A loop needs a sustain point past 1.
    zone->env1.sustainIndex = 1;
    set("mpeLoop", 1);
    // The refused edit must also show in the value, which falls back to 0 instead of keeping the 1
    // just written. A sustain index of 2 is the first that is accepted.
    EXPECT_EQ(valueOf("mpeLoop"), 0);
    EXPECT_EQ(zone->env1.mode & MultiPointEnvelope::kLoop, 0);
    zone->env1.sustainIndex = 2;
    set("mpeLoop", 1);
    EXPECT_NE(zone->env1.mode & MultiPointEnvelope::kLoop, 0);

    // Without a zone: the defaults, and edits are ignored.
    sampler.setSelectedSample(nullptr);
    reload();
    EXPECT_NEAR(floatOf("stepFreq"), 0.01f, 1e-6);
    EXPECT_EQ(valueOf("stepPoints"), 16);
    EXPECT_EQ(valueOf("stepDenom"), 0);
    EXPECT_FALSE(page->getValue("stepPoints")->isEnabled());
    // Choosing which envelope is shown needs no zone, so this value stays enabled while the ones
    // that edit zone data do not.
    EXPECT_TRUE(page->getValue("vcaSelect")->isEnabled());
    set("stepDenom", 5);
    // The old zone still exists, only unselected, so the reference is valid and must still hold
    // the 6 written above.
    EXPECT_EQ(steps.denominator, 6);
}

TEST_F(SoundPageTest, VoiceGroupLegatoOverlapAndSendsReachTheZones)
{
    set("voiceGroup", 16);
    // The sixteen choices map to 0 to 1 in fifteenths, so the last one gives exactly 1.
    EXPECT_FLOAT_EQ(zone->getParameter(20), 1.0f);
    zone->setParameter(20, 0.5f);
    reload();
    // Traced: 7.5 + 0.99999 = 8.49999, whose floor is 8, and adding 1 gives 9. Values between two
    // choices thus round up, while exact fifteenths keep their own choice.
    EXPECT_EQ(valueOf("voiceGroup"), 9) << "1 + floor(0.5 x 15 + 0.99999)";

    // The editor scope: the selected zones (the editor has no
    // "SelectEditMode"), the edited zone among them.
    VstSample* other = sampler.addZone(sampler.getCurrentPatch(), 0, 127);
    VstSample* selected = sampler.addZone(sampler.getCurrentPatch(), 0, 127);
    // Setting the flag by hand puts this zone in the edit scope. The zone named other is left
    // without it, to show where the scope ends.
    selected->zoneFlags |= VstSampleParameters::kSelected;
    set("legato", 1);
    set("overlapCounter", 5);
    set("sendLevel2", 40);
    for (VstSample* z : {zone, selected})
    {
        EXPECT_EQ(z->legato, 1);
        EXPECT_EQ(z->overlapCounter, 5);
        // The value is a percentage and counts sends from 1, so 40 on sendLevel2 becomes 0.4 at
        // index 1.
        EXPECT_NEAR(z->sendLevel[1], 0.4f, 1e-6);
    }
    EXPECT_EQ(other->legato, 0);
    EXPECT_EQ(other->overlapCounter, 0);
    EXPECT_EQ(other->sendLevel[1], 0.0f);
    // A send level above zero is enough to count as use. Setting it back to 0 below has to clear
    // the state again, in both zones that received it.
    EXPECT_TRUE(sampler.areInsertEffectsInUse());
    set("sendLevel2", 0);
    EXPECT_FALSE(sampler.areInsertEffectsInUse()) << "recomputed: no rack in use";

    reload();
    EXPECT_EQ(valueOf("legato"), 1);
    EXPECT_EQ(valueOf("overlapCounter"), 5);
}

TEST_F(SoundPageTest, PlayModeChoicesAndTheirCheckMarks)
{
    UMenu* menu = page->getPlayMenu();
    ASSERT_NE(menu, nullptr);
    // Collects the ids of the checked items from 0 to 7 in rising order, so one comparison covers
    // marks that are missing as well as marks that should have gone. An id without a menu item is
    // skipped.
    auto marked = [menu]()
    {
        std::vector<int32_t> out;
        for (int32_t item = 0; item <= 7; ++item)
            if (UMenuItem* entry = menu->findItemById(item); entry && entry->isChecked())
                out.push_back(item);
        return out;
    };
    EXPECT_EQ(marked(), (std::vector<int32_t>{0, 3, 5}))
        << "normal, controllers in release, the group's lowest amplitude";

    // The loop is off before drum mode is entered, so the loop found after leaving it can only
    // have been set by the change of mode.
    zone->getLoop(0)->mode = VstSampleLoop::kOff;
    set("playMode", SoundPage::kPlayDrum);
    EXPECT_TRUE(zone->isOneShot());
    EXPECT_EQ(valueOf("playMode"), SoundPage::kPlayDrum);
    set("playMode", SoundPage::kPlayRaw);
    EXPECT_FALSE(zone->isOneShot());
    EXPECT_FLOAT_EQ(zone->getParameter(23), 1.0f);
    EXPECT_EQ(zone->getLoop(0)->mode, VstSampleLoop::kLoopUntilRelease) << "leaving drum mode loops";
    // A zone that is not in drum mode keeps its loop mode.
    zone->getLoop(0)->mode = VstSampleLoop::kOff;
    set("playMode", SoundPage::kPlayNormal);
    EXPECT_FLOAT_EQ(zone->getParameter(23), 0.0f);
    EXPECT_EQ(zone->getLoop(0)->mode, VstSampleLoop::kOff);

    set("playMode", SoundPage::kPlayControllersInRelease);
    // Item 3 was checked at the start, so choosing it again switches it off: these entries toggle,
    // while normal, drum and raw replace one another.
    EXPECT_FLOAT_EQ(zone->getParameter(233), 0.0f);
    set("playMode", SoundPage::kPlayGroupLowestSplit);
    ASSERT_NE(zone->getVoiceGroup(), nullptr);
    EXPECT_EQ(zone->getVoiceGroup()->stealMode, VoiceGroup::kLowestAmplitudeKeySplit);

    // From range start only while legato is on.
    set("playMode", SoundPage::kPlayLegatoFromStart);
    // Without legato the choice is ignored and must not switch legato on by itself. Once legato is
    // 1, the same choice raises it to 2.
    EXPECT_EQ(zone->legato, 0);
    set("legato", 1);
    set("playMode", SoundPage::kPlayLegatoFromStart);
    EXPECT_EQ(zone->legato, 2);
    // Item 3 went when controllers in release was switched off, 6 took over from 5 as the group's
    // steal mode, and 7 marks legato from the start.
    EXPECT_EQ(marked(), (std::vector<int32_t>{0, 6, 7}));

    sampler.setSelectedSample(nullptr);
    reload();
    EXPECT_EQ(marked(), (std::vector<int32_t>{0}));
    EXPECT_EQ(valueOf("playMode"), 0);
}

TEST_F(SoundPageTest, EachViewIsMadeOnceAndForgottenWhenItGoes)
{
    EXPECT_EQ(makeView("other", 0, 0, 10, 10), nullptr);
    auto* envelopes = dynamic_cast<WaveMultiMPEEditor*>(makeView("mpeEditor", 10, 10, 380, 200));
    ASSERT_NE(envelopes, nullptr);
    EXPECT_EQ(makeView("mpeEditor", 10, 10, 380, 200), nullptr) << "a second request";
    EXPECT_EQ(envelopes->getActiveIndex(), 1) << "the amplifier envelope first";
    EXPECT_EQ(envelopes->getEnvelope(), &zone->env2);
    EXPECT_EQ(envelopes->getEnvelopeAt(0), &zone->env1);
    // The preset list follows the kind of view made last: envelope presets here, step presets once
    // the step editor is made below.
    EXPECT_EQ(page->getPresetController()->getList()->getCategoryId(), SoundPage::kEnvelopePresetRow);
    set("vcfSelect", 1);
    EXPECT_EQ(envelopes->getActiveIndex(), 0);
    EXPECT_EQ(valueOf("vcfSelect"), 1);
    EXPECT_EQ(valueOf("vcaSelect"), 0);

    auto* steps = dynamic_cast<StepEnvelopeEditor*>(makeView("stepEditor", 10, 220, 380, 60));
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->getEnvelope(), &zone->getStepEnvelope());
    EXPECT_EQ(page->getPresetController()->getList()->getCategoryId(), SoundPage::kStepPresetRow);
    set("stepSnap", 1);
    EXPECT_TRUE(steps->getSnap());

    // Gone: forgotten, the choice kept, and a new request makes a new one.
    frame->removeChild(envelopes);
    // The view is taken out of the frame and the reference that came with its creation is dropped.
    // The envelopes pointer must not be used after this.
    envelopes->release();
    EXPECT_EQ(page->getEnvelopeEditor(), nullptr);
    EXPECT_EQ(page->getEnvelopeChoice(), 0);
    auto* again = dynamic_cast<WaveMultiMPEEditor*>(makeView("mpeEditor", 10, 10, 380, 200));
    ASSERT_NE(again, nullptr);
    // The new editor opens on the filter envelope chosen earlier and not on the amplifier envelope
    // that a first editor starts with.
    EXPECT_EQ(again->getActiveIndex(), 0);
}

TEST_F(SoundPageTest, PresetsGoToTheShownKindOfEnvelope)
{
    MultiPointEnvelope preset;
    // The point count is written directly, so normalize() has to run before the preset is copied
    // into its entry.
    preset.pointCount = 6;
    preset.normalize();
    StepEnvelope stepPreset(8, StepEnvelope::kUnipolar);
    stepPreset.steps[0] = 0.9;
    PresetEntry envelopeEntry("env", new MultiPointEnvelope(preset), 0);
    PresetEntry stepEntry("steps", new StepEnvelope(stepPreset), 0);

    // Only a step editor: an envelope preset changes no envelope.
    ASSERT_NE(makeView("stepEditor", 10, 220, 380, 60), nullptr);
    const int32_t points1 = zone->env1.pointCount, points2 = zone->env2.pointCount;
    // True means that the page took the request, not that something changed, which is why the
    // point counts are compared separately.
    EXPECT_TRUE(page->handlePreset(IPresetTarget::kApply, &envelopeEntry, 0));
    EXPECT_EQ(zone->env1.pointCount, points1);
    EXPECT_EQ(zone->env2.pointCount, points2);
    EXPECT_TRUE(page->handlePreset(IPresetTarget::kApply, &stepEntry, 0));
    EXPECT_EQ(zone->getStepEnvelope().stepCount, 8);
    EXPECT_DOUBLE_EQ(zone->getStepEnvelope().steps[0], 0.9);
    // The value follows the applied preset without a reload.
    EXPECT_EQ(valueOf("stepPoints"), 8);

    // Stored: a copy of the step envelope.
    PresetEntry stored("new", nullptr, 0);
    EXPECT_TRUE(page->handlePreset(IPresetTarget::kStore, &stored, 0));
    // The entry starts empty, so the object found here was put there by the page. The cast proves
    // its kind, and its 8 steps are those of the preset applied just before.
    auto* copy = dynamic_cast<StepEnvelope*>(stored.getObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->stepCount, 8);

    sampler.setSelectedSample(nullptr);
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kApply, &stepEntry, 0));
}

TEST_F(SoundPageTest, TheZoomBarInvertsTheEditorsScaleAndDrivesIt)
{
    auto* envelopes = dynamic_cast<WaveMultiMPEEditor*>(makeView("mpeEditor", 10, 10, 380, 200));
    auto* bar = dynamic_cast<COffsetZoomControl*>(makeView("mpeOffsetZoom", 10, 215, 380, 16));
    ASSERT_NE(envelopes, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(envelopes->getOffsetZoomHook(), static_cast<IOffsetZoomControl*>(bar));
    EXPECT_EQ(bar->style, SoundPage::kZoomBarStyle);
    for (double zoom : {0.1, 0.3, 0.55, 0.9})
    {
        // The editor's zoom is set from code, so the bar is brought up to date by an explicit
        // call. An editor zoom of 0.3 must then read as 0.7 on the bar.
        envelopes->setZoom(zoom);
        page->updateZoomBar();
        EXPECT_NEAR(bar->getZoom(), 1.0 - zoom, 1e-6) << zoom;
    }
    // The bar moved by the user: zoom and offset follow.
    bar->setZoom(0.6f);
    EXPECT_NEAR(envelopes->getZoom(), 0.4, 1e-6);
    bar->setOffset(0.5f);
    // The bar's offset is a fraction of the whole, the editor's is a time, so 0.5 stands for half
    // the total time of the envelope shown.
    EXPECT_NEAR(envelopes->getOffset(), 0.5 * zone->env2.getTotalTime(), 1e-6);
}

TEST_F(SoundPageTest, DraggingTheAmplifierReleaseSendsItsTimeInsideTheEnvelopesEdit)
{
    auto* envelopes = dynamic_cast<WaveMultiMPEEditor*>(makeView("mpeEditor", 10, 10, 380, 200));
    ASSERT_NE(envelopes, nullptr);
    ASSERT_EQ(envelopes->getEnvelope(), &zone->env2);
    // The whole envelope in view, its release point well inside the control.
    envelopes->setPixelsPerUnit(600);
    // The handles must be laid out again at the new scale, since the press position is read from
    // them below.
    envelopes->layoutHandles();
    const int32_t last = zone->env2.pointCount - 1;
    const double before = zone->env2.getTimeAt(last);
    const UPoint centre = envelopes->handleCentre(last);
    // The drag goes 30 pixels to the right, and its end has to stay inside the control.
    ASSERT_LT(centre.x + 30, envelopes->getCRect().width());

    // The page's editor selects several points, so a press waits for the
    // mouse to move before it drags: the host reports a drag at once (no
    // delay) and the scripted mouse then carries the point to the right.
    UCarbonEventHandler* handler = UCarbonEventHandler::get();
    ASSERT_NE(handler, nullptr);
    handler->setDragDelay(0);
    PlatformEventLoop::reset();
    PlatformEvent moved(platformFourCC("mous"), 6);
    moved.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, uint16_t(1));
    // The event is queued before the press, because the whole drag runs inside onMouseDown and
    // nothing could be posted while it lasts.
    PlatformEventLoop::postEvent(moved);
    const CRect& r = envelopes->getCRect();
    // The script's times are in milliseconds, while the clock counts nanoseconds.
    const uint64_t now = PlatformClock::manualNanos() / 1000000u;
    const FTypes::Point to = onScreen(r.left + centre.x + 30, r.top + centre.y);
    // Five milliseconds on, the mouse is at the target with the button still down; five later the
    // button is up, which ends the drag.
    PlatformInputScript::push({now + 5, 1, to.x, to.y, 0});
    PlatformInputScript::push({now + 10, 0, to.x, to.y, 0});
    const FTypes::Point at = onScreen(r.left + centre.x, r.top + centre.y);
    // The press itself is set as the current input state, at the handle's centre, before the
    // script's first entry falls due.
    PlatformInput::set({1, 0, at.x, at.y});
    controller->updateModifierFlags();
    const size_t first = sampler.log.size();
    EXPECT_TRUE(envelopes->onMouseDown(centre));
    EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
    // Input state, queued events and the drag delay are shared beyond this test, so they are put
    // back for the tests that follow.
    PlatformInput::set({});
    controller->updateModifierFlags();
    PlatformEventLoop::reset();
    handler->setDragDelay(UCarbonEventHandler::kDefaultDragDelay);

    EXPECT_GT(zone->env2.getTimeAt(last), before) << "the release point moved";
    const std::vector<std::string> log = logFrom(first);
    const std::vector<std::string> bracket{"begin 154", "set 240", "end 154"};
    // The three entries must stand directly after one another. Other writes may come before or
    // after them, but none between the begin and the end.
    EXPECT_NE(std::search(log.begin(), log.end(), bracket.begin(), bracket.end()), log.end())
        << ::testing::PrintToString(log);
}

TEST_F(SoundPageTest, TheWaveformIsReadOncePerFileAndDrawnBehindTheEnvelope)
{
    if (!samplefiletest::haveSox())
        GTEST_SKIP() << "sox is not installed";
    orvtest::TempFolder folder;
    const std::string path = folder.at("decay.wav");
    ASSERT_TRUE(
        samplefiletest::runSox("-n -r 44100 -c 1 -b 16 '" + path + "' synth 2 sine 220 fade q 0.01 2 1.6 vol 0.9"));
    VstSample* fileZone = sampler.addFileZone(sampler.getCurrentPatch(), path);
    ASSERT_TRUE(fileZone->openSampleFile(false));
    sampler.setSelectedSample(fileZone);
    reload();
    // The file is already open here, so the empty cache shows that reading waits until an envelope
    // editor needs the waveform.
    EXPECT_FALSE(page->getWaveCache().isValid()) << "no envelope editor: no waveform";

    auto* envelopes = dynamic_cast<WaveMultiMPEEditor*>(makeView("mpeEditor", 10, 10, 380, 280));
    ASSERT_NE(envelopes, nullptr);
    EXPECT_TRUE(page->getWaveCache().isValid());
    EXPECT_EQ(envelopes->getWaveCache(), &page->getWaveCache());
    // Two seconds at 44100 frames make 88200, and one point covers 16 frames, so the integer
    // division gives 5512.
    EXPECT_EQ(page->getWaveCache().getPointCount(), 88200 / 16);
    // The same file is not read again; a zone without a stream empties it.
    std::filesystem::remove(path);
    reload();
    EXPECT_TRUE(page->getWaveCache().isValid());
    // The fixture's first zone has no sample file, so selecting it drops the cached waveform. That
    // is why the removed file is made again before fileZone is selected for the picture.
    sampler.setSelectedSample(zone);
    reload();
    EXPECT_FALSE(page->getWaveCache().isValid());

    // The picture: the amplifier envelope over the waveform.
    ASSERT_TRUE(
        samplefiletest::runSox("-n -r 44100 -c 1 -b 16 '" + path + "' synth 2 sine 220 fade q 0.01 2 1.6 vol 0.9"));
    sampler.setSelectedSample(fileZone);
    reload();
    MultiPointEnvelope& amp = fileZone->env2;
    amp.points[1].duration = 0.02;
    amp.points[2].duration = 0.08;
    amp.points[2].level = 0.5;
    // The points were changed directly, so the envelope is normalized before it is drawn.
    amp.normalize();
    envelopes->setZoom(0.4);
    {
        // The background is painted in a scope of its own, so that this context is gone before the
        // envelope's context is made on the same window.
        CDrawContext fill(frame);
        fill.setFillColor(CRgbaColor{40, 40, 48, 255});
        fill.fillRect(CRect(0, 0, 400, 300));
    }
    CDrawContext context(envelopes);
    envelopes->drawWithContext(&context);
    // The lambda's path is the picture file handed in by the snapshot check and hides the sound
    // file's path above.
    EXPECT_TRUE(
        testsupport::matchesSnapshot("sound-page", [&](const char* path) { return host->writeCompositePng(path); }));
}

/*
 * Links the sound page's controls to the selected zone: controller values and three custom views
 * edit the zone, and the sampler spreads the edits to other zones. A new zone selection goes
 * through refresh(), which hands the zone's envelopes to the views and then loads the values from
 * it. In the other direction, update() receives value changes and valueChanged() receives view
 * edits; both change or read the edited zone first and then pass the result on. The views come
 * into being later through createView() and may be absent, so the controller remembers the chosen
 * envelope slot and works without them. Slot 0 is the filter envelope and slot 1 the amplifier
 * envelope throughout.
 */
#include "editor/pages/vssoundeditorcontroller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/controls/coffsetzoomcontrol.h"
#include "editor/controls/stepenvelopeeditor.h"
#include "editor/envelope/wavemultimpeeditor.h"
#include "editor/pages/vssyncvalue.h"
#include "editor/wave/wavepeakcache.h"
#include "engine/modulation/multipointenvelope.h"
#include "engine/modulation/stepenvelope.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/drawing/ucolor.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/menus/umenuvalue.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/uwaitcursor.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/proxies/ualiasvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/uvalue.h"
#include "plugin/streams/vstpath.h"
#include "plugin/util/numericroutines.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"

CM_DEFINE_CLASS_RECORD(
    VsSoundEditorController, VsEditorController, []() -> CmObject* { return new VsSoundEditorController; }, 0)

namespace
{

// Menu item numbers skip the separator: "Waldorf LP 12dB" stands at array index 6 but is item 5.
// That numbering has to agree with the rows of kSoundFilterSettings and with filterItemOf().
constexpr const char* kSoundFilterTitles[] = {
    "LowPass 12dB",    "LowPass 24dB",    "HighPass",         "BandPass",
    "Notch",           nullptr,           "Waldorf LP 12dB",  "Waldorf LP 24dB",
    "Waldorf HP 12dB", "Waldorf HP 24dB", "Waldorf BandPass", "Waldorf Notch"};
// Kind (parameter 11 over 0..3), 24 dB flag (12) and family (211 over 0..2)
// of each filter item.
struct SoundFilterSetting
{
    int32_t kind, steep, family;
};
// Indexed by menu item, so item 8, "Waldorf HP 24dB", is the row {1, 1, 1}. A new title needs a
// row at the same position and a matching case in filterItemOf().
constexpr SoundFilterSetting kSoundFilterSettings[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 1},
                                                       {0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {2, 0, 1}, {3, 0, 1}};
// The twelve titles less the one separator.
constexpr int32_t kSoundFilterCount = 11;

// Null marks a separator.
constexpr const char* kSoundPlayTitles[] = {"Normal",
                                            "Play Raw",
                                            "Drum Mode",
                                            nullptr,
                                            "Enable Controller in Release",
                                            nullptr,
                                            "Group: First In First Out",
                                            "Group: Steal Lowest Amplitude",
                                            "Group: Steal Lowest Amplitude with KeySplit",
                                            nullptr,
                                            "Legato: From Range Start"};

// Entry k stands for 2 << k points, which is how the fill command reads it. The list is passed on
// without a count, so the closing null has to stay.
constexpr const char* kSoundFillTitles[] = {"2", "4", "8", "16", nullptr};

// Zone parameter ids.
constexpr int32_t kSoundFilterTypeParam = zoneparam::kFilterType;
constexpr int32_t kSoundFilterSlopeParam = zoneparam::kFilterSlope;
constexpr int32_t kSoundFilterVendorParam = zoneparam::kFilterVendor;
constexpr int32_t kSoundVoiceGroupParam = zoneparam::kVoiceGroup;
constexpr int32_t kSoundRawPlayParam = zoneparam::kRawPlay;
constexpr int32_t kSoundControllersInReleaseParam = zoneparam::kControllersInRelease;
// Groups are stored as 0 to 15 and shown as 1 to 16, hence the offset of one wherever the value is
// read or written.
constexpr int32_t kSoundMaxVoiceGroup = 15;
// First time, level and curve ids of the filter and the amplifier envelope
// (eight each), and their release and sustain ids.
constexpr int32_t kSoundEnvelopeTimeBase[2] = {zoneparam::kDcfAttack, zoneparam::kDcaAttack};
constexpr int32_t kSoundEnvelopeLevelBase[2] = {zoneparam::kFirstEnv1Level, zoneparam::kFirstEnv2Level};
constexpr int32_t kSoundEnvelopeCurveBase[2] = {zoneparam::kFirstEnv1Curve, zoneparam::kFirstEnv2Curve};
constexpr int32_t kSoundEnvelopeRelease[2] = {zoneparam::kDcfRelease, zoneparam::kDcaRelease};
constexpr int32_t kSoundEnvelopeSustain[2] = {zoneparam::kDcfSustain, zoneparam::kDcaSustain};
// The sending loops add 0 to this count less one to a base id, so the ids of a group must be
// consecutive.
constexpr int32_t kSoundEnvelopeIdCount = zoneparam::kEnvelopePoints;
// "stepFreq" shows the stored rate 0..1 as 0.01..30 passes per second.
constexpr float kSoundStepFreqMin = 0.01f;
// A stored rate of 0.5 therefore shows as 0.5 * 29.99 + 0.01 = 15.005. Reading and writing must
// use the same minimum and span, or the rate would drift with each round trip.
constexpr float kSoundStepFreqSpan = 29.99f;

// Changes just the given bits and keeps the others, so independent switches can share one mode
// word.
void soundSetBit(int32_t& word, int32_t bits, bool on)
{
    word = on ? (word | bits) : (word & ~bits);
}

// Builds a menu whose items are numbered from 0 without counting separators. The count covers the
// null entries too, so it is the length of the title array and not the number of items.
UMenuValue* soundMenu(const char* const* titles, int32_t count)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("sound"));
    int32_t item = 0;
    for (int32_t k = 0; k < count; ++k)
        if (titles[k])
            menu->addCommandItem(titles[k], item++);
        else
            menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    auto* value = new UMenuValue(menu.get(), true);
    value->updateRange();
    return value;
}

}  // namespace

// The order of registration matters: the activator takes over the values that exist when it is
// called, the aliases need the view settings, and the closing refresh() needs the values in place.
// A null editor is accepted.
VsSoundEditorController::VsSoundEditorController(VstSamplerEditor* editor)
    : VsEditorController(editor), waveCache(std::make_unique<WavePeakCache>())
{
    // This registration brings the messages that update() answers, and the destructor takes it
    // back.
    if (editor)
        editor->addDependent(this);
    // The controller passes itself as the handler, so preset actions arrive in handlePreset(). The
    // envelope presets are the starting category; creating a view switches to the category that
    // fits it.
    presetController =
        CmRef<CPresetController>::adopt(new CPresetController(PresetTable::instance(), kEnvelopePresetRow, this, 0));

    UIWizard* wizard = UIWizard::getInstance();
    // Settings that the description does not supply are skipped, so later code has to cope with a
    // missing sub-controller.
    if (UIDescription* description = wizard ? wizard->peekDescription() : nullptr)
        for (const char* name : {"soundEditorViewSettings", "modulationViewSettings", "effectViewSettings"})
            if (CmRef<UCustomViewSettings> settings =
                    CmRef<UCustomViewSettings>::adopt(description->createCustomViewSettings(name)))
                subControllers.addController(name, settings->asController());

    addIntValue(2, StepEnvelope::kCapacity, this, kStepPoints, "stepPoints");
    addBoolValue(this, kStepSnap, "stepSnap");
    addBoolValue(this, kStepAbs, "stepAbs");
    addBoolValue(this, kStepSync, "stepSync");
    addBoolValue(this, kStepTriplet, "stepTriplet");
    addValue(new VsSyncValue(kLargestSyncDenominator), this, kStepDenom, "stepDenom");
    auto* frequency = new UFloatDefValue(kSoundStepFreqMin, kSoundStepFreqMin + kSoundStepFreqSpan, 1.0f);
    frequency->setPrecision(2);
    frequency->setFloat(1.0f);
    addValue(frequency, this, kStepFreq, "stepFreq");
    addBoolValue(this, kMpeSync, "mpeSync");
    addValue(new VsSyncValue(kLargestSyncDenominator), this, kMpeGridDenom, "mpeGridDenom");
    addBoolValue(this, kMpeTriplet, "mpeTriplet");
    addBoolValue(this, kMpeLoop, "mpeLoop");
    addBoolValue(this, kMpeEditMode, "mpeEditMode");
    addBoolValue(this, kMpeFill, "mpeFill");
    addValue(new UStringListValue(kSoundFillTitles), this, kMpeFillPoints, "mpeFillPoints");
    // Zone-dependent so far; the selectors and aliases are not.
    activator.addAll(*this);
    addBoolValue(this, kVcaSelect, "vcaSelect");
    addBoolValue(this, kVcfSelect, "vcfSelect");
    // Both aliases start without a target. The real values belong to the view settings looked up
    // below, and updateEnvelopeSelectors() later switches envSelect between them.
    UAliasValue* stepSelect = addAliasValue(nullptr, 0, "stepSelect");
    UAliasValue* envSelect = addAliasValue(nullptr, 0, "envSelect");
    for (UValue* value : {addValue(soundMenu(kSoundFilterTitles, 12), this, kFilterType, "filterType"),
                          addIntDefValue(1, kSoundMaxVoiceGroup + 1, 1, this, kVoiceGroup, "voiceGroup"),
                          addValue(soundMenu(kSoundPlayTitles, 11), this, kPlayMode, "playMode")})
        activator.add(value);
    char name[16];
    // The names count from 1 and the tags from 0: "sendLevel1" has the tag kFirstSendLevel and
    // drives sendLevel[0] of the zone.
    for (int32_t n = 1; n <= kSendCount; ++n)
    {
        std::snprintf(name, sizeof name, "sendLevel%d", n);
        activator.add(addIntDefValue(0, 100, 0, this, kFirstSendLevel + n - 1, name));
    }
    activator.add(addBoolValue(this, kLegato, "legato"));
    activator.add(addIntValue(0, 16, this, kOverlapCounter, "overlapCounter"));

    // The two settings are fetched if the sub-controller exists and has the expected type.
    // Otherwise envelopeSetting stays unset, which the other methods test for.
    if (IController* viewSettings = subControllers.getSubController("soundEditorViewSettings"))
        if (cmCast<UExtCustomViewSettings>(viewSettings->getObject()))
        {
            envelopeSetting = viewSettings->getValue("soundEditor:envelope");
            if (envelopeSetting)
                envelopeSetting->addDependent(this);
            stepSelect->setTarget(viewSettings->getValue("soundEditor:stepEnvelope"));
        }
    envSelect->setTarget(envelopeSetting);
    refresh();
}

// Undoes the registrations made in the constructor and by the view factories, so that no message
// reaches a controller that is gone. The views are told through the pointers kept here, which
// forgetView() clears when a view dies first.
VsSoundEditorController::~VsSoundEditorController()
{
    if (VstSamplerEditor* editor = getEditor())
        editor->removeDependent(this);
    presetController = nullptr;
    if (envelopeSetting)
        envelopeSetting->removeDependent(this);
    if (envelopeEditor)
    {
        envelopeEditor->removeDependent(this);
        // The editor holds a plain pointer to a cache owned by this controller, so the pointer is
        // withdrawn before the cache is deleted.
        envelopeEditor->setWaveCache(nullptr);
    }
    if (stepEditor)
        stepEditor->removeDependent(this);
    removeAll();
}

// ----- lookups ------------------------------------------------------------------------------

VstSample* VsSoundEditorController::getZone() const
{
    // The selection is asked for afresh on each call. A zone can come from nowhere but a sampler,
    // so a non-null result also means that getSampler() is non-null, which the change handlers
    // rely on.
    VstSampler* sampler = getSampler();
    return sampler ? sampler->getSelectedSample() : nullptr;
}

// Without a view the answer is 0, which matches the fallback to env1 in currentEnvelope(). The two
// must agree, because update() passes their results to the sampler as a pair.
int32_t VsSoundEditorController::currentSlot() const
{
    return envelopeEditor ? envelopeEditor->getActiveIndex() : 0;
}

// While the editor view exists its envelope counts, even if that is null; env1 of the zone is used
// just when there is no view.
MultiPointEnvelope* VsSoundEditorController::currentEnvelope() const
{
    if (envelopeEditor)
        return envelopeEditor->getEnvelope();
    VstSample* zone = getZone();
    return zone ? &zone->env1 : nullptr;
}

// A missing editor or mode value counts as "selected only", so that an edit stays in the narrower
// scope when the mode is unknown.
bool VsSoundEditorController::editorScopeSelectedOnly() const
{
    VstSamplerEditor* editor = getEditor();
    UValue* mode = editor ? static_cast<IController*>(editor)->getValue("SelectEditMode") : nullptr;
    return !mode || mode->getValue() == 1;
}

UMenu* VsSoundEditorController::getPlayMenu() const
{
    auto* value = cmCast<UMenuValue>(findValueByTag(kPlayMode));
    return value ? value->getMenuObject() : nullptr;
}

// Looks the name up first among the indexed scheme colours and then among those of the skin. An
// unknown name or a missing scheme gives the default colour, and alpha is forced to 255 so that
// the result is opaque.
CRgbaColor VsSoundEditorController::schemeColour(const char* name)
{
    UColor colour;
    if (UScheme* scheme = UScheme::getCurrentScheme())
    {
        const int32_t index = UScheme::colorIndexFromName(name);
        if (index >= 0)
            colour = scheme->getColor(index);
        else if (!scheme->findSkinColor(name, colour))
            colour = UColor();
    }
    CRgbaColor out = CRgbaColor::fromColor(colour);
    out.alpha = 255;
    return out;
}

// The reverse of kSoundFilterSettings: kind 1, steep, family 1 gives item 8, whose row is {1, 1,
// 1}. Where the menu has a single slope the flag is ignored, so kind 1 in family 0 is item 2
// either way. A family other than 1 is treated as the first one, and an unknown kind gives -1.
int32_t VsSoundEditorController::filterItemOf(int32_t kind, bool steep, int32_t family)
{
    const bool second = family == 1;
    switch (kind)
    {
        case 0:
            // The second low-pass pair starts five items later, so steep in the second family is 1
            // + 5 = 6.
            return (steep ? 1 : 0) + (second ? 5 : 0);
        case 1:
            return second ? (steep ? 8 : 7) : 2;
        case 2:
            return second ? 9 : 3;
        case 3:
            return second ? 10 : 4;
        default:
            return -1;
    }
}

// ----- refresh ------------------------------------------------------------------------------

void VsSoundEditorController::refreshWaveCache(VstSample* zone)
{
    const VstPath* path = zone ? zone->getSamplePath() : nullptr;
    // The peaks serve the envelope editor alone, so nothing is loaded without that view or without
    // sample data. Clearing cachePath as well makes the next usable zone load again instead of
    // matching a stale path.
    if (!envelopeEditor || !zone || !zone->getStream() || !path)
    {
        waveCache->clear();
        cachePath.clear();
        return;
    }
    const std::string current = path->getString() ? path->getString() : "";
    // The same path means that the loaded peaks still apply, which spares a load on the many calls
    // of refresh(). An empty cachePath stands for "nothing loaded" and so does not count as a
    // match.
    if (!cachePath.empty() && cachePath == current)
        return;
    UWaitCursor busy;
    waveCache->loadFromPath(*path, kCacheChannel, kCacheFramesPerPoint);
    cachePath = current;
}

// Brings the page in line with the selected zone. The steps depend on each other: the envelopes
// must be assigned to the view before refreshEnvelopeValues() runs, because currentEnvelope() asks
// the view and would otherwise return that of the previous zone.
void VsSoundEditorController::refresh()
{
    VstSample* zone = getZone();
    refreshWaveCache(zone);
    activator.setEnabled(zone != nullptr);
    if (envelopeEditor)
    {
        // Without a zone both slots are set to null, so the view does not keep pointers into a
        // zone that is no longer selected.
        envelopeEditor->assignEnvelope(0, zone ? &zone->env1 : nullptr, nullptr);
        envelopeEditor->assignEnvelope(1, zone ? &zone->env2 : nullptr, nullptr);
        envelopeEditor->setWaveCache(waveCache.get());
        envelopeEditor->markDirty(true);
    }
    refreshEnvelopeValues(zone);
    refreshStepValues(zone);
    refreshSoundValues(zone);
}

// The switches come from the envelope's mode bits and read as off without a zone. The grid and the
// edit mode belong to the view instead, so they fall back to 1 and 0 when it does not exist.
void VsSoundEditorController::refreshEnvelopeValues(VstSample* zone)
{
    const MultiPointEnvelope* envelope = zone ? currentEnvelope() : nullptr;
    const int32_t mode = envelope ? envelope->mode : 0;
    setValueByTag(kMpeSync, (mode & MultiPointEnvelope::kSync) != 0);
    setValueByTag(kMpeGridDenom, VsSyncValue::syncEntryOf(envelopeEditor ? envelopeEditor->getGrid().denominator : 1));
    setValueByTag(kMpeTriplet, (mode & MultiPointEnvelope::kTriplet) != 0);
    setValueByTag(kMpeLoop, (mode & MultiPointEnvelope::kLoop) != 0);
    setValueByTag(kMpeEditMode, envelopeEditor ? envelopeEditor->getMode() : 0);
}

// Loads the step values from the zone, or defaults such as 16 steps without one. kStepSnap is left
// alone because snapping is a setting of the view and not part of the envelope.
void VsSoundEditorController::refreshStepValues(VstSample* zone)
{
    StepEnvelope* steps = zone ? &zone->getStepEnvelope() : nullptr;
    const int32_t mode = steps ? steps->mode : 0;
    setValueByTag(kStepPoints, steps ? steps->stepCount : 16);
    setValueByTag(kStepAbs, (mode & StepEnvelope::kUnipolar) != 0);
    setValueByTag(kStepSync, (mode & StepEnvelope::kSync) != 0);
    setValueByTag(kStepTriplet, (mode & StepEnvelope::kTriplet) != 0);
    if (UValue* frequency = findValueByTag(kStepFreq))
        frequency->setFloatValue(
            steps ? float(kSoundStepFreqSpan * steps->frequency + kSoundStepFreqMin) : kSoundStepFreqMin, false);
    setValueByTag(kStepDenom, steps ? VsSyncValue::syncEntryOf(steps->denominator) : 0);
    if (stepEditor)
    {
        // The view gets the zone's own envelope and not a copy. Its edits therefore land in the
        // zone directly, and valueChanged() just has to pass them on.
        stepEditor->setEnvelope(steps);
        stepEditor->markDirty(true);
    }
}

void VsSoundEditorController::refreshSoundValues(VstSample* zone)
{
    auto* filter = cmCast<UMenuValue>(findValueByTag(kFilterType));
    if (zone)
    {
        setValueByTag(kVoiceGroup,
                      1 + normalizedToRange(zone->getParameter(kSoundVoiceGroupParam), 0, kSoundMaxVoiceGroup));
        // The slope is a normalised parameter used as a flag, split at 0.5, while kind and family
        // are read from the zone as plain integers.
        const int32_t item =
            filterItemOf(zone->filterType, zone->getParameter(kSoundFilterSlopeParam) >= 0.5f, zone->filterVendor);
        // A kind without a menu item leaves the menu on its former entry.
        if (item >= 0)
            setValueByTag(kFilterType, item);
        if (filter)
            filter->updateRange();
        // Legato can be 1 or 2, and both show as on here. The play menu tells them apart with its
        // "From Range Start" mark.
        setValueByTag(kLegato, zone->legato > 0);
    }
    else
    {
        setValueByTag(kFilterType, 0);
        setValueByTag(kLegato, 0);
    }
    setValueByTag(kOverlapCounter, zone ? zone->overlapCounter : 0);
    // Levels are stored as 0 to 1 and shown as 0 to 100, so they go through the normalised setter:
    // 0.25 shows as 25.
    for (int32_t k = 0; k < kSendCount; ++k)
        if (UValue* send = findValueByTag(kFirstSendLevel + k))
            send->setNormalized(zone ? zone->sendLevel[k] : 0.0f);
    updatePlayModeMarks();
}

// Several items can be checked together: one play mode, one steal mode and two independent
// switches. The marks are cleared and then derived again from the zone, so the menu shows what the
// zone holds and not what was clicked last.
void VsSoundEditorController::updatePlayModeMarks()
{
    auto* value = cmCast<UMenuValue>(findValueByTag(kPlayMode));
    UMenu* menu = value ? value->getMenuObject() : nullptr;
    if (!menu)
        return;
    // The loop needs the item constants to be consecutive, from the first to the last, and equal
    // to the numbers that soundMenu() hands out.
    for (int32_t item = kPlayNormal; item <= kPlayLegatoFromStart; ++item)
        if (UMenuItem* entry = menu->findItemById(item))
            entry->setChecked(false);
    auto mark = [menu](int32_t item)
    {
        if (UMenuItem* entry = menu->findItemById(item))
            entry->setChecked(true);
    };
    VstSample* zone = getZone();
    if (!zone)
    {
        mark(kPlayNormal);
        value->setValue(kPlayNormal);
        value->updateRange();
        return;
    }
    // Drum mode is tested first because choosePlayMode() also switches raw play on for it; in the
    // other order a drum zone would show as "Play Raw".
    const int32_t play = zone->isOneShot()                             ? kPlayDrum
                         : zone->getParameter(kSoundRawPlayParam) != 0 ? kPlayRaw
                                                                       : kPlayNormal;
    mark(play);
    // A click on a switch or a steal mode leaves that item's number in the value, so the value is
    // put back to the play mode.
    value->setValue(play);
    if (zone->getParameter(kSoundControllersInReleaseParam) != 0)
        mark(kPlayControllersInRelease);
    const VoiceGroup* group = zone->getVoiceGroup();
    // A zone without a voice group shows the first-in-first-out mode.
    const int32_t steal = group ? group->stealMode : VoiceGroup::kFirstInFirstOut;
    mark(steal == VoiceGroup::kLowestAmplitude           ? kPlayGroupLowest
         : steal == VoiceGroup::kLowestAmplitudeKeySplit ? kPlayGroupLowestSplit
                                                         : kPlayGroupFifo);
    if (zone->legato == 2)
        mark(kPlayLegatoFromStart);
    value->updateRange();
}

void VsSoundEditorController::updateEnvelopeSelectors()
{
    // Without the view the remembered choice is used, so the selectors can show the slot that the
    // view will open with.
    const int32_t index = envelopeEditor ? envelopeEditor->getActiveIndex() : envelopeChoice;
    // Neither selector is lit while the envelope panel is closed, whatever slot is remembered.
    const bool shown = envelopeEditor || (envelopeSetting && envelopeSetting->getValue() != 0);
    setValueByTag(kVcaSelect, shown && index == 1);
    setValueByTag(kVcfSelect, shown && index == 0);
    // While the step editor exists, envSelect follows the step panel's setting instead of the
    // envelope panel's.
    if (auto* envSelect = cmCast<UAliasValue>(getValue("envSelect")))
        envSelect->setTarget(stepEditor ? getValue("stepSelect") : envelopeSetting);
}

// Derives the bar's zoom from the visible span 1/s with a cube-root curve. With five points the
// full span is 4: at 1/s = 4 the root is 1 and the zoom 0, and where the span above the minimum is
// an eighth of its range the root is 0.5 and so is the zoom. valueChanged() goes the other way and
// hands 1 - zoom to the editor.
void VsSoundEditorController::updateZoomBar()
{
    if (!envelopeEditor || !zoomBar)
        return;
    const double n = envelopeEditor->getPointCount();
    const double s = envelopeEditor->getScale();
    // A scale of zero or less is treated as a visible span of zero, which avoids the division. The
    // result is then negative, which std::cbrt accepts, while a power of 1/3 would give NaN.
    const double span = s > 0.0 ? 1.0 / s - MPEEditor::kMinimumSpan : -MPEEditor::kMinimumSpan;
    const double c = std::cbrt(span / (n - 1.0 - MPEEditor::kMinimumSpan));
    zoomBar->setZoomQuiet(float(1.0 - c));
}

// ----- value changes ------------------------------------------------------------------------

void VsSoundEditorController::update(CmObject* subject, int32_t message)
{
    if (message == IVsEditor::kSelectedZoneChanged)
    {
        refresh();
        // The chosen preset belonged to the previous zone, so the selection is dropped.
        if (presetController)
            presetController->selectPreset(-1);
        return;
    }
    // This has to come before the cast below, because the subject is already being destroyed and
    // must not be used as an object.
    if (message == UView::kDestroyed)
    {
        forgetView(subject);
        return;
    }
    if (message != UValue::kChanged)
        return;
    // This value belongs to the view settings, so the ownership test below would reject it. It is
    // recognised by its address instead.
    if (envelopeSetting && subject == static_cast<CmObject*>(envelopeSetting))
    {
        updateEnvelopeSelectors();
        return;
    }
    auto* value = cmCast<UValue>(subject);
    // Another controller's value may carry the same tag, so the value must be the very one
    // registered here under that tag.
    if (!value || findValueByTag(value->getTag()) != value)
        return;
    const int32_t tag = value->getTag();
    VstSample* zone = getZone();
    // Past this test, tags below kFirstZoneFreeTag have a zone, which is why the branches for them
    // use it without checking again.
    if (!zone && tag < kFirstZoneFreeTag)
        return;
    const int32_t v = value->getValue();
    if (tag == kVcfSelect || tag == kVcaSelect)
    {
        selectEnvelopeSlot(tag == kVcaSelect ? 1 : 0);
        return;
    }
    // The range test needs the step tags to be consecutive. The zone's envelope is changed first
    // and then copied to the other zones, so a reversed order would spread the old state.
    if (tag >= kStepPoints && tag <= kStepDenom)
    {
        stepValueChanged(tag, v);
        if (VstSampler* sampler = getSampler())
            sampler->copyStepEnvelopeToCurrent(zone->getStepEnvelope());
        if (stepEditor)
            stepEditor->markDirty(true);
        return;
    }
    // A false result means that the change was refused, so nothing is copied. kMpeGridDenom and
    // kMpeEditMode need tags outside this range, or the switch below would not see them.
    if (tag >= kMpeSync && tag <= kMpeFill)
    {
        MultiPointEnvelope* envelope = currentEnvelope();
        if (!envelope || !envelopeValueChanged(tag, v))
            return;
        if (VstSampler* sampler = getSampler())
            sampler->copyEnvelopeToCurrent(*envelope, currentSlot());
        if (envelopeEditor)
            envelopeEditor->markDirty(true);
        return;
    }
    VstSampler* sampler = getSampler();
    switch (tag)
    {
        case kMpeGridDenom:
            if (envelopeEditor)
            {
                // The list entry is the exponent of the denominator: entry 3 gives 1/8, and the
                // clamp stops at 256. The value is then set from the grid the editor really holds,
                // in case it settled on another one.
                envelopeEditor->setGridDenominator(1 << std::clamp(v, 0, 8));
                setValueByTag(kMpeGridDenom, VsSyncValue::syncEntryOf(envelopeEditor->getGrid().denominator));
                updateZoomBar();
            }
            return;
        case kMpeEditMode:
            if (envelopeEditor)
                envelopeEditor->setMode(v);
            return;
        case kFilterType:
            chooseFilter(v);
            return;
        case kPlayMode:
            choosePlayMode(v);
            return;
        case kVoiceGroup:
        {
            // Group 4 is stored as (4 - 1) / 15 = 0.2, and refreshSoundValues() adds the one back.
            sampler->setEditSampleParameter(kSoundVoiceGroupParam, float(v - 1) / float(kSoundMaxVoiceGroup), false);
            // The new group can have another steal mode, so the marks are derived again. The
            // voices value is announced as changed for the same reason: the zone now belongs to
            // another group.
            updatePlayModeMarks();
            VstSamplerEditor* editor = getEditor();
            if (UValue* voices = editor ? static_cast<IController*>(editor)->getValue("param:Voices") : nullptr)
                voices->changed(UValue::kChanged);
            return;
        }
        case kLegato:
            // Switching on gives plain legato, 1. Switching off also clears the "From Range Start"
            // variant, 2, so it has to be chosen again afterwards.
            setInScope(&VstSample::legato, v != 0 ? 1 : 0);
            updatePlayModeMarks();
            return;
        case kOverlapCounter:
            setInScope(&VstSample::overlapCounter, v);
            return;
        default:
            break;
    }
    if (tag >= kFirstSendLevel && tag < kFirstSendLevel + kSendCount)
        setSendLevel(tag - kFirstSendLevel, value->getNormalized());
}

// Writes one step value into the selected zone, which must exist; update() has checked that.
// Spreading the result to other zones is left to the caller.
void VsSoundEditorController::stepValueChanged(int32_t tag, int32_t v)
{
    StepEnvelope& steps = getZone()->getStepEnvelope();
    switch (tag)
    {
        case kStepPoints:
            steps.setStepCount(v);
            break;
        // Snapping goes to the view alone. If the view does not exist yet, makeStepEditor() picks
        // the setting up from the value.
        case kStepSnap:
            if (stepEditor)
                stepEditor->setSnap(v != 0);
            break;
        case kStepAbs:
            soundSetBit(steps.mode, StepEnvelope::kUnipolar, v != 0);
            break;
        case kStepSync:
            soundSetBit(steps.mode, StepEnvelope::kSync, v != 0);
            break;
        case kStepTriplet:
            // Triplets need the tempo sync, so switching them on switches sync on as well.
            // Switching them off leaves sync as it was, and the sync value is then updated to
            // match.
            if (v != 0)
                steps.mode |= StepEnvelope::kSync | StepEnvelope::kTriplet;
            else
                steps.mode &= ~StepEnvelope::kTriplet;
            setValueByTag(kStepSync, (steps.mode & StepEnvelope::kSync) != 0);
            break;
        case kStepFreq:
            // The integer v would lose the fraction, so the float is read from the value itself. A
            // shown 1.0 is stored as 0.99 / 29.99, about 0.033, and the clamp absorbs rounding at
            // both ends.
            if (UValue* frequency = findValueByTag(kStepFreq))
                steps.frequency = std::clamp(
                    double(frequency->getFloatValue() - kSoundStepFreqMin) / double(kSoundStepFreqSpan), 0.0, 1.0);
            break;
        case kStepDenom:
            steps.setDenominator(1 << std::clamp(v, 0, 8));
            break;
        default:
            break;
    }
}

// Returns whether the caller should copy the envelope to the other zones. currentEnvelope() must
// be non-null, which update() checks before the call.
bool VsSoundEditorController::envelopeValueChanged(int32_t tag, int32_t v)
{
    MultiPointEnvelope& envelope = *currentEnvelope();
    switch (tag)
    {
        case kMpeSync:
            soundSetBit(envelope.mode, MultiPointEnvelope::kSync, v != 0);
            return true;
        case kMpeTriplet:
            if (v != 0)
                envelope.mode |= MultiPointEnvelope::kSync | MultiPointEnvelope::kTriplet;
            else
                envelope.mode &= ~MultiPointEnvelope::kTriplet;
            setValueByTag(kMpeSync, (envelope.mode & MultiPointEnvelope::kSync) != 0);
            return true;
        case kMpeLoop:
            // A loop needs a sustain point at index 2 or later. Otherwise the switch is put back
            // to off, and false keeps the unchanged envelope from being copied.
            if (v != 0 && envelope.sustainIndex <= 1)
            {
                setValueByTag(kMpeLoop, 0);
                return false;
            }
            soundSetBit(envelope.mode, MultiPointEnvelope::kLoop, v != 0);
            return true;
        case kMpeFill:
        {
            // Works like a push button: the release, with the value 0, does nothing by itself.
            if (v == 0 || !envelopeEditor)
                return true;
            UValue* points = findValueByTag(kMpeFillPoints);
            // Entries 0 to 3 give 2, 4, 8 and 16 points. The zoom bar follows because the number
            // of points enters its formula.
            envelopeEditor->fillPoints(2 << std::clamp(points ? points->getValue() : 0, 0, 3));
            updateZoomBar();
            return true;
        }
        default:
            return false;
    }
}

void VsSoundEditorController::selectEnvelopeSlot(int32_t index)
{
    // Stored before the panel is opened, because the notification below can lead to
    // makeEnvelopeEditor(), which selects this slot in the new view.
    envelopeChoice = index;
    if (envelopeEditor)
        envelopeEditor->selectEnvelope(index);
    else if (envelopeSetting && envelopeSetting->getValue() != 1)
        envelopeSetting->setValueAndNotify(1);
    updateEnvelopeSelectors();
}

// Writes the three parameters that make up one menu item, scaled to 0 to 1. Item 8 gives 1/3 for
// the kind, 1 for the slope and 1/2 for the family. Numbers outside the table are ignored.
void VsSoundEditorController::chooseFilter(int32_t item)
{
    VstSampler* sampler = getSampler();
    if (item < 0 || item >= kSoundFilterCount || !sampler)
        return;
    const SoundFilterSetting& setting = kSoundFilterSettings[item];
    sampler->setEditSampleParameter(kSoundFilterTypeParam, float(setting.kind) / 3.0f, false);
    sampler->setEditSampleParameter(kSoundFilterSlopeParam, float(setting.steep), false);
    sampler->setEditSampleParameter(kSoundFilterVendorParam, float(setting.family) / 2.0f, false);
}

// The first three items exclude each other and are combinations of raw play and drum mode:
// neither, raw play alone, or both. The remaining items are switches or steal modes that leave the
// play mode as it is.
void VsSoundEditorController::choosePlayMode(int32_t item)
{
    VstSampler* sampler = getSampler();
    VstSample* zone = getZone();
    switch (item)
    {
        case kPlayNormal:
            sampler->setEditSampleParameter(kSoundRawPlayParam, 0.0f, false);
            setDrumMode(false);
            break;
        case kPlayRaw:
            setDrumMode(false);
            sampler->setEditSampleParameter(kSoundRawPlayParam, 1.0f, false);
            break;
        case kPlayDrum:
            sampler->setEditSampleParameter(kSoundRawPlayParam, 1.0f, false);
            setDrumMode(true);
            break;
        case kPlayControllersInRelease:
            // The new state is the opposite of the edited zone's, so zones that differed before
            // end up alike.
            sampler->setEditSampleParameter(kSoundControllersInReleaseParam,
                                            zone->getParameter(kSoundControllersInReleaseParam) != 0 ? 0.0f : 1.0f,
                                            false);
            break;
        case kPlayGroupFifo:
        case kPlayGroupLowest:
        case kPlayGroupLowestSplit:
            if (VoiceGroup* group = zone->getVoiceGroup())
            {
                ZoneEditGuard gate(sampler);
                // The three items must stand in the order of the group's mode numbers: the
                // subtraction turns them into 0, 1 and 2.
                group->stealMode = item - kPlayGroupFifo;
            }
            break;
        case kPlayLegatoFromStart:
            // Toggles between 1 and 2, and has no effect while legato is off.
            if (zone->legato > 0)
                setInScope(&VstSample::legato, zone->legato == 1 ? 2 : 1);
            break;
        default:
            break;
    }
    // Needed even when nothing was changed, because the click itself has already moved the menu's
    // value.
    updatePlayModeMarks();
}

// Writes one integer field in the zones of the current patch, within the scope chosen in the
// editor. The member pointer lets legato and the overlap counter share the loop. The edited zone
// is included even if it is not marked as selected.
void VsSoundEditorController::setInScope(int32_t VstSample::*field, int32_t value)
{
    VstSampler* sampler = getSampler();
    VstSample* zone = getZone();
    const bool selectedOnly = editorScopeSelectedOnly();
    ZoneEditGuard gate(sampler);
    PatchSampleIterator zones(sampler->getCurrentPatch());
    while (VstSample* each = zones.next())
        if (!selectedOnly || (each->zoneFlags & VstSampleParameters::kSelected) != 0 || each == zone)
            each->*field = value;
}

void VsSoundEditorController::setDrumMode(bool on)
{
    // Leaving drum mode makes the one-shot zones loop again; the engine
    // leaves every other zone's loop mode and play flag alone.
    VstSampler* sampler = getSampler();
    // Works on the whole tree of the current patch; the scope setting is not consulted here.
    sampler->setOneShotOnTree(sampler->getCurrentPatch(), on);
}

void VsSoundEditorController::setSendLevel(int32_t k, float level)
{
    VstSampler* sampler = getSampler();
    if (VstSamplerPatch* patch = sampler->getCurrentPatch())
    {
        ZoneEditGuard gate(sampler);
        patch->setEffectSendRecursive(k, level, editorScopeSelectedOnly());
        // The zone being edited belongs to the scope even when not marked.
        if (VstSample* zone = getZone())
            zone->setSendLevel(k, level);
    }
    // A level above zero is proof enough that the effects are needed. A level of zero says nothing
    // about the other zones, so the flag is left to be worked out again.
    if (level > 0.0f)
        sampler->setInsertEffectsInUse(true);
    else
        sampler->updateInsertEffectFlag();
}

// ----- messages and controls ----------------------------------------------------------------

int32_t VsSoundEditorController::handleMessage(FMessage* message)
{
    if (!message)
        return VsEditorController::handleMessage(message);
    // A repaint is enough, because the editor points at the zone's own envelopes and so already
    // has the changed data.
    if (message->isName("updateEnvelopes"))
    {
        if (envelopeEditor)
            envelopeEditor->markDirty(true);
        return 1;
    }
    if (message->isName("Select Envelope"))
    {
        // The view's slot is remembered before the refresh, so the selectors and a view created
        // later agree with it.
        if (envelopeEditor)
            envelopeChoice = envelopeEditor->getActiveIndex();
        refresh();
        updateEnvelopeSelectors();
        return 1;
    }
    if (message->isName("Grid Changed"))
    {
        if (envelopeEditor)
            setValueByTag(kMpeGridDenom, VsSyncValue::syncEntryOf(envelopeEditor->getGrid().denominator));
        return 1;
    }
    return VsEditorController::handleMessage(message);
}

// Sends a value that the zone already holds through the sampler's ordinary parameter path. The
// envelope views change the zone in place, so without this the parameter would not be reported.
// Nothing happens without a zone.
void VsSoundEditorController::sendParameter(int32_t id)
{
    VstSample* zone = getZone();
    if (VstSampler* sampler = getSampler(); sampler && zone)
        sampler->setEditSampleParameter(id, zone->getParameter(uint32_t(id)), false);
}

// The bracket can differ from the parameter: a change of the last duration sends the release id
// inside an edit opened on the first time id. Begin and end must name the same id to form a pair.
void VsSoundEditorController::sendBracketed(int32_t bracket, int32_t id)
{
    VstSampler* sampler = getSampler();
    sampler->beginEdit(bracket);
    sendParameter(id);
    sampler->endEdit(bracket);
}

void VsSoundEditorController::valueChanged(CControl* control)
{
    // Done before the tests below, so the chosen slot is remembered even when no zone is selected.
    if (envelopeEditor && control == envelopeEditor)
        envelopeChoice = envelopeEditor->getActiveIndex();
    VstSample* zone = getZone();
    VstSampler* sampler = getSampler();
    if (!control || !zone || !sampler)
        return;
    if (stepEditor && control == stepEditor)
    {
        sampler->copyStepEnvelopeToCurrent(zone->getStepEnvelope());
        return;
    }
    if (envelopeEditor && control == envelopeEditor)
    {
        envelopeEdited();
        return;
    }
    if (zoomBar && control == zoomBar && envelopeEditor)
    {
        // The inverse of updateZoomBar(). The bar's offset is a fraction of the total time, so
        // 0.25 on an envelope lasting 8 becomes 2; without an envelope it becomes 0.
        envelopeEditor->setZoom(1.0 - double(zoomBar->getZoom()));
        const MultiPointEnvelope* shown = envelopeEditor->getEnvelope();
        envelopeEditor->setOffset(double(zoomBar->getOffset()) * (shown ? shown->getTotalTime() : 0.0));
    }
}

// Passes on an edit made in the envelope view, sending no more than the kind of change calls for.
// Later steps tell the macro page, switch off a collapsed loop and update the zoom bar. The view
// must exist.
void VsSoundEditorController::envelopeEdited()
{
    VstSampler* sampler = getSampler();
    MultiPointEnvelope* envelope = envelopeEditor->getEnvelope();
    if (!envelope)
        return;
    const int32_t slot = envelopeEditor->getActiveIndex() == 1 ? 1 : 0;
    const int32_t base = kSoundEnvelopeTimeBase[slot];
    // The end of a drag brings no new value to send, so the flag is cleared and just the follow-up
    // steps run.
    if (envelopeEditor->getDragEnded())
        envelopeEditor->clearDragEnded();
    else
        switch (envelopeEditor->getLastChange())
        {
            case MPEEditor::kDragBegins:
                sampler->beginParameterEdit(base, nullptr);
                // Nothing has moved yet at this point, so the follow-up steps are skipped.
                return;
            case MPEEditor::kLoopStartMoved:
            case MPEEditor::kLoopEndMoved:
                // Loop points have no parameter ids among the tables here, so they travel with the
                // envelope copy alone.
                sampler->copyEnvelopeToCurrent(*envelope, slot);
                break;
            case MPEEditor::kCurvesChanged:
                // The second argument is 2 or 3 here instead of the 0 or 1 used for the other
                // copies, which sets a curve edit apart from them.
                sampler->copyEnvelopeToCurrent(*envelope, slot + 2);
                for (int32_t i = 0; i < kSoundEnvelopeIdCount; ++i)
                    sendParameter(kSoundEnvelopeCurveBase[slot] + i);
                break;
            case MPEEditor::kFirstDurationChanged:
                sendBracketed(base, base);
                break;
            case MPEEditor::kSecondDurationChanged:
                sendBracketed(base + 1, base + 1);
                break;
            case MPEEditor::kLastDurationChanged:
                sendBracketed(base, kSoundEnvelopeRelease[slot]);
                break;
            case MPEEditor::kSustainLevelChanged:
                sendBracketed(kSoundEnvelopeSustain[slot], kSoundEnvelopeSustain[slot]);
                break;
            default:
                // Other changes can move several points at once, so the envelope is copied and the
                // times, levels and curves are sent for the full set of ids.
                sampler->copyEnvelopeToCurrent(*envelope, slot);
                for (int32_t i = 0; i < kSoundEnvelopeIdCount; ++i)
                {
                    sendParameter(base + i);
                    sendParameter(kSoundEnvelopeLevelBase[slot] + i);
                    sendParameter(kSoundEnvelopeCurveBase[slot] + i);
                }
                break;
        }
    VstSamplerEditor* editor = getEditor();
    // The macro sub-controller gets the same message that handleMessage() answers with a repaint.
    // It may be absent.
    if (IController* macro = editor ? static_cast<IController*>(editor)->getSubController("macro") : nullptr)
    {
        FMessage message("updateEnvelopes");
        macro->handleMessage(&message);
    }
    // An edit can push the loop points together. With both at 2, for instance, the loop spans no
    // segment, so it is switched off and the value shows it.
    if ((envelope->mode & MultiPointEnvelope::kLoop) != 0 && envelope->loopStart >= envelope->loopEnd)
    {
        envelope->mode &= ~MultiPointEnvelope::kLoop;
        setValueByTag(kMpeLoop, 0);
    }
    updateZoomBar();
}

// ----- views --------------------------------------------------------------------------------

IController* VsSoundEditorController::getSubController(const char* name)
{
    // The preset controller is held apart from the other sub-controllers, so its name is tested
    // first.
    if (name && CmObject::isSameName(name, "presets"))
        return presetController.get();
    return subControllers.getSubController(name);
}

bool VsSoundEditorController::checkCondition(const char* name)
{
    VstSamplerEditor* editor = getEditor();
    return editor && static_cast<IController*>(editor)->checkCondition(name);
}

// Creates the view that a skin node asks for by name. There can be one of each kind, since the
// controller keeps a single pointer per kind; a second request or an unknown name gives null.
UView* VsSoundEditorController::createView(FViewNode* node, UIDescription* description)
{
    if (!node || !node->getName())
        return nullptr;
    const URect r = node->getRect();
    const CRect rect(r.left, r.top, r.right, r.bottom);
    const char* name = node->getName();
    if (CmObject::isSameName(name, "mpeEditor"))
        return envelopeEditor ? nullptr : makeEnvelopeEditor(rect);
    if (CmObject::isSameName(name, "mpeOffsetZoom"))
        return zoomBar ? nullptr : makeZoomBar(rect, description);
    if (CmObject::isSameName(name, "stepEditor"))
        return stepEditor ? nullptr : makeStepEditor(rect);
    return nullptr;
}

UView* VsSoundEditorController::makeEnvelopeEditor(const CRect& rect)
{
    envelopeEditor = new WaveMultiMPEEditor(rect, this, 0, 2, nullptr, kEnvelopeEditorStyle);
    envelopeEditor->setWaveCache(waveCache.get());
    // The skin may create the two views in either order, so whichever comes second makes the
    // connection; makeZoomBar() has the matching step.
    if (zoomBar)
        envelopeEditor->setOffsetZoomHook(zoomBar);
    MPEColourSet& colours = envelopeEditor->editColourSet();
    colours.colourBySegment = true;
    colours.shadow = false;
    const CRgbaColor toolsBack = schemeColour("envelopeToolsBack");
    const CRgbaColor hilite = schemeColour("envelopeHilite");
    colours.attackColour = toolsBack;
    colours.releaseColour = toolsBack;
    colours.handleFill = toolsBack;
    colours.decayColour = hilite;
    colours.loopLineColour = hilite;
    colours.textColour = schemeColour("envelopeTools");
    // Runs after the pointer is set, because refresh() fills the slots and loads the wave peaks
    // just when the view exists. The slot is selected afterwards, once there is an envelope in it.
    refresh();
    envelopeEditor->selectEnvelope(envelopeChoice);
    if (presetController)
        presetController->setCategory(kEnvelopePresetRow);
    envelopeEditor->addDependent(this);
    // Kept as a plain object address, so forgetView() can recognise the dying view by comparison.
    envelopeEditorObject = envelopeEditor;
    return envelopeEditor;
}

UView* VsSoundEditorController::makeZoomBar(const CRect& rect, UIDescription* description)
{
    UBitmapCollection* scrollbar = description ? description->getCollection("scrollbar") : nullptr;
    // The bitmap version is used if the skin has a "scrollbar" collection, and the drawn version
    // otherwise.
    zoomBar = scrollbar ? new CBitmapOffsetZoomControl(rect, this, 0, scrollbar)
                        : new COffsetZoomControl(rect, this, 0, nullptr, nullptr, kZoomBarStyle);
    zoomBar->thumbColour = schemeColour("envelopeToolsBack");
    zoomBar->knobColour = schemeColour("envelopeHilite");
    if (envelopeEditor)
    {
        envelopeEditor->setOffsetZoomHook(zoomBar);
        updateZoomBar();
    }
    return zoomBar;
}

UView* VsSoundEditorController::makeStepEditor(const CRect& rect)
{
    stepEditor = new StepEnvelopeEditor(rect, this, 0, nullptr);
    stepEditor->gridColour = schemeColour("envelopeGrid");
    stepEditor->barColour = schemeColour("envelopeToolsBack");
    UValue* snap = findValueByTag(kStepSnap);
    // refresh() does not carry the snap setting, so a new view has to get it here.
    stepEditor->setSnap(snap && snap->getValue() != 0);
    // The view was built without an envelope and receives the zone's through this call.
    refresh();
    if (presetController)
        presetController->setCategory(kStepPresetRow);
    stepEditor->addDependent(this);
    stepEditorObject = stepEditor;
    return stepEditor;
}

void VsSoundEditorController::forgetView(CmObject* subject)
{
    // The view is being destroyed: it is only compared, never called.
    if (subject && subject == envelopeEditorObject)
    {
        envelopeEditor = nullptr;
        envelopeEditorObject = nullptr;
        // The bar is not registered for destruction messages of its own, so its pointer is dropped
        // together with the editor's. This also lets createView() build a new one.
        zoomBar = nullptr;
        return;
    }
    if (subject && subject == stepEditorObject)
    {
        stepEditor = nullptr;
        stepEditorObject = nullptr;
    }
}

// ----- presets ------------------------------------------------------------------------------

bool VsSoundEditorController::handlePreset(int32_t action, PresetEntry* entry, int32_t /*categoryId*/)
{
    VstSample* zone = getZone();
    // The result is false just when no zone is selected; a preset of the wrong kind is passed over
    // and still returns true. If both views exist, the step editor takes precedence.
    if (!zone)
        return false;
    StepEnvelope* shownSteps = stepEditor ? stepEditor->getEnvelope() : nullptr;
    MultiPointEnvelope* shownEnvelope = envelopeEditor ? envelopeEditor->getEnvelope() : nullptr;
    if (action == kApply)
    {
        CPresetObject* object = entry ? entry->getObject() : nullptr;
        if (shownSteps)
        {
            // The cast also filters a missing entry, because casting a null pointer gives null.
            if (auto* steps = dynamic_cast<StepEnvelope*>(object))
            {
                shownSteps->copyFrom(*steps);
                refresh();
                // Takes the same path as an edit by hand, which copies the steps to the other
                // zones.
                valueChanged(stepEditor);
            }
            return true;
        }
        if (shownEnvelope)
            if (auto* envelope = dynamic_cast<MultiPointEnvelope*>(object))
            {
                shownEnvelope->copyFrom(*envelope);
                refresh();
                valueChanged(envelopeEditor);
            }
        return true;
    }
    if (action == kStore)
    {
        if (shownSteps)
        {
            // The preset gets its own copy, so later edits of the zone do not alter what was
            // stored.
            auto* copy = new StepEnvelope(16, 3);
            copy->copyFrom(*shownSteps);
            setPresetTargetObject(entry, copy);
        }
        else if (shownEnvelope)
        {
            // Created with the same capacity as the source, so the points fit.
            auto* copy = new MultiPointEnvelope(shownEnvelope->maxPoints);
            copy->copyFrom(*shownEnvelope);
            setPresetTargetObject(entry, copy);
        }
        return true;
    }
    return true;
}

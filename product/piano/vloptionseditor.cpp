/*
 * Runs the piano's options page: voice count, disk streaming, MIDI channel, tuning scale and
 * velocity curve. The constructor creates the page's values and loads stored defaults into them,
 * and the destructor writes those back. Changes arrive in update(), which sends each tag to a
 * method that acts on the piano, the sampler or its voices; edits to voice limits, channel and
 * tuning happen under a ZoneEditGuard. The velocity curve lives in the piano and is shared by the
 * curve view, the presets and the saved state, so whoever changes it must then have the piano
 * apply it.
 */
#include "product/piano/vloptionseditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/attributes/fattributes.h"
#include "base/attributes/fattributevalue.h"
#include "base/attributes/fstringidattribute.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/controls/xfadeeditor.h"
#include "editor/dialogs/vsttuningdialog.h"
#include "editor/params/vstsamplerparameter.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/vstsample.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/uvalue.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/audiounit/audiounittypes.h"
#include "plugin/adapters/cbitmap.h"
#include "product/piano/pianomodels.h"
#include "product/piano/vellor.h"
#include "product/piano/vlpianosound.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"

CM_DEFINE_CLASS_RECORD(VlOptionsEditor, VsOptionsEditorController, nullptr, 0)

namespace
{

// The MIDI channel as users count it: "Omni" for 0 (every channel), 1..16
// for one channel; typed text takes the same forms. It answers and clones
// as the integer value it is.
class VlMidiChannelValue : public UIntDefValue
{
public:
    VlMidiChannelValue() : UIntDefValue(0, 16, 0) {}
    void toString(FString& out) override
    {
        if (getValue() == 0)
            out.assignCString("Omni");
        else
            UIntDefValue::toString(out);
    }
    void fromString(const char* text) override
    {
        // The first letter decides, in either case, so "o" is enough to choose every channel.
        if (text && (text[0] == 'o' || text[0] == 'O'))
            setValueAndNotify(0);
        else
            UIntDefValue::fromString(text);
    }
};

// The factory well-tempered offsets of keys 21..108, in cents, per model.
constexpr int8_t kFactoryTemperedCents[VlOptionsEditor::kModelCount][88] = {
    {9,   9,   9,   7,   7,   8,   8,   6,   6,   9,   8,   8,   8,   8,   6,   6,   6,   5,   5,   5,   4,   4,
     4,   4,   3,   4,   4,   6,   6,   3,   3,   3,   3,   7,   7,   2,   2,   2,   3,   3,   2,   2,   4,   0,
     0,   -4,  -4,  -2,  -2,  0,   0,   -5,  -5,  -5,  -4,  -4,  -6,  -6,  -8,  -10, -10, -10, -10, -10, -11, -11,
     -11, -11, -11, -12, -12, -12, -14, -14, -20, -20, -20, -22, -22, -22, -31, -31, -34, -34, -38, -38, -26, -26},
    {3,  2,  3,  6,  6,   5,   5,   6,   4,   5,   4,   2,   2,   1,   1,   1,   1,   1,   2,  2,  3,   3,
     3,  3,  1,  1,  0,   2,   2,   2,   2,   3,   3,   2,   2,   2,   1,   1,   -1,  0,   0,  0,  0,   1,
     0,  0,  0,  0,  0,   0,   0,   -5,  -5,  -5,  -4,  -4,  -4,  -6,  -4,  -5,  -2,  -4,  -5, -5, -4,  -9,
     -9, -5, -4, -9, -10, -12, -11, -19, -19, -11, -10, -15, -12, -14, -13, -10, -10, -12, -5, -5, -10, -10},
};

// The seven values the state keeps, as the page (or its editor) has them.
constexpr const char* kOptionsStoredNames[] = {"param:M. Volume", "param:M. Tune",     "param:Volume Sensitivity",
                                               "ramPreload",      "stealModeKeyCount", "stealModeKeySplit",
                                               "midiChannel"};
constexpr const char* kOptionsCurveBitmap = "bmOptionsPage";
constexpr int32_t kOptionsCurveStyle = XFadeEditor::kKeepEnds | XFadeEditor::kNoTextRow;
constexpr int32_t kOptionsCurveFont = 12;
constexpr int32_t kOptionsOptionModifier = 2;
// A stored user offset is held to what the tuning dialog can show.
constexpr double kOptionsMaxStoredCents = VstTuningDialog::kMaxCents;

bool optionsIsSamplerParameter(UValue* value)
{
    return value && value->isKindOf("VstSamplerParameter");
}

bool optionsIsFloatValue(UValue* value)
{
    return value && value->getKind() == 2;
}

// A stored "key%d" entry in hundredths of a cent: a whole number, or a text
// that is one; anything else is no entry.
bool optionsReadHundredths(FDefaults& group, const char* key, int64_t& out)
{
    // The entry's own type is examined instead of asking for an integer, so that an unusable entry
    // can be told from a stored 0.
    const FStringIDAttribute* entry = group.getValues().findAttribute(key);
    if (!entry)
        return false;
    switch (entry->getKind())
    {
        case FAttributeValue::kInteger:
            out = entry->getInt64();
            return true;
        case FAttributeValue::kDouble:
        {
            const double value = entry->getDouble();
            if (!std::isfinite(value))
                return false;
            // The clamp comes first because llround has no defined result for values beyond its
            // return type. Values are rounded, so 12.6 becomes 13.
            out = std::llround(std::clamp(value, -1.0e9, 1.0e9));
            return true;
        }
        case FAttributeValue::kText:
        {
            const char* text = entry->getString();
            if (!text || !*text)
                return false;
            char* end = nullptr;
            const long long parsed = std::strtoll(text, &end, 10);
            // The text must be used up to its end: "125" is taken, "12a" and "1.5" are not. A
            // number too large for the type is saturated by strtoll, and the reader of the group
            // later limits it further.
            if (end == text || *end != '\0')
                return false;
            out = parsed;
            return true;
        }
        default:
            return false;
    }
}

// The sub-program of voice-table entry 0..5: the piano's notes, then the
// five layers by name; null for a missing one.
VstSamplerPatch* optionsVoiceEntry(Vellor& piano, int32_t entry)
{
    // Entry 0 is the notes and entry 1 is layer 0, hence the shift by one.
    return entry == 0 ? piano::findNotesProgram(piano) : piano::findLayerProgram(piano, entry - 1);
}

// The program voice groups (one bit each) that the zones of part play in.
// The voice engine limits a zone by its program's group, whatever
// sub-program holds it. A program that holds its notes at its root (older
// content) answers for its own zones only, its sub-programs being layers.
uint32_t optionsZoneGroups(VstSamplerPatch* part)
{
    uint32_t groups = 0;
    if (!part)
        return groups;
    for (int32_t index = 0; index < part->getSampleCount(); ++index)
        if (const VstSample* zone = part->getSample(index))
            groups |= 1u << (uint32_t(zone->voiceGroup) % uint32_t(VstSamplerPatch::kVoiceGroupCount));
    // A sub-program gathers from everything below it. The program itself stops at its own zones,
    // otherwise the layers' groups would be counted as groups of the notes.
    if (part->getProgram() != part)
        for (int32_t index = 0; index < part->getChildCount(); ++index)
            groups |= optionsZoneGroups(part->getChild(index));
    return groups;
}

// Entry part's voice limit: its own voice groups (kept with a sub-program)
// and the program groups its zones play in (what voice start reads).
void optionsSetEntryLimit(VstSamplerPatch* part, uint32_t groups, int32_t limit)
{
    VstSamplerPatch* program = part->getProgram();
    for (int32_t group = 0; group < VstSamplerPatch::kVoiceGroupCount; ++group)
    {
        const bool played = (groups >> group) & 1u;
        // A program acting as its own part shares its groups with the layers, so there the
        // unplayed groups are left alone.
        if (part != program || played)
            if (VoiceGroup* own = part->getVoiceGroup(group))
                own->maxVoices = limit;
        // Skipped when the part is the program, whose group was already set above.
        if (played && program != part)
            if (VoiceGroup* shared = program->getVoiceGroup(group))
                shared->maxVoices = limit;
    }
}

// The voice limit an entry shows: a sub-program's own first group; for
// notes at the program's root, the program group of its first zone.
int32_t optionsEntryLimit(VstSamplerPatch* part)
{
    int32_t group = 0;
    // At the root, group 0 may not be one the notes play in, so the first zone names the group to
    // read.
    if (part->getProgram() == part && part->getSampleCount() > 0 && part->getSample(0))
        group = part->getSample(0)->voiceGroup;
    const VoiceGroup* limit = part->getVoiceGroup(group);
    return limit ? limit->maxVoices : 0;
}

}  // namespace

double VlOptionsEditor::factoryTuning(int32_t model, int32_t key)
{
    // Model and key are both checked because the result is a table lookup; outside the piano's
    // range a key is simply not detuned.
    if (model < 0 || model >= kModelCount || key < kLowestPianoKey || key > kHighestPianoKey)
        return 0.0;
    // The table starts at the lowest piano key: key 21 of model 0 gives 9 cents, key 108 gives
    // -26.
    return kFactoryTemperedCents[model][key - kLowestPianoKey];
}

int32_t VlOptionsEditor::curveCategoryId()
{
    return int32_t(fourCharCode("Velo"));
}

VlOptionsEditor::VlOptionsEditor(VstSamplerEditor* editor) : VsOptionsEditorController(editor)
{
    // The factory values must be in place before the stored ones are read, since reading replaces
    // just the keys that have an entry.
    for (int32_t model = 0; model < kModelCount; ++model)
        for (int32_t key = 0; key < kKeyCount; ++key)
            temperedTables[model][key] = factoryTuning(model, key);
    readStoredTuning();

    FDefaultPool* defaults = FDefaultPool::get();
    UValue* streaming = addFloatValue(0.0f, 100.0f, this, kDiskStreamingTag, "diskStreaming");
    if (UValue* preload = VsEditorController::getValue("ramPreload"))
    {
        double stored = 0.5;
        // The fallback is assigned again because a failed read is not relied on to leave the
        // variable untouched.
        if (!defaults || !defaults->getFloat(kPianoGroup, "Preload", &stored))
            stored = 0.5;
        preload->setFloatValue(float(stored), false);
        // Streaming is the mirror of preloading: a normalised preload of 0.25 shows as 0.75.
        streaming->setNormalized(1.0f - preload->getNormalized());
    }
    else
    {
        streaming->setNormalized(0.5f);
    }

    // The voice count starts at its default until a sound announces its own.
    addIntDefValue(8, 128, 16, this, kVoiceTag, "voice")->setValue(16);
    // A display value without a listener; updateVoicesAmount() finds it by name and fills it.
    addIntValue(0, 4096, nullptr, 0, "voicesAmount");
    UValue* channel = addValue(new VlMidiChannelValue, this, kMidiChannelTag, "midiChannel");
    int32_t storedChannel = 0;
    if (!defaults || !defaults->getInt(kPianoGroup, "MidiChannel", &storedChannel))
        storedChannel = 0;
    // Set with notification, so that the stored channel can reach the voices through update() and
    // not just the page.
    channel->setValueAndNotify(storedChannel);

    addBoolValue(this, kTemperedScaleTag, "temperedScale");
    addBoolValue(this, kConcertScaleTag, "concertScale");
    int32_t storedScale = 1;
    if (!defaults || !defaults->getInt(kPianoGroup, "Tuning Scale", &storedScale))
        storedScale = 1;
    // A stored 1 means the concert scale and any other number the tempered one. The destructor
    // writes 1 and 0 to match.
    setValueAndNotifyByTag(storedScale == 1 ? kConcertScaleTag : kTemperedScaleTag, 1);
    // Both switches are then set from the sampler, so the page shows the scale really in use.
    showScaleFromSampler();

    PresetTable& table = PresetTable::instance();
    curvePresets = CmRef<CPresetController>::adopt(
        new CPresetController(table, table.findCategory(kCurveCategory), this, curveCategoryId()));
    // Names count from 1 and tags from the first preset tag, so "preset1" has the first tag and
    // stands for curve preset 0.
    for (int32_t index = 1; index <= kLastCurvePresetTag - kFirstCurvePresetTag + 1; ++index)
    {
        char name[16];
        std::snprintf(name, sizeof name, "preset%d", int(index));
        addBoolValue(this, kFirstCurvePresetTag + index - 1, name);
    }
}

VlOptionsEditor::~VlOptionsEditor()
{
    // The names and encodings here must stay those the constructor reads, or the settings are lost
    // between sessions.
    if (FDefaultPool* defaults = FDefaultPool::get())
    {
        if (UValue* preload = VsEditorController::getValue("ramPreload"))
            defaults->setFloat(kPianoGroup, "Preload", preload->getFloatValue());
        defaults->setInt(kPianoGroup, "MidiChannel", getValueByTag(kMidiChannelTag));
        defaults->setInt(kPianoGroup, "Tuning Scale", getValueByTag(kTemperedScaleTag) == 0 ? 1 : 0);
    }
    // The view may outlive this object, so the dependency has to be cut before this object goes
    // away.
    forgetCurveView();
    curvePresets = nullptr;
}

// ----- access ------------------------------------------------------------------------------

Vellor* VlOptionsEditor::getPiano() const
{
    return Vellor::ofEditor(getEditor());
}

int32_t VlOptionsEditor::currentModel() const
{
    VstSamplerEditor* editor = getEditor();
    UValue* model = editor ? static_cast<IController*>(editor)->getValue("pianoModel") : nullptr;
    // -1 says that the model is unknown, and callers test for it before they index a table.
    if (!model)
        return -1;
    // Anything but 0 counts as model 1, which keeps the result a valid table index.
    return model->getValue() == 0 ? 0 : 1;
}

void VlOptionsEditor::readTemperedGroup(FDefaults& group, double table[kKeyCount])
{
    for (int32_t key = 0; key < kKeyCount; ++key)
    {
        char name[16];
        std::snprintf(name, sizeof name, "key%d", int(key));
        int64_t hundredths = 0;
        // Keys without a usable entry keep what the table held, at construction the factory value.
        // A stored 150 becomes 1.5 cents.
        if (optionsReadHundredths(group, name, hundredths))
            table[key] = std::clamp(double(hundredths) * 0.01, -kOptionsMaxStoredCents, kOptionsMaxStoredCents);
    }
}

void VlOptionsEditor::readStoredTuning()
{
    FDefaultPool* defaults = FDefaultPool::get();
    if (!defaults)
        return;
    for (int32_t model = 0; model < kModelCount; ++model)
        if (FDefaults* group = defaults->getGroup(kTemperedGroups[model], 0, false))
            readTemperedGroup(*group, temperedTables[model]);
}

// ----- value changes ---------------------------------------------------------------------

void VlOptionsEditor::update(CmObject* subject, int32_t message)
{
    // The curve view is recognised by its address before the subject is treated as a value. When
    // it reports its destruction, the plain pointer to it must be dropped.
    if (curveView && subject == static_cast<CmObject*>(curveView))
    {
        if (message == UValue::kDestroyed)
            forgetCurveView();
        return;
    }
    auto* value = cmCast<UValue>(subject);
    // A value that is not in this controller's own list gets tag -1, so a tag number shared with
    // another controller cannot trigger an action here.
    const int32_t tag = value && indexOf(value) >= 0 ? value->getTag() : -1;
    // Tags below 500, with -1 among them, belong to the base class.
    if (tag < 500)
    {
        VsOptionsEditorController::update(subject, message);
        return;
    }
    if (message != UValue::kChanged || tag > kLastCurvePresetTag)
        return;
    if (tag >= kFirstCurvePresetTag)
    {
        Vellor* piano = getPiano();
        // A preset switch going off asks for nothing; the one going on does the work.
        if (value->getValue() == 0 || !piano)
            return;
        // Set, apply, redraw: the piano has to take over the new curve, and the view draws from
        // that same curve.
        piano->getVelocityCurve().setPreset(tag - kFirstCurvePresetTag);
        piano->applyVelocityCurve();
        redrawCurveView();
        return;
    }
    switch (tag)
    {
        case kDiskStreamingTag:
            // The reverse of the mirroring in the constructor, so moving the streaming control
            // changes the preload, which is what gets stored.
            if (UValue* preload = VsEditorController::getValue("ramPreload"))
                preload->setNormalizedValue(1.0f - value->getNormalized(), true);
            break;
        case kVoiceTag:
            applyVoiceCount(value->getValue());
            break;
        case kMidiChannelTag:
            applyMidiChannel(value->getValue());
            break;
        case kTemperedScaleTag:
        case kConcertScaleTag:
            applyScale(tag);
            break;
        default:
            break;
    }
}

// Scales the base voices against a standard count of 16: a count of 32 doubles each scaled entry,
// 8 halves it. The sum of all entries then decides how large the voice buffer must be.
void VlOptionsEditor::applyVoiceCount(int32_t voices)
{
    Vellor* piano = getPiano();
    const float factor = float(voices) / 16.0f;
    int32_t sum = 0;
    {
        // The voice groups' limits are read while voices start.
        VstSamplerVoices* pool = getVoices();
        // The inner block ends the guard before the buffer and the display are touched, so it
        // covers just the limits.
        ZoneEditGuard gate(pool);
        // Found before the loop because the layers need it too: a group the notes play in is
        // masked out of each layer's set. Otherwise a layer, coming after entry 0, would overwrite
        // the limit of the notes.
        const uint32_t notesGroups = piano ? optionsZoneGroups(piano::findNotesProgram(*piano)) : 0;
        for (int32_t entry = 0; entry < kVoiceEntries; ++entry)
        {
            if (entry >= kScaledVoiceEntries)
            {
                // Entries past the scaled ones keep their limits and add their fixed base number
                // to the sum.
                sum += kBaseVoices[entry];
                continue;
            }
            if (!piano || !piano->getProgramPatch(0))
                continue;
            const float scaled = float(kBaseVoices[entry]) * factor;
            if (VstSamplerPatch* part = optionsVoiceEntry(*piano, entry))
                optionsSetEntryLimit(part, entry == 0 ? notesGroups : optionsZoneGroups(part) & ~notesGroups,
                                     int32_t(scaled));
            // Added even when this entry has no sub-program, so the buffer does not depend on
            // which layers are present. The sum is cut to a whole number each time: 10 plus 2.5
            // gives 12.
            sum = int32_t(float(sum) + scaled);
        }
    }
    // Leaves 40 percent of headroom above the sum: 101 voices ask for 141, before the limits are
    // applied.
    const int32_t need = std::clamp(int32_t(float(sum) * 1.4f), kMinVoiceBuffer, kMaxVoiceBuffer);
    // The buffer is raised when too small and otherwise left alone, so a larger size chosen by the
    // user survives a lower voice count.
    if (UValue* buffer = findValueByTag(kVoiceBuffer); buffer && buffer->getValue() < need)
        buffer->setValueAndNotify(need);
    // Comes last, as it reads back the limits just set.
    updateVoicesAmount();
}

void VlOptionsEditor::updateVoicesAmount()
{
    Vellor* piano = getPiano();
    int32_t amount = 0;
    // Without a piano the loop does not run and the amount shown is 0.
    for (int32_t entry = 0; piano && entry < kVoiceEntries; ++entry)
    {
        VstSamplerPatch* part = optionsVoiceEntry(*piano, entry);
        // A layer counts while it sounds.
        if (!part || (entry > 0 && part->hasMutedSamples()))
            continue;
        amount += optionsEntryLimit(part);
    }
    if (UValue* shown = VsEditorController::getValue("voicesAmount"))
        shown->setValue(amount);
}

void VlOptionsEditor::applyMidiChannel(int32_t channel)
{
    VstSamplerVoices* pool = getVoices();
    if (!pool)
        return;
    ZoneEditGuard gate(*pool);
    // The value counts channels from 1 while the voices count from 0: 5 selects index 4. For 0 the
    // multi-channel mode is off and the index goes back to 0.
    pool->multiChannel = channel > 0;
    pool->setChannelMidiChannel(0, channel > 0 ? channel - 1 : 0);
}

void VlOptionsEditor::applyScale(int32_t tag)
{
    VstSampler* sampler = getSampler();
    const int32_t model = currentModel();
    const bool tempered = tag == kTemperedScaleTag;
    // A value of 0 here means that the tempered switch was on and has just been clicked off. With
    // option held, that click opens the table editor; either way the tempered scale is set again
    // below.
    if (tempered && model >= 0 && getValueByTag(kTemperedScaleTag) == 0)
    {
        UController* controller = UController::get();
        // The key state is refreshed first, so that the test sees the modifiers held now.
        if (controller)
            controller->updateModifierFlags();
        if (controller && (controller->getKeyModifiers() & kOptionsOptionModifier) != 0)
            editTemperedTable(model);
    }
    if (sampler)
    {
        const int32_t kind = tempered ? VstSampler::kTuningUser : VstSampler::kTuningConcert;
        VstSamplerVoices* pool = getVoices();
        // The guard starts after the dialog has closed, so the voices are not held up while the
        // user edits.
        ZoneEditGuard gate(pool);
        // An edited table reaches the sampler through this call. The model's table is passed for
        // the concert scale as well, and null when the model is unknown.
        sampler->setTuningTable(kind, model >= 0 ? temperedTables[model] : nullptr);
    }
    // Puts the clicked switch right: one that was turned off by the click comes on again if its
    // scale is still in use.
    showScaleFromSampler();
}

void VlOptionsEditor::showScaleFromSampler()
{
    VstSampler* sampler = getSampler();
    const int32_t kind = sampler ? sampler->getTuningType() : VstSampler::kTuningConcert;
    // The plain setter is used and not the notifying one, since a change reported from here would
    // lead through update() back into applyScale(). Any third tuning type leaves both switches
    // off.
    setValueByTag(kTemperedScaleTag, kind == VstSampler::kTuningUser ? 1 : 0);
    setValueByTag(kConcertScaleTag, kind == VstSampler::kTuningConcert ? 1 : 0);
}

// ----- tuning dialog ---------------------------------------------------------------------

void VlOptionsEditor::runTemperedDialog(VstTuningDialog& dialog, const char* title)
{
    dialog.run(kTuningDialogStyle, title);
}

void VlOptionsEditor::editTemperedTable(int32_t model)
{
    VstSampler* sampler = getSampler();
    if (!sampler)
        return;
    // The factory values cover every key, with 0 outside the piano's range.
    double factory[kKeyCount];
    for (int32_t key = 0; key < kKeyCount; ++key)
        factory[key] = factoryTuning(model, key);
    // The dialog starts from the table the sampler holds now, not from temperedTables.
    CmRef<VstTuningDialog> dialog =
        CmRef<VstTuningDialog>::adopt(new VstTuningDialog(kTuningDialogName, sampler->getTuningTable(), factory));
    runTemperedDialog(*dialog, kTemperedTitles[model]);
    // Leaving here keeps both the stored entries and the table as they were.
    if (dialog->isCancelled())
        return;
    double cents[kKeyCount];
    dialog->copyValues(cents);
    FDefaultPool* defaults = FDefaultPool::get();
    // The arrays are indexed by MIDI key, but just the piano's keys are taken over.
    for (int32_t key = kLowestPianoKey; key <= kHighestPianoKey; ++key)
    {
        if (defaults)
        {
            char name[16];
            std::snprintf(name, sizeof name, "key%d", int(key));
            // Stored in hundredths of a cent, the unit readTemperedGroup() expects: -3.25 cents
            // becomes -325. Rounding matters, as a plain cast would turn 28.999 into 28.
            defaults->setInt(kTemperedGroups[model], name, int32_t(std::lround(cents[key] * 100.0)));
        }
        // Updated even when there are no defaults to write to, so the edit still holds for this
        // session.
        temperedTables[model][key] = cents[key];
    }
}

// ----- curve view and presets ------------------------------------------------------------

UView* VlOptionsEditor::createView(FViewNode* node, UIDescription* description)
{
    Vellor* piano = getPiano();
    // One curve view exists at a time; while it does, a second node of that name is left to the
    // base class, as is every other node.
    if (!node || curveView || !piano || !CmObject::isSameName(kCurveViewName, node->getName()))
        return VsOptionsEditorController::createView(node, description);
    const URect rect = node->getRect();
    CmRef<CBitmap> background = CmRef<CBitmap>::adopt(CBitmap::create(kOptionsCurveBitmap));
    // The view receives the address of the piano's own curve and edits it in place, so that curve
    // object must stay where it is while the view lives.
    auto* view = new XFadeEditor(CRect(rect.left, rect.top, rect.right, rect.bottom), this, kCurveViewTag,
                                 &piano->getVelocityCurve(), background.get(), kOptionsCurveStyle);
    view->lineColour = CRgbaColor{31, 31, 31, 255};
    view->gridColour = CRgbaColor{131, 118, 88, 255};
    view->selectionColour = CRgbaColor{117, 25, 23, 255};
    view->fillColour = CRgbaColor{238, 238, 238, 255};
    view->fontId = kOptionsCurveFont;
    curveView = view;
    // Makes update() hear of the view's destruction, on which the pointer held here relies.
    view->addDependent(this);
    return view;
}

void VlOptionsEditor::valueChanged(CControl* control)
{
    if (!control || control != curveView)
        return;
    // The view has already changed the curve; what remains is to make the piano use it. The view
    // that reports the edit is not asked to redraw.
    if (Vellor* piano = getPiano())
        piano->applyVelocityCurve();
}

void VlOptionsEditor::redrawCurveView()
{
    if (curveView)
        curveView->markDirty(true);
}

void VlOptionsEditor::forgetCurveView()
{
    // May be called repeatedly, as both the view's destruction and the destructor lead here.
    if (!curveView)
        return;
    curveView->removeDependent(this);
    curveView = nullptr;
}

IController* VlOptionsEditor::getSubController(const char* name)
{
    // The curve presets come first, then the base class, and the whole editor last, so a name
    // known on this page wins over the same name elsewhere.
    if (curvePresets && CmObject::isSameName(name, kCurvePresetsName))
        return curvePresets.get();
    if (IController* own = VsOptionsEditorController::getSubController(name))
        return own;
    VstSamplerEditor* editor = getEditor();
    return editor ? editor->getSubController(name) : nullptr;
}

bool VlOptionsEditor::handlePreset(int32_t action, PresetEntry* entry, int32_t categoryId)
{
    if (categoryId != curveCategoryId())
        return VsOptionsEditorController::handlePreset(action, entry, categoryId);
    Vellor* piano = getPiano();
    if (!piano)
        return false;
    if (action == kStore)
    {
        // Returning false tells the caller that nothing was stored.
        if (!entry)
            return false;
        // The preset gets a copy, so later edits of the live curve do not reach it.
        setPresetTargetObject(entry, new VlVelocityCurve(piano->getVelocityCurve()));
        return true;
    }
    if (action != kApply)
        return false;
    // The cast gives null for an entry without an object or with one of another type, and the
    // current curve then stays.
    auto* curve = entry ? dynamic_cast<VlVelocityCurve*>(entry->getObject()) : nullptr;
    if (!curve)
        return false;
    // The contents are copied into the existing object, because the curve view holds its address;
    // swapping the object would leave the view with a stale one.
    piano->getVelocityCurve() = *curve;
    piano->applyVelocityCurve();
    redrawCurveView();
    return true;
}

// ----- state -------------------------------------------------------------------------------

bool VlOptionsEditor::writeToAttributes(FAttributes& attributes)
{
    // Without a piano no curve is written, and reading skips the missing part in turn.
    if (Vellor* piano = getPiano())
    {
        auto* curve = new FAttributes;
        piano->getVelocityCurve().writeToAttributes(*curve);
        attributes.setObject("velocityCurve", curve, 1);
    }
    VstSampler* sampler = getSampler();
    attributes.setInt32("tuningScale", sampler ? sampler->getTuningType() : VstSampler::kTuningConcert);
    for (const char* name : kOptionsStoredNames)
    {
        UValue* value = getValue(name);
        if (!value)
            continue;
        // Three forms, by type: a sampler parameter as its normalised value, another float as it
        // is, the rest as integers. readFromAttributes() has to sort the values by the same tests,
        // or it would ask for the wrong form.
        if (optionsIsSamplerParameter(value))
            attributes.setFloat(name, value->getNormalized());
        else if (optionsIsFloatValue(value))
            attributes.setFloat(name, value->getFloatValue());
        else
            attributes.setInt32(name, value->getValue());
    }
    return true;
}

bool VlOptionsEditor::readFromAttributes(FAttributes& attributes)
{
    Vellor* piano = getPiano();
    if (FAttributes* stored = attributes.getSubAttributes("velocityCurve"); stored && piano)
    {
        VlVelocityCurve& curve = piano->getVelocityCurve();
        curve.readFromAttributes(*stored);
        piano->applyVelocityCurve();
        if (curvePresets)
        {
            // The selection is cleared first, so a curve that equals no preset leaves none
            // selected.
            curvePresets->selectPreset(-1);
            float wanted[VlVelocityCurve::kParameterCount];
            curve.getParameters(wanted);
            for (int32_t index = 0; index < curvePresets->getPresetCount(); ++index)
            {
                PresetEntry* entry = curvePresets->getPreset(index);
                auto* candidate = entry ? dynamic_cast<VlVelocityCurve*>(entry->getObject()) : nullptr;
                if (!candidate)
                    continue;
                float held[VlVelocityCurve::kParameterCount];
                candidate->getParameters(held);
                // Compares all parameters exactly; the first equal preset is selected and the
                // search ends.
                if (std::equal(std::begin(held), std::end(held), std::begin(wanted)))
                {
                    curvePresets->selectPreset(index);
                    break;
                }
            }
        }
        redrawCurveView();
    }
    int32_t scale = 0;
    // A state without this entry gets the tempered scale, unlike the stored defaults, where a
    // missing entry means concert.
    if (!attributes.getInt32("tuningScale", &scale))
        scale = 0;
    // The notifying setter is needed here, since the scale has to reach the sampler through
    // update() and applyScale().
    setValueAndNotifyByTag(scale == 1 ? kConcertScaleTag : kTemperedScaleTag, 1);
    for (const char* name : kOptionsStoredNames)
    {
        UValue* value = getValue(name);
        if (!value)
            continue;
        if (optionsIsSamplerParameter(value) || optionsIsFloatValue(value))
        {
            float stored = 0.0f;
            // A missing number leaves the current value. NaN must be refused here, because
            // std::clamp passes it through unchanged.
            if (!attributes.getFloat(name, &stored) || !std::isfinite(stored))
                continue;
            // The normalised form is held to 0..1; another float is passed on as stored.
            if (optionsIsSamplerParameter(value))
                value->setNormalizedValue(std::clamp(stored, 0.0f, 1.0f), false);
            else
                value->setFloatValue(stored, false);
            continue;
        }
        int32_t stored = 0;
        // The integers are set with notification, so that a restored MIDI channel, for one, also
        // reaches the voices.
        if (attributes.getInt32(name, &stored))
            value->setValueAndNotify(stored);
    }
    return true;
}

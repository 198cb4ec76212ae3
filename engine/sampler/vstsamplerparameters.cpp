// VstSampler's parameter surface: the host parameters (three global ones
// and 237 zone parameters per channel), the editor's absolute and relative
// multi-zone edits, the quick controls, the key tuning tables and the bulk
// copies of envelopes, step envelopes and cross-fade curves into many zones.
// Zone values go through the zones' own setters; voices that play an edited
// zone are refreshed through the voice pool's zone queue.

#include <algorithm>
#include <cmath>

#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/multipointenvelope.h"
#include "engine/modulation/stepenvelope.h"
#include "engine/modulation/xfadeenvelope.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vsparamcurve.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"

namespace
{

using zoneparam::EditClass;
using zoneparam::Kind;

// The ids each setter takes: the editor's every zone parameter, the
// channels' up to the envelopes' sustain ids, a patch's one more (which
// has no parameter).
constexpr int32_t kLastEditorZoneId = int32_t(zoneparam::kCount) - 1;
constexpr int32_t kLastChannelZoneId = zoneparam::kDcfRelease;
constexpr int32_t kLastPatchZoneId = int32_t(zoneparam::kCount);
// Targets of quick controls.
constexpr int32_t kFirstEffectTarget = 355;
constexpr int32_t kLastEffectTarget = 411;
constexpr int32_t kFirstControllerTarget = 413;
constexpr int32_t kLastControllerTarget = 416;
// Quick-control type word: low byte 2 switches, high byte 2 edits relatively.
constexpr int32_t kSwitchKind = 2;
constexpr int32_t kRelativeKind = 2;

// Keys 0..127, cents.
struct TuningTables
{
    double wellTempered[128] = {};
    double detune[128] = {};
    // Copies each table in as two runs. A key that neither run covers keeps the zero of the
    // member's initialiser and so gets no offset, for example keys 3 to 23 of detune.
    TuningTables()
    {
        const double wt21[] = {9, 9, 9};
        const double wt24[] = {7,   7,   8,   8,   6,   6,   9,   8,   8,   8,   8,   6,   6,   6,   5,   5,   5,
                               4,   4,   4,   4,   3,   4,   4,   6,   6,   3,   3,   3,   3,   7,   7,   2,   2,
                               2,   3,   3,   2,   2,   4,   0,   0,   -4,  -4,  -2,  -2,  0,   0,   -5,  -5,  -5,
                               -4,  -4,  -6,  -6,  -8,  -10, -10, -10, -10, -10, -11, -11, -11, -11, -11, -12, -12,
                               -12, -14, -14, -20, -20, -20, -22, -22, -22, -31, -31, -34, -34, -38, -38, -26, -26};
        std::copy(std::begin(wt21), std::end(wt21), wellTempered + 21);
        std::copy(std::begin(wt24), std::end(wt24), wellTempered + 24);
        const double dt0[] = {30, -20, 10};
        const double dt24[] = {19, 7,   0,   28, 0,   30, 29, 0,   28,  0,   0,   26,  26, 0,   25,  0, 0,
                               4,  0,   4,   0,  0,   13, 24, 26,  0,   -12, 13,  0,   23, 17,  22,  0, 0,
                               22, 3,   0,   32, -23, 14, 0,  0,   0,   -14, -2,  0,   0,  0,   -15, 0, 0,
                               0,  -14, -26, 0,  -28, 0,  0,  -20, -10, 0,   -21, 0,   25, -21, 0,   0, -42,
                               0,  -34, 0,   0,  -20, 0,  0,  -22, 0,   -31, 0,   -34, 0,  -28, -26, 0};
        std::copy(std::begin(dt0), std::end(dt0), detune);
        std::copy(std::begin(dt24), std::end(dt24), detune + 24);
    }
};

const TuningTables& tuningTables()
{
    // Built on the first call and shared from then on. The language makes this initialisation
    // happen once even if two threads arrive together, and the tables are constant afterwards.
    static const TuningTables tables;
    return tables;
}

const zoneparam::Row& editedRow(int32_t id)
{
    return zoneparam::row(uint32_t(id));
}

// An envelope point's duration or level: a relative edit of it takes
// snapshots of the envelope.
bool editsEnvelopePoint(const zoneparam::Row& row)
{
    return row.kind == Kind::kEnvelopeTime || row.kind == Kind::kEnvelopeLevel;
}

bool editsSustainPoint(const zoneparam::Row& row)
{
    return row.kind == Kind::kSustainTime || row.kind == Kind::kSustainLevel;
}

// The envelope an envelope id edits.
const MultiPointEnvelope& editedEnvelope(const VstSample* zone, const zoneparam::Row& row)
{
    // Any number other than 2 gives env1, so the answer means something only for rows that belong
    // to an envelope.
    return row.envelope == 2 ? zone->env2 : zone->env1;
}

// The envelope ids whose relative edits the envelope editor begins itself.
bool envelopeEditorBegins(const zoneparam::Row& row)
{
    return row.editClass == EditClass::kEnvelope;
}

// A time in units of 10 s as the relative envelope edit compares it.
double timeMeasure(double t)
{
    // Maps a factor of ten in time to a factor of two in the result: 1.0 gives 1.0, 0.1 gives 0.5
    // and 0.01 gives 0.25. The inverse is 10 to the power log2(x). Zero is handled apart because
    // its logarithm is minus infinity.
    return t > 0.0 ? std::pow(2.0, std::log10(t)) : 0.0;
}

}  // namespace

// --- Host parameters.

void VstSampler::setParameter(int32_t index, float value)
{
    // A call for the index held in automatingParameter is dropped before a value changes or the
    // editor is told.
    if (index < 0 || index == automatingParameter)
        return;
    switch (index)
    {
        case 0:
            // The range 0..1 becomes a gain of 0..2, so 0.5 is unity. getParameter halves it
            // again.
            masterGain = 2.0f * value;
            break;
        case 1:
        {
            // The middle of the knob snaps to no detune.
            const double v = value > 0.4975f && value < 0.5025f ? 0.5 : double(value);
            // The offset spans -1/6 to +1/6: 0.8 gives 0.1, and getParameter turns that back with
            // 3 * (0.1 + 1/6) = 0.8. Without a voice pool there is nowhere to keep the value.
            if (voices)
                voices->pitchOffset = (v - 0.5) / 3.0;
            break;
        }
        case 2:
            globalParam2 = value;
            break;
        default:
            if (index >= zoneparam::kHostIndexOffset)
            {
                // Only channel 0 exists: ids of channels 1..15 change nothing.
                if (index >= zoneparam::kHostIndexOffset + zoneparam::kHostParameterCount)
                    return;
                if (VstSamplerPatch* program = getProgramPatch(channelProgram[0]))
                {
                    // The guard holds the voices between blocks while the zones change, so it has
                    // to cover the whole walk of the tree.
                    ZoneEditGuard gate(voices.get());
                    setParameterOnTree(program, index - zoneparam::kHostIndexOffset, value);
                }
            }
            break;
    }
    if (IVsEditor* editorInterface = getEditorInterface())
        editorInterface->parameterChanged(index, value, value, false);
}

float VstSampler::getParameter(int32_t index)
{
    switch (index)
    {
        case 0:
            return masterGain / 2.0f;
        case 1:
            // Inverse of the scaling in setParameter. With no voice pool the offset counts as
            // zero, which reads as 0.5, the knob's middle.
            return float(3.0 * ((voices ? voices->pitchOffset : 0.0) + 1.0 / 6.0));
        case 2:
            return globalParam2;
        default:
            break;
    }
    if (index < zoneparam::kHostIndexOffset || index >= zoneparam::kHostIndexOffset + zoneparam::kHostParameterCount)
        return 0.0f;
    VstSamplerPatch* program = getProgramPatch(channelProgram[0]);
    if (!program)
        return 0.0f;
    ZoneEditGuard gate(voices.get());
    const uint32_t id = uint32_t(index - zoneparam::kHostIndexOffset);
    // Reads one patch by its first non-null zone alone; zones that differ from it do not show in
    // the result.
    auto firstZoneValue = [id](const VstSamplerPatch* patch)
    {
        for (int32_t i = 0; i < patch->getSampleCount(); ++i)
            if (const VstSample* zone = patch->getSample(i))
                return zone->getParameter(id);
        return 0.0f;
    };
    float value = firstZoneValue(program);
    // Only a negative reading sends the search on to the direct children, in order, until one of
    // them gives zero or more.
    for (int32_t i = 0; value < 0.0f && i < program->getChildCount(); ++i)
        if (const VstSamplerPatch* child = program->getChild(i))
            value = firstZoneValue(child);
    return value;
}

// Sets the same absolute value on the zones of the whole tree, children first, whatever the
// selection is. A null patch ends the recursion, so children need no check before the call.
void VstSampler::setParameterOnTree(VstSamplerPatch* patch, int32_t id, float value)
{
    if (!patch)
        return;
    for (int32_t i = 0; i < patch->getChildCount(); ++i)
        setParameterOnTree(patch->getChild(i), id, value);
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
        if (VstSample* zone = patch->getSample(i))
            applyToZone(zone, id, value);
}

void VstSampler::applyToZone(VstSample* zone, int32_t id, float value)
{
    zone->setParameter(uint32_t(id), value);
    // Must follow the setter, so that the voices pick up the new value and not the old one.
    updateVoicesAfter(zone, id);
}

void VstSampler::updateVoicesAfter(VstSample* zone, int32_t id)
{
    if (!voices)
        return;
    // Pitch and filter parameters take different refresh calls. For other kinds nothing is pushed
    // to sounding voices here.
    const Kind kind = editedRow(id).kind;
    if (kind == Kind::kPitch)
        voices->updateVoicesOfZone(zone);
    else if (kind == Kind::kFilter)
        voices->refreshVoicesOfZone(zone);
}

bool VstSampler::beginEdit(int32_t index)
{
    // This only marks that a gesture has begun. The index is no reliable zone id, as
    // setEditGesture passes 0, so recording start values waits for the first edit that follows,
    // which knows its id and clears the flag.
    editBegun = true;
    return CPlugIn::beginEdit(index);
}

bool VstSampler::endEdit(int32_t index)
{
    editBegun = false;
    // Without this the next gesture would go on as a relative one against the old reference. The
    // recorded start values themselves stay until another beginParameterEdit replaces them.
    relativeEdit = false;
    return CPlugIn::endEdit(index);
}

void VstSampler::setEditGesture(bool begin)
{
    if (begin)
        beginEdit(0);
    else
        endEdit(0);
}

// --- Relative edits.

void VstSampler::beginParameterEdit(int32_t id, VstSamplerPatch* patch)
{
    VstSamplerPatch* tree = patch ? patch : rootPatch.get();
    VstSample* reference = patch ? patch->getFirstSample(true) : selectedZone;
    const zoneparam::Row& row = editedRow(id);
    if (!editsEnvelopePoint(row))
    {
        envelopeEdit = false;
        editReference = reference ? double(reference->getParameter(uint32_t(id))) : 0.0;
        // Later values of the same gesture are computed from these start values, not from the last
        // result, so clamping loses nothing. In an additive edit with reference 0.5, a zone that
        // started at 0.9 is cut to 1.0 at x = 0.8, yet returns to 0.95 at x = 0.55. Clearing first
        // removes zone pointers left from an earlier gesture.
        editStartValues.clear();
        if (tree)
        {
            PatchSampleIterator zones(tree);
            while (VstSample* zone = zones.next())
                editStartValues[zone] = zone->getParameter(uint32_t(id));
        }
        return;
    }
    envelopeEdit = true;
    const bool second = row.envelope == 2;
    if (tree)
    {
        PatchSampleIterator zones(tree);
        while (VstSample* zone = zones.next())
            zone->copyEnvelopeToThird(second);
    }
    // The snapshot is allocated once and reused by later envelope gestures.
    if (!envelopeSnapshot)
        envelopeSnapshot = std::make_unique<MultiPointEnvelope>(MultiPointEnvelope::kCapacity);
    // With no reference zone the snapshot is reset, so that points of an earlier gesture cannot
    // serve as the reference.
    if (reference)
        envelopeSnapshot->copyFrom(second ? reference->env2 : reference->env1);
    else
        *envelopeSnapshot = MultiPointEnvelope(MultiPointEnvelope::kCapacity);
}

bool VstSampler::zoneIsEdited(const VstSample* zone, bool selectedOnly) const
{
    // When the edit is limited to the selection, the focused zone counts as selected even if its
    // own flag is not set.
    return !selectedOnly || zone == selectedZone || (zone->zoneFlags & VstSampleParameters::kSelected) != 0;
}

void VstSampler::applyZoneParameter(VstSamplerPatch* patch, int32_t id, float value)
{
    // The mode is read once here and handed down the recursion, so one edit treats the whole tree
    // alike even if selectedZonesOnly changes meanwhile.
    applyZoneParameter(patch, id, value, ZoneEditMode{relativeEdit, selectedZonesOnly.load(std::memory_order_relaxed)});
}

// Applies one value to a patch tree: children first, then this patch's own zones. An absolute edit
// writes the value as it is. A relative edit treats it as the reference's new position and works
// out each zone's own result from the distance or ratio, by the row's edit class.
void VstSampler::applyZoneParameter(VstSamplerPatch* patch, int32_t id, float value, const ZoneEditMode& edit)
{
    if (!patch)
        return;
    // 1.
    for (int32_t i = 0; i < patch->getChildCount(); ++i)
        applyZoneParameter(patch->getChild(i), id, value, edit);
    // 2.
    const zoneparam::Row& row = editedRow(id);
    const EditClass mode = row.editClass;
    double x = value;
    // Ratio for multiplicative edits: reference 0.5 moved to 0.75 gives 1.5, taking a zone at 0.4
    // to 0.6. A zero reference has no ratio; the large factor stands in for it and pushes start
    // values above 0.0001 to the upper limit.
    double factor = editReference > 0.0 ? x / editReference : 10000.0;
    // 3. Envelope edits measure against the snapshot's point.
    int32_t point = -1;
    bool levelEdit = false;
    bool sustainLevel = false;
    double timeDifference = 0.0;
    if (edit.relative && envelopeEdit && envelopeSnapshot)
    {
        const MultiPointEnvelope& snapshot = *envelopeSnapshot;
        const int32_t points = int32_t(zoneparam::kEnvelopePoints);
        // Durations count 0..7, levels 8..15.
        point = editsSustainPoint(row) ? snapshot.sustainIndex
                                       : row.point + (row.kind == Kind::kEnvelopeLevel ? points : 0);
        // From 8 up the point number means a level, so the number of points is taken off again
        // before indexing the envelope.
        if (!editsSustainPoint(row) && point >= points)
        {
            levelEdit = true;
            editReference = snapshot.getPoint(point - points).level;
        }
        else if (row.kind == Kind::kSustainLevel)
        {
            sustainLevel = true;
            // Sustain levels are compared as cube roots: a level of 0.125 counts as 0.5. The
            // factor has to be worked out again because the reference has just changed.
            editReference = std::cbrt(snapshot.getPoint(point).level);
            factor = editReference != 0.0 ? x / editReference : 10000.0;
        }
        else
        {
            const double t = snapshot.getPoint(point).duration;
            editReference = timeMeasure(t);
            if (x > 0.0)
            {
                // Turns the knob value back into a time and keeps the difference. With a snapshot
                // duration of 0.01 and x = 0.5 the new time is 0.1, so the difference is 0.09; a
                // zone at 0.02 then goes to 0.11, which is about 0.51 on the knob's scale.
                timeDifference = std::pow(10.0, std::log2(x)) - t;
                x = std::min(x, 0.9999999);
            }
            else
            {
                // At zero the reference's whole duration is taken away, so a zone with a longer
                // one keeps the remainder.
                timeDifference = -t;
                x = 1e-8;
            }
        }
    }
    // 4.
    bool rangeEdit = false;
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
    {
        VstSample* zone = patch->getSample(i);
        // Null entries and zones outside the selection are passed over and do not count towards
        // the range rebuild below.
        if (!zone || !zoneIsEdited(zone, edit.selectedOnly))
            continue;
        double result = x;
        // The ends set every zone, except for a time edit, whose limits
        // above keep x off them so that the zones keep their distances.
        if (edit.relative && !(x == 0.0 || x == 1.0))
        {
            double h = 0.0;
            if (point >= 0)
            {
                const MultiPointEnvelope& own = editedEnvelope(zone, row);
                const int32_t index = levelEdit ? point - int32_t(zoneparam::kEnvelopePoints) : point;
                // A zone whose envelope is too short to have this point is left unchanged.
                if (index >= own.pointCount)
                    continue;
                const EnvelopePoint& p = own.getPoint(index);
                h = levelEdit ? p.level : sustainLevel ? std::cbrt(p.level) : timeMeasure(p.duration);
            }
            else
            {
                const auto found = editStartValues.find(zone);
                // A zone without a recorded start value is measured from its current value. This
                // can happen when the start of the gesture was not recorded, as for a mapped
                // controller.
                h = found != editStartValues.end() ? double(found->second) : double(zone->getParameter(uint32_t(id)));
            }
            // A zone that stood level with the reference lands exactly on x, free of rounding. It
            // also lets a zone at zero leave zero with a zero reference, where multiplying would
            // hold it there.
            if (h == editReference)
                result = x;
            else if (point >= 0 && !levelEdit && !sustainLevel && mode == EditClass::kEnvelope)
            {
                const MultiPointEnvelope& own = editedEnvelope(zone, row);
                const double t = own.getPoint(point).duration + timeDifference;
                // The sum is a time, so it is limited as a time first and only then converted to
                // the parameter's scale.
                result = t > 1.0 ? 1.0 : t < 0.0 ? 0.0 : timeMeasure(t);
            }
            else if (mode == EditClass::kAdditive)
                result = std::clamp(h - editReference + x, 0.0, 1.0);
            else if (mode == EditClass::kMultiplicative || sustainLevel)
            {
                result = factor * h;
                // Results above the range stop at 1, and tiny remainders become a true zero.
                result = result > 1.0 ? 1.0 : result < 1e-8 ? 0.0 : result;
            }
            else
            {
                // Each zone moves the same fraction of its own remaining
                // range.
                double m = 0.0;
                // With reference 0.5 and x = 0.75, m is 0.5 and a zone at 0.2 moves half its way
                // up, to 0.6. With x = 0.25, m is -0.5 and the zone drops to 0.1. For x inside
                // 0..1 neither divisor can be zero: the ends were excluded above, so x above the
                // reference means a reference below 1, and x below it a reference above 0.
                if (x > editReference)
                    m = (x - editReference) / (1.0 - editReference);
                else if (x < editReference)
                    m = (x - editReference) / editReference;
                result = m > 0.0 ? h + m * (1.0 - h) : m < 0.0 ? h + m * h : h;
            }
        }
        applyToZone(zone, id, float(result));
        // Collects the need for a rebuild, so that it runs once after the loop and not once per
        // zone.
        rangeEdit = rangeEdit || row.kind == Kind::kKeyRange || row.kind == Kind::kVelocityRange;
    }
    // 5.
    if (rangeEdit && voices)
    {
        // The rebuild allocates: a controller's edit leaves it to the main
        // thread.
        if (applyingMappedController.load(std::memory_order_relaxed))
        {
            zoneTablesStale.store(true);
            return;
        }
        // Callers may hold a guard already, so guards on the same voices have to nest.
        ZoneEditGuard gate(*voices);
        voices->patchChanged(patch->getProgram());
    }
}

// --- Editor and channel setters.

void VstSampler::setEditSampleParameter(int32_t id, float value, bool fromEditorOnly)
{
    // A selected zone is required although the edit goes to currentPatch, because it is the
    // reference of relative edits.
    if (id < 0 || id > kLastEditorZoneId || !selectedZone)
        return;
    ZoneEditGuard gate(voices.get());
    // Runs for the first value of a gesture only, since the flag is cleared below. relativeEdit
    // then stays set until endEdit.
    if (editBegun)
    {
        if (relativeEditMode)
        {
            // The envelope editor also begins the edits of the sustain
            // levels here.
            const zoneparam::Row& row = editedRow(id);
            if (!envelopeEditorBegins(row) && !editsSustainPoint(row))
                beginParameterEdit(id, nullptr);
            relativeEdit = true;
        }
        editBegun = false;
    }
    if (relativeEdit && !envelopeEdit && value == float(editReference))
        return;
    // Only ids that are host parameters of the channel are reported.
    if (!fromEditorOnly && !relativeEdit && id < zoneparam::kHostParameterCount)
        setParameterAutomated(zoneparam::kHostIndexOffset + zoneparam::kHostParameterCount * selectedChannel + id,
                              value);
    // The value goes to the whole current patch; zoneIsEdited narrows it to the selection where
    // that is asked for.
    applyZoneParameter(currentPatch, id, value);
}

float VstSampler::getEditSampleParameter(int32_t id)
{
    if (id < 0 || id > kLastEditorZoneId || !selectedZone)
        return 0.0f;
    ZoneEditGuard gate(voices.get());
    return selectedZone->getParameter(uint32_t(id));
}

void VstSampler::setPatchSampleParameter(VstSamplerPatch* patch, int32_t id, float value, bool relative)
{
    if (id < 0 || id > kLastPatchZoneId || !patch)
        return;
    ZoneEditGuard gate(voices.get());
    // A controller's quick control leaves the host's or editor's gesture
    // to them (its start allocates the zones' start values, and the
    // gesture is the main thread's).
    if (!applyingMappedController.load(std::memory_order_relaxed) && editBegun)
    {
        // Here the given patch is the tree and its first zone the reference, unlike in
        // setEditSampleParameter, which uses the root tree and the selected zone.
        if (relative && !envelopeEditorBegins(editedRow(id)))
            beginParameterEdit(id, patch);
        editBegun = false;
    }
    // The mode is passed explicitly, so the editor's relativeEdit member is neither read nor
    // changed, and the selection does not limit the edit.
    applyZoneParameter(patch, id, value, ZoneEditMode{relative, false});
}

void VstSampler::setChannelSampleParameter(int32_t channel, int32_t id, float value, bool /*fromEditorOnly*/)
{
    if (id < 0 || id > kLastChannelZoneId || channel != 0)
        return;
    ZoneEditGuard gate(voices.get());
    // Channel edits are absolute, even while the editor has a relative gesture open.
    applyZoneParameter(getProgramPatch(channelProgram[0]), id, value,
                       ZoneEditMode{false, selectedZonesOnly.load(std::memory_order_relaxed)});
}

// Follows a knob to its target: the program's entry for the knob names the target and patch, an
// optional curve and switch step reshape the value, and the target's number picks a zone
// parameter, an effect parameter or a controller. Targets outside those ranges do nothing.
void VstSampler::setQuickControl(int32_t channel, int32_t id, float value, bool fromEditorOnly)
{
    // 1.
    if (id < kFirstQuickControl || id >= kFirstQuickControl + kQuickControlCount || channel != 0)
        return;
    const int32_t k = id - kFirstQuickControl;
    VstSamplerPatch* program = getProgramPatch(channelProgram[0]);
    VsUserParamSet* set = program ? program->getUserParamSet(false) : nullptr;
    VsUserParam* entry = set ? set->getEntry(k) : nullptr;
    if (!entry || entry->target == -1)
        return;
    // 2.
    double v = value;
    if (VsParamCurve* curve = set->getCurve(k, false))
        v = VsParamCurve::evaluate(*curve, v);
    const int32_t type = entry->slot;
    // Comes after the curve, so the threshold applies to the curved value. Exactly 0.5 still
    // counts as off.
    if ((type & 0xFF) == kSwitchKind)
        v = v > 0.5 ? 1.0 : 0.0;
    const int32_t target = entry->target;
    // An entry with no patch of its own acts on the whole program.
    VstSamplerPatch* bound = entry->patch ? entry->patch : program;
    // The editor is told only about the channel it has selected.
    IVsEditor* editorInterface = channel == selectedChannel ? getEditorInterface() : nullptr;
    // 3.
    if (target >= 0 && target <= kLastEditorZoneId)
    {
        // Ids 237 and up are no host parameters of the channel.
        if (!fromEditorOnly && target < zoneparam::kHostParameterCount)
            setParameterAutomated(zoneparam::kHostIndexOffset + zoneparam::kHostParameterCount * channel + target,
                                  float(v));
        setPatchSampleParameter(bound, target, float(v), ((type >> 8) & 0xFF) == kRelativeKind);
        // The editor receives both the reshaped value and the knob's raw position.
        if (editorInterface)
            editorInterface->parameterChanged(target + zoneparam::kHostIndexOffset, float(v), value, fromEditorOnly);
        return;
    }
    // 4.
    if (target >= kFirstEffectTarget && target <= kLastEffectTarget)
    {
        // Effect parameters belong to the program, so the entry's own patch plays no part here.
        program->setEffectParameter(target, float(v));
        if (editorInterface)
            editorInterface->quickControlChanged(target, float(v), value, fromEditorOnly);
        return;
    }
    // 5.
    if (target >= kFirstControllerTarget && target <= kLastControllerTarget)
    {
        // The controller number comes from the first zone of the bound patch; with no zone there
        // is nothing to send.
        const VstSample* first = bound ? bound->getFirstSample(true) : nullptr;
        if (!first)
            return;
        // Target 413 reads entry 0 and target 416 entry 3. Stored numbers above 127 are capped.
        const int32_t controller = std::min<int32_t>(first->controllerNumber[target - 412 - 1], 127);
        // Adding 0.5 rounds to the nearest step: 0.5 gives 63.5 + 0.5 = 64, and 1.0 gives 127.
        const int32_t midiValue = int32_t(v * 127.0 + 0.5);
        if (fromEditorOnly && voices)
        {
            // At once, with the voices held between blocks.
            ZoneEditGuard gate(*voices);
            voices->controllerChange(int16_t(channel), int16_t(controller), int16_t(std::clamp(midiValue, 0, 127)), 0);
        }
        else
            queueController(channel, controller, midiValue);
        if (editorInterface)
            editorInterface->quickControlChanged(target, float(v), value, fromEditorOnly);
    }
}

// --- Tuning.

void VstSampler::setTuningTable(int32_t type, const double* values)
{
    // The type is stored even when it matches no table. In that case, or when a user table is
    // null, the loop below clears the tuning to zero.
    tuningType = type;
    const double* cents = nullptr;
    if (type == kTuningWellTempered)
        cents = tuningTables().wellTempered;
    else if (type == kTuningDetune)
        cents = tuningTables().detune;
    else if (type == kTuningUser)
        cents = values;
    // Cents become octaves, 1200 to one: 30 cents are stored as 0.025. A user table must hold 128
    // values; they are copied, so the caller's array is not needed afterwards.
    for (int32_t key = 0; key < 128; ++key)
        tuning[key] = cents ? cents[key] / 1200.0 : 0.0;
}

double VstSampler::getTuningValue(int32_t key) const
{
    // Keys outside 0..127 read as untuned and never index the table.
    return key >= 0 && key < 128 ? tuning[key] : 0.0;
}

// --- Bulk copies.

void VstSampler::copyStepEnvelopeToCurrent(const StepEnvelope& envelope)
{
    copyStepEnvelopeToTree(currentPatch, envelope);
}

void VstSampler::copyStepEnvelopeToTree(VstSamplerPatch* patch, const StepEnvelope& envelope)
{
    if (!patch)
        return;
    // The guard is taken again at each level of the recursion, inside the one above, which works
    // only while guards nest.
    ZoneEditGuard gate(voices.get());
    for (int32_t i = 0; i < patch->getChildCount(); ++i)
        copyStepEnvelopeToTree(patch->getChild(i), envelope);
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
    {
        VstSample* zone = patch->getSample(i);
        // The source may be the envelope of a zone in this very tree, so that zone is skipped and
        // not copied onto itself.
        if (zone && zoneIsEdited(zone) && &zone->getStepEnvelope() != &envelope)
            zone->getStepEnvelope().copyFrom(envelope);
    }
}

void VstSampler::copyEnvelopeToCurrent(const MultiPointEnvelope& envelope, int32_t kind)
{
    copyEnvelopeToTree(currentPatch, envelope, kind);
}

void VstSampler::copyEnvelopeToTree(VstSamplerPatch* patch, const MultiPointEnvelope& envelope, int32_t kind)
{
    if (!patch || kind < 0 || kind > 3)
        return;
    ZoneEditGuard gate(voices.get());
    for (int32_t i = 0; i < patch->getChildCount(); ++i)
        copyEnvelopeToTree(patch->getChild(i), envelope, kind);
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
    {
        VstSample* zone = patch->getSample(i);
        if (!zone || !zoneIsEdited(zone))
            continue;
        // Bit 0 of kind picks the envelope and bit 1 what is copied: 0 and 1 copy all of it, 2 and
        // 3 just the bends. Kind 3 thus puts the bends into env2.
        MultiPointEnvelope& target = (kind & 1) ? zone->env2 : zone->env1;
        if (&target == &envelope)
            continue;
        if (kind < 2)
            target.copyFrom(envelope);
        else
            target.copyBends(envelope);
    }
}

void VstSampler::setCrossfade(const XFadeEnvelope& curve, int32_t index, bool flag)
{
    setCrossfadeTree(currentPatch, curve, index, flag);
}

void VstSampler::setCrossfadeTree(VstSamplerPatch* patch, const XFadeEnvelope& curve, int32_t index, bool flag)
{
    if (!patch)
        return;
    ZoneEditGuard gate(voices.get());
    for (int32_t i = 0; i < patch->getChildCount(); ++i)
        setCrossfadeTree(patch->getChild(i), curve, index, flag);
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
    {
        VstSample* zone = patch->getSample(i);
        if (!zone || !zoneIsEdited(zone))
            continue;
        // No curve may come back for this index; such a zone is skipped, flag included.
        XFadeEnvelope* own = zone->getModifierCurve(uint32_t(index), true);
        if (!own)
            continue;
        // The source may be this zone's own curve. Only the copy is left out then; the flag below
        // must still be set.
        if (own != &curve)
            own->assign(curve);
        zone->enableModifierCurveTable(uint32_t(index), flag);
    }
}

void VstSampler::setOneShotOnTree(VstSamplerPatch* patch, bool oneShot)
{
    if (!patch)
        return;
    ZoneEditGuard gate(voices.get());
    for (int32_t i = 0; i < patch->getChildCount(); ++i)
        setOneShotOnTree(patch->getChild(i), oneShot);
    // The selection is tested for each zone, so a child patch can be changed in part.
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
        if (VstSample* zone = patch->getSample(i); zone && zoneIsEdited(zone))
            zone->setOneShot(oneShot);
}

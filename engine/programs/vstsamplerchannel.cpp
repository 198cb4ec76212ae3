/*
 * Builds, for each key and velocity cell, the list of zones that sound there with a weight for
 * each, and keeps a second set of lists for pedal zones. setPatch runs the steps in a fixed order:
 * blank the old nodes, enter the zones of the patch tree, free the nodes left over, then multiply
 * the cross-fade factors into weights that start at 1. A separate used list names the zones whose
 * files stay open when closeUnusedSamples runs over the same tree.
 */
#include "engine/programs/vstsamplerchannel.h"

#include <algorithm>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/vstsample.h"

namespace
{

int32_t clampMidi(int32_t value)
{
    return std::clamp(value, 0, 127);
}

bool isPedalZone(const VstSample* zone)
{
    // Both fillLists and scale choose the set of lists by this test, so a change of this condition
    // after filling would make scale search the wrong set.
    return zone->playIf[0] == VstSample::kPlayIfPedalOn;
}

// One side of a cross-fade: the zone's range in the fading dimension.
struct Span
{
    int32_t low, high;
};

// Fade factors of the upper zone U for each step of the fading dimension,
// written into factors (indexed from first); L's factor is 1 - U's.
// Returns the number of steps, 0 when nothing fades.
int32_t fadeFactors(Span lower, Span upper, int32_t& first, float* factors, float* lowerFactors)
{
    // Nested means strictly inside at both ends. With one end shared, the upper zone just rises
    // over the overlap.
    const bool nested = lower.low < upper.low && upper.high < lower.high;
    if (!nested)
    {
        first = upper.low;
        const int32_t last = std::min(lower.high, upper.high);
        // Lower zone 40..60 and upper zone 55..70 share 55..60, so n is 6: the upper factors run
        // 1/6, 2/6 up to 1 and the lower ones 5/6 down to 0. Zones that don't meet give n of 0 or
        // less and no steps.
        const int32_t n = last - first + 1;
        for (int32_t i = 1; i <= n; ++i)
        {
            factors[i - 1] = float(i) / float(n);
            const double l = 1.0 - double(i) / double(n);
            lowerFactors[i - 1] = l < 1e-10 ? 0.0f : float(l);
        }
        return std::max(n, 0);
    }
    first = upper.low;
    // An inner zone rises over its first half and falls over the rest, ending at 0 on its last
    // step, where the outer zone is back at full weight. Width 4 gives 0.5, 1, 0.5, 0; width 5
    // gives 0.5, 1, 1, 0.5, 0.
    const int32_t width = upper.high - upper.low + 1;
    const int32_t n = width / 2;
    // An inner zone one step wide has no room to fade; leaving here also avoids dividing by zero
    // below.
    if (n == 0)
        return 0;
    for (int32_t i = 1; i <= n; ++i)
    {
        factors[i - 1] = float(i) / float(n);
        const double l = 1.0 - double(i) / double(n);
        lowerFactors[i - 1] = i == n && l < 1e-5 ? 0.0f : float(l);
    }
    // Falling half: an odd width keeps the peak on the middle key too.
    const int32_t falling = width - n;
    const int32_t startStep = falling > n ? 0 : 1;
    for (int32_t j = 0; j < falling; ++j)
    {
        double u = 1.0 - double(j + startStep) / double(n);
        if (j == falling - 1 && u < 1e-10)
            u = 0.0;
        factors[n + j] = float(u);
        lowerFactors[n + j] = float(1.0 - u);
    }
    return width;
}

}  // namespace

VstSamplerChannel::VstSamplerChannel(int32_t channelIndex, int32_t midiChannel, VstSamplesPool* samplesPool)
    : channelIndex(int16_t(channelIndex)), midiChannel(int16_t(midiChannel)), samplesPool(samplesPool)
{
    // The first node of each cell lives in these arrays and just the nodes after it are allocated
    // singly, so freeChain has to be given a head's next, not the head.
    headNodes = new ZoneListNode[kCells];
    pedalHeadNodes = new ZoneListNode[kCells];
    usedZones = new VstSample*[kMaxUsedZones];
    for (int32_t i = 0; i < kCells; ++i)
    {
        zoneLists[i] = &headNodes[i];
        pedalZoneLists[i] = &pedalHeadNodes[i];
    }
}

VstSamplerChannel::~VstSamplerChannel()
{
    for (int32_t i = 0; i < kCells; ++i)
    {
        freeChain(headNodes[i].next);
        freeChain(pedalHeadNodes[i].next);
    }
    delete[] headNodes;
    delete[] pedalHeadNodes;
    delete[] usedZones;
}

void VstSamplerChannel::freeChain(ZoneListNode* first)
{
    while (first != nullptr)
    {
        ZoneListNode* next = first->next;
        delete first;
        first = next;
    }
}

// With a null patch all lists end up blank: nothing is entered, and trimLists frees the chained
// nodes.
void VstSamplerChannel::setPatch(VstSamplerPatch* newPatch)
{
    listsEmpty = false;
    patch = newPatch;
    clearLists();
    fillLists(newPatch);
    trimLists();
    applyCrossfades(newPatch);
}

// Gives the chained nodes back but keeps the patch pointer, so closeUnusedSamples still works
// afterwards. The flag makes a repeated call return at once, and each step that fills or clears
// lists lowers it again.
void VstSamplerChannel::releaseLists()
{
    if (listsEmpty)
        return;
    for (ZoneListNode* heads : {headNodes, pedalHeadNodes})
        for (int32_t i = 0; i < kCells; ++i)
        {
            freeChain(heads[i].next);
            // A fresh node also drops the link to the chain just freed.
            heads[i] = ZoneListNode{};
        }
    listsEmpty = true;
}

void VstSamplerChannel::clearLists()
{
    listsEmpty = false;
    for (ZoneListNode** lists : {zoneLists, pedalZoneLists})
        for (int32_t i = 0; i < kCells; ++i)
        {
            lists[i]->zone = nullptr;
            lists[i]->weight = 1.0f;
            // Chained nodes are blanked, not freed, so that the next fill can reuse them; their
            // weight needs no reset because enter writes it.
            for (ZoneListNode* node = lists[i]->next; node != nullptr; node = node->next)
                node->zone = nullptr;
        }
}

void VstSamplerChannel::enter(ZoneListNode** lists, int32_t cell, VstSample* zone)
{
    ZoneListNode* node = lists[cell];
    for (;;)
    {
        // Taking the first blank node keeps the used nodes in front of the blank ones, in the
        // order of entry. trimLists depends on this.
        if (node->zone == nullptr)
        {
            node->zone = zone;
            node->weight = 1.0f;
            return;
        }
        if (node->next == nullptr)
            break;
        node = node->next;
    }
    node->next = new ZoneListNode{zone, nullptr, 1.0f};
}

void VstSamplerChannel::fillLists(VstSamplerPatch* source)
{
    if (source == nullptr)
        return;
    listsEmpty = false;
    // Children go first, so their zones stand ahead of the patch's own in a cell.
    for (int32_t c = 0; c < source->getChildCount(); ++c)
        fillLists(source->getChild(c));
    for (int32_t s = 0; s < source->getSampleCount(); ++s)
    {
        VstSample* zone = source->getSample(s);
        if (zone == nullptr)
            continue;
        ZoneListNode** lists = isPedalZone(zone) ? pedalZoneLists : zoneLists;
        // Bounds stored the wrong way round still work: low key 60 and high key 48 cover 48..60.
        const int32_t kl = clampMidi(std::min(zone->lowKey, zone->highKey));
        const int32_t kh = clampMidi(std::max(zone->lowKey, zone->highKey));
        const int32_t vl = clampMidi(std::min(zone->lowVelocity, zone->highVelocity));
        const int32_t vh = clampMidi(std::max(zone->lowVelocity, zone->highVelocity));
        for (int32_t k = kl; k <= kh; ++k)
            for (int32_t v = vl; v <= vh; ++v)
                enter(lists, k * 128 + v, zone);
    }
}

// Frees everything from the first blank node after the head. The head itself stays even when
// blank, since it belongs to the array.
void VstSamplerChannel::trimLists()
{
    listsEmpty = false;
    for (ZoneListNode** lists : {zoneLists, pedalZoneLists})
        for (int32_t i = 0; i < kCells; ++i)
            for (ZoneListNode* node = lists[i]; node != nullptr; node = node->next)
                if (node->next != nullptr && node->next->zone == nullptr)
                {
                    freeChain(node->next);
                    node->next = nullptr;
                    break;
                }
}

// Zones fade only against zones of the same patch; a child's zones aren't paired with its
// parent's. It has to follow fillLists, because scale changes just the nodes already entered.
void VstSamplerChannel::applyCrossfades(VstSamplerPatch* source)
{
    if (source == nullptr)
        return;
    for (int32_t c = 0; c < source->getChildCount(); ++c)
        applyCrossfades(source->getChild(c));
    const int32_t count = source->getSampleCount();
    // Each unordered pair at most once: B is skipped when it is A or was
    // already handled as A (an earlier zone with a cross-fade range).
    for (int32_t a = 0; a < count; ++a)
    {
        VstSample* zoneA = source->getSample(a);
        if (zoneA == nullptr || (zoneA->flags2 & VstSample::kCrossfadeActive) == 0)
            continue;
        // With zones 0 and 2 flagged and zone 1 not, the pairs tried are (0, 1), (0, 2) and (2,
        // 1).
        for (int32_t b = 0; b < count; ++b)
        {
            VstSample* zoneB = source->getSample(b);
            if (b == a || zoneB == nullptr || (b < a && (zoneB->flags2 & VstSample::kCrossfadeActive) != 0))
                continue;
            if (zoneA->getRange().overlaps(zoneB->getRange()))
                crossfadePair(zoneA, zoneB);
        }
    }
}

// Multiplies instead of assigning, so fades add up: a zone at 0.5 from one pair and 0.5 from
// another ends at 0.25. Nothing happens when the zone isn't in the cell.
void VstSamplerChannel::scale(int32_t cell, VstSample* zone, float factor)
{
    ZoneListNode** lists = isPedalZone(zone) ? pedalZoneLists : zoneLists;
    for (ZoneListNode* node = lists[cell]; node != nullptr; node = node->next)
        if (node->zone == zone)
            node->weight *= factor;
}

void VstSamplerChannel::crossfadePair(VstSample* a, VstSample* b)
{
    if (a == nullptr || b == nullptr)
        return;
    const KeyVelocityRange ra = a->getRange();
    const KeyVelocityRange rb = b->getRange();
    // The part both zones share: a key fade is applied over the common velocities, a velocity fade
    // over the common keys.
    const int32_t keyFirst = clampMidi(std::max(ra.lowKey, rb.lowKey));
    const int32_t keyLast = clampMidi(std::min(ra.highKey, rb.highKey));
    const int32_t velFirst = clampMidi(std::max(ra.lowVelocity, rb.lowVelocity));
    const int32_t velLast = clampMidi(std::min(ra.highVelocity, rb.highVelocity));
    float upper[128];
    float lower[128];
    int32_t first = 0;

    // The fade bounds of a only switch the fade on; its length comes from how the two ranges
    // overlap. The settings of b aren't looked at.
    if (a->keyFadeLow() < a->keyFadeHigh() && !isPedalZone(a))
    {
        const bool aLower = ra.lowKey <= rb.lowKey;
        VstSample* zoneL = aLower ? a : b;
        VstSample* zoneU = aLower ? b : a;
        const KeyVelocityRange rl = zoneL->getRange();
        const KeyVelocityRange ru = zoneU->getRange();
        const int32_t steps = fadeFactors({rl.lowKey, rl.highKey}, {ru.lowKey, ru.highKey}, first, upper, lower);
        for (int32_t i = 0; i < steps; ++i)
        {
            const int32_t key = first + i;
            // The steps come from unclamped ranges, so one outside 0..127 has no cell.
            if (key < 0 || key > 127)
                continue;
            for (int32_t v = velFirst; v <= velLast; ++v)
            {
                scale(key * 128 + v, zoneU, upper[i]);
                scale(key * 128 + v, zoneL, lower[i]);
            }
        }
    }
    // Runs on top of the key fade, so a cell reached by both carries the product of the two
    // factors.
    if (a->velocityFadeLow() < a->velocityFadeHigh())
    {
        const bool aLower = ra.lowVelocity <= rb.lowVelocity;
        VstSample* zoneL = aLower ? a : b;
        VstSample* zoneU = aLower ? b : a;
        const KeyVelocityRange rl = zoneL->getRange();
        const KeyVelocityRange ru = zoneU->getRange();
        const int32_t steps =
            fadeFactors({rl.lowVelocity, rl.highVelocity}, {ru.lowVelocity, ru.highVelocity}, first, upper, lower);
        for (int32_t i = 0; i < steps; ++i)
        {
            const int32_t v = first + i;
            if (v < 0 || v > 127)
                continue;
            for (int32_t key = keyFirst; key <= keyLast; ++key)
            {
                scale(key * 128 + v, zoneU, upper[i]);
                scale(key * 128 + v, zoneL, lower[i]);
            }
        }
    }
}

// Null and repeated zones are ignored. A zone that finds the list full isn't recorded, and
// closeUnusedSamples then counts it as unused.
void VstSamplerChannel::addToUsedList(VstSample* zone)
{
    if (zone == nullptr || usedCount >= kMaxUsedZones || isInUsedList(zone))
        return;
    usedZones[usedCount++] = zone;
}

bool VstSamplerChannel::isInUsedList(const VstSample* zone) const
{
    for (int32_t i = 0; i < usedCount; ++i)
        if (usedZones[i] == zone)
            return true;
    return false;
}

void VstSamplerChannel::clearUsedList()
{
    usedCount = 0;
}

int32_t VstSamplerChannel::countUsedList() const
{
    return usedCount;
}

// The used list has to be gathered before each call, as it is emptied at the end; with an empty
// list every zone of the patch tree gets closed.
bool VstSamplerChannel::closeUnusedSamples()
{
    if (patch != nullptr)
        closeUnusedSamplesOf(patch);
    clearUsedList();
    return true;
}

// Needs a non-null patch, which the caller checks.
void VstSamplerChannel::closeUnusedSamplesOf(VstSamplerPatch* source)
{
    for (int32_t c = 0; c < source->getChildCount(); ++c)
        closeUnusedSamplesOf(source->getChild(c));
    for (int32_t s = 0; s < source->getSampleCount(); ++s)
        if (VstSample* zone = source->getSample(s); zone != nullptr && !isInUsedList(zone))
            zone->closeSampleFile(true);
}

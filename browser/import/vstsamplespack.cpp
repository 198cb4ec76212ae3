/*
 * Brings zones into a program, either read from XML text or borrowed from another program. For
 * XML, a scratch program receives the parsed zones, which are then detached so that the pack
 * becomes their owner. On import, one item serves the whole round: it imports the packs it finds
 * and hands the other elements on. The list holds bare pointers, so a pack that does not own its
 * zones relies on their program to outlive it.
 */
#include "browser/import/vstsamplespack.h"

#include <cstring>
#include <memory>

#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/import/importoptions.h"
#include "engine/import/vstsamplerxmlparser.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/vstsample.h"

CM_DEFINE_CLASS(VstSamplesPack, ImportItemObject)

VstSamplesPack::VstSamplesPack(const VstSamplesPack& other) : ImportItemObject(other), zones(other.zones) {}

// Owned zones go back to the sample store they came from instead of being deleted directly. Empty
// slots and zones without a store are skipped.
VstSamplesPack::~VstSamplesPack()
{
    if (!owning)
        return;
    for (VstSample* zone : zones)
        if (zone && zone->getPool())
            zone->getPool()->destroySample(zone);
}

void VstSamplesPack::addZone(VstSample* zone)
{
    if (zone)
        zones.push_back(zone);
}

VstSample* VstSamplesPack::getZone(int32_t index) const
{
    return index >= 0 && index < int32_t(zones.size()) ? zones[size_t(index)] : nullptr;
}

VstSamplesPack* VstSamplesPack::createFromXml(const char* text, IVstSampler* sampler)
{
    if (!text || !sampler || std::strncmp(text, "<?xml", 5) != 0)
        return nullptr;
    CmRef<VstSamplerPatch> scratch = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(sampler, nullptr, nullptr));
    bool read = false;
    {
        // The inner block ends the reader before the scratch program it refers to is ordered and
        // emptied.
        VstSamplerXMLParser reader(scratch.get(), text, 0, nullptr, true);
        reader.parseContent(nullptr);
        read = reader.hasCreatedZone();
    }
    if (!read)
        return nullptr;
    scratch->orderZoneTables();

    auto* pack = new VstSamplesPack;
    pack->owning = true;
    PatchSampleIterator walk(scratch.get());
    // Collect first, detach afterwards: removing zones during the walk would change the tables
    // being walked.
    while (VstSample* zone = walk.next())
        pack->zones.push_back(zone);
    // Detached from the scratch program, the zones live as long as the pack.
    for (VstSample* zone : pack->zones)
    {
        if (VstSamplerPatch* owner = zone->getOwnerPatch())
            owner->removeSample(zone, false);
        zone->setOwnerPatch(nullptr);
    }
    return pack;
}

bool VstSamplesPack::importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options)
{
    VstSamplerPatch* target = options.getTargetProgram();
    if (!target)
        return false;
    std::unique_ptr<CmIterator> iterator(remaining.newIterator());
    while (iterator && !iterator->isDone())
    {
        CmObject* element = iterator->next();
        if (auto* pack = cmCast<VstSamplesPack>(element))
            pack->importZones(target, options);
        else if (element)
            passedOn.add(element);
    }
    // Told once after the last pack, not once per zone.
    if (IVstSampler* sampler = target->getSampler())
        sampler->patchChanged(target, true);
    return true;
}

void VstSamplesPack::importZones(VstSamplerPatch* target, const ImportOptions& options)
{
    IVstSampler* sampler = target->getSampler();
    if (!sampler)
        return;
    // Taken by reference so that the slot of a moved zone can be set to null below.
    for (VstSample*& zone : zones)
    {
        if (!zone)
            continue;
        VstSamplerPatch* owner = zone->getOwnerPatch();
        // The owner may also be a program nested below the target. Such a zone is already in
        // place, and a copy would double it.
        if (owner && (owner == target || target->containsChild(owner, true)))
        {
            sampler->setSampleSelected(zone, true, true);
            continue;
        }
        VstSample* copy = zone->clone();
        if (!copy)
            continue;
        copy->flags2 &= ~VstSample::kUnloadedOnRequest;
        copy->sortIndex = VstSamplerPatch::kMaxSamples;
        target->addSample(copy);
        // The copy's owner shows whether addSample took it. On failure the original is left where
        // it is, even for a move.
        if (copy->getOwnerPatch() != target)
        {
            // The table is full: the copy stays with nobody.
            copy->getPool()->destroySample(copy);
            continue;
        }
        sampler->setSampleSelected(copy, true, true);
        // A move takes the zone out of its program; zones the pack owns
        // belong to no program and go with the pack.
        if (!options.copyZones && owner && !owning)
        {
            owner->removeSample(zone, true);
            zone = nullptr;
        }
    }
}

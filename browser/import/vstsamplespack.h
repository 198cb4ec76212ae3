#pragma once
// VstSamplesPack: a pack of zones to import: zones read from region XML (a
// drag's text) or zones of another program. Its import adds copies of the
// zones to the target program (moving them with copy zones off); zones the
// target already holds are only selected.

#include <cstdint>
#include <vector>

#include "browser/import/iimportitem.h"

class IVstSampler;
class VstSample;
class VstSamplerPatch;

class VstSamplesPack : public ImportItemObject
{
    CM_DECLARE_CLASS(VstSamplesPack, ImportItemObject)
public:
    // An empty pack that does not own its zones.
    VstSamplesPack() = default;
    // A copy refers to the same zones without owning them.
    VstSamplesPack(const VstSamplesPack& other);
    VstSamplesPack& operator=(const VstSamplesPack&) = delete;
    // An owning pack frees its zones.
    ~VstSamplesPack() override;

    // A new pack (one reference for the caller) owning the zones that the
    // region XML text gives on sampler; null for a text that does not begin
    // with "<?xml", without a sampler, or when the text gives no zone.
    static VstSamplesPack* createFromXml(const char* text, IVstSampler* sampler);

    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) override;
    int32_t getSampleCount() override { return int32_t(zones.size()); }

    // Adds a zone of another program (not owned unless the pack owns its
    // zones).
    void addZone(VstSample* zone);
    VstSample* getZone(int32_t index) const;
    bool ownsZones() const { return owning; }

private:
    // Imports this pack's zones into target.
    void importZones(VstSamplerPatch* target, const ImportOptions& options);

    std::vector<VstSample*> zones;
    bool owning = false;
};

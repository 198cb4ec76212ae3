#pragma once
// VstSampleNode: one zone of the program its parent node shows. The zone
// itself lives in the parent's program, which the parent loads into the
// import window's sampler on first use.
//
// Main (GUI) thread only.

#include <cstdint>

#include "browser/import/iimportitem.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/isamplenode.h"

class VstSample;

class VstSampleNode : public BrowserNode, public ISampleNode, public IImportItem
{
    CM_DECLARE_CLASS(VstSampleNode, BrowserNode)
public:
    // Menu tags of a zone whose sample file is missing.
    static constexpr int32_t kLocateTag = 100;
    static constexpr int32_t kSearchTag = 101;

    VstSampleNode() = default;
    // A leaf for zone index of the parent's program.
    VstSampleNode(BrowserNode* parent, const char* name, int32_t zoneIndex);
    VstSampleNode(const VstSampleNode& other);
    ~VstSampleNode() override = default;

    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return BrowserNode::addRef(); }
    int32_t release() override { return BrowserNode::release(); }

    // "MenuSelect" with "Tag" 100 (locate) or 101 (search the folders) for
    // the zone's missing file: 1 handled, -1 when zone, program, sampler or
    // editor is missing, 0 for anything else.
    int32_t handleMessage(FMessage* message) override;
    UBitmap* getIcon() override;
    const char* getTypeName() override { return "Sample"; }
    // "Locate..." and "Search in Directories..." while the zone's file is
    // missing.
    void buildContextMenu(UMenu* menu) override;

    bool getSampleInfo(SampleInfo& info) override;
    bool startPreview(VstSampler* sampler, double start, float volume, bool loop) override;
    // Copies the zones of the sample nodes among the items into the target
    // program.
    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) override;

    // The zone in the parent's program (loaded on demand); null without it.
    VstSample* getZone();
    int32_t getZoneIndex() const { return zoneIndex; }

private:
    int32_t zoneIndex = 0;
};

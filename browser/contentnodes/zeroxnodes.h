#pragma once
// The Zero-X nodes: ZeroXFileNode, a groove file (.zgr) whose children are
// its slices, and ZeroXSliceNode, one slice, which previews like a sample
// and imports on its own or with other slices of its groove. The groove
// file's wave file holds the sound; slice i plays it from marker i to
// marker i + 1.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "browser/import/iimportitem.h"
#include "browser/nodes/filenode.h"
#include "browser/nodes/isamplenode.h"

class VstSample;
class ZeroXFile;

class ZeroXFileNode : public FileNode, public IImportItem
{
    CM_DECLARE_CLASS(ZeroXFileNode, FileNode)
public:
    ZeroXFileNode() = default;
    // Takes over path; children without children of their own.
    ZeroXFileNode(BrowserNode* parent, FPath* path);
    // Shares the parsed groove.
    ZeroXFileNode(const ZeroXFileNode& other);
    ~ZeroXFileNode() override;

    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return BrowserNode::addRef(); }
    int32_t release() override { return BrowserNode::release(); }

    // One slice node per marker but the last; nothing when the groove does
    // not load.
    void createChildren(CmContainer& children) override;
    // Imports every groove file node among the items whole into the target;
    // the others are passed on. True, even when none was a groove file.
    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) override;

    // The groove, read from the node's file on first use; null while it does
    // not load (the next call reads again).
    ZeroXFile* getZeroXFile();

    static BrowserNode* create(BrowserNode* parent, FPath* path) { return new ZeroXFileNode(parent, path); }

private:
    CmRef<ZeroXFile> groove;
};

class ZeroXSliceNode : public BrowserNode, public ISampleNode, public IImportItem
{
    CM_DECLARE_CLASS(ZeroXSliceNode, BrowserNode)
public:
    ZeroXSliceNode() = default;
    // Slice index of groove, a leaf under parent named after its marker.
    ZeroXSliceNode(BrowserNode* parent, ZeroXFile* groove, int32_t index);
    // The copy makes a zone of its own.
    ZeroXSliceNode(const ZeroXSliceNode& other);
    // Destroys the zone through its pool.
    ~ZeroXSliceNode() override;

    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return BrowserNode::addRef(); }
    int32_t release() override { return BrowserNode::release(); }

    UBitmap* getIcon() override;
    const char* getTypeName() override { return "Sample"; }

    // The zone's file format and range, with the zone's own loop.
    bool getSampleInfo(SampleInfo& info) override;
    // Plays the slice from its first marker (start is not used) with gain
    // volume^3; false without a zone.
    bool startPreview(VstSampler* sampler, double start, float volume, bool loop) override;
    // The slices of this node's groove among the items, in item order, are
    // imported in one go; every other item is passed on. False when there
    // was none.
    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) override;

    // The slice's zone in the import window's sampler pool, made on first
    // use: the groove's wave file on key (base key, 36 without one) + index,
    // playing marker index to marker index + 1. Null outside the import
    // window, without a parsed groove or without its wave file.
    VstSample* getZone();
    int32_t getSliceIndex() const { return sliceIndex; }

private:
    int32_t sliceIndex = 0;
    VstSample* zone = nullptr;
};

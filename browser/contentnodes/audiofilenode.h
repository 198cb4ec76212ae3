#pragma once
// AudioFileNode: an audio file (WAVE, AIFF, AIFC, REX, REX2, SD2) in the
// browser. In the import window it previews the file through a zone of the
// sampler's pool that it makes on first use and destroys when the preview
// ends.
//
// Main (GUI) thread only.

#include "browser/import/iimportitem.h"
#include "browser/nodes/filenode.h"
#include "browser/nodes/isamplenode.h"

class VstSample;

class AudioFileNode : public FileNode, public ISampleNode, public IImportItem
{
    CM_DECLARE_CLASS(AudioFileNode, FileNode)
public:
    AudioFileNode() = default;
    // Takes over path; a leaf.
    AudioFileNode(BrowserNode* parent, FPath* path);
    // The copy makes a preview zone of its own.
    AudioFileNode(const AudioFileNode& other);
    // Destroys the preview zone through its pool.
    ~AudioFileNode() override;

    // One name for every audio format, whatever the file's type is called.
    const char* getTypeName() override { return "Audio File"; }

    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return BrowserNode::addRef(); }
    int32_t release() override { return BrowserNode::release(); }

    bool getSampleInfo(SampleInfo& info) override;
    bool startPreview(VstSampler* sampler, double start, float volume, bool loop) override;
    void endPreview(VstSampler* sampler) override;
    // The shared file import.
    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) override;

    // The preview zone on the node's file, made in the import window's
    // sampler pool on first use; null outside the import window.
    VstSample* getPreviewZone();

    static BrowserNode* create(BrowserNode* parent, FPath* path) { return new AudioFileNode(parent, path); }

private:
    void destroyPreviewZone();

    VstSample* preview = nullptr;
};

/*
 * Answers an audio file's info and preview requests through one sample zone made on demand.
 * getSampleInfo and startPreview both go through getPreviewZone, which creates the zone in the
 * import sampler's pool or returns the one already there; endPreview and the destructor give it
 * back through destroyPreviewZone. importItems leaves the zone alone.
 */
#include "browser/contentnodes/audiofilenode.h"

#include "browser/contentnodes/contentnodehost.h"
#include "browser/contentnodes/programimport.h"
#include "browser/contentnodes/samplepreview.h"
#include "browser/contentnodes/vstpathfromfnpath.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/vstsample.h"

CM_DEFINE_CLASS(AudioFileNode, FileNode)

AudioFileNode::AudioFileNode(BrowserNode* parent, FPath* path) : FileNode(parent, path)
{
    setChildDepth(kLeaf);
}

// preview is not copied and stays null; if it were, both nodes would destroy the same zone.
AudioFileNode::AudioFileNode(const AudioFileNode& other) : FileNode(other), ISampleNode(), IImportItem() {}

AudioFileNode::~AudioFileNode()
{
    destroyPreviewZone();
}

int32_t AudioFileNode::queryInterface(const FUID& iid, void** object)
{
    // The static_casts matter: each interface base has its own address within the node, and a
    // void* carries no type to correct it later.
    if (contentnode::answerNodeFace(*this, iid, object,
                                    {{&ISampleNode::iid, static_cast<ISampleNode*>(this)},
                                     {&IImportItem::iid, static_cast<IImportItem*>(this)}}))
        return kResultOk;
    return FileNode::queryInterface(iid, object);
}

VstSample* AudioFileNode::getPreviewZone()
{
    if (preview)
        return preview;
    VstSampler* sampler = contentnode::importSampler(*this);
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    FPath* path = getPath();
    // Nothing is cached on failure, so a later call tries again.
    if (!pool || !path)
        return nullptr;
    preview = pool->createSample(nullptr);
    if (preview)
    {
        const VstPathFromFNPath file(*path);
        preview->setSampleFile(&file);
    }
    return preview;
}

void AudioFileNode::destroyPreviewZone()
{
    if (VstSample* zone = preview)
    {
        // Cleared first, so a call arriving during destroySample finds no zone to destroy twice.
        preview = nullptr;
        if (IVstSampleStore* pool = zone->getPool())
            pool->destroySample(zone);
    }
}

bool AudioFileNode::getSampleInfo(SampleInfo& info)
{
    return fillSampleInfo(info, getPreviewZone(), true);
}

bool AudioFileNode::startPreview(VstSampler* sampler, double start, float volume, bool loop)
{
    return previewZone(getPreviewZone(), sampler, start, volume, loop);
}

void AudioFileNode::endPreview(VstSampler* /*sampler*/)
{
    destroyPreviewZone();
}

bool AudioFileNode::importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options)
{
    return programimport::importContentFiles(remaining, passedOn, options);
}

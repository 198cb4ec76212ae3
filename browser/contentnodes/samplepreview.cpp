/*
 * Turns one zone into the numbers of an information view, or into a preview start and gain. Both
 * functions open the zone's sample file, use the stream only if it really is open, and close the
 * file again before they finish.
 */
#include "browser/contentnodes/samplepreview.h"

#include "browser/nodes/sampleinfo.h"
#include "engine/sampler/vstsampler.h"
#include "engine/streaming/afilestream.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/vstsampleloop.h"

bool fillSampleInfo(SampleInfo& info, VstSample* zone, bool useFileLoop)
{
    if (!zone)
        return false;
    zone->openSampleFile(true);
    AFileStream* stream = zone->getStream();
    const bool open = stream && stream->isOpen();
    if (open)
    {
        // When the file did not open, only the channel count is set, to 0; bits and sample rate
        // keep the values the caller passed in.
        info.channels = uint8_t(stream->getChannelCount());
        info.bitsPerSample = uint8_t(stream->getBitsPerSample());
        info.sampleRate = stream->getSampleRate();
    }
    else
        info.channels = 0;
    info.rangeStart = SampleInfo::toFrame(zone->getSampleStart());
    info.rangeEnd = SampleInfo::toFrame(zone->getSampleEnd() - 1.0);

    AudioInstrumentData* fileData = open ? stream->getInstrumentData() : nullptr;
    if (useFileLoop && fileData && fileData->hasInstrumentData)
    {
        // The reader keeps the loop's end exclusive; the file stores the
        // last frame of the loop.
        info.rootKey = fileData->rootKey;
        info.loopOn = fileData->loop1.mode == 1;
        info.loopStart = SampleInfo::toFrame(fileData->loop1.start);
        info.loopEnd = SampleInfo::toFrame(double(fileData->loop1.end) - 1.0);
        info.fineTune = fileData->fineTune;
    }
    else
    {
        // Loops are indexed two to a set, so loop set 1 reads index 2.
        const VstSampleLoop* loop = zone->getLoop(2 * zone->getLoopSet());
        info.rootKey = uint8_t(zone->rootKey);
        info.loopOn = loop && loop->mode == VstSampleLoop::kLoopUntilRelease;
        info.loopStart = SampleInfo::toFrame(loop ? loop->start : 0.0);
        // A missing loop or an end of 0 hands -1.0 to toFrame.
        info.loopEnd = SampleInfo::toFrame((loop && loop->end > 0.0 ? loop->end : 0.0) - 1.0);
        info.fineTune = 0;
    }
    zone->closeSampleFile(true);
    return true;
}

bool previewZone(VstSample* zone, VstSampler* sampler, double position, float volume, bool loop)
{
    if (!zone || !sampler)
        return false;
    zone->openSampleFile(true);
    if (AFileStream* stream = zone->getStream(); stream && stream->isOpen())
    {
        const double frames = double(stream->getFrameCount());
        // Cut down to a whole frame: 0.5 of 1001 frames gives 500. The start is written into the
        // zone and stays there after the preview.
        const double start = double(int64_t(position * frames));
        zone->setSampleStart(start >= 0.0 && start < frames ? start : 0.0);
    }
    zone->closeSampleFile(true);
    // A volume of 0.5 gives a gain of 0.125.
    return sampler->loadZonePreview(zone, volume * volume * volume, loop);
}

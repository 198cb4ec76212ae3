#pragma once
// The two operations every sample-like node (audio files, the zones of a
// program, Zero-X slices) shares: describing its zone for the sample
// information view and playing it as a preview.
//
// Main (GUI) thread only; the preview itself plays on the sampler's audio
// path.

struct SampleInfo;
class VstSample;
class VstSampler;

// Fills info from zone: the file's format, the zone's range (last frame =
// end - 1) and either the file's own loop (useFileLoop, when the file
// declares one) or the zone's loop (end = stored end - 1). The zone's file
// is opened for it and closed again. False without a zone.
bool fillSampleInfo(SampleInfo& info, VstSample* zone, bool useFileLoop);
// Plays zone through sampler from position (a fraction 0..1 of the file;
// the start falls back to frame 0 when it is not below the frame count)
// with gain volume^3. The result of the sampler's preview; false without a
// zone or sampler.
bool previewZone(VstSample* zone, VstSampler* sampler, double position, float volume, bool loop);

#pragma once
// Walking the zones with the keyboard: the zone before or after the
// sampler's edit zone.

class VstSample;
class VstSampler;
class VstSamplerPatch;

// The zone before (next false) or after the edit zone, wrapping at both
// ends, in the current program when the edit zone lies there, else in the
// edit zone's own folder; without an edit zone the walk starts before the
// program's first zone. folder receives the folder walked. Null without a
// current program and for an empty folder. Main thread.
VstSample* findNeighbourZone(VstSampler* sampler, bool next, VstSamplerPatch*& folder);

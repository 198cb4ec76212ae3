#pragma once
// Loading a file named by outside input (region XML) into a patch only as a
// sample: never as a program, bank or text program, so that such a text can
// neither replace programs nor read other files through them.

#include "engine/zones/keyvelocityrangestore.h"

class VstPath;
class VstSample;
class VstSamplerPatch;

// A new zone of patch on the sample file at path, with range's keys and
// velocities when its keys are set and, with takeFileInfo, the file's range
// and root; added to patch and returned. Null when patch has no sample store,
// the file is no readable sample file or the patch's zone table is full (the
// zone made for it is freed).
VstSample* loadSampleOnly(VstSamplerPatch* patch, const VstPath& path, const KeyVelocityRangeStore& range,
                          bool takeFileInfo);

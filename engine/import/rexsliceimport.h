#pragma once
// REX slice import: a loop file (".rex", ".rx2") that is an AIFF-C file
// with a slice list becomes one zone per slice. Every zone plays the same
// file from its slice's first to its last frame, on consecutive keys from
// the paste range's key (36 when it has none). Above 128 slices the keys
// wrap and each further round of 128 keys gets the next velocity layer.

#include <cstdint>

class IVstSampler;
class KeyVelocityRangeStore;
class VstPath;
class VstSamplerPatch;

// Imports the slices of the file at path into patch; the number of zones
// made. range is the caller's paste range; it gets key 36 when it has none.
// Without append the patch is emptied first (zones, children, alternate)
// and takes the file's name, but only once the file has been read as a
// sliced AIFF-C file: any other file makes no zone and changes nothing.
int32_t importRexSlices(const VstPath& path, VstSamplerPatch* patch, IVstSampler* sampler, KeyVelocityRangeStore& range,
                        bool append);

#pragma once
// The import of a Zero-X groove file (or of some of its slices) into a
// program: one zone per slice, each playing the groove's wave file from its
// slice marker to the next one, on a key of its own.
//
// Keys: the slices take consecutive keys from the groove's base key (36
// when the file gives none), modulo 128. The key counter is the caller's
// working state: the import sets it to the base key and advances it once
// per slice, also for a slice left out of the slice list, but not for a
// zone that could not be set up on the wave file (that zone is dropped and
// its key goes to the next slice).
//
// Each zone's root key is its own key: a slice sounds at the pitch it was
// recorded at.
//
// Velocities: a groove of more than 128 slices is spread over layers. With
// count markers there are count / 129 + 1 layers, each 127 / layers
// velocities high and the next one starting that many plus one higher. The
// slices start in the first layer; each time the key counter wraps from 127
// to 0 the following slices move up one layer (the last layer stops at
// velocity 127).
//
// Main (GUI) thread only; the program's zone table is changed through its
// own operations and the sampler is told at the end.

#include <cstdint>

#include "base/containers/arrays/cmtarray.h"

class FPath;
class IVstSampler;
class KeyVelocityRangeStore;
class VstSamplerPatch;

// Imports the groove file at groovePath (a native path; anything else
// imports nothing) into target. range is the import options' key and
// velocity range (its key does not replace the base key). Without add the
// target is emptied first; a target that is emptied, or that had no zone,
// is named after the groove file without its extension. slices lists the
// slice indexes to import (null: all). A groove that does not load, or
// whose wave file is not found, imports nothing (the reader tells the user
// why). A missing marker or an exhausted sample pool ends the import with
// the zones made so far.
void importZeroXSlices(int32_t& keyCounter, FPath* groovePath, VstSamplerPatch* target, IVstSampler* sampler,
                       KeyVelocityRangeStore& range, bool add, const CmTArray<int32_t>* slices);
// The same for a groove path given as native text.
void importZeroXSlices(int32_t& keyCounter, const char* groovePath, VstSamplerPatch* target, IVstSampler* sampler,
                       KeyVelocityRangeStore& range, bool add, const CmTArray<int32_t>* slices);

namespace zeroximport
{

// The key the file's base key gives to slice 0: the stored key when it is a
// key (0..127), else 36.
int32_t baseKeyOf(int32_t storedKey);

}  // namespace zeroximport

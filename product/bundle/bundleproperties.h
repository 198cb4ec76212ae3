#pragma once
// The instrument's private properties, shared with hosts that reach the
// bundle only through its entry (orvelune-host), all in global scope,
// element 0.
//
// The file properties are write-only. The value is a file's absolute path as
// NUL-terminated UTF-8 text, the size counting the NUL. VstSamplerEdit
// answers noErr when the engine read the file, kAudioUnitErr_Uninitialized
// before the engine exists and kAudioUnitErr_InvalidPropertyValue for a path
// that is not such a text or a file the engine refused.

#include <cstdint>

// A piano bank file: the piano state it carries replaces the sound. A bank
// that carries none (one in the engine's own format) is refused.
inline constexpr uint32_t kVstSamplerEditProperty_BankFile = 64100;
// A program file that replaces the first program slot.
inline constexpr uint32_t kVstSamplerEditProperty_ProgramFile = 64101;
// A region document that replaces the first program slot's zones.
inline constexpr uint32_t kVstSamplerEditProperty_RegionFile = 64102;

// The sampler's process level, write-only: an int32, 0 (live) or 4
// (offline, the options page's "Mixdown" level). Offline, every block waits
// for the disk streamer, so that a render does not depend on the machine's
// load. Other values answer kAudioUnitErr_InvalidPropertyValue.
inline constexpr uint32_t kVstSamplerEditProperty_ProcessLevel = 64103;
inline constexpr int32_t kVstSamplerEditProcessLevel_Live = 0;
inline constexpr int32_t kVstSamplerEditProcessLevel_Offline = 4;

// Test hook, write-only: an int32 1 sets the disk streamer's preload time
// and buffers to their minimum, so that nearly every frame of a sample is
// streamed. Other values answer kAudioUnitErr_InvalidPropertyValue.
inline constexpr uint32_t kVstSamplerEditProperty_MinimumStreamBuffers = 64104;
// The smallest stream buffer the hook sets, in bytes.
inline constexpr int32_t kVstSamplerEditMinimumStreamBufferBytes = 4096;

// The sample files of the current program that could not be opened,
// read-only: each file's path followed by a NUL, then one more NUL (a list
// of one NUL when every sample file is open).
inline constexpr uint32_t kVstSamplerEditProperty_MissingSamples = 64105;

// The voices sounding now, read-only: an int32, the sampler's voices that
// the last render call left playing (released ones still fading and stolen
// ones fading out included). A host that renders offline reads it between
// its render calls to learn the most voices a piece sounds at once.
inline constexpr uint32_t kVstSamplerEditProperty_SoundingVoices = 64106;

// The voices started since the instrument was initialised, read-only: an
// int32 (one voice per zone a note starts, stolen ones included). With the
// voices sounding at most, it tells what a render played.
inline constexpr uint32_t kVstSamplerEditProperty_StartedVoices = 64107;

// The first program slot's voices, write-only: an int32 from 8 to 128 that
// every voice group of the program and of its sub-programs takes as its
// limit (a note past it steals the quietest voice of its group), as the
// piano's "voice" option does for its sound. A host sets it after it loaded
// a program or a region document there. Other values answer
// kAudioUnitErr_InvalidPropertyValue.
inline constexpr uint32_t kVstSamplerEditProperty_ProgramVoices = 64108;
inline constexpr int32_t kVstSamplerEditProgramVoicesMin = 8;
inline constexpr int32_t kVstSamplerEditProgramVoicesMax = 128;

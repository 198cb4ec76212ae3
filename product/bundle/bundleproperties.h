#pragma once
// The instrument's private file properties, shared with hosts that reach the
// bundle only through its entry (orvelune-host): global scope, element 0,
// write-only. The value is a file's absolute path as NUL-terminated UTF-8
// text, the size counting the NUL. VstSamplerEdit answers noErr when the
// engine read the file, kAudioUnitErr_Uninitialized before the engine exists
// and kAudioUnitErr_InvalidPropertyValue for a path that is not such a text
// or a file the engine refused.

#include <cstdint>

// A bank file that replaces every program.
inline constexpr uint32_t kVstSamplerEditProperty_BankFile = 64100;
// A program file that replaces the first program slot.
inline constexpr uint32_t kVstSamplerEditProperty_ProgramFile = 64101;
// A region document that replaces the first program slot's zones.
inline constexpr uint32_t kVstSamplerEditProperty_RegionFile = 64102;

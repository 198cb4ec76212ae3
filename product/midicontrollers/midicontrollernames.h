#pragma once
// The names of the 128 MIDI controllers as the controller table shows them,
// and the "%d. %s" form of a numbered controller. Some names end with a
// blank; they are kept as they are.

#include <cstdint>
#include <string>

constexpr int32_t kMidiControllerCount = 128;

// Null outside 0..127.
const char* getMidiControllerName(int32_t controller);
// "7. MainVolume"; empty outside 0..127.
std::string formatMidiController(int32_t controller);

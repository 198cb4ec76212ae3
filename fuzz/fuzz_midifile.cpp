// fuzz-links: orv_core
// fuzz-sources: tools/host/midifile.cpp
// Standard MIDI files as the command-line host reads them: the tracks merged
// into one event list with the tempo map and time signatures.

#include <cstdint>
#include <string>

#include "tools/host/midifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MidiFile file;
    std::string error;
    if (file.parse(data, size, error))
    {
        uint64_t tick = 0;
        file.findFirstNoteOn(tick);
    }
    return 0;
}

// fuzz-links: orv_engine
// The reverb's state as text: one program and the whole bank, read by the
// chunk reader alone and by the effect, which then applies the program.

#include <cstdint>
#include <vector>

#include "effects/ambience/ambience.h"
#include "effects/ambience/parameters/ambiencechunk.h"
#include "fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Ambience* effect = new Ambience(nullptr);
    const fuzzinput::Selected input = fuzzinput::select(data, size, 2);
    const bool programOnly = input.choice == 0;
    const char* text = reinterpret_cast<const char*>(input.data);
    AmbienceProgram programs[Ambience::kProgramCount];
    if (programOnly)
        AmbienceChunk::readProgram(text, input.size, programs[0]);
    else
        AmbienceChunk::readBank(text, input.size, programs);
    // The effect is handed a copy it may keep no pointer into.
    std::vector<char> copy(input.data, input.data + input.size);
    effect->setStateBlock(copy.empty() ? nullptr : copy.data(), int32_t(copy.size()), programOnly);
    void* state = nullptr;
    effect->getStateBlock(&state, programOnly);
    return 0;
}

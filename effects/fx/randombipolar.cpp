#include "effects/fx/randombipolar.h"
#include "base/runtime/staticthreadlocal.h"

#include <cstdint>

namespace
{

// Linear congruential generator; its upper 31 bits give 0 ... 2^31 - 1.
ORV_STATIC_THREAD_LOCAL uint32_t randomState = 0x2545F491u;

}  // namespace

float randomBipolar()
{
    randomState = randomState * 1664525u + 1013904223u;
    const uint32_t value = randomState >> 1;
    // 9.3122576e-10 is about 2 / (2^31 - 1).
    return static_cast<float>(static_cast<double>(value) * 9.3122576e-10 - 1.0);
}

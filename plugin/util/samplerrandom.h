#pragma once
// The sampler's small random generator: one process-wide 32-bit seed,
// 222222 at load, advanced as seed * 196314165 + 907633515 (modulo 2^32).

// The next seed times 2^-32, as a float in [0, 1].
float nextRandom();

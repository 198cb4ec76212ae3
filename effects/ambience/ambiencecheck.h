#pragma once
// Consistency checks of the reverb's processing path. They state invariants
// that the operations keep by construction (indexes inside the room, finite
// states and coefficients, counters not negative), so they cost nothing in the
// optimised build: they are active only in debug builds and in the sanitizer
// build the tests run in, where a broken invariant stops the program at once.

#include <cstdio>
#include <cstdlib>

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define ORV_AMBIENCE_CHECKS 1
#else
#define ORV_AMBIENCE_CHECKS 0
#endif

#if ORV_AMBIENCE_CHECKS
#define ORV_AMBIENCE_CHECK(condition)                                                                                  \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
        {                                                                                                              \
            std::fprintf(stderr, "%s:%d: ambience check failed: %s\n", __FILE__, __LINE__, #condition);                \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
#else
#define ORV_AMBIENCE_CHECK(condition)                                                                                  \
    do                                                                                                                 \
    {                                                                                                                  \
    } while (false)
#endif

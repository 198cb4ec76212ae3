#pragma once
// SharedConverter: the one sample converter of the program, shared by every
// disk streamer. Each streamer acquires it when made and releases it when
// destroyed; the first acquire binds it, the last release destroys it (and,
// after a module's converter, the built-in one the module was given as its
// fallback).
//
// Binding loads the converter module from the folder of the image that
// holds this code (the bundle's executable folder) through the program's
// OptIntFloatConvFactory; without one the built-in converter serves. No
// module is delivered for this platform, so a missing one is normal and
// says nothing; a module file that is there but cannot be used logs one
// line (standard error). No alert is shown.
//
// Called from the thread that makes and destroys streamers; safe from any.

#include <cstdint>

class IntFloatConverter;

class SharedConverter
{
public:
    static constexpr const char* kUnusableModuleMessage =
        "Sample converter module cannot be used: using the built-in converter.";

    // The shared converter, bound on the first call; never null.
    static IntFloatConverter* acquire();
    // One use less; the last one releases the converter.
    static void release();
    // The converter while it is bound, else null.
    static IntFloatConverter* get();
    static int32_t getUseCount();
};

#pragma once
// The browser's start-up and shut-down hooks, in the one order they must run. Static
// objects of different sources are made in no fixed order, so the hooks are
// not scattered over the classes' sources: browserstartup.cpp makes them
// all, as one array in run order, while the program loads. A class that
// needs a hook adds it to the array at its place.

#include <cstdint>

class FInitializer;
class FTerminator;

// The hooks, in run order; count receives their number.
const FInitializer* getBrowserInitializers(int32_t& count);
// The shut-down hooks, in run order; count receives their number.
const FTerminator* getBrowserTerminators(int32_t& count);

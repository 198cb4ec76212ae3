#pragma once
// A uniform value of about -1 ... 1 for noise and random modulation. Drawn
// from a small generator per thread (no lock, no allocation), so the audio
// thread may call it.
float randomBipolar();

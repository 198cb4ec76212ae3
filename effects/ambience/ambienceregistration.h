#pragma once
// The reverb's place in the engine's effect registry: "Ambience", made by
// VstFxWrapper::create as a wrapped Ambience.

// Registers "Ambience" (id 0, group -1) in the process-wide effect registry
// on the first call in the process; later calls do nothing. Main thread.
void registerAmbienceEffect();

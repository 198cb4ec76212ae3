#pragma once
// FFXMutex: the reverb's placeholder for a lock between its editing side and
// its block processing. It has no lock operations and nothing locks it: the
// reverb hands parameter changes to the audio thread at block boundaries
// instead (see Ambience).

class FFXMutex
{
public:
    FFXMutex() = default;
    virtual ~FFXMutex() = default;
};

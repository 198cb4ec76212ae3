#pragma once
// A first-order all-pass section in the one-state form the phasers and the
// rotary horn use: out = k x in + s, then s = in - k x out. Stable for
// |k| < 1; the coefficient is passed per call so that callers can glide it.

struct FXAllpass
{
    float state = 0.0f;

    float run(float in, float k)
    {
        const float out = k * in + state;
        state = in - k * out;
        return out;
    }
};

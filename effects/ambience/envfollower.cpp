/*
 * Smooths the input's power with one-pole steps and raises it to an exponent to get a gain, with a
 * closed form for runs of silence.
 */
#include "effects/ambience/envfollower.h"

#include <algorithm>
#include <cmath>

#include "effects/ambience/timeconstant.h"

EnvFollower::EnvFollower()
    : attackCoef(timeConstantCoef(attackMs, sampleRate)), releaseCoef(timeConstantCoef(releaseMs, sampleRate))
{
}

void EnvFollower::setTime(float ms, float& stored, float& coef) const
{
    ms = std::max(ms, 0.0001f);
    if (ms == stored)
        return;
    stored = ms;
    coef = timeConstantCoef(ms, sampleRate);
}

float EnvFollower::process(float x)
{
    const float d = x * x + kFloor - env;
    env += (d > 0.0f ? attackCoef : releaseCoef) * d;
    // Caps the gain at 1 for inputs beyond full scale.
    env = std::min(env, 1.0f);
    return exponent > 0.0f ? std::pow(env, exponent) : 1.0f;
}

void EnvFollower::skip(int32_t n)
{
    // Each silent sample scales the distance to the floor by 1 - releaseCoef, so n samples scale
    // it by that factor's nth power.
    if (env > kFloor)
        env = kFloor + (env - kFloor) * std::pow(1.0f - releaseCoef, static_cast<float>(n));
}

#include "effects/ambience/ffxtolvaronepoleonezerocoeffs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void FFXTolvarOnePoleOneZeroCoeffs::designShelf(double a, double f, double c, double d)
{
    const double k = std::tan(std::numbers::pi * std::min(f, 0.49));
    // q places the corner: the ratio of the gain changes below and above it.
    // The tiny offsets keep a flat shelf (a = c = d) finite.
    const double q = std::sqrt((std::fabs(c * c - a * a) + 1e-30) / (std::fabs(d * d - c * c) + 1e-30));
    c0 = static_cast<float>((a * k + d * q) / (k + q));
    c1 = static_cast<float>((q - k) / (k + q));
    c2 = static_cast<float>((a * k - d * q) / (a * k + d * q));
}

void FFXTolvarOnePoleOneZeroCoeffs::designLowShelf(float f, float gain)
{
    const float mid = std::sqrt(gain);
    if (gain != mid)
        designShelf(gain, f, mid, 1.0);
    else
        setIdentity();
}

void FFXTolvarOnePoleOneZeroCoeffs::designHighShelf(float f, float gain)
{
    const float mid = std::sqrt(gain);
    if (gain != mid)
        designShelf(1.0, f, mid, gain);
    else
        setIdentity();
}

void FFXTolvarOnePoleOneZeroCoeffs::setIdentity()
{
    c0 = 1.0f;
    c1 = 0.0f;
    c2 = 0.0f;
}

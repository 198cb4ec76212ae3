#pragma once
// FFXTolvarOnePoleOneZeroCoeffs: the coefficients of a first-order filter
// with one pole and one zero, run by FFXTolvarOnePoleOneZeroState as
//   s' = c0 x + c1 s,  y = s' + c2 s,  s = s'
// so that H(z) = c0 (1 + c2 / z) / (1 - c1 / z). The identity is (1, 0, 0).
// Frequencies are fractions of the sample rate.

class FFXTolvarOnePoleOneZeroCoeffs
{
public:
    // The shelf through three gains: a at 0 Hz, c at the corner f and d at the
    // Nyquist frequency (f above 0.49 is taken as 0.49). Computed in double
    // precision.
    void designShelf(double a, double f, double c, double d);
    // Gain at 0 Hz rising or falling to 1 at the Nyquist frequency, sqrt(gain)
    // at f; the identity when gain equals its square root (0 or 1).
    void designLowShelf(float f, float gain);
    // 1 at 0 Hz to gain at the Nyquist frequency, sqrt(gain) at f; the
    // identity likewise.
    void designHighShelf(float f, float gain);
    void setIdentity();

    float c0 = 1.0f;
    float c1 = 0.0f;
    float c2 = 0.0f;
};

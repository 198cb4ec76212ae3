#pragma once
// FFXMapping: turns a normalised parameter value x (0 ... 1, as the host sees
// it) into an engineering value (milliseconds, hertz, decibels, a factor) and
// back. Each subclass fixes the curve between low (at x = 0) and high (at
// x = 1); unmap is the inverse of map, so unmap(map(x)) gives x back up to
// rounding. All arithmetic is single precision.

class FFXMapping
{
public:
    FFXMapping(float low, float high) : low(low), high(high) {}
    virtual ~FFXMapping() = default;

    virtual float map(float x) const = 0;
    virtual float unmap(float v) const = 0;

    float low;
    float high;
};

// A straight line: (1 - x) low + x high.
class FFXMappingLinear : public FFXMapping
{
public:
    FFXMappingLinear(float low, float high) : FFXMapping(low, high) {}

    float map(float x) const override;
    float unmap(float v) const override;
};

// Equal ratios for equal steps of x: low (high / low)^x. low and high must
// have the same sign and not be 0.
class FFXMappingExpon : public FFXMapping
{
public:
    FFXMappingExpon(float low, float high) : FFXMapping(low, high) {}

    float map(float x) const override;
    float unmap(float v) const override;
};

// A power curve: the p-th roots of low and high are joined by a straight
// line, which is raised to p again. With low 0 and p 2 the value grows with
// x squared, which gives short times more of the control's travel.
class FFXMappingPower : public FFXMapping
{
public:
    // Stores the p-th roots of low and high (low, high >= 0, p > 0).
    FFXMappingPower(float low, float high, float p);

    float map(float x) const override;
    float unmap(float v) const override;

    float p;
};

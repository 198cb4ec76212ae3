#include "editor/envelope/envelopegrid.h"

int32_t EnvelopeGrid::stepsFor(int32_t d) const
{
    const int32_t steps = base * d;
    return triplet ? int32_t(double(steps) * 1.5 + 0.5) : steps;
}

void EnvelopeGrid::compute(double pixelsPerUnit)
{
    factor = 1.0;
    for (int32_t d = kFinestDenominator; d >= 2; d /= 2)
    {
        const int32_t steps = stepsFor(d);
        if (int32_t(pixelsPerUnit / double(steps) + 0.5) >= minSpacing)
        {
            denominator = d;
            stepsPerUnit = steps;
            return;
        }
    }
    // Denominator 1: thin the steps out until they are far enough apart.
    // Halving stops before the count falls below one step per unit; the
    // last thinning then divides by 1.5 (a dotted step) once more.
    const int32_t full = stepsFor(1);
    double count = full;
    while (count > 0 && pixelsPerUnit / count < double(minSpacing))
    {
        if (count / 2.0 >= 1.0)
            count /= 2.0;
        else
        {
            count /= 1.5;
            break;
        }
    }
    denominator = 1;
    stepsPerUnit = count;
    factor = double(full) / count;
}

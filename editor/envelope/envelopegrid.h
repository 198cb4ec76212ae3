#pragma once
// EnvelopeGrid: the musical grid of a tempo-synced envelope editor. One
// envelope unit holds stepsPerUnit grid steps; the grid shows steps of
// 1 / denominator (a triplet grid 3 steps where the straight one has 2).
//
// compute picks the finest power-of-two denominator from 256 down whose
// step (base x denominator steps per unit, for triplets x 1.5 + 0.5 and
// truncated) lies at least minSpacing pixels apart at the given pixels per
// unit. When even denominator 2 is too fine, denominator 1 is used and its
// steps are thinned further (halved, the last step by 1.5) until they lie
// far enough apart; factor then converts an index of the thinned grid to one
// of the unthinned one (labels count in unthinned steps).

#include <cstdint>

struct EnvelopeGrid
{
    static constexpr int32_t kFinestDenominator = 256;

    int32_t base = 5;
    int32_t minSpacing = 10;
    bool triplet = false;
    double stepsPerUnit = 1;
    int32_t denominator = 1;
    double factor = 1.0;

    // Steps per unit of a denominator: base x d, for triplets
    // trunc(base x d x 1.5 + 0.5).
    int32_t stepsFor(int32_t d) const;
    void compute(double pixelsPerUnit);
};

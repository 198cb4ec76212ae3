#pragma once
// The window system's plain geometry records as events and native calls
// carry them: a QuickDraw point (vertical first), a QuickDraw rectangle
// (top, left, bottom, right; 16-bit each) and a view-system point of two
// floats.

#include <cstdint>

struct CarbonPoint
{
    int16_t v;
    int16_t h;
};

struct CarbonRect
{
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct CarbonHIPoint
{
    float x;
    float y;
};

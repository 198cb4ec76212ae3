#include "product/keyboard/keyboardgeometry.h"

#include <cmath>

const int32_t KeyboardGeometry::kPianoLayout[13] = {0, 26, 40, 66, 80, 120, 146, 160, 186, 200, 226, 240, 280};
const int32_t KeyboardGeometry::kStripeLayout[13] = {0, 26, 48, 70, 94, 117, 145, 165, 187, 209, 231, 255, 280};

namespace
{

// Octave and key in octave of any key, negative ones included, so that the
// tables are never indexed outside 0..11.
int32_t octaveOf(int32_t key)
{
    return key >= 0 ? key / 12 : -((11 - key) / 12);
}

int32_t stepOf(int32_t key)
{
    return key - octaveOf(key) * 12;
}

// The zoom steps of the view: a request below a third shows quarter size,
// below two thirds half size, anything else full size. Each step allows the
// lowest key to go only so high that the strip still fills the view.
struct ZoomStep
{
    double zoom;
    int32_t highestLowestKey;
};

ZoomStep zoomStepFor(double requested)
{
    if (requested < 0.33333)
        return {0.25, 20};
    if (requested > 0.33333 && requested < 0.666666)
        return {0.5, 75};
    return {1.0, 101};
}

}  // namespace

void KeyboardGeometry::setView(double scroll, double requested, bool snap)
{
    requestedScrollPosition = scroll;
    requestedZoom = requested;

    // NaN fails every comparison and lands on the full-size step.
    const ZoomStep step = zoomStepFor(requested);
    const bool usable = std::isfinite(requested) && requested > 0.0;
    zoom = snap || !usable ? step.zoom : requested;
    octaveWidth = kOctaveUnits * zoom;

    const double key = scroll * kKeyCount + 0.5;
    if (!(key >= 0.0))
        lowestKey = 0;
    else if (key >= double(step.highestLowestKey))
        lowestKey = step.highestLowestKey;
    else
        lowestKey = int32_t(key);
    scrollPosition = scroll;
}

void KeyboardGeometry::reapplyView()
{
    setView(requestedScrollPosition, requestedZoom, true);
}

void KeyboardGeometry::setZoom(const NavigationState& state, double, bool quantise)
{
    setView(state.positionX, state.zoomX, quantise);
}

void KeyboardGeometry::refreshZoom(double)
{
    reapplyView();
}

double KeyboardGeometry::lowestKeyOrigin(double width) const
{
    return octaveOf(lowestKey) * width + zoom * kPianoLayout[stepOf(lowestKey)];
}

double KeyboardGeometry::pianoKeyX(int32_t key)
{
    octaveWidth = kOctaveUnits * zoom;
    return octaveOf(key) * octaveWidth + zoom * kPianoLayout[stepOf(key)] - lowestKeyOrigin(octaveWidth);
}

int32_t KeyboardGeometry::pianoKeyAtX(double x)
{
    octaveWidth = kOctaveUnits * zoom;
    if (std::isnan(x))
        return 0;
    // Whole octaves first; beyond the key range the answer no longer
    // changes, so the count is held there (and fits an integer).
    double octaves = std::trunc(x / octaveWidth);
    const double reach = double(kKeyCount / 12 + 2);
    if (octaves > reach)
        octaves = reach;
    else if (octaves < -reach)
        octaves = -reach;
    const int32_t k = int32_t(octaves);
    int32_t key = lowestKey + 12 * k;
    const double rest = x - k * octaveWidth;

    // Walk the edges of the octave that starts at that key; the rest of a
    // held count may lie beyond it, so the walk ends after one octave.
    const double origin = octaveOf(key) * octaveWidth + zoom * kPianoLayout[stepOf(key)];
    double edge = 0.0;
    for (int32_t steps = 0; steps <= 12 && rest > edge; steps++)
    {
        key++;
        edge = octaveOf(key) * octaveWidth + zoom * kPianoLayout[stepOf(key)] - origin;
    }
    return key - 1 < 0 ? 0 : key - 1;
}

double KeyboardGeometry::stripeKeyX(int32_t key) const
{
    return octaveOf(key) * octaveWidth + zoom * kStripeLayout[stepOf(key)] - lowestKeyOrigin(octaveWidth);
}

int32_t KeyboardGeometry::stripeKeyAtX(double x) const
{
    const double absolute = x + lowestKeyOrigin(octaveWidth);
    if (!(absolute >= 0.0))
        return 0;
    const double octave = std::trunc(absolute / octaveWidth);
    if (!(octave * 12.0 < 125.0))
        return kHighestKey;
    const int32_t base = int32_t(octave) * 12;
    const double inOctave = std::fmod(absolute, octaveWidth);
    // The last octave runs past key 127: its keys above it answer 127.
    for (int32_t i = 0; i < 12; i++)
        if (inOctave < zoom * kStripeLayout[i + 1])
            return base + i < kHighestKey ? base + i : kHighestKey;
    return kHighestKey;
}

bool isBlackKey(int32_t key)
{
    if (key < 0)
        return false;
    switch (key % 12)
    {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}

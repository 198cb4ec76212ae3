#pragma once
// KeyboardGeometry: what the on-screen keyboard and the key-zone map share
// to draw the 128 MIDI keys as a horizontally scrollable, zoomable strip and
// to map x positions back to keys.
//
// An octave is 280 layout units wide; the zoom scales the units to pixels.
// Two layouts place the twelve keys of an octave: the piano layout (seven
// 40-unit white keys with the black keys starting inside them) and the
// stripe layout (one band per key). Positions are relative to the left edge
// of the lowest visible key, which both layouts take from the piano layout
// so that both views start at the same edge.
//
// Plain arithmetic: no GUI, any thread that owns the record.

#include <cstdint>

#include "engine/programs/viewstate.h"

class KeyboardGeometry
{
public:
    static constexpr int32_t kKeyCount = 128;
    static constexpr int32_t kHighestKey = kKeyCount - 1;
    static constexpr double kOctaveUnits = 280.0;
    static constexpr int32_t kDefaultLowestKey = 36;

    KeyboardGeometry() = default;

    // Stores the requests, snaps the zoom (or takes requestedZoom as it is
    // without snap) and places the lowest key at scroll x 128, held between
    // 0 and the highest lowest key the zoom allows. Scroll positions outside
    // 0..1 and values that are not numbers end up at those limits; a zoom
    // that is not a positive number is snapped even without snap.
    void setView(double scroll, double requestedZoom, bool snap = true);
    // setView with the stored requests, snapping.
    void reapplyView();
    // The horizontal half of a scrolled or zoomed view: setView with its x
    // position and x zoom. The view's width does not enter the result.
    void setZoom(const NavigationState& state, double width, bool quantise);
    // setZoom with the stored requests, quantising.
    void refreshZoom(double width);

    // The left edge of key in the piano layout, relative to the lowest key.
    double pianoKeyX(int32_t key);
    // The key whose piano-layout span holds x (a position on a left edge
    // belongs to the key before); never below 0.
    int32_t pianoKeyAtX(double x);
    // The left edge of key in the stripe layout, relative to the lowest key.
    double stripeKeyX(int32_t key) const;
    // The key whose stripe band holds x: 0 left of key 0 (and for a value
    // that is not a number), never above 127: the bands past key 127 in the
    // last octave and everything beyond it answer 127.
    int32_t stripeKeyAtX(double x) const;

    double getZoom() const { return zoom; }
    double getScrollPosition() const { return scrollPosition; }
    double getOctaveWidth() const { return octaveWidth; }
    double getRequestedScrollPosition() const { return requestedScrollPosition; }
    double getRequestedZoom() const { return requestedZoom; }
    int32_t getLowestKey() const { return lowestKey; }

    // Left edges of the twelve keys of an octave and the octave's end, in
    // layout units.
    static const int32_t kPianoLayout[13];
    static const int32_t kStripeLayout[13];

private:
    // zoom x the piano offset of the lowest key inside its octave plus its
    // octave's start: where the lowest key's edge lies in absolute pixels.
    double lowestKeyOrigin(double width) const;

    double zoom = 1.0;
    double scrollPosition = 0.5;
    double octaveWidth = 100.0;
    double requestedScrollPosition = 0.5;
    double requestedZoom = 0.5;
    int32_t lowestKey = kDefaultLowestKey;
};

// The editor pages know the same record by this name.
using KeyPitch = KeyboardGeometry;

// Keys 1, 3, 6, 8 and 10 of an octave; false for negative keys.
bool isBlackKey(int32_t key);

#pragma once
// TempoMap: the time line of a MIDI file. It turns ticks into seconds and
// frames (frame = round(seconds x rate)) through the tempo changes, and
// answers what a host reports to an instrument at a frame: the beat (in
// quarter notes), the tempo, the time signature, the last bar's downbeat and
// the frames to the next beat. Built once before rendering; its queries
// allocate nothing.

#include <cstdint>
#include <vector>

#include "tools/host/midifile.h"

class TempoMap
{
public:
    TempoMap(uint16_t ticksPerQuarter, const std::vector<MidiTempoChange>& tempoChanges,
             const std::vector<MidiTimeSignature>& timeSignatures);

    double secondsAtTick(uint64_t tick) const;
    int64_t frameAtTick(uint64_t tick, double rate) const;

    // At a time in seconds from the start.
    double beatAtSeconds(double seconds) const;
    double tempoAtSeconds(double seconds) const;  // beats (quarter notes) per minute
    double secondsAtBeat(double beat) const;

    struct Signature
    {
        uint32_t numerator = 4;
        uint32_t denominator = 4;
        double downBeat = 0.0;  // the beat the current bar started on
    };
    Signature signatureAtBeat(double beat) const;

private:
    // One stretch of constant tempo, from beat on.
    struct Segment
    {
        double beat;
        double seconds;
        double secondsPerBeat;
    };
    struct Meter
    {
        double beat;
        uint32_t numerator;
        uint32_t denominator;
    };
    const Segment& segmentAtBeat(double beat) const;
    const Segment& segmentAtSeconds(double seconds) const;

    double ticksPerQuarter;
    std::vector<Segment> segments;  // never empty, first at beat 0
    std::vector<Meter> meters;      // never empty, first at beat 0
};

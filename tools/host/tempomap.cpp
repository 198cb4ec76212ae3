/*
 * Turns tempo and meter changes given in ticks into two lists ordered by beat, then answers time
 * questions by binary search in them. Each tempo segment stores the seconds elapsed at its start,
 * so a lookup needs one segment instead of a sum over earlier changes. The constructor fills both
 * lists and the queries only read them. The changes must come in tick order, since the running
 * seconds and the searches rely on it.
 */
#include "tools/host/tempomap.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kDefaultSecondsPerBeat = 0.5;  // 120 beats per minute

}  // namespace

TempoMap::TempoMap(uint16_t ticks, const std::vector<MidiTempoChange>& tempoChanges,
                   const std::vector<MidiTimeSignature>& timeSignatures)
    : ticksPerQuarter(ticks > 0 ? ticks : 1)
{
    // The default segment keeps the list from being empty; a change at tick 0 overwrites its
    // tempo.
    segments.push_back({0.0, 0.0, kDefaultSecondsPerBeat});
    for (const MidiTempoChange& change : tempoChanges)
    {
        // With 480 ticks per quarter, a change at tick 960 to 250000 microseconds starts at beat 2
        // and 1.0 s; tick 1440 is then at 1.25 s.
        const double beat = double(change.tick) / ticksPerQuarter;
        const Segment& last = segments.back();
        const double secondsPerBeat = change.microsecondsPerQuarter / 1e6;
        // A later change at the same beat replaces the earlier one.
        if (beat == last.beat)
            segments.back().secondsPerBeat = secondsPerBeat;
        else
            segments.push_back({beat, last.seconds + (beat - last.beat) * last.secondsPerBeat, secondsPerBeat});
    }
    meters.push_back({0.0, 4, 4});
    for (const MidiTimeSignature& signature : timeSignatures)
    {
        const double beat = double(signature.tick) / ticksPerQuarter;
        if (beat == meters.back().beat)
            meters.back() = {beat, signature.numerator, signature.denominator};
        else
            meters.push_back({beat, signature.numerator, signature.denominator});
    }
}

const TempoMap::Segment& TempoMap::segmentAtBeat(double beat) const
{
    // The search finds the first segment starting after beat, so the one before it is in force; a
    // beat exactly on a change already has the new tempo.
    auto after = std::upper_bound(segments.begin(), segments.end(), beat,
                                  [](double value, const Segment& segment) { return value < segment.beat; });
    return after == segments.begin() ? segments.front() : *(after - 1);
}

const TempoMap::Segment& TempoMap::segmentAtSeconds(double seconds) const
{
    auto after = std::upper_bound(segments.begin(), segments.end(), seconds,
                                  [](double value, const Segment& segment) { return value < segment.seconds; });
    return after == segments.begin() ? segments.front() : *(after - 1);
}

double TempoMap::secondsAtTick(uint64_t tick) const
{
    return secondsAtBeat(double(tick) / ticksPerQuarter);
}

int64_t TempoMap::frameAtTick(uint64_t tick, double rate) const
{
    return int64_t(std::llround(secondsAtTick(tick) * rate));
}

double TempoMap::secondsAtBeat(double beat) const
{
    const Segment& segment = segmentAtBeat(beat);
    return segment.seconds + (beat - segment.beat) * segment.secondsPerBeat;
}

double TempoMap::beatAtSeconds(double seconds) const
{
    const Segment& segment = segmentAtSeconds(seconds);
    return segment.beat + (seconds - segment.seconds) / segment.secondsPerBeat;
}

double TempoMap::tempoAtSeconds(double seconds) const
{
    return 60.0 / segmentAtSeconds(seconds).secondsPerBeat;
}

TempoMap::Signature TempoMap::signatureAtBeat(double beat) const
{
    auto after = std::upper_bound(meters.begin(), meters.end(), beat,
                                  [](double value, const Meter& meter) { return value < meter.beat; });
    const Meter& meter = after == meters.begin() ? meters.front() : *(after - 1);
    // A bar holds numerator notes of 1/denominator, in quarter notes.
    const double barLength = meter.numerator * 4.0 / meter.denominator;
    // Bars count from the signature's own beat. With 6/8 from beat 8 a bar is 3 quarter notes, so
    // beat 12.5 gives floor(1.5) = 1 and a downbeat at 11.
    const double bars = std::floor((beat - meter.beat) / barLength);
    return {meter.numerator, meter.denominator, meter.beat + std::max(0.0, bars) * barLength};
}

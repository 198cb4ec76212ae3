#pragma once
// MidiFile: a Standard MIDI File read into one list of channel events, the
// tempo changes and the time signatures, all on one tick line. Formats 0
// and 1 with a ticks-per-quarter division are accepted; the tracks are merged
// by tick, events of the same tick keeping their track and file order.
// System-exclusive events and other meta events are skipped.
//
// The file is outside input: every length and variable-length number is
// checked against the data before it is used, so a malformed file gives an
// error text and never a read past the bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct MidiChannelEvent
{
    uint64_t tick = 0;
    uint8_t status = 0;  // 0x80..0xEF
    uint8_t data1 = 0;
    uint8_t data2 = 0;  // 0 for the one-byte messages (program change, channel pressure)
};

struct MidiTempoChange
{
    uint64_t tick = 0;
    uint32_t microsecondsPerQuarter = 500000;
};

struct MidiTimeSignature
{
    uint64_t tick = 0;
    uint8_t numerator = 4;
    uint8_t denominator = 4;  // the note value (2^power), not the power
};

class MidiFile
{
public:
    // Reads the file at path; false with *error set ("cannot read the file",
    // "not a Standard MIDI File", ...).
    bool load(const char* path, std::string& error);
    // Reads the bytes of a whole file; false with *error set.
    bool parse(const uint8_t* data, size_t size, std::string& error);

    uint16_t getFormat() const { return format; }
    uint16_t getTrackCount() const { return trackCount; }
    uint16_t getTicksPerQuarter() const { return ticksPerQuarter; }
    // Channel events by tick.
    const std::vector<MidiChannelEvent>& getEvents() const { return events; }
    // By tick; the tempo and signature in force before the first change are
    // 120 beats per minute and 4/4.
    const std::vector<MidiTempoChange>& getTempoChanges() const { return tempoChanges; }
    const std::vector<MidiTimeSignature>& getTimeSignatures() const { return timeSignatures; }
    // The tick of the last event of any track, its end-of-track event
    // included.
    uint64_t getLastTick() const { return lastTick; }
    // The tick of the first note-on (velocity above 0); false when there is
    // none.
    bool findFirstNoteOn(uint64_t& tick) const;

private:
    bool readTrack(const uint8_t* data, size_t size, uint32_t trackIndex, std::string& error);

    uint16_t format = 0;
    uint16_t trackCount = 0;
    uint16_t ticksPerQuarter = 0;
    std::vector<MidiChannelEvent> events;
    std::vector<MidiTempoChange> tempoChanges;
    std::vector<MidiTimeSignature> timeSignatures;
    uint64_t lastTick = 0;
};

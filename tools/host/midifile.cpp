/*
 * Reads a Standard MIDI File of format 0 or 1 into lists of channel events, tempo changes and time
 * signatures, with ticks counted from the start of the file. load() reads the whole file into
 * memory and hands it to parse(), which checks the header, walks the chunks and passes each
 * track's bytes to readTrack(). That method decodes through a bounds-checked cursor and merges its
 * result into the shared lists, so they are in tick order again after each track. The first fault
 * ends the work with false and a message in error, and the object may then hold part of the file.
 */
#include "tools/host/midifile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{

// Files larger than this are refused before they are read: a MIDI file of
// real music is a few hundred kilobytes.
constexpr long kMaxFileSize = 64L * 1024 * 1024;

uint32_t readBig32(const uint8_t* bytes)
{
    // Each byte is widened before the shift: a byte of 0x80 or more promoted to int and moved up
    // 24 bits would not fit its positive range.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

uint16_t readBig16(const uint8_t* bytes)
{
    return uint16_t((bytes[0] << 8) | bytes[1]);
}

// A cursor over one track's bytes that never reads past its end.
class TrackReader
{
public:
    TrackReader(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool atEnd() const { return position >= size; }
    bool readByte(uint8_t& value)
    {
        if (position >= size)
            return false;
        value = data[position++];
        return true;
    }
    // A variable-length number of at most four bytes (28 bits).
    bool readVariable(uint32_t& value, bool& tooLong)
    {
        // Seven bits come from each byte, the most significant group first, and a set top bit
        // means another byte follows. The bytes 0x81 0x48 give (1 << 7) | 0x48 = 200. On false,
        // tooLong tells a fourth byte that still asks for more from a track that simply ran out.
        value = 0;
        tooLong = false;
        for (int32_t count = 0; count < 4; ++count)
        {
            uint8_t byte = 0;
            if (!readByte(byte))
                return false;
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80))
                return true;
        }
        tooLong = true;
        return false;
    }
    bool skip(uint32_t count)
    {
        // Compared by subtraction, since position + count could wrap where size_t is 32 bits.
        // position never passes size, so the difference cannot wrap either. A refused skip leaves
        // the cursor where it was.
        if (count > size - position)
            return false;
        position += count;
        return true;
    }
    const uint8_t* current() const { return data + position; }
    size_t remaining() const { return size - position; }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

// Channel messages with one data byte: program change and channel pressure.
bool hasOneDataByte(uint8_t status)
{
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0;
}

}  // namespace

bool MidiFile::load(const char* path, std::string& error)
{
    // The pointer owns the open file, so each early return below closes it.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file)
    {
        error = "cannot read the file";
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
    {
        error = "cannot read the file";
        return false;
    }
    // The length is found by seeking to the end, so an input that cannot seek is refused. ftell
    // gives -1 on failure, which must be caught before the cast to size_t below.
    const long length = std::ftell(file.get());
    if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
    {
        error = "cannot read the file";
        return false;
    }
    if (length > kMaxFileSize)
    {
        error = "the file is too large for a MIDI file";
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    // An empty file skips the read and goes on to parse(), which refuses it for having no header.
    // A short read, for instance of a file that shrank meanwhile, is an error.
    if (length > 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    {
        error = "cannot read the file";
        return false;
    }
    return parse(bytes.data(), bytes.size(), error);
}

// Starts from a fresh object, so nothing of an earlier file survives, even when this one is
// refused. The data is only read during the call.
bool MidiFile::parse(const uint8_t* data, size_t size, std::string& error)
{
    *this = MidiFile();
    constexpr size_t kHeaderBytes = 14;
    if (!data || size < 4 || readBig32(data) != 0x4D546864)  // "MThd"
    {
        error = "not a Standard MIDI File (no \"MThd\" header)";
        return false;
    }
    if (size < kHeaderBytes)
    {
        error = "truncated file: " + std::to_string(size) + " of the " + std::to_string(kHeaderBytes) +
                " bytes of its \"MThd\" header present";
        return false;
    }
    const uint32_t headerLength = readBig32(data + 4);
    // size is at least 14 here, so size - 8 cannot wrap. The length must cover the three 16-bit
    // fields read next and stay inside the file.
    if (headerLength < 6 || headerLength > size - 8)
    {
        error = "malformed header chunk";
        return false;
    }
    format = readBig16(data + 8);
    trackCount = readBig16(data + 10);
    const uint16_t division = readBig16(data + 12);
    if (format > 1)
    {
        error = "format " + std::to_string(format) + " files are not supported (only formats 0 and 1)";
        return false;
    }
    // With the top bit set the field counts frames and subframes instead of ticks per quarter
    // note.
    if (division & 0x8000)
    {
        error = "SMPTE time division is not supported (only ticks per quarter note)";
        return false;
    }
    if (division == 0)
    {
        error = "malformed header chunk (0 ticks per quarter note)";
        return false;
    }
    if (trackCount == 0 || (format == 0 && trackCount != 1))
    {
        error = "malformed header chunk (" + std::to_string(trackCount) + " tracks in a format " +
                std::to_string(format) + " file)";
        return false;
    }
    ticksPerQuarter = division;

    // The header's own length is used, not 14, so a longer header has its extra bytes skipped. The
    // check above keeps position within size, and the loop keeps it so, which makes size -
    // position safe from wrapping.
    size_t position = 8 + size_t(headerLength);
    uint32_t tracksRead = 0;
    // Only track chunks count towards trackCount; whatever follows the last one is not looked at.
    while (tracksRead < trackCount)
    {
        if (size - position < 8)
        {
            error = "truncated file: " + std::to_string(tracksRead) + " of " + std::to_string(trackCount) +
                    " tracks present";
            return false;
        }
        const uint32_t type = readBig32(data + position);
        const uint32_t length = readBig32(data + position + 4);
        position += 8;
        if (length > size - position)
        {
            error = "truncated chunk: its length runs past the end of the file";
            return false;
        }
        // Chunks of other types are skipped, as the format asks.
        if (type == 0x4D54726B)  // "MTrk"
        {
            if (!readTrack(data + position, length, tracksRead, error))
                return false;
            ++tracksRead;
        }
        position += length;
    }
    return true;
}

// Decodes one track and merges it into the lists. Tempo changes and time signatures go straight
// into the members, while channel events are gathered apart, because the merge at the end needs
// two sorted lists.
bool MidiFile::readTrack(const uint8_t* data, size_t size, uint32_t trackIndex, std::string& error)
{
    const std::string where = "track " + std::to_string(trackIndex + 1) + ": ";
    TrackReader reader(data, size);
    uint64_t tick = 0;
    uint8_t runningStatus = 0;
    bool ended = false;
    std::vector<MidiChannelEvent> trackEvents;
    while (!reader.atEnd())
    {
        // Tested at the head of the loop, so only bytes after the end event are an error. A track
        // that runs out between events without one is accepted.
        if (ended)
        {
            error = where + "event after the end of the track";
            return false;
        }
        uint32_t delta = 0;
        bool tooLong = false;
        if (!reader.readVariable(delta, tooLong))
        {
            error = where + (tooLong ? "variable-length number longer than 4 bytes" : "truncated track");
            return false;
        }
        // Deltas add up in 64 bits, so many of the largest 28-bit deltas cannot wrap the tick, and
        // ticks never go down within a track.
        tick += delta;
        uint8_t status = 0;
        if (!reader.readByte(status))
        {
            error = where + "truncated track";
            return false;
        }
        if (status == 0xFF)
        {
            uint8_t type = 0;
            uint32_t length = 0;
            if (!reader.readByte(type) || !reader.readVariable(length, tooLong))
            {
                error = where + (tooLong ? "variable-length number longer than 4 bytes" : "truncated track");
                return false;
            }
            // Checked before body is used, so the branches below may read up to length bytes of it
            // and the skip after them cannot fail.
            if (length > reader.remaining())
            {
                error = where + "truncated track (meta event past the end of the track)";
                return false;
            }
            const uint8_t* body = reader.current();
            if (type == 0x51)
            {
                if (length != 3)
                {
                    error = where + "malformed tempo event";
                    return false;
                }
                // Three bytes, high first: 0x07 0xA1 0x20 is 500000 microseconds per quarter note,
                // or 120 quarter notes a minute.
                const uint32_t micros = (uint32_t(body[0]) << 16) | (uint32_t(body[1]) << 8) | body[2];
                if (micros == 0)
                {
                    error = where + "malformed tempo event (0 microseconds per quarter note)";
                    return false;
                }
                tempoChanges.push_back({tick, micros});
            }
            else if (type == 0x58)
            {
                // The second byte is a power of two: 6 and 3 mean 6/8. Above 7 the shifted value
                // would no longer fit in eight bits. Bytes after the first two are ignored.
                if (length < 2 || body[1] > 7 || body[0] == 0)
                {
                    error = where + "malformed time-signature event";
                    return false;
                }
                timeSignatures.push_back({tick, body[0], uint8_t(1u << body[1])});
            }
            else if (type == 0x2F)
            {
                ended = true;
            }
            reader.skip(length);
            // Meta and system-exclusive events cancel running status.
            runningStatus = 0;
        }
        else if (status == 0xF0 || status == 0xF7)
        {
            uint32_t length = 0;
            if (!reader.readVariable(length, tooLong) || !reader.skip(length))
            {
                error = where + (tooLong ? "variable-length number longer than 4 bytes"
                                         : "truncated track (system-exclusive event past the end of the track)");
                return false;
            }
            runningStatus = 0;
        }
        else if (status >= 0xF0)
        {
            error = where + "unexpected status byte in a file";
            return false;
        }
        else
        {
            MidiChannelEvent event;
            event.tick = tick;
            uint8_t first = 0;
            if (status & 0x80)
            {
                runningStatus = status;
                if (!reader.readByte(first))
                {
                    error = where + "truncated track";
                    return false;
                }
            }
            else
            {
                // A byte below 0x80 here is already the first data byte of a message that reuses
                // the last status, so it is kept rather than read again. Without a status since
                // the track's start or the last meta or system-exclusive event, it has no meaning.
                if (!runningStatus)
                {
                    error = where + "running status without a status byte before it";
                    return false;
                }
                first = status;
            }
            event.status = runningStatus;
            event.data1 = first;
            if (!hasOneDataByte(runningStatus) && !reader.readByte(event.data2))
            {
                error = where + "truncated track";
                return false;
            }
            // One test covers both bytes. For a message with one data byte, data2 still has its
            // initial value.
            if ((event.data1 | event.data2) & 0x80)
            {
                error = where + "data byte out of range";
                return false;
            }
            trackEvents.push_back(event);
        }
        // Meta and system-exclusive events count too, so an end event placed after the last note
        // extends lastTick. It keeps the largest value over the tracks.
        lastTick = std::max(lastTick, tick);
    }

    // Merge: sorted by tick, the earlier track first within one tick, file
    // order within a track.
    std::vector<MidiChannelEvent> merged;
    merged.reserve(events.size() + trackEvents.size());
    // On equal ticks std::merge takes from the first range, which holds the earlier tracks. Both
    // ranges must already be sorted: events by the previous merges, trackEvents because its ticks
    // never go down.
    std::merge(events.begin(), events.end(), trackEvents.begin(), trackEvents.end(), std::back_inserter(merged),
               [](const MidiChannelEvent& a, const MidiChannelEvent& b) { return a.tick < b.tick; });
    events.swap(merged);
    auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    // This track's entries were appended behind those of earlier tracks and may have lower ticks.
    // The stable sort keeps entries of one tick in track order, then file order.
    std::stable_sort(tempoChanges.begin(), tempoChanges.end(), byTick);
    std::stable_sort(timeSignatures.begin(), timeSignatures.end(), byTick);
    return true;
}

// Gives the tick of the earliest note-on on any channel, relying on events being sorted. A note-on
// with velocity 0 means note-off and is passed over. When there is none, tick is left untouched.
bool MidiFile::findFirstNoteOn(uint64_t& tick) const
{
    for (const MidiChannelEvent& event : events)
    {
        if ((event.status & 0xF0) == 0x90 && event.data2 > 0)
        {
            tick = event.tick;
            return true;
        }
    }
    return false;
}

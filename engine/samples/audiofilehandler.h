#pragma once
// AudioFileHandler: the per-format half of an AudioFile. It owns the
// file stream, parses the header once (on the first successful open), writes
// the header of a new file and rewrites its sizes when the file is closed.
// Subclasses supply the three header operations for their format.

#include <cstdint>

#include "base/object/cmref.h"
#include "plugin/streams/vstfilestream.h"

class AudioFile;

class AudioFileHandler
{
public:
    // The creator code every handler gives the files it creates. The native
    // file system keeps no creator or type codes; the stream only carries
    // them.
    static constexpr uint32_t kCreatorCode = 0x4F72764CU;  // 'OrvL'

    explicit AudioFileHandler(AudioFile* owner, uint32_t fileType = 0);
    AudioFileHandler(const AudioFileHandler&) = delete;
    AudioFileHandler& operator=(const AudioFileHandler&) = delete;
    virtual ~AudioFileHandler();

    // Opens the stream with mode (1 read) and parses the header the first
    // time; false for a missing, empty or rejected file (the stream is gone
    // then).
    virtual bool openForReading(int32_t mode);
    // Creates (or empties) the file, opens it for reading and writing and
    // writes a fresh header; a failed header removes the file again.
    virtual bool openForWriting();
    virtual void close();
    virtual bool readHeader() = 0;
    virtual bool writeHeader() = 0;
    virtual bool finishHeader() = 0;

    VstFileStream* getStream() const { return stream.get(); }
    AudioFile* getOwner() const { return owner; }
    uint32_t getFileType() const { return fileType; }

protected:
    // Size of the open file in bytes; 0 without a stream.
    int64_t fileSize();
    // Where the chunk after one of size bytes whose body starts at body
    // begins. Files written under the RIFF/IFF rule follow an odd-sized
    // chunk with a pad byte, older ones do not: after an odd chunk the pad
    // byte is taken when a chunk header (an id of four printable ASCII
    // characters) follows it and none starts right after the body; else
    // the next chunk starts right after the body. Moves the stream.
    int64_t nextChunkPosition(int64_t body, int64_t size);

    AudioFile* owner;
    CmRef<VstFileStream> stream;
    bool headerParsed = false;
    uint32_t creatorCode = kCreatorCode;
    uint32_t fileType;

private:
    bool makeStream();
};

// Four-character code with the first character most significant.
constexpr uint32_t audioFourCC(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
           uint32_t(uint8_t(text[3]));
}

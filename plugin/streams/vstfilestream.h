#pragma once
// VstFileStream: the engine's byte stream. Program and bank files, state
// chunks, zone chunks and effect racks are all read and written through it.
// It names its file with an embedded VstPath and gets its I/O handle from
// the active plug-in file system when opened.
//
// On top of the handle it adds:
// - an optional 64 KB read-ahead window, so that the many small typed reads
//   of a bank cost one handle read per 64 KB (requests over 64 KB bypass
//   it). While `buffered` is n > 0 the handle's position is n bytes ahead of
//   the logical one and the n bytes end exactly at the window's end. A
//   write, a flush or switching the window off first moves the handle back
//   to the logical position, so reading and then writing works.
// - a swap flag: 1 reverses multi-byte values relative to host order. The
//   program, bank and chunk code sets it, so on this little-endian system
//   those formats are big-endian. Four-character codes are 32-bit values
//   with the first character most significant, so with the flag set they
//   appear in the file in reading order.
// - typed reads and writes. Each first requires isOpen (else false) and is
//   true only when every byte moved; 32- and 64-bit reads leave the
//   caller's variable untouched on failure, 8- and 16-bit reads may leave it
//   partly filled.
//
// Modes of open (bits): 1 read, 2 write (creates the file), 0x20 unbuffered
// descriptor I/O without the file cache (native files only). Seek modes: 0
// from the start, 1 from the current position, 2 from the end.

#include <cstdint>

#include "plugin/memory/vstplugobject.h"
#include "plugin/streams/vstpath.h"

class IVstFileStream;
class UProgressHook;

class VstFileStream : public VstPlugObject
{
public:
    static constexpr int64_t kReadAheadSize = 65536;
    // What a copy into a file stream reserves; the memory stream's growth
    // block answers for memory streams.
    static constexpr int64_t kDefaultReserveSize = 16384;
    enum Mode : int32_t
    {
        kRead = 0x01,
        kWrite = 0x02,
        kUnbuffered = 0x20,
    };

    // Names the file with path's text (no path when null).
    explicit VstFileStream(const VstPath* path = nullptr);
    VstFileStream(const VstFileStream&) = delete;
    VstFileStream& operator=(const VstFileStream&) = delete;
    // Closes the handle.
    ~VstFileStream() override;

    // Copies other's text into the embedded path; null is ignored.
    virtual void setPath(const VstPath* other);
    // Asks the active file system for a handle unless one exists; true when
    // a handle exists afterwards.
    virtual bool open(int32_t mode);
    virtual void close();
    // The logical position: the handle's less the read-ahead bytes; -1 when
    // closed.
    virtual int64_t tell();
    virtual void rewind();
    // A target inside the read-ahead window only advances the window (and
    // answers offset); anything else goes to the handle, whose answer is
    // returned (-1 when closed).
    virtual int64_t seek(int64_t offset, int32_t mode);
    virtual void flush();
    // The handle's size; 0 when closed.
    virtual int64_t getSize();
    virtual void setSwapBytes(int16_t swap) { swapBytes = swap; }
    virtual int16_t getSwapBytes() const { return swapBytes; }

    // Raw writes; the count written.
    virtual int64_t writeString(const char* text, bool withTerminator);
    virtual int64_t writeItems(const void* data, int64_t count, int64_t size);
    virtual bool writeExact(const void* data, int64_t length);
    virtual bool writeInt64(int64_t value);
    virtual bool writeInt32(int32_t value);
    virtual bool writeUInt32(uint32_t value);
    virtual bool writeFourCC(uint32_t code);
    virtual bool writeInt16(int16_t value);
    virtual bool writeUInt16(uint16_t value);
    // The text without terminator, then "\n"; true when the line feed was
    // written.
    virtual bool writeLine(const char* text);
    // Reads bytes up to a 0, '\n' or '\r' (consumed, not stored), the end
    // of the data, or maximum - 1 characters; terminates the text and
    // answers its length. A CR LF pair reads as a line and an empty line.
    virtual int32_t readLine(char* buffer, int32_t maximum);
    // Raw read of count x size bytes; the count read.
    virtual int64_t readItems(void* buffer, int64_t count, int64_t size);
    virtual bool readExact(void* buffer, int64_t length);
    virtual bool writeChar(char value);
    virtual bool readChar(char* value);
    virtual bool writeUChar(uint8_t value);
    virtual bool readUChar(uint8_t* value);
    virtual bool readInt64(int64_t* value);
    virtual bool readInt32(int32_t* value);
    virtual bool readUInt32(uint32_t* value);
    virtual bool readFourCC(uint32_t* code);
    virtual bool readInt16(int16_t* value);
    virtual bool readUInt16(uint16_t* value);
    // readLine, true when at least one character came.
    virtual bool readLineCheck(char* buffer, int32_t maximum);
    // Raw transfers: the count, -1 when closed (a read through the window
    // answers 0 when closed, and 0 when a refill meets the end of the file,
    // even after bytes were copied).
    virtual int64_t read(void* buffer, int64_t length);
    virtual int64_t write(const void* data, int64_t length);
    // A handle exists.
    virtual bool isOpen();
    // On: a zero-filled 64 KB window; off: none. Either empties the window.
    virtual void setReadAhead(bool on);
    // Capacity hint; nothing for a file stream.
    virtual void reserve(int64_t size);
    virtual int64_t getReserveSize();
    // Growth step of a memory stream; a file stream ignores it and answers
    // the default.
    virtual void setGrowthBlock(int64_t size);
    virtual int64_t getGrowthBlock();

    // Opens this stream for writing when it has no handle, lets the handle
    // copy source in, closes this stream; the handle's answer (false when it
    // cannot open).
    bool copyFromStream(VstFileStream* source, UProgressHook* progress);
    // The same for reading, copying this stream's data out to destination.
    bool copyToStream(VstFileStream* destination, UProgressHook* progress);

    VstPath& getPath() { return path; }
    const VstPath& getPath() const { return path; }
    // Creator and type codes a writer may set before opening; only kept.
    void setFileCreator(uint32_t code) { fileCreator = code; }
    uint32_t getFileCreator() const { return fileCreator; }
    void setFileType(uint32_t code) { fileType = code; }
    uint32_t getFileType() const { return fileType; }
    // Set by file copies on both streams of a second pass; no stream acts on
    // it.
    void setAltStreamFlag(uint8_t flag) { altStreamFlag = flag; }
    uint8_t getAltStreamFlag() const { return altStreamFlag; }
    bool hasReadAhead() const { return readAhead != nullptr; }

protected:
    // Empties the read-ahead window, first moving the handle back to the
    // logical position so that nothing is skipped.
    void dropReadAhead();

private:
    bool writeSwapped(const void* value, int32_t size);
    bool readSwapped(void* value, int32_t size);

    IVstFileStream* handle = nullptr;
    uint32_t fileCreator = 0;
    uint32_t fileType = 0;
    uint8_t altStreamFlag = 0;
    uint8_t* readAhead = nullptr;
    int64_t buffered = 0;
    int16_t swapBytes = 0;
    VstPath path;
};

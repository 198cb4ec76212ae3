#pragma once
// FStream: the one byte-stream abstraction. Every kind of stream shows three
// faces that share one reference count:
//  1. its CmObject operations (rewind, flush, validity, whole-stream copy,
//     text lines, progress);
//  2. the FStreamer face: raw operations with 64-bit counts and positions,
//     the swap flag and the typed values;
//  3. the IBStream face for components that only know FUnknown interfaces.
// Streams are not locked; one thread uses a stream at a time.

#include <cstdint>

#include "base/filetypes/ffiletype.h"
#include "base/object/cmobject.h"
#include "base/streams/fstreamer.h"
#include "base/streams/ibstream.h"

class CmBuffer;
class UProgressHook;

class FStream : public CmObject, public FStreamer, public virtual IBStream
{
    CM_DECLARE_ABSTRACT_CLASS(FStream, CmObject)
public:
    // Answer of getRemainingBytes when the stream cannot tell.
    static constexpr int64_t kUnknownRemaining = -1;

    FStream() = default;
    // Copies the file type and the swap flag; a fresh reference count.
    FStream(const FStream& other);

    // ----- FUnknown face: one count for every face -------------------------
    // IBStream's identifier: the IBStream face with a reference taken; any
    // other as CmObject answers it.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // ----- stream operations ------------------------------------------------
    virtual void rewind() = 0;
    virtual void flush() {}
    virtual bool isValid() { return true; }
    // Copies the whole stream (rewound first when not at 0) to target in
    // blocks of 1024 bytes; false when the target takes a different count.
    virtual bool writeTo(FStream* target);
    // One text line into buffer: stops after a newline, after a zero byte,
    // when a read delivers no byte or after capacity bytes. A CR LF end is cut
    // off, a lone newline kept; the text is always terminated (at most
    // capacity - 1 characters). Returns the text's length.
    virtual int64_t readLine(char* buffer, int64_t capacity);
    // The characters of text, plus its terminator when asked; returns what
    // the raw write returned.
    virtual int64_t writeString(const char* text, bool withTerminator);
    virtual void setProgressHook(UProgressHook* hook);

    // ----- IBStream face ----------------------------------------------------
    int32_t read(void* buffer, int32_t count, int32_t* countRead) override;
    int32_t write(const void* data, int32_t count, int32_t* countWritten) override;
    int32_t seek(int64_t position, int32_t mode, int64_t* newPosition) override;
    int32_t tell(int64_t* position) override;

    // ----- FStreamer face (raw operations; every kind implements them) ------
    int64_t read(void* buffer, int64_t count) override = 0;
    int64_t write(const void* data, int64_t count) override = 0;
    int64_t seek(int64_t offset, int32_t mode) override = 0;
    int64_t tell() override = 0;

    // Bytes between the position and the end, or kUnknownRemaining where the
    // stream cannot tell. Readers of outside data bound stored sizes with it.
    virtual int64_t getRemainingBytes() { return kUnknownRemaining; }

    // ----- copies and comparison ------------------------------------------
    FFileType& getFileType() { return fileType; }
    void setFileType(const FFileType& type) { fileType.assign(type); }

    // Copies the whole source (rewound first when not at 0) into this stream.
    bool readFrom(FStream* source);
    // Copies count bytes from the source's position in blocks of 1024 bytes,
    // writing only what was read. False on a short read or a short write.
    bool readFrom(FStream* source, uint32_t count);
    // The same copy with this stream as the source.
    bool writeTo(FStream* target, uint32_t count);
    // Both streams (each rewound when not at 0) hold the same bytes.
    bool isEqualContent(FStream* other);

    // ----- string forms ---------------------------------------------------
    // A 32-bit length counting the terminator (0 for null), then the
    // characters and the terminator.
    bool writeCString(const char* text);
    // Bytes writeCString writes for text: its length + 5 (4 for null).
    static int32_t getCStringSize(const char* text);
    // Reads the writeCString form. Null for a short read or a length <= 0;
    // else a terminated text the caller releases with delete[]. Memory grows
    // only as the bytes arrive, so a forged length cannot make a huge block.
    char* readCStringAlloc();
    // One text line into line (terminated; the fill position is its length
    // without the terminator), the stream left after the line end and any
    // empty lines behind it. With trimBlanks, leading and trailing spaces and
    // tabs are cut. False (line untouched) when no byte could be read.
    bool readTrimmedLine(CmBuffer* line, bool trimBlanks);

private:
    // Copies count bytes (or everything when count is negative) from source
    // to target in blocks of 1024.
    static bool copyBlocks(FStream* source, FStream* target, int64_t count);

    FFileType fileType;
};

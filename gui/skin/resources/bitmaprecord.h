#pragma once
// The bitmap record of compiled data: a bitmap's pixel memory in a stream,
// as the skin cache and the content archives' picture resources store it.
//
// Record: width, height, bit depth, size (int32 each, in the stream's byte
// order), a packed flag (one byte: 1 packed, 0 raw), then size bytes: the
// pixel memory (row length x height bytes, rows padded to 64 bytes) as it
// is, or packed through the default compression engine. Size counts the
// bytes after the flag.
//
// Records are outside input: a record must unpack to exactly the pixel
// memory's size (a raw one must hold exactly that many bytes), its sizes are
// bounded by what the stream holds before any memory is taken, and a record
// that fails any test gives null with nothing left behind.

#include <cstdint>

class FStream;
class UDIBitmap;

// Writes the record of bitmap; packed when level (0..1, the compression
// quality) is above 0 and the engine starts, raw otherwise. False when the
// bitmap has no pixel memory or a write fails; the stream is then left
// somewhere inside the record.
bool writeBitmapRecord(FStream& stream, UDIBitmap& bitmap, float level);
// A new bitmap (the caller's reference) from the record at the stream's
// position, the stream left after the record; null for a bad record.
UDIBitmap* readBitmapRecord(FStream& stream);

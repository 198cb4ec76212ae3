#pragma once
// ZeroXFile: a Zero-X groove file (.zgr), which cuts a drum loop held in a
// separate wave file into slices: a list of slice positions with optional
// names, the wave file's path and an optional base key. The content browser
// shows the file as a folder of slices and imports slice k as one zone on
// key (base key, or 36 without one) + k, playing marker k to marker k + 1.
//
// File layout, every integer 32-bit little-endian; a string is a length L
// and L bytes without terminator; section tags are their bare characters:
//   51 (the header length), a 51-byte header starting "Zero-X Grid" whose
//   bytes 43..46 hold the mask S (not 0) and bytes 47..50 a 0;
//   "Positions", a count N and N values, each XOR (S x S) a frame position;
//   "Names", a count M and M strings naming the markers in list order;
//   optionally "Peaks" (a count P and P x 4 bytes), "Wav Path" (a string)
//   and "Extras 1" (a size; a 44-byte record starts with the base key).
//
// The markers are held in reverse file order. Counts and string lengths
// come from the file: a negative one, or one larger than the bytes left,
// fails the load before anything is allocated for it.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"

class FNPath;
class FStream;

class ZeroXFile : public CmObject
{
    CM_DECLARE_CLASS(ZeroXFile, CmObject)
public:
    static constexpr int32_t kHeaderLength = 51;
    static constexpr int32_t kExtrasSize = 44;
    static constexpr const char* kMissingFileMessage = "The file %s was not found!";
    static constexpr const char* kNoWaveFileMessage =
        "The Zero-X Groove file does not contain a reference to a wave file.";

    // One slice position: a sample frame and a name (empty by default).
    class Marker : public CmObject
    {
    public:
        Marker() = default;
        explicit Marker(int32_t position) : position(position) {}
        Marker(const Marker& other) : CmObject(other), position(other.position), name(other.name) {}
        CmObject* clone() const override { return new Marker(*this); }

        int32_t position = 0;
        FString name;
    };

    ZeroXFile();
    // The base key and cloned markers; the same paths (references taken).
    ZeroXFile(const ZeroXFile& other);
    ~ZeroXFile() override;
    ZeroXFile& operator=(const ZeroXFile&) = delete;

    // Reads the groove file at path; on success the groove path becomes path
    // (a reference is taken). A failed load keeps the markers read so far.
    bool load(FNPath* path);
    // A new path (owned by the caller) of the wave file: the stored path
    // when that file exists, else the file of the same name in the groove
    // file's folder; null when neither exists or no wave file is named.
    // showErrors tells the user why in a note alert.
    FNPath* findWaveFile(bool showErrors);

    int32_t getBaseKey() const { return baseKey; }
    int32_t getMarkerCount() const { return markers.getCount(); }
    // Null outside 0 .. count - 1.
    Marker* getMarker(int32_t index) const;
    FNPath* getGroovePath() const { return groovePath.get(); }
    FNPath* getWavePath() const { return wavePath.get(); }

private:
    bool readSections();
    // The header's 51 bytes; false unless complete and "Zero-X Grid".
    bool readHeader(uint8_t* buffer);
    // A stored string; false for a short read or a length beyond the file.
    bool readString(FString& out);
    // Reads the tag's characters; on a mismatch or a short read the stream
    // goes back to where it was and the answer is false.
    bool matchTag(const char* tag);
    // A count of items of itemSize bytes at least that the rest of the
    // stream can hold; false for a short read or a count it cannot.
    bool readCount(int32_t& count, int64_t itemSize);
    void nameMarkers(const FNPath& path);

    int32_t baseKey = -1;
    CmArray markers{0, 10};
    CmRef<FNPath> groovePath;
    CmRef<FNPath> wavePath;
    FStream* stream = nullptr;
};

#pragma once
// FFileType: what kind of file a path or stream holds: a description for
// users, a Mac OS four-character type, the DOS and Unix extensions (without
// the dot) and up to two MIME types. Extensions and MIME types are kept
// lower-cased; an empty text counts as absent everywhere.
//
// The class also keeps the two program-wide lists that modules fill at
// start-up: the known types (looked up by extension or code) and the type
// detectors (functions that recognise a file by its first bytes). The lists
// are created on first use, keep registration order and do not own what they
// list; registered records must live as long as the process.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/ftypesstring.h"

class FStream;

// Fixed-size form of a record where it crosses an interface; layout fixed.
struct FileTypeRecord
{
    int32_t macType;  // processor byte order
    char dosType[8];  // at most 7 characters, zero-terminated
    char name[64];    // at most 63 characters, zero-terminated
};
static_assert(sizeof(FileTypeRecord) == 76, "FileTypeRecord is a fixed 76-byte layout");

class FFileType : public CmObject
{
    CM_DECLARE_CLASS(FFileType, CmObject)
public:
    // Recognises a file from its first bytes: buffer holds 1024 bytes, zero
    // past count; returns a registered record or null.
    using Detector = const FFileType* (*)(const uint8_t* buffer, int32_t count);

    FFileType() = default;
    // Every text may be null. The Mac type is built from macCode by
    // codeFromText; the extensions and MIME types are lower-cased.
    FFileType(const char* name, const char* macCode, const char* dosType = nullptr, const char* unixType = nullptr,
              const char* mimeType = nullptr, const char* mimeType2 = nullptr);
    // All texts empty.
    explicit FFileType(int32_t macType);
    FFileType(const FFileType& other);
    FFileType& operator=(const FFileType& other) { return assign(other); }

    static FFileType FFileTypeWithMacType(int32_t macType) { return FFileType(macType); }

    FFileType& assign(const FFileType& other);
    void clear();

    const FTypes::String& getExtension() const { return dosType; }
    const FTypes::String& getUnixType() const { return unixType; }
    const FTypes::String& getMimeType() const { return mimeType; }
    const FTypes::String& getMimeType2() const { return mimeType2; }
    const FTypes::String& getName() const { return name; }
    int32_t getMacType() const { return macType; }

    void setName(const char* text);
    void setMacType(int32_t type) { macType = type; }
    void setDosType(const char* text);
    void setUnixType(const char* text);
    void setMimeTypes(const char* first, const char* second);

    // An extension, a first MIME type or a Mac type is present.
    bool isValid() const;
    // The records agree in an extension, the Mac type or a MIME type (either
    // MIME type of one against either of the other), comparing only fields
    // present on both sides. The name never takes part.
    bool matches(const FFileType& other) const;

    void toRecord(FileTypeRecord& out) const;
    void fromRecord(const FileTypeRecord& in);

    // Another FFileType that matches.
    bool isEqual(const CmObject& other) const override;

    // Archive form: int32 Mac type, then the DOS type, the Unix type and the
    // name in FString's stream form; the MIME types are not stored. Reading
    // takes each value as it arrives and stops with false at the first that
    // cannot be read.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    // Attribute form: "MacType" (integer) when not 0, and the texts
    // "DosType", "UnixType" and "Name" when not empty; the MIME types are not
    // stored. Reading takes what is present and leaves the other fields.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    // The first four bytes of text, the first one most significant, padded
    // with zero bytes ("BMP" is 0x424D5000); 0 for null or empty.
    static int32_t codeFromText(const char* text);

    static void registerFileType(const FFileType* type);
    static void registerTypeDetector(Detector detector);
    // How often the record itself (not a matching one) is in the known-type
    // list, and how often the function is in the detector list: start-up
    // hooks register each once.
    static int32_t countRegistrations(const FFileType* type);
    static int32_t countRegistrations(Detector detector);
    // The first known type that matches a probe whose Mac type is built from
    // text as it is and whose extensions and MIME type are the lower-cased
    // text; null when none does.
    static const FFileType* findByCode(const char* text);
    // Reads up to 1024 bytes from the stream's position into a zeroed
    // buffer and asks the detectors in order; null when nothing was read or
    // no detector knows the bytes.
    static const FFileType* detectFromContent(FStream& stream);

private:
    int32_t macType = 0;
    FTypes::String dosType;
    FTypes::String unixType;
    FTypes::String mimeType;
    FTypes::String mimeType2;
    FTypes::String name;
};

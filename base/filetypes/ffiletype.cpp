/*
 * Describes file kinds and lets other modules look them up. Two function-local lists, one of
 * record pointers and one of detector functions, are filled through the register functions and
 * read back in registration order. A lookup by text builds a probe record and returns the first
 * known type that matches it, while a lookup by content hands the stream's first bytes to each
 * detector until one answers. Both depend on registration having happened first. The rest converts
 * a record to and from its fixed-size, archive and attribute forms, none of which carries the MIME
 * types.
 */
#include "base/filetypes/ffiletype.h"

#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/containers/arrays/cmtarray.h"
#include "base/filetypes/filetyperegistry.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "base/text/fstring.h"

CM_DEFINE_CLASS(FFileType, CmObject)

namespace
{

// The lists are made on first use, so registrations from other modules'
// static initialisers are kept whatever the initialisation order; they are
// destroyed at process exit.
CmTArray<const FFileType*>& knownTypes()
{
    static CmTArray<const FFileType*> list(0, 10);
    return list;
}

CmTArray<FFileType::Detector>& detectors()
{
    static CmTArray<FFileType::Detector> list(0, 10);
    return list;
}

// Keeps the stored form of extensions and MIME types lower-case, so "BMP" and "bmp" end up as the
// same text. Only ASCII letters are folded.
void assignLower(FTypes::String& field, const char* text)
{
    field.assignCString(text, -1);
    field.toLowerAscii();
}

// Absent never equals absent. Without the emptiness tests, two records that both lack a Unix type
// would match on that alone.
bool bothPresentAndEqual(const FTypes::String& a, const FTypes::String& b)
{
    return !a.isEmpty() && !b.isEmpty() && a.compareString(b, 0) == 0;
}

// Copies at most capacity - 1 characters and terminates.
void copyTerminated(char* out, size_t capacity, const char* text)
{
    // The length stops at capacity - 1, so the fill below writes at least one zero; capacity must
    // therefore not be 0. With 8 bytes, "jpeg" gives n = 4 and four zeros, and a ten-character
    // text is cut to seven and one zero. Filling the whole tail also keeps stale bytes out of the
    // record.
    const size_t n = text ? strnlen(text, capacity - 1) : 0;
    std::memcpy(out, text ? text : "", n);
    std::memset(out + n, 0, capacity - n);
}

}  // namespace

FFileType::FFileType(const char* name, const char* macCode, const char* dosType, const char* unixType,
                     const char* mimeType, const char* mimeType2)
    : macType(codeFromText(macCode)), name(name)
{
    // The parameters hide the members of the same names, hence this->.
    assignLower(this->dosType, dosType);
    assignLower(this->unixType, unixType);
    assignLower(this->mimeType, mimeType);
    assignLower(this->mimeType2, mimeType2);
}

FFileType::FFileType(int32_t macType) : macType(macType) {}

FFileType::FFileType(const FFileType& other)
    : CmObject(other), macType(other.macType), dosType(other.dosType), unixType(other.unixType),
      mimeType(other.mimeType), mimeType2(other.mimeType2), name(other.name)
{
}

FFileType& FFileType::assign(const FFileType& other)
{
    if (&other == this)
        return *this;
    CmObject::assign(other);
    macType = other.macType;
    dosType.assignString(other.dosType);
    unixType.assignString(other.unixType);
    mimeType.assignString(other.mimeType);
    mimeType2.assignString(other.mimeType2);
    name.assignString(other.name);
    return *this;
}

void FFileType::clear()
{
    macType = 0;
    dosType.resize(0);
    unixType.resize(0);
    mimeType.resize(0);
    mimeType2.resize(0);
    name.resize(0);
}

void FFileType::setName(const char* text)
{
    name.assignCString(text, -1);
}

void FFileType::setDosType(const char* text)
{
    assignLower(dosType, text);
}

void FFileType::setUnixType(const char* text)
{
    assignLower(unixType, text);
}

void FFileType::setMimeTypes(const char* first, const char* second)
{
    assignLower(mimeType, first);
    assignLower(mimeType2, second);
}

bool FFileType::isValid() const
{
    // A name or a second MIME type alone does not make a record valid.
    return !dosType.isEmpty() || !unixType.isEmpty() || !mimeType.isEmpty() || macType != 0;
}

// One shared field is enough, even if others differ, so matching is not transitive: A may share an
// extension with B and B a MIME type with C while A and C share nothing. A record with none of
// these fields matches nothing, itself included.
bool FFileType::matches(const FFileType& other) const
{
    return bothPresentAndEqual(dosType, other.dosType) || (macType != 0 && macType == other.macType) ||
           bothPresentAndEqual(unixType, other.unixType) || bothPresentAndEqual(mimeType, other.mimeType) ||
           bothPresentAndEqual(mimeType2, other.mimeType2) || bothPresentAndEqual(mimeType, other.mimeType2) ||
           bothPresentAndEqual(mimeType2, other.mimeType);
}

void FFileType::toRecord(FileTypeRecord& out) const
{
    out.macType = macType;
    copyTerminated(out.dosType, sizeof(out.dosType), dosType.text());
    copyTerminated(out.name, sizeof(out.name), name.text());
}

void FFileType::fromRecord(const FileTypeRecord& in)
{
    macType = in.macType;
    // The record's texts come from outside: read only within their fields.
    dosType.assignCString(in.dosType, static_cast<int32_t>(strnlen(in.dosType, sizeof(in.dosType))));
    dosType.toLowerAscii();
    name.assignCString(in.name, static_cast<int32_t>(strnlen(in.name, sizeof(in.name))));
    // The fixed record has no room for these, so they are emptied rather than left describing the
    // previous type.
    unixType.resize(0);
    mimeType.resize(0);
    mimeType2.resize(0);
}

bool FFileType::isEqual(const CmObject& other) const
{
    // The kind test must come first, since the cast is valid only for an FFileType.
    return other.isKindOf("FFileType") && matches(static_cast<const FFileType&>(other));
}

bool FFileType::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    int32_t storedType = 0;
    if (!stream->readInt32(storedType))
        return false;
    macType = storedType;
    FString text;
    if (!text.readFromArchive(archive))
        return false;
    // The setter lower-cases archived text too, so the stored-form rule holds whatever was
    // written.
    setDosType(text.text());
    if (!text.readFromArchive(archive))
        return false;
    setUnixType(text.text());
    if (!text.readFromArchive(archive))
        return false;
    setName(text.text());
    return true;
}

bool FFileType::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream || !stream->writeInt32(macType))
        return false;
    // The order must stay the one readFromArchive uses, as the texts carry no labels here. A
    // failed write stops the ones after it.
    return FString(dosType).writeToArchive(archive) && FString(unixType).writeToArchive(archive) &&
           FString(name).writeToArchive(archive);
}

bool FFileType::writeToAttributes(FAttributes& attributes)
{
    if (macType != 0)
        attributes.setInt64("MacType", macType);
    if (!dosType.isEmpty())
        attributes.setString("DosType", dosType, true);
    if (!unixType.isEmpty())
        attributes.setString("UnixType", unixType, true);
    if (!name.isEmpty())
        attributes.setString("Name", name, true);
    return true;
}

bool FFileType::readFromAttributes(FAttributes& attributes)
{
    int32_t storedType = 0;
    // The local keeps macType unchanged when the attribute is missing. Since the writer leaves out
    // empty fields, reading into a used object keeps its old values for them; call clear first for
    // an exact copy.
    if (attributes.getInt32("MacType", &storedType))
        macType = storedType;
    if (const char* text = attributes.getCString("DosType"))
        setDosType(text);
    if (const char* text = attributes.getCString("UnixType"))
        setUnixType(text);
    if (const char* text = attributes.getCString("Name"))
        setName(text);
    return true;
}

int32_t FFileType::codeFromText(const char* text)
{
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The pointer stops at the terminator, so short texts go on shifting in zeros: "BMP" runs
        // 0x42, 0x424D, 0x424D50, 0x424D5000. The cast to uint8_t stops a char above 127 from
        // sign-extending over the bytes already placed.
        const auto byte = static_cast<uint8_t>(text && *text ? *text++ : 0);
        code = (code << 8) | byte;
    }
    return static_cast<int32_t>(code);
}

void FFileType::registerFileType(const FFileType* type)
{
    // Only the pointer is stored, and duplicates are not checked for here. When several types
    // match a lookup, the one registered earliest wins.
    knownTypes().add(type);
}

void FFileType::registerTypeDetector(Detector detector)
{
    detectors().add(detector);
}

int32_t FFileType::countRegistrations(const FFileType* type)
{
    const CmTArray<const FFileType*>& list = knownTypes();
    int32_t count = 0;
    for (int32_t i = 0; i < list.getCount(); ++i)
        if (*list.at(i) == type)
            ++count;
    return count;
}

int32_t getRegisteredFileTypeCount()
{
    return knownTypes().getCount();
}

const FFileType* getRegisteredFileType(int32_t index)
{
    const CmTArray<const FFileType*>& list = knownTypes();
    return index >= 0 && index < list.getCount() ? *list.at(index) : nullptr;
}

FileTypeRegistrations saveFileTypeRegistrations()
{
    FileTypeRegistrations saved;
    const CmTArray<const FFileType*>& types = knownTypes();
    for (int32_t i = 0; i < types.getCount(); ++i)
        saved.types.push_back(*types.at(i));
    const CmTArray<FFileType::Detector>& found = detectors();
    for (int32_t i = 0; i < found.getCount(); ++i)
        saved.detectors.push_back(*found.at(i));
    return saved;
}

// Replaces both lists, so anything registered since the save is dropped and the saved order
// returns.
void restoreFileTypeRegistrations(const FileTypeRegistrations& saved)
{
    CmTArray<const FFileType*>& types = knownTypes();
    types.removeAll();
    for (const FFileType* type : saved.types)
        types.add(type);
    CmTArray<FFileType::Detector>& found = detectors();
    found.removeAll();
    for (FFileType::Detector detector : saved.detectors)
        found.add(detector);
}

int32_t FFileType::countRegistrations(Detector detector)
{
    const CmTArray<Detector>& list = detectors();
    int32_t count = 0;
    for (int32_t i = 0; i < list.getCount(); ++i)
        if (*list.at(i) == detector)
            ++count;
    return count;
}

const FFileType* FFileType::findByCode(const char* text)
{
    FFileType probe;
    // Taken from the text before lower-casing, because Mac codes are case-sensitive: "bmp" gives
    // 0x626D7000, not 0x424D5000, yet still finds a type whose extension is "bmp".
    probe.macType = codeFromText(text);
    assignLower(probe.dosType, text);
    probe.unixType.assignString(probe.dosType);
    probe.mimeType.assignString(probe.dosType);

    const CmTArray<const FFileType*>& list = knownTypes();
    for (int32_t i = 0; i < list.getCount(); ++i)
    {
        const FFileType* type = *list.at(i);
        // Registration accepts null entries, so they are skipped here.
        if (type && type->matches(probe))
            return type;
    }
    return nullptr;
}

const FFileType* FFileType::detectFromContent(FStream& stream)
{
    // Zeroed so that a detector may look at a fixed offset beyond a short file's end and find
    // zeros. The stream's position is not restored afterwards.
    uint8_t buffer[1024] = {};
    const int64_t count = stream.read(buffer, sizeof(buffer));
    if (count <= 0)
        return nullptr;
    const CmTArray<Detector>& list = detectors();
    for (int32_t i = 0; i < list.getCount(); ++i)
    {
        Detector detector = *list.at(i);
        // The first detector to answer decides, so a broad one registered early hides a more
        // specific one behind it.
        if (const FFileType* found = detector ? detector(buffer, static_cast<int32_t>(count)) : nullptr)
            return found;
    }
    return nullptr;
}

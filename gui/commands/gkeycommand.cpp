/*
 * Builds a binding from a key and a command's two texts, matches and orders it by those texts, and
 * stores it as a byte record. The numeric code is derived from the key and is not written; the
 * constructor and readFromArchive both compute it through normalizedCode. Reading gathers the
 * whole record in locals before it changes a member.
 */
#include "gui/commands/gkeycommand.h"

#include <cstring>
#include <string>

#include "base/object/cmcast.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "gui/commands/commandtext.h"

CM_DEFINE_CLASS(GKeyCommand, CmObject)

GKeyCommand::GKeyCommand(const char* category, const char* name, const UKeyCode& key)
    : key(key), code(normalizedCode(key)), category(category ? category : ""), name(name ? name : "")
{
    // Only the stored character changes: 'Q' (81) becomes 81 - 65 + 97 = 113, 'q'. The code was
    // already taken from the parameter in the initialiser list, so this step does not affect it.
    if (this->key.character >= 'A' && this->key.character <= 'Z')
        this->key.character = char(this->key.character - 'A' + 'a');
}

int32_t GKeyCommand::normalizedCode(const UKeyCode& key)
{
    // Normalises a copy, so the caller's key keeps its form.
    UKeyCode normalized = key;
    normalized.normalize();
    return normalized.toInt32();
}

bool GKeyCommand::names(const char* categoryText, const char* nameText) const
{
    return isSameCommandText(category, commandText(categoryText)) && isSameCommandText(name, commandText(nameText));
}

bool GKeyCommand::isEqual(const CmObject& other) const
{
    // The cast only serves cmCast; the object is read, not changed. An object of another class
    // gives null and so compares unequal.
    const GKeyCommand* binding = cmCast<GKeyCommand>(const_cast<CmObject*>(&other));
    return binding && names(commandText(binding->category), commandText(binding->name));
}

int32_t GKeyCommand::compare(const CmObject& other) const
{
    const GKeyCommand* binding = cmCast<GKeyCommand>(const_cast<CmObject*>(&other));
    if (!binding)
        return CmObject::compare(other);
    // The names count only when the categories tie: ("Edit", "Undo") against ("File", "Close") is
    // settled by the category.
    const int32_t byCategory = compareCommandTexts(category, commandText(binding->category));
    return byCategory != 0 ? byCategory : compareCommandTexts(name, commandText(binding->name));
}

bool GKeyCommand::writeStoredInt32(FStream& stream, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    // The shifts put the lowest byte first whatever the host's byte order: 300 is written as 44,
    // 1, 0, 0.
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    return stream.write(bytes, 4) == 4;
}

bool GKeyCommand::readStoredInt32(FStream& stream, int32_t& value)
{
    uint8_t bytes[4] = {};
    if (stream.read(bytes, 4) != 4)
        return false;
    // Each byte is widened to uint32_t before its shift, since a promoted int shifted by 24 could
    // reach the sign bit.
    value = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                 uint32_t(bytes[3]) << 24);
    return true;
}

namespace
{

// The length counting the terminating zero (0 for the empty text), then the
// text and the zero.
bool writeStoredText(FStream& stream, const FString& text)
{
    const char* characters = commandText(text);
    // "Edit" gives length 5 and takes 4 + 5 = 9 bytes in the stream; the empty text takes only the
    // 4 bytes of its length.
    const int32_t length = characters[0] == '\0' ? 0 : static_cast<int32_t>(std::strlen(characters)) + 1;
    return GKeyCommand::writeStoredInt32(stream, length) && (length == 0 || stream.write(characters, length) == length);
}

// Outside input: a length below 0 or above the limit, a short read or bytes
// without a zero inside the length make the text unreadable.
bool readStoredText(FStream& stream, FString& out)
{
    int32_t length = 0;
    if (!GKeyCommand::readStoredInt32(stream, length) || length < 0 || length > GKeyCommand::kMaxStoredText)
        return false;
    if (length == 0)
    {
        out = "";
        return true;
    }
    // The length check above caps this allocation. A zero before the end is accepted: 'a', 'b', 0,
    // 'c', 'd' with length 5 yields "ab", and the stream still advances by all 5 bytes.
    std::string bytes(static_cast<size_t>(length), '\0');
    if (stream.read(bytes.data(), length) != length || bytes.find('\0') == std::string::npos)
        return false;
    out = bytes.c_str();
    return true;
}

}  // namespace

bool GKeyCommand::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    const uint8_t bytes[3] = {uint8_t(key.character), key.virtualKey, key.modifiers};
    if (!stream || !writeStoredText(*stream, category) || !writeStoredText(*stream, name) ||
        stream->write(bytes, 3) != 3)
    {
        archive.setStatus(stream ? FArchive::kReadFailed : FArchive::kStreamUnusable);
        return false;
    }
    // An error the archive already carried makes the result false although the record's bytes have
    // been written.
    return archive.getStatus() == 0;
}

bool GKeyCommand::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    FString readCategory;
    FString readName;
    uint8_t bytes[3] = {};
    if (!stream || !readStoredText(*stream, readCategory) || !readStoredText(*stream, readName) ||
        stream->read(bytes, 3) != 3)
    {
        archive.setStatus(stream ? FArchive::kReadFailed : FArchive::kStreamUnusable);
        return false;
    }
    if (archive.getStatus() != 0)
        return false;
    category = readCategory;
    name = readName;
    key = UKeyCode(char(bytes[0]), bytes[1], bytes[2]);
    code = normalizedCode(key);
    return true;
}

/*
 * Implements a record that ties a category and command name to a key. Identity and order come from
 * the two names, while code, the normalised form of the key, serves searches by key. Whoever
 * changes key has to recompute code with normalizedCode().
 */
#include "appframework/commands/gkeycommand.h"

#include "appframework/commands/commandtext.h"
#include "base/object/cmcast.h"
#include "io/streams/farchive.h"
#include "io/streams/fstream.h"

CM_DEFINE_CLASS(GKeyCommand, CmObject)

GKeyCommand::GKeyCommand(const char* category, const char* name, const UKeyCode& key)
    : key(key), code(normalizedCode(key)), category(category ? category : ""), name(name ? name : "")
{
    // The parameter hides the member, hence this->key. A letter is kept in lower case, 'K' as 'k',
    // while code was already computed from the key as given.
    if (this->key.character >= 'A' && this->key.character <= 'Z')
        this->key.character = char(this->key.character - 'A' + 'a');
}

int32_t GKeyCommand::normalizedCode(const UKeyCode& key)
{
    UKeyCode normalized = key;
    normalized.normalize();
    return normalized.toInt32();
}

bool GKeyCommand::names(const char* categoryText, const char* nameText) const
{
    return isSameCommandText(category, commandText(categoryText)) && isSameCommandText(name, commandText(nameText));
}

// The key takes no part: two bindings of the same command to different keys are equal, and
// compare() gives 0 for them too.
bool GKeyCommand::isEqual(const CmObject& other) const
{
    const GKeyCommand* binding = cmCast<GKeyCommand>(const_cast<CmObject*>(&other));
    return binding && names(commandText(binding->category), commandText(binding->name));
}

int32_t GKeyCommand::compare(const CmObject& other) const
{
    const GKeyCommand* binding = cmCast<GKeyCommand>(const_cast<CmObject*>(&other));
    if (!binding)
        return CmObject::compare(other);
    const int32_t byCategory = compareCommandTexts(category, commandText(binding->category));
    return byCategory != 0 ? byCategory : compareCommandTexts(name, commandText(binding->name));
}

bool GKeyCommand::writeToArchive(FArchive& archive)
{
    if (!category.writeToArchive(archive) || !name.writeToArchive(archive))
        return false;
    FStream* stream = archive.getStream();
    // The order is character, virtual key, modifiers, after the two strings; readFromArchive()
    // relies on it. The code is left out because it can be derived from the key.
    const uint8_t bytes[3] = {uint8_t(key.character), key.virtualKey, key.modifiers};
    int32_t written = 0;
    if (!stream || stream->write(bytes, 3, &written) != 0 || written != 3)
    {
        archive.setStatus(stream ? FArchive::kReadFailed : FArchive::kStreamUnusable);
        return false;
    }
    return archive.getStatus() == 0;
}

bool GKeyCommand::readFromArchive(FArchive& archive)
{
    // Everything is read into locals first, so a failed or short read leaves the record as it was.
    FString readCategory;
    FString readName;
    if (!readCategory.readFromArchive(archive) || !readName.readFromArchive(archive))
        return false;
    FStream* stream = archive.getStream();
    uint8_t bytes[3] = {};
    int32_t got = 0;
    if (!stream || stream->read(bytes, 3, &got) != 0 || got != 3)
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

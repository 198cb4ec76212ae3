/*
 * Moves the settings, item and group elements of a customizable view between member fields,
 * attribute text and binary records. The text path maps style words to bits through the tables
 * below, while the binary path stores the same bits raw as an int32. Items and groups keep part of
 * their binary form in a separate compiled tail. Reading and writing are separate hand-written
 * sequences with no field tags, so a field added to one side needs the same position on the other.
 */
#include "gui/skin/settings/fcustomsettingsnodes.h"

#include "base/streams/fstream.h"
#include "gui/language/utranslator.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "gui/skin/tree/skinoptions.h"

namespace
{

// The words and the bits are two spellings of one field: attribute text uses the words, binary
// records hold the raw bits. Changing a bit value therefore changes the meaning of records already
// written. The null entry marks the end, since the table is passed without a length.
const SkinOptionWord kSettingsWords[] = {
    {"grouping", FCustomSettingsNode::kGrouping},     {"reorder", FCustomSettingsNode::kReorder},
    {"sizewindow", FCustomSettingsNode::kSizeWindow}, {"extended", FCustomSettingsNode::kExtended},
    {"nomenu", FCustomSettingsNode::kNoMenu},         {"vertical", FCustomSettingsNode::kVertical},
    {"commands", FCustomSettingsNode::kCommands},     {"default", FCustomSettingsNode::kDefault},
    {"separators", FCustomSettingsNode::kSeparators}, {nullptr, 0},
};

const SkinOptionWord kItemWords[] = {
    {"fixed", FCustomItemNode::kFixed},       {"hidden", FCustomItemNode::kHidden},
    {"variant", FCustomItemNode::kVariant},   {"sizable", FCustomItemNode::kSizable},
    {"floating", FCustomItemNode::kFloating}, {nullptr, 0},
};

const SkinOptionWord kGroupWords[] = {
    {"vertical", FCustomGroupNode::kVertical},
    {nullptr, 0},
};

// Stands in "" for a missing attribute or an FString whose text() is null, so the calls below
// receive real text.
const char* orEmpty(const char* text)
{
    return text ? text : "";
}

void setWords(FSkinAttributeList& attributes, const char* name, uint32_t bits, const SkinOptionWord* table)
{
    FString words;
    writeOptionWords(bits, table, words);
    setAttribute(attributes, name, orEmpty(words.text()));
}

// Null when the element has no title. With translation on, a title the translator has no entry for
// falls back to its own text.
const char* translatedTitle(const CmArray& attributes)
{
    const char* text = getAttribute(attributes, "title");
    if (text && (skinOptions & SkinOption::kTranslate))
        if (const char* translation = UTranslator::get().lookup(text))
            return translation;
    return text;
}

}  // namespace

// ----- settings --------------------------------------------------------------

void FCustomSettingsNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    // Taken as written: only item titles go through translatedTitle.
    title = getAttribute(attributes, "title");
    style = parseOptionWords(getAttribute(attributes, "style"), kSettingsWords);
    category = getAttribute(attributes, "category");
}

void FCustomSettingsNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "title", getTitle());
    setWords(attributes, "style", style, kSettingsWords);
    setAttribute(attributes, "category", getCategory());
}

// Reads name and data itself instead of calling FTagNode::readBinary, so a failed name does not
// end the read: style, title and category are still tried.
bool FCustomSettingsNode::readBinary(FStream& stream)
{
    FString name;
    FString data;
    if (name.readFromStream(stream))
    {
        setName(orEmpty(name.text()));
        if (data.readFromStream(stream))
            setData(orEmpty(data.text()));
    }
    // The stream call fills a signed int32_t, hence the local; style changes only when the read
    // succeeds.
    int32_t bits = 0;
    if (stream.readInt32(bits))
        style = uint32_t(bits);
    (void)title.readFromStream(stream);
    return category.readFromStream(stream);
}

bool FCustomSettingsNode::writeBinary(FStream& stream) const
{
    // The chain stops at the first failed write, so a false result can leave a partial record in
    // the stream.
    return FTagNode::writeBinary(stream) && stream.writeInt32(int32_t(style)) && title.writeToStream(stream) &&
           category.writeToStream(stream);
}

// ----- item ------------------------------------------------------------------

void FCustomItemNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    title = translatedTitle(attributes);
    style = parseOptionWords(getAttribute(attributes, "style"), kItemWords);
    group = getAttribute(attributes, "group");
    condition = getAttribute(attributes, "condition");
    command = getAttribute(attributes, "command");
    alternative = getAttribute(attributes, "alternative");
    // Start from a default key, so the parse does not build on a shortcut left by an earlier read.
    shortcut = UKeyCode();
    shortcut.fromString(orEmpty(getAttribute(attributes, "shortcut")), false);
}

void FCustomItemNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "title", getTitle());
    setWords(attributes, "style", style, kItemWords);
    setAttribute(attributes, "group", getGroup());
    setAttribute(attributes, "condition", getCondition());
    setAttribute(attributes, "command", getCommand());
    setAttribute(attributes, "alternative", getAlternative());
    FString keys;
    shortcut.toString(keys, false);
    setAttribute(attributes, "shortcut", orEmpty(keys.text()));
}

// Here a failed base read does end the call. After it, a failed style read keeps the old bits, a
// failed title skips the group, and the condition is tried regardless and decides the result.
bool FCustomItemNode::readBinary(FStream& stream)
{
    if (!FTagNode::readBinary(stream))
        return false;
    int32_t bits = 0;
    if (stream.readInt32(bits))
        style = uint32_t(bits);
    (void)(title.readFromStream(stream) && group.readFromStream(stream));
    return condition.readFromStream(stream);
}

// Command, alternative and shortcut are not part of this record; writeCompiledTail stores them.
bool FCustomItemNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && stream.writeInt32(int32_t(style)) && title.writeToStream(stream) &&
           group.writeToStream(stream) && condition.writeToStream(stream);
}

// ----- group -----------------------------------------------------------------

void FCustomGroupNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    parent = getAttribute(attributes, "parent");
    style = parseOptionWords(getAttribute(attributes, "style"), kGroupWords);
    // A missing "attach" keeps the current bits, whereas a missing "style" resets the style to 0.
    if (const char* text = getAttribute(attributes, "attach"))
        attach = parseAttachment(text);
}

void FCustomGroupNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "parent", getParentName());
    setWords(attributes, "style", style, kGroupWords);
    FString words;
    writeAttachment(attach, words);
    setAttribute(attributes, "attach", orEmpty(words.text()));
}

// The parent name decides the result; a failed style read only keeps the old style.
bool FCustomGroupNode::readBinary(FStream& stream)
{
    if (!FTagNode::readBinary(stream))
        return false;
    int32_t bits = 0;
    if (stream.readInt32(bits))
        style = uint32_t(bits);
    return parent.readFromStream(stream);
}

bool FCustomGroupNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && stream.writeInt32(int32_t(style)) && parent.writeToStream(stream);
}

// The key code passes through a local, so the shortcut changes only after all three reads succeed.
// The alternative or command may already have been replaced when this returns false.
bool FCustomItemNode::readCompiledTail(FStream& stream)
{
    int32_t keys = 0;
    if (!alternative.readFromStream(stream) || !command.readFromStream(stream) || !stream.readInt32(keys))
        return false;
    shortcut.fromInt32(keys);
    return true;
}

// Alternative comes before command, the reverse of writeAttributes; readCompiledTail relies on
// this order.
bool FCustomItemNode::writeCompiledTail(FStream& stream) const
{
    return alternative.writeToStream(stream) && command.writeToStream(stream) && stream.writeInt32(shortcut.toInt32());
}

bool FCustomGroupNode::readCompiledTail(FStream& stream)
{
    return stream.readUInt32(attach);
}

// The bits go out raw here, while writeAttributes spells them as words through writeAttachment.
bool FCustomGroupNode::writeCompiledTail(FStream& stream) const
{
    return stream.writeUInt32(attach);
}

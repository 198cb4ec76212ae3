/*
 * Builds, titles and stores one column of a list. The title is derived from the name and the
 * kUntranslated flag, so construction and both readers finish with updateTitle. Both readers
 * collect their values in locals and check them before the first member changes, which leaves the
 * column intact when a read fails.
 */
#include "gui/tables/ucolumn.h"

#include "base/attributes/fattributes.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "gui/language/utranslator.h"

CM_DEFINE_CLASS_VERSION(UColumn, CmObject, 1)

namespace
{

// Takes 64 bits so that attribute values can be checked before they are narrowed to 32.
bool validWidth(int64_t pixels)
{
    return pixels >= 0 && pixels <= UColumn::kMaxWidth;
}

bool validNumber(int64_t value)
{
    return value >= 0 && value <= UColumn::kMaxNumber;
}

}  // namespace

UColumn::UColumn() : UColumn(0, nullptr, -1, false) {}

// The flags come to 0x3 with translation and 0x13 without. They and the name must be set before
// updateTitle reads them.
UColumn::UColumn(int32_t width, const char* name, int32_t minWidth, bool translate)
    : width(width), minWidth(minWidth == -1 ? width : minWidth), name(name ? name : ""),
      flags(translate ? kMovable | kVisible : kMovable | kVisible | kUntranslated)
{
    updateTitle();
}

const char* UColumn::getTitle() const
{
    return title.text() ? title.text() : "";
}

void UColumn::updateTitle()
{
    const char* key = name.text();
    if (hasFlag(kUntranslated) || !key || !*key)
    {
        title = name;
        return;
    }
    const char* translated = UTranslator::get().lookup(key);
    // A missing or empty translation falls back to the name, so a named column does not lose its
    // title.
    title = translated && *translated ? translated : key;
}

bool UColumn::writeToArchive(FArchive& archive)
{
    // The order of these writes is the record's layout and must match readFromArchive.
    FStream* stream = archive.getStream();
    return stream && stream->writeInt32(width) && stream->writeInt32(minWidth) && name.writeToArchive(archive) &&
           stream->writeInt32(number) && stream->writeUInt32(flags) && archive.getStatus() == 0;
}

bool UColumn::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    // The version of this record, asked before anything nested is read.
    const int32_t version = archive.getVersion();
    int32_t newWidth = 0;
    int32_t newMinWidth = 0;
    int32_t newNumber = 0;
    FString newName;
    if (!stream->readInt32(newWidth) || !stream->readInt32(newMinWidth) || !newName.readFromArchive(archive) ||
        !stream->readInt32(newNumber))
        return false;
    // Starts from the column's present flags because a version 0 record replaces one bit of them:
    // 0x13 with movable false becomes 0x12.
    uint32_t newFlags = flags;
    if (version == 0)
    {
        // The old record kept only whether the column could be moved.
        bool movable = false;
        if (!stream->readBool(movable))
            return false;
        newFlags = movable ? newFlags | kMovable : newFlags & ~kMovable;
    }
    else if (!stream->readUInt32(newFlags))
        return false;
    // Each value is checked alone; a minimum width above the width is accepted.
    if (archive.getStatus() != 0 || !validWidth(newWidth) || !validWidth(newMinWidth) || !validNumber(newNumber))
        return false;
    width = newWidth;
    minWidth = newMinWidth;
    name = newName;
    number = newNumber;
    flags = newFlags;
    updateTitle();
    return true;
}

bool UColumn::writeToAttributes(FAttributes& attributes)
{
    attributes.setInt32("Width", width);
    attributes.setInt32("MinWidth", minWidth);
    attributes.setInt32("Number", number);
    attributes.setUInt32("Flags", flags);
    attributes.setString("Name", name, true);
    return true;
}

bool UColumn::readFromAttributes(FAttributes& attributes)
{
    // A missing width reads as 100 and a missing minimum as 50, while a missing number, flags word
    // or name keeps the column's present value.
    int64_t newWidth = 100;
    int64_t newMinWidth = 50;
    int64_t newNumber = number;
    int64_t newFlags = flags;
    attributes.findInt64("Width", &newWidth);
    attributes.findInt64("MinWidth", &newMinWidth);
    attributes.findInt64("Number", &newNumber);
    attributes.findInt64("Flags", &newFlags);
    // The flags are read as 64 bits, so a negative or oversized value is refused here instead of
    // being cut to 32 bits.
    if (!validWidth(newWidth) || !validWidth(newMinWidth) || !validNumber(newNumber) || newFlags < 0 ||
        newFlags > int64_t(UINT32_MAX))
        return false;
    FTypes::String newName;
    if (!attributes.getString("Name", newName))
        newName = name;
    width = int32_t(newWidth);
    minWidth = int32_t(newMinWidth);
    number = int32_t(newNumber);
    flags = uint32_t(newFlags);
    name = newName;
    updateTitle();
    return true;
}

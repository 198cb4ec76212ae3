/*
 * Gives a font table entry its name, its ordering and its archive form. setDisplayName keeps the
 * display name and the inherited font name equal, and comparison uses the font name. Archiving
 * handles the id first and the name second, and reading must follow the same order.
 */
#include "gui/fonts/ufontdesc.h"

#include <cstring>
#include <memory>

#include "base/object/cmcast.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "gui/geometry/archivefields.h"

CM_DEFINE_CLASS(UFontDesc, UFont)

UFontDesc::UFontDesc(uint32_t fontId, const char* displayName)
{
    setFontId(fontId, nullptr);
    setDisplayName(displayName);
}

const char* UFontDesc::getDisplayName() const
{
    const char* text = displayName.text();
    return text ? text : "";
}

void UFontDesc::setDisplayName(const char* text)
{
    displayName = text ? text : "";
    setNameText(getDisplayName());
}

// Casts to UFont rather than UFontDesc, so an entry can be compared with a plain font; id, size
// and style do not count.
bool UFontDesc::isEqual(const CmObject& other) const
{
    const UFont* font = cmCast<UFont>(&other);
    return font && std::strcmp(getName(), font->getName()) == 0;
}

int32_t UFontDesc::compare(const CmObject& other) const
{
    const UFont* font = cmCast<UFont>(&other);
    if (!font)
        return -1;
    // strcmp promises only a sign, so the result is brought to -1, 0 or 1.
    const int result = std::strcmp(getName(), font->getName());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool UFontDesc::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!archivefields::write(archive, int32_t(getFontId())) || !stream->writeCString(getDisplayName()))
    {
        archive.setStatus(FArchive::kStreamUnusable);
        return false;
    }
    return archivefields::succeeded(archive);
}

bool UFontDesc::readFromArchive(FArchive& archive)
{
    int32_t id = 0;
    if (!archivefields::read(archive, id))
        return false;
    std::unique_ptr<char[]> text(archive.getStream()->readCStringAlloc());
    if (!text)
    {
        archive.setStatus(FArchive::kReadFailed);
        return false;
    }
    // The notation font of older documents was renamed.
    const char* name = std::strcmp(text.get(), "Morvalden Notation") == 0 ? "Morvalden Notat Legacy" : text.get();
    // Both parts have been read by now, so a failure in either leaves the entry unchanged.
    // setFontId clears the font name, and setDisplayName must follow to fill it again.
    setFontId(uint32_t(id), nullptr);
    setDisplayName(name);
    return archivefields::succeeded(archive);
}

/*
 * Translates trailer tags to format versions and back, using three standard tags and a
 * process-wide list of registered formats. Reading tests the standard tags before the list, while
 * writing searches the list first. A registered format can therefore replace the tag that is
 * written for a version, but not the meaning of a standard tag.
 */
#include "io/resources/archiveformatdesc.h"

#include "base/containers/lists/cmlinkedlist.h"

CM_DEFINE_CLASS(ArchiveFormatDesc, CmObject)

int16_t resourceFileFormatVersion = 0;

namespace
{

CmLinkedList& formats()
{
    // Made on first use, so formats can be registered during static initialization in whatever
    // order. The list object is never deleted, which keeps it valid when formatsCleanup empties
    // it.
    static CmLinkedList* list = []
    {
        auto* made = new CmLinkedList;
        made->setOwnership(CmContainer::kOwned);
        return made;
    }();
    return *list;
}

// Releases the list's entries when the library unloads.
struct FormatsCleanup
{
    ~FormatsCleanup() { unregisterArchiveFormats(); }
} formatsCleanup;

template<typename Visit>
const ArchiveFormatDesc* findFormat(Visit matches)
{
    CmIterator* iterator = formats().newIterator();
    const ArchiveFormatDesc* found = nullptr;
    while (CmObject* element = iterator->next())
    {
        const auto* format = static_cast<const ArchiveFormatDesc*>(element);
        if (matches(*format))
        {
            found = format;
            break;
        }
    }
    delete iterator;
    return found;
}

}  // namespace

void registerArchiveFormat(int32_t tag, int16_t version, bool writable)
{
    formats().add(new ArchiveFormatDesc(tag, version, writable));
}

void unregisterArchiveFormats()
{
    formats().removeAll();
}

int16_t getArchiveFormatVersion(int32_t tag)
{
    if (tag == kResourceTagVersion3)
        return 3;
    if (tag == kResourceTagVersion1)
        return 1;
    if (tag == kResourceTagVersion2)
        return 2;
    const ArchiveFormatDesc* format = findFormat([tag](const ArchiveFormatDesc& f) { return f.getTag() == tag; });
    return format ? format->getVersion() : 0;
}

int32_t getArchiveFormatTag(int16_t version)
{
    const ArchiveFormatDesc* format =
        findFormat([version](const ArchiveFormatDesc& f) { return f.isWritable() && f.getVersion() == version; });
    if (format)
        return format->getTag();
    // Example: without a matching writable format, version 5 gets the version 3 tag and version 0
    // the version 1 tag.
    if (version > 2)
        return kResourceTagVersion3;
    return version == 2 ? kResourceTagVersion2 : kResourceTagVersion1;
}

int16_t getArchiveWriteVersion(bool withEngine)
{
    if (resourceFileFormatVersion >= 3)
        return resourceFileFormatVersion;
    return withEngine ? 2 : 1;
}

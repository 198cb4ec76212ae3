/*
 * Ties the life of a mounted archive to its record through a counted reference, and lets a walk
 * over the records hand out the archives themselves.
 */
#include "io/resources/archiveentry.h"

#include "io/resources/fresourcearchive.h"

CM_DEFINE_CLASS(ArchiveEntry, CmObject)

ArchiveEntry::ArchiveEntry(FResourceArchive* archive, const char* name, bool mode, CmObject* description)
    : archive(archive), name(name), mode(mode), description(description)
{
}

ArchiveEntry::ArchiveEntry(const ArchiveEntry& other)
    : CmObject(other), archive(other.archive), name(other.name), mode(other.mode), description(other.description)
{
    if (archive)
        archive->addRef();
    if (description)
        description->addRef();
}

ArchiveEntry::~ArchiveEntry()
{
    if (archive)
    {
        // Close comes before release, because the release may drop the last reference and destroy
        // the archive.
        archive->close();
        archive->release();
    }
    if (description)
        description->release();
}

CmObject* ArchiveEntryIterator::archiveOf(CmObject* record)
{
    // The class test guards the cast below; an element of another class gives null, just as either
    // end of the list does.
    if (!record || !record->isKindOf("ArchiveEntry"))
        return nullptr;
    return static_cast<ArchiveEntry*>(record)->getArchive();
}

CmObject* ArchiveEntryIterator::next()
{
    return archiveOf(CmLinkedListIterator::next());
}

CmObject* ArchiveEntryIterator::previous()
{
    return archiveOf(CmLinkedListIterator::previous());
}

CmObject* ArchiveEntryIterator::current() const
{
    return archiveOf(CmLinkedListIterator::current());
}

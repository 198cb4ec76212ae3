#pragma once
// ArchiveEntry: the content file system's record of one mounted content
// archive: the archive (one reference; closed and released when the record
// goes), its name, the mode the file system mounted it with, the number of
// streams the file system has open on it (an archive is not unmounted while
// it is above 0) and its description object (one reference).
//
// ArchiveEntryIterator walks a list of such records and yields each record's
// archive instead of the record (null at either end).

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class FResourceArchive;

class ArchiveEntry : public CmObject
{
    CM_DECLARE_CLASS(ArchiveEntry, CmObject)
public:
    ArchiveEntry() = default;
    // Takes over the caller's references on archive and description.
    ArchiveEntry(FResourceArchive* archive, const char* name, bool mode, CmObject* description);
    // Shares the archive and the description (a reference each); no streams
    // are open on the copy. Like the record it copies, the copy closes the
    // archive when it goes.
    ArchiveEntry(const ArchiveEntry& other);
    // Closes and releases the archive, releases the description.
    ~ArchiveEntry() override;
    ArchiveEntry& operator=(const ArchiveEntry&) = delete;

    FResourceArchive* getArchive() const { return archive; }
    const FString& getName() const { return name; }
    bool getMode() const { return mode; }
    CmObject* getDescription() const { return description; }

    int32_t getOpenStreams() const { return openStreams; }
    void streamOpened() { ++openStreams; }
    void streamClosed()
    {
        if (openStreams > 0)
            --openStreams;
    }

private:
    FResourceArchive* archive = nullptr;
    FString name;
    bool mode = false;
    int32_t openStreams = 0;
    CmObject* description = nullptr;
};

class ArchiveEntryIterator : public CmLinkedListIterator
{
public:
    explicit ArchiveEntryIterator(const CmLinkedList* list) : CmLinkedListIterator(list) {}

    // The archive of the record at the position, then the position moves.
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override;

private:
    static CmObject* archiveOf(CmObject* record);
};

#pragma once
// FNFileIterator: the entries of one native folder. The folder is read once,
// at construction (or open), with one unsorted directory scan; entries are
// then examined lazily, one status read per entry handed out, and handed out
// in the order the system returned them as one reused native path: the
// folder's path with the entry's name, its kind (0 file, 1 folder), the
// invisible bit for names beginning with '.', the low 32 bits of its size
// as the path's reserved value and the file type detected from its name.
// An entry's extension (the text after its last '.') is its Unix type and,
// when it has at most 3 characters, its DOS type; a longer extension leaves
// the DOS type empty.
//
// Left out of the listing: "." and "..", names with no form in the program
// encoding, entries whose status cannot be read (a dangling link) and items
// that are neither directory, regular file nor symbolic link. Symbolic links
// are followed, so a link to a folder is listed as a folder.
//
// A folder that cannot be read gives an iterator without entries. Later
// changes to the folder are not seen. The folder path given must outlive the
// iterator; the iterator takes no reference on it.
//
// Components reach the iterator through its IFileIterator face; the host
// classes make one without a folder under IFileIterator's identifier.

#include <cstdint>
#include <string>
#include <vector>

#include "io/filesystem/iterators/ffileiterator.h"
#include "io/filesystem/iterators/ifileiterator.h"
#include "io/paths/fnpath.h"

class FNFileIterator : public FFileIterator
{
    CM_DECLARE_CLASS(FNFileIterator, FFileIterator)
public:
    // Without a folder: no entries.
    FNFileIterator() = default;
    // Lists folder; a non-zero resolveAliases hands out alias targets.
    FNFileIterator(FPath* folder, int8_t resolveAliases);
    // The same folder, flag and cursor, copies of the paths and of the names.
    FNFileIterator(const FNFileIterator& other);
    FNFileIterator& operator=(const FNFileIterator&) = delete;
    ~FNFileIterator() override = default;

    static FNFileIterator* FNFileIteratorEmpty() { return new FNFileIterator; }

    // IFileIterator: the interface face with a reference taken.
    int32_t queryInterface(const FUID& iid, void** object) override;

    // Lists another folder from its first entry.
    void openFolder(FPath* folder, int8_t resolveAliases);

    // The entry at the cursor (the cursor first steps over what is left
    // out); null at the end. Does not move on.
    FPath* current() override;
    // current, then the cursor moves on (also at the end).
    FPath* next() override;
    void reset() override;

    // Names the scan returned; -1 when the folder could not be read.
    int32_t getCount() const { return count; }
    bool resolvesAliases() const { return resolveAliases != 0; }

    // The IFileIterator face (no reference taken).
    IFileIterator* getInterface() { return &face; }

private:
    class Face : public IFileIterator
    {
    public:
        explicit Face(FNFileIterator& owner) : owner(owner) {}
        Face(const Face&) = delete;
        Face& operator=(const Face&) = delete;

        int32_t queryInterface(const FUID& iid, void** object) override { return owner.queryInterface(iid, object); }
        int32_t addRef() override { return owner.addRef(); }
        int32_t release() override { return owner.release(); }
        int32_t open(FUnknown* folder, int8_t resolveAliases) override;
        IPath* next() override;
        int32_t reset() override;

    private:
        FNFileIterator& owner;
    };

    // Fills entry from the name at the cursor; false when it is left out.
    bool makeEntry(const std::string& nativeName);

    Face face{*this};
    FNPath entry;
    FNPath aliasTarget;
    int8_t resolveAliases = 0;
    int32_t index = 1;
    int32_t count = 0;
    // The scanned names, native (UTF-8), in the order of the scan.
    std::vector<std::string> names;
    // The folder's native text, ending in '/'.
    std::string folderNative;
    // Whether the entry handed out is aliasTarget rather than entry.
    bool handsOutAlias = false;
};

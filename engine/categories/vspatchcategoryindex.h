#pragma once
// VsPatchCategoryIndex: the categories of a content archive's programs, by
// their path inside the archive ('/'-separated, no leading '/').
//
// File form ("patchcategories.bin" at an archive's root, and the cache
// files), in the host's byte order:
//   int32 magic 0x74614350 (the bytes "PCat" on a little-endian host),
//   int32 version 1, int32 entry count n, then n entries: the name's bytes
//   and a 0 byte, int16 category, int16 sub-category.
// A file in the other byte order, another version, a name longer than 4096
// bytes or fewer entries than the count claims is refused whole.

#include <cstdint>
#include <string>
#include <vector>

#include "base/object/cmobject.h"
#include "engine/categories/patchcategorynames.h"

class FFileArchive;
class FPath;
class VstFileStream;
class VstPath;

struct CategoryEntry
{
    std::string name;
    CategoryPair pair;
};

class VsPatchCategoryIndex : public CmObject
{
    // Its own class name and type tests; a clone holds a copy of the entries.
    CM_DECLARE_CLASS(VsPatchCategoryIndex, CmObject)
public:
    static constexpr int32_t kMagic = 0x74614350;
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kMaxNameSize = 4096;
    static constexpr const char* kFileName = "patchcategories.bin";
    // The folder of the cache files in the program's settings folder.
    static constexpr const char* kCacheFolder = "Patch Categories";

    // Reads the category pair of the program file at an archive URL; false
    // when it cannot. The program-file layer registers it; without one every
    // program gets the pair (0, 0).
    using ProgramCategoryReader = bool (*)(const VstPath& url, CategoryPair& pair);
    // Returns the reader it replaces.
    static ProgramCategoryReader setProgramCategoryReader(ProgramCategoryReader reader);

    bool isEmpty() const { return entries.empty(); }
    int32_t getCount() const { return int32_t(entries.size()); }
    const CategoryEntry& getEntry(int32_t index) const { return entries[size_t(index)]; }
    void addEntry(const char* name, CategoryPair pair);
    // The pair of the first entry with exactly that name.
    bool lookup(const char* name, CategoryPair& pair) const;

    bool writeTo(VstFileStream* stream) const;
    // Replaces the entries with the stream's; false (entries unchanged) for
    // a refused file.
    bool readFrom(VstFileStream* stream);

    // Creates "patchcategories.bin" at the archive's root holding the index.
    bool saveToArchive(FFileArchive* archive) const;
    // The archive's index through the cache file <token>.bin in the settings
    // folder's "Patch Categories": a cache file at least as new as the
    // archive's index is read; otherwise it is deleted and the archive's
    // index is read and copied to a new cache file. True when an index was
    // read.
    bool load(FFileArchive* archive, const char* token);

    // Replaces the entries with one per program file ("fxp") of the mounted
    // archive, named by its path inside and holding the reader's pair for
    // archive://<token>/<path>, and writes the index to "patchcategories.bin"
    // in the archive's overlay folder (beside the archive file, named like it
    // without extension). With writeBack the archive's root entry of that
    // name then reads that file. True when the file was written; false (no
    // entries) for an archive that is not mounted or has no file.
    bool build(FFileArchive* archive, bool writeBack);
    // Drops the entries of programs the overlay folder replaces, unless the
    // index itself comes from the overlay folder and is not older than the
    // program: an archive's own index does not know what the user changed.
    void pruneStale(FFileArchive* archive);

    // The native path of the cache file for token; empty when the settings
    // folder cannot be found or made.
    static std::string cacheFilePath(const char* token);

private:
    // The object model's archive reader stays visible beside this one.
    using CmObject::readFromArchive;
    bool readFromArchive(FFileArchive* archive);
    bool readFromBytes(const std::vector<uint8_t>& bytes);
    bool writeFile(FPath& target) const;

    std::vector<CategoryEntry> entries;
};

#pragma once
// VsPatchCategoryCache: the categories of the programs in every mounted
// content archive, for lookups by archive URL (archive://<token>/<path>).
// It listens to the plug-in file system: a mount loads the archive's index
// (through its cache file), an unmount drops it, and the file system's end
// takes the cache off its listeners. Entries of programs the archive's
// overlay folder replaces are dropped unless the index is as new as they
// are; only non-empty indexes are kept.
//
// One thread: the file system's listeners are called on its thread.

#include <map>
#include <string>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "engine/categories/vspatchcategoryindex.h"

class FMessage;
class VstPath;

class VsPatchCategoryCache : public CmObject
{
public:
    // "Vst File System Changed" (mounts and unmounts; created archives are
    // left alone) and "Vst File System Killed": 1; anything else 0.
    int32_t handleMessage(FMessage* message) override;
    // The pair of the program named by an archive URL whose token has an
    // index holding the URL's path.
    bool getCategory(CategoryPair& pair, const VstPath& url) const;

    // When set, an archive without a usable index gets one built from its
    // program files (written to its overlay folder and taken into the
    // archive). Off by default.
    bool getBuildMissing() const { return buildMissing; }
    void setBuildMissing(bool build) { buildMissing = build; }

    bool hasIndex(const char* token) const;
    int32_t getIndexCount() const { return int32_t(indexes.size()); }

private:
    void mounted(const char* token);

    std::map<std::string, CmRef<VsPatchCategoryIndex>> indexes;
    bool buildMissing = false;
};

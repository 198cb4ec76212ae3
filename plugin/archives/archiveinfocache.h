#pragma once
// ArchiveInfoCache: the program-wide list of the content archives the
// plug-in has met. The known descriptions are saved to the settings file
// "archives" (root "ArchiveList") when the last reference goes and loaded,
// cleaned of duplicates, when the next instance is made. Descriptions whose
// archive file is gone sit in a missing list that is never saved.
//
// Archives the content installer recorded are found through the preference
// domain "com.morvalden." + the content name (blanks as "_", letters lower
// case); every value of that domain is taken for an archive path.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"

class ArchiveInfo;
class CmContainer;
class FPath;

class ArchiveInfoCache : public CmObject
{
    CM_DECLARE_CLASS(ArchiveInfoCache, CmObject)
public:
    static constexpr const char* kSettingsName = "archives";
    static constexpr const char* kRootName = "ArchiveList";
    static constexpr const char* kDomainPrefix = "com.morvalden.";

    // The instance with a reference for the caller; the first call makes
    // it and loads it (load (scan)).
    static ArchiveInfoCache* getInstance(bool scan);
    // The content name the preference domain is made from ("Noname" until
    // set).
    static void setContentName(const char* name);
    static std::string getContentName();
    // kDomainPrefix + the content name, blanks as "_", A-Z lower case.
    static std::string getPreferenceDomain();

    ArchiveInfoCache();
    ArchiveInfoCache(const ArchiveInfoCache& other);
    ArchiveInfoCache& operator=(const ArchiveInfoCache&) = delete;
    // The program-wide instance saves the known list first.
    ~ArchiveInfoCache() override;

    // Reads "archives" and cleans it: descriptions whose file is gone move
    // to the missing list; several of one path leave one new empty
    // description of that path; of several with one identifier the last
    // stays. With scan, then scanPreferences. True when the file was read.
    bool load(bool scan);
    // Adds the archives recorded in the preference domain.
    void scanPreferences();
    // Writes the known list; true when the file was saved.
    bool save();

    // The first known description with an equal path; no reference.
    ArchiveInfo* findByPath(const FPath& path) const;
    // The first known description whose identifier's 32 hex digits equal
    // text; no reference.
    ArchiveInfo* findByGuidString(const char* text) const;
    // Nothing without a path; another description of an equal path goes;
    // then the description is appended with a reference of the cache's own.
    void add(ArchiveInfo* info);
    bool removeByPath(const FPath& path);
    // Appends the path of each known description that has one; the
    // container's count.
    int32_t collectPaths(CmContainer& container) const;
    // Appends each known description; the number of known descriptions.
    int32_t collectAll(CmContainer& container) const;
    // Appends each known description.
    void copyInto(CmContainer& container) const;

    const CmLinkedList& getKnown() const { return known; }
    const CmLinkedList& getMissing() const { return missing; }

private:
    void clean();

    CmLinkedList known;
    CmLinkedList missing;
};

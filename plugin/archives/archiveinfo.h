#pragma once
// ArchiveInfo: the description of one content archive: names, manufacturer,
// comment, web address, the archive's 16-byte identifier (whose 32-digit
// hex form is the token it is mounted under), the id text of the instrument
// its content is made for, the archive file's path, the modification time of
// the description, its pictures and, built on demand, the program categories
// the archive holds.
//
// Archives carry it as "archive.xml" at their root:
//   <ArchiveInfo>
//     <info name="FriendlyName" value="..."/>   one per non-empty key, in the
//     ...                                       order of kTextKeys, "GUID" in
//   </ArchiveInfo>                              registry form
// The archive cache keeps it in its attribute form (writeToAttributes).
//
// Registered as "ArchiveInfo" so that attribute trees recreate it by name.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/object/fuid.h"
#include "base/text/fstring.h"
#include "base/values/cmtime.h"

class ArchiveResource;
class FFileArchive;
class FNPath;
class FPath;
class FStream;
class UBitmap;
class VstPath;

class ArchiveInfo : public CmObject
{
    CM_DECLARE_CLASS(ArchiveInfo, CmObject)
public:
    // A program category: main category and sub-category (negative: any,
    // when asked with hasCategory).
    struct Category
    {
        int16_t category = 0;
        int16_t subCategory = 0;
        bool operator==(const Category&) const = default;
    };
    enum GuidForm : int32_t
    {
        kHexForm = 0,       // 32 upper-case hex digits: the mount token
        kRegistryForm = 1,  // {8-4-4-4-12}: in files and folder names
    };
    static constexpr const char* kFileName = "archive.xml";

    // Finds the archive mounted under token (32 hex digits), or null. The
    // plug-in file system registers it; without one nothing is mounted.
    using MountLookup = FFileArchive* (*)(const char* token);
    // Reads the (category, sub-category) of the program file at an archive
    // URL; false when it cannot. The engine registers it; without one no
    // program reports a category.
    using CategoryReader = bool (*)(const VstPath& url, Category* category);
    // out = the URL "archive://<token>/<entry's path inside the archive>"
    // naming an entry of the archive mounted under token; returns out.
    static FTypes::String& makeEntryUrl(FTypes::String& out, const char* token, const FPath& entry);
    // Each returns the function it replaces.
    static MountLookup setMountLookup(MountLookup lookup);
    static CategoryReader setCategoryReader(CategoryReader reader);

    // An empty description (identifier all zero); retains path.
    explicit ArchiveInfo(FNPath* path = nullptr);
    // Copies every field; the path and the picture data are shared.
    ArchiveInfo(const ArchiveInfo& other);
    ArchiveInfo& operator=(const ArchiveInfo&) = delete;
    ~ArchiveInfo() override;

    // The attribute form: "modifiedTime" (sub-tree), the six texts, "GUID"
    // (registry form), "Path" (when there is one), "categories" (one integer
    // category * 65536 + sub-category per pair, when the list was built) and
    // "resources". True.
    bool writeToAttributes(FAttributes& attributes) override;
    // Reads that form back; a missing text reads as empty, a "Path" that is
    // not a path object keeps the path. True.
    bool readFromAttributes(FAttributes& attributes) override;

    // Identifier set and both names non-empty.
    virtual bool isValid() const;
    // "FriendlyName", "ShortName", "Manufacturer", "Comment", "Website",
    // "VstUniqueID" replace the text; "GUID" the identifier when text is a
    // registry form; other keys (also "Path") are ignored.
    virtual void setValue(const char* key, const char* text);
    // out cleared, then the key's text ("GUID" in registry form, "Path" the
    // path's portable text); returns out.
    virtual FString& getValue(FString& out, const char* key) const;

    // out = the identifier in form (GuidForm); returns out.
    FString& getGuidString(FString& out, int32_t form) const;
    const FUID& getGuid() const { return guid; }
    void setGuid(const FUID& uid) { guid = uid; }
    FNPath* getPath() const { return path.get(); }
    // Replaces the path (old released, new retained).
    void setPath(FNPath* newPath);
    const CmTime& getModifiedTime() const { return modifiedTime; }
    void setModifiedTime(const CmTime& time) { modifiedTime = time; }

    // The first resource of that name, or null; no reference.
    ArchiveResource* findResource(const char* name) const;
    // With replace, a resource of the same name goes first; then resource is
    // appended with a reference of the description's own.
    void addResource(ArchiveResource* resource, bool replace);
    int32_t countResources() const { return resources.getCount(); }
    // The bitmap of the named resource; null without one. No reference.
    UBitmap* getBitmap(const char* name) const;

    // Builds the category list once (from the programs at the root of the
    // mounted archive, when it is mounted), then: a pair has the category
    // and either the asked sub-category is negative or it is equal.
    bool hasCategory(const Category& pair);
    // The category list; null until built.
    const std::vector<Category>* getCategories() const { return categories.get(); }
    void setCategories(const std::vector<Category>& list);

    // For an archive being created (the path already set): both names are
    // the path's name without extension ("Noname" without a path), a new
    // identifier; with a template, the short name is the template's short
    // name followed by that name and manufacturer, comment, website and
    // instrument id are copied; without one the manufacturer is the user's
    // full name when the system tells it.
    void initForNewArchive(const ArchiveInfo* templateInfo);

    // Writes "archive.xml" (stored unpacked) and each picture as
    // "<resource name>.png" into archive; false when archive.xml cannot be
    // written (a picture that cannot be written is left out).
    bool saveToArchive(FFileArchive* archive) const;
    // Parses archive.xml from stream: a new description (the caller's
    // reference) when it parses and is valid, else null.
    static ArchiveInfo* loadFromStream(FStream* stream);
    // Reads "archive.xml" from the archive's root with its modification
    // time and the pictures "archive-image.png" and "archive-icon.png";
    // null when archive.xml is missing or not valid.
    static ArchiveInfo* loadFromArchive(FFileArchive* archive);

private:
    FString* textField(const char* key);
    const FString* textField(const char* key) const;
    void buildCategories();

    CmTime modifiedTime;
    FUID guid;
    FString friendlyName;
    FString shortName;
    FString manufacturer;
    FString comment;
    FString website;
    CmRef<FNPath> path;
    FString instrumentId;
    CmLinkedList resources;
    std::unique_ptr<std::vector<Category>> categories;
};

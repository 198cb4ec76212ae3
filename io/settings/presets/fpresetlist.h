#pragma once
// FPresetList: a named list of presets with nested sub-lists. This class is
// the list held in memory (kind 0); FPresetListOwnFile is the same list kept
// in a file of its own (kind 1), and FFilePresetList a list backed by a
// folder with one file per preset (kind 2). The preset pool (FPresetPool)
// owns and stores the lists.
//
// Indexes are 0-based; an index out of range gives the neutral result (null,
// "", false or 0) and changes nothing. Read-only presets refuse rename and
// remove. Presets and sub-lists are owned by the list.
//
// Registered as "FPresetList", which it writes, and as "PPresetList", the
// name older archives carry, which creates an FPresetList when read.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class CmContainer;
class FFileType;
class FPreset;

class FPresetList : public CmObject
{
    CM_DECLARE_CLASS(FPresetList, CmObject)
public:
    enum Kind : int32_t
    {
        kInMemory = 0,
        kOwnFile = 1,
        kFolder = 2,
    };

    FPresetList();
    explicit FPresetList(const char* name);
    // Same name; presets and sub-lists cloned.
    FPresetList(const FPresetList& other);
    FPresetList& operator=(const FPresetList&) = delete;
    ~FPresetList() override;

    const FString& getListName() const { return name; }
    void setListName(const char* text) { name = text; }

    // ----- preset operations ---------------------------------------------------
    virtual int32_t getCount();
    // The preset's name ("" for an empty name); null out of range.
    virtual const char* getName(int32_t index);
    // The preset's object; in kinds 0 and 1 no reference is added for the
    // caller.
    virtual CmObject* getObject(int32_t index);
    // Modifiable presets only: the name is set with the renamed flag.
    virtual bool rename(int32_t index, const char* newName);
    virtual bool isModifiable(int32_t index);
    virtual bool isRenamed(int32_t index);
    virtual void clearRenamed(int32_t index);
    // A new preset that takes over the caller's reference to object. Index
    // -1 appends and returns count - 1; 0 ... count inserts there and returns
    // the index. No sorting. -1 when nothing was added (an index outside
    // those, a refused name in a folder-backed list).
    virtual int32_t add(CmObject* object, const char* name, bool modifiable, int32_t index);
    // Modifiable presets only: removed and released.
    virtual bool remove(int32_t index);
    // Removes every read-only preset; true when any went.
    virtual bool removeReadOnlyPresets();
    // Adds each preset's non-null object to container (its add); true.
    virtual bool collectObjects(CmContainer& container);
    // Kinds 0 and 1 keep no users; a folder-backed list counts them.
    virtual void addRefForUse();
    virtual void releaseFromUse();

    // ----- sub-lists -------------------------------------------------------------
    virtual int32_t getSubListCount();
    virtual FPresetList* getSubList(int32_t index);
    // The first sub-list whose name equals name (default case mode), or null.
    virtual FPresetList* findSubList(const char* name);
    // Appends a new empty list of that name (also when one of that name
    // exists) and returns it.
    virtual FPresetList* addSubList(const char* name);
    virtual int32_t getKind() const;

    // ----- non-virtual ---------------------------------------------------------------
    FPreset* getPreset(int32_t index);
    // Removes all presets and sub-lists.
    void clear();
    // Moves every preset of other to the end of this list, then merges
    // other's sub-lists: one of a name this list has is merged into that
    // sub-list, any other is taken over. other is left without presets and
    // sub-lists.
    void mergeFrom(FPresetList& other);

    // ----- stored forms ------------------------------------------------------------------
    // "ID", the sub-list "Presets" with the modifiable presets that have an
    // object (read-only presets are not stored) and the sub-list "SubLists"
    // (a sub-list that writes nothing is left out). True when a preset was
    // written or the list has a sub-list.
    bool writeToAttributes(FAttributes& attributes) override;
    // Empties the list; false without "ID"; then the presets and sub-lists
    // in stored order. True.
    bool readFromAttributes(FAttributes& attributes) override;
    // The name, then the modifiable presets in the container archive form
    // (int16 mode 1, int32 count, class-tagged presets). Sub-lists are not
    // written.
    bool writeToArchive(FArchive& archive) override;
    // Empties the list and reads that form; the presets read before a
    // failure stay. True while the archive reports no error.
    bool readFromArchive(FArchive& archive) override;

    // ----- file types and names --------------------------------------------------------
    // "Morvalden Preset File", "TEXT": "xml" for one preset, "pxml" for an
    // own-file list.
    static const FFileType& getPresetFileType();
    static const FFileType& getPresetListFileType();
    // Whether name may become a file or folder name: not null, not empty,
    // not "." or "..", and without '/'. Dots inside a name are fine.
    static bool isStorableName(const char* name);

protected:
    // Runs before every preset and sub-list operation; a folder-backed list
    // reads its folder here the first time.
    virtual void prepare() {}
    // Moves the presets of other behind this list's own; other's array
    // stops owning them.
    void takePresetsFrom(FPresetList& other);

    FString name;
    CmArray presets{0, 10};
    CmArray subLists{0, 10};
};

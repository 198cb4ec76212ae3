#pragma once
// FFilePresetList: a preset list backed by a folder (kind 2): one file
// "<preset name>.xml" per preset and one sub-folder per sub-list. The folder
// is read once, before the first preset or sub-list operation; changes that
// other means make to the folder afterwards are not seen by this object, but
// its own add, rename and remove keep it current.
//
// A preset's object is the native path of its file; getObject reads the
// content from that file. Each file is an XML attribute archive whose root
// element is the list's root prefix followed by "Preset", holding "Can
// Modify" (1 or 0) and the content as "Preset".
//
// Preset and sub-list names become file and folder names, so only names that
// FPresetList::isStorableName accepts are written: add answers -1, rename
// false and addSubList null for any other.
//
// The preset pool hands such lists out with one reference per user and keeps
// them in its cache while they are in use (addRefForUse, releaseFromUse).

#include <cstdint>

#include "io/settings/presets/fpresetlist.h"

class FNPath;

class FFilePresetList : public FPresetList
{
    CM_DECLARE_CLASS(FFilePresetList, FPresetList)
public:
    // Without a folder, as the class registry makes it: nothing to read.
    FFilePresetList();
    // Takes over the caller's reference to folder. The list's name is the
    // folder's name; the root prefix is rootPrefix, or, when null, the name
    // with every space replaced by '_'.
    FFilePresetList(FNPath* folder, const char* rootPrefix);
    // Name, presets, sub-lists, root prefix and the scanned state; a copy of
    // the folder path of its own.
    FFilePresetList(const FFilePresetList& other);
    ~FFilePresetList() override;

    FNPath* getFolder() const { return folder; }
    const FString& getRootPrefix() const { return rootPrefix; }
    bool isScanned() const { return scanned; }

    // The content read from the preset's file, with a reference that the
    // caller releases; null when the file cannot be opened or parsed or its
    // root element does not match.
    CmObject* getObject(int32_t index) override;
    // Renames the preset's file to newName plus the file's extension; the
    // preset then takes the name and the renamed flag. Modifiable presets
    // only; false when the name is refused or the rename fails.
    bool rename(int32_t index, const char* newName) override;
    // Writes a new preset file "<name>.xml" (safely: a failed write leaves no
    // file) and adds the preset, keeping the presets sorted; returns its
    // index. The index argument is ignored; the caller keeps its reference to
    // object. -1 for a refused name, an existing file or a failed write.
    int32_t add(CmObject* object, const char* name, bool modifiable, int32_t index) override;
    // Modifiable presets only: the file is deleted, and only then the preset
    // leaves the list.
    bool remove(int32_t index) override;
    // Nothing is collected from files: false.
    bool collectObjects(CmContainer& container) override;
    // One more user.
    void addRefForUse() override;
    // One user less: when only the caller's reference is left, the list
    // first leaves the preset pool's cache, so the next request reads the
    // folder afresh; then the reference goes.
    void releaseFromUse() override;
    // A new list on "<folder>/<name>" with a root prefix made from its own
    // name; the folder is made when the first preset is written into it.
    // Null for a refused name.
    FPresetList* addSubList(const char* name) override;
    int32_t getKind() const override;

    // The root prefix made from a list name: spaces replaced by '_'.
    static FString makeRootPrefix(const char* name);

protected:
    // Reads the folder the first time.
    void prepare() override;

private:
    // The root element of this list's preset files.
    FString rootElement() const;

    FNPath* folder = nullptr;
    bool scanned = false;
    FString rootPrefix;
};

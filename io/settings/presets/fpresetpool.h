#pragma once
// FPresetPool: the program-wide owner of the preset lists. It hands lists out
// by name and kind, loads them when the defaults store has loaded and saves
// them when the defaults store saves, all in the folder "Presets" of the
// application's settings folder:
//   "RAMPresets.xml"  the in-memory lists (kind 0), root element "Presets",
//                     the pool as the object "Pool";
//   "<name>.pxml"     one per own-file list (kind 1), root element "Presets",
//                     the list as the object "PresetList";
//   "<name>/"         one folder per folder-backed list (kind 2).
// On the first start the presets supplied in the bundle's "Presets" folder
// are copied there; the older single-file store "Presets2.bin" in the
// bundle's "Contents" folder is migrated once.
//
// Lists of kinds 0 and 1 are owned by the pool; folder-backed lists live as
// long as their users hold them and stay in the pool's cache meanwhile.
// Files are written through the safe-save function: a failed write reports
// false and leaves the previous file as it was. Lists whose names
// FPresetList::isStorableName refuses are not written as files.
//
// The pool takes no lock: it is used from the main thread only.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/containers/arrays/cmtarray.h"
#include "base/object/cmobject.h"

class FArchive;
class FNPath;
class FPresetList;
class FStream;

class FPresetPool : public CmObject
{
    CM_DECLARE_CLASS(FPresetPool, CmObject)
public:
    using LoadedHook = void (*)();

    FPresetPool();
    // The lists cloned; the folder-backed lists shared (not owned).
    FPresetPool(const FPresetPool& other);
    FPresetPool& operator=(const FPresetPool&) = delete;
    ~FPresetPool() override;

    // The program-wide pool.
    static FPresetPool& instance();

    // The first list of that name (default case mode), whatever its kind;
    // when none, a new FPresetListOwnFile (ownFile) or FPresetList of that
    // name is appended. Never null; no reference for the caller.
    FPresetList* getList(const char* name, bool ownFile);
    // Kinds 0 and 1: getList (name, kind == 1), no reference for the caller.
    // Kind 2 and above: the folder-backed list "<parent>/Presets/<name>"
    // (parentFolder a folder path; null: the settings folder) with one
    // reference for the caller, who gives it back with releaseFromUse. A list
    // of that name still in use is handed out again, whatever its folder.
    // Null for a name that cannot be a folder name.
    FPresetList* getPresetList(const char* name, uint32_t kind, const FNPath* parentFolder);

    // Functions run, in registration order, each time the pool has loaded.
    static void addLoadedHook(LoadedHook hook);

    // Reads "RAMPresets.xml" and the own-file lists of folder, merging lists
    // by name; false when "RAMPresets.xml" cannot be opened.
    bool loadFromFolder(FNPath& folder);
    // Merges the own-file lists of folder (the ".pxml" files) into the pool;
    // a file that does not parse or restore is skipped.
    void loadOwnFileLists(FNPath& folder);
    // Writes "RAMPresets.xml" and one ".pxml" per own-file list. Nothing when
    // the pool holds no list. False when any file could not be written or a
    // list's name was refused; the previous file then stays. An own-file list
    // with nothing to store has its file removed.
    bool saveToFolder(FNPath& folder);
    // The start-up load: the first-start copy of the bundle's presets, the
    // user folder (else the bundle's, else the legacy store), then the
    // pool-loaded hooks. A user folder that cannot be loaded still gives its
    // own-file lists, so a later save writes them back.
    bool load();
    // saveToFolder on the user's preset folder.
    bool save();

    // The legacy store: int16 ownership mode, int32 count, then that many
    // class-tagged FPresetLists; each list's presets are appended to the
    // pool's list of that name. True when the archive reports no error.
    bool readFromArchive(FArchive& archive) override;
    // The legacy form is read only: nothing is written; true.
    bool writeToArchive(FArchive& archive) override;
    // Each in-memory list (kind 0) as a tree of the sub-list "Lists" (a list
    // that writes nothing is left out). True.
    bool writeToAttributes(FAttributes& attributes) override;
    // Restores lists from "Lists" until one cannot be restored, merging each
    // into getList (its name, false). True.
    bool readFromAttributes(FAttributes& attributes) override;

    // Reads a legacy store from stream, settling its byte order first (see
    // the source). True when it was read without error.
    bool readLegacyStore(FStream& stream);

    // The lists of kinds 0 and 1 (owned) and the folder-backed lists in use.
    const CmLinkedList& getLists() const { return lists; }
    const CmLinkedList& getFileLists() const { return fileLists; }

    // Removes a folder-backed list from the program-wide pool's cache; its
    // last user is letting it go.
    static void forgetFileList(FPresetList* list);

    // The user's preset folder ("Presets" in the settings folder, created
    // when create is set) and the bundle's ("Presets" in "Contents"). False
    // when the folder is not known.
    static bool getUserFolder(FNPath& out, bool create);
    static bool getBundleFolder(FNPath& out);

private:
    // Writes a tree holding object under objectName as an XML attribute
    // archive with the root element "Presets", safely.
    static bool saveFile(FNPath& path, const char* objectName, CmObject* object);
    // Reads such a file; object restores itself from objectName.
    static bool loadFile(FNPath& path, const char* objectName, CmObject& object);
    static void runLoadedHooks();
    // Reads "Presets2.bin" of the bundle's "Contents" folder and removes it
    // when it was read without error; false when it is absent or unreadable.
    bool migrateLegacyStore();

    CmLinkedList lists;
    CmLinkedList fileLists;
};

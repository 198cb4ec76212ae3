#pragma once
// FPresetPool: the program-wide owner of the preset lists. It hands lists out
// by name and kind, loads them when the defaults store has loaded and saves
// them when the defaults store saves, all in the folder "Presets" of the
// application's settings folder:
//   "RAMPresets.xml"  the in-memory lists (kind 0): an XML attribute archive
//                     with the root element "Presets" whose "rootObjects"
//                     hold the pool's tree as the root "Pool";
//   "<name>.pxml"     one per own-file list (kind 1), the same form with the
//                     list's tree as the root "PresetList";
//   "<name>/"         one folder per folder-backed list (kind 2).
// Files of the plain form that earlier versions wrote (the object "Pool" or
// "PresetList" directly under "Presets") are still read.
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
// A damaged file gives what it holds before the damage. A file of the
// user's folder that did not read whole (a document that did not parse to
// its end, elements the reader could place nowhere, list or preset trees the
// lists cannot take, a preset whose object cannot be made) is kept beside
// itself as "<file>.bak" when it is loaded, so the next save, which writes
// only what was read, takes nothing away for good.
//
// The pool takes no lock: it is used from the main thread only.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/containers/arrays/cmtarray.h"
#include "base/object/cmobject.h"

class FArchive;
class FAttributes;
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
    // by name; false when "RAMPresets.xml" cannot be opened. Files that did
    // not read whole are kept as "<file>.bak".
    bool loadFromFolder(FNPath& folder);
    // Merges the own-file lists of folder (the ".pxml" files) into the pool;
    // a file whose list cannot be restored is skipped. Files that did not
    // read whole are kept as "<file>.bak".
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
    enum class FileRead
    {
        kNotOpened,
        kWhole,
        kDamaged,
    };
    // Whether a tree holds nothing that the object restored from it leaves out.
    using TreeCheck = bool (*)(FAttributes& tree);

    // Writes object as the root objectName of an XML attribute archive with
    // the root element "Presets" (addRoot, writeRoots), safely.
    static bool saveFile(FNPath& path, const char* objectName, CmObject* object);
    // Object restores itself from the root objectName of such a file
    // (readRoots, restoreRoot), or, in the plain form written before, from
    // the object of that name; restored is the object's answer. kDamaged
    // when the document did not read whole, holds no such tree, or
    // readsWhole finds more in the tree than the object takes.
    static FileRead loadFile(FNPath& path, const char* objectName, CmObject& object, TreeCheck readsWhole,
                             bool& restored);
    // loadFromFolder and loadOwnFileLists, keeping copies of damaged files
    // only when asked (the bundle's folder is never written).
    bool readFolder(FNPath& folder, bool keepDamagedCopies);
    void readOwnFileLists(FNPath& folder, bool keepDamagedCopies);
    static void runLoadedHooks();
    // Reads "Presets2.bin" of the bundle's "Contents" folder and removes it
    // when it was read without error; false when it is absent or unreadable.
    bool migrateLegacyStore();

    CmLinkedList lists;
    CmLinkedList fileLists;
};

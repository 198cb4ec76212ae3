#pragma once
// FDefaultPool: the program's persistent settings, named groups (FDefaults)
// of typed values that every part of the program reads and writes by group
// name and key. One program-wide pool, reached through FDefaultPool::get(),
// is read from the XML attribute file "Defaults" (root element "Defaults")
// in the application's settings folder at start-up and written back at
// shut-down.
//
// Other parts join loading and saving without the pool knowing them:
//  - load hooks run after the pool has been loaded;
//  - save hooks run before the pool is saved;
//  - auto-savers are objects stored whole in the file under their class name
//    and restored from it.
//
// File form, under the root element:
//   "Entries"    a list of group trees, one per group that holds a value:
//                "Group" (text), "Version" (integer, absent for 0) and
//                "Values" (a tree with one attribute per key)
//   "AutoSavers" present when auto-savers are registered: each one's tree
//                under its class name
//
// The pool takes no lock: it is filled during static initialisation and used
// from the main thread. It answers the class questions as "FDefaultPool", a
// kind of "CmObject", and offers its IDefaultPool2 face to components.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/containers/arrays/cmtarray.h"
#include "base/object/cmobject.h"
#include "io/settings/defaults/idefaultpool.h"

class FAttributes;
class FDefaults;

class FDefaultPool : public CmObject, public IDefaultPool2
{
public:
    using Hook = void (*)();

    // The name of the settings file and of its root element.
    static constexpr const char* kFileName = "Defaults";
    static constexpr const char* kRootName = "Defaults";

    FDefaultPool();
    // Groups cloned, auto-saver registrations and the pending auto-saver
    // state shared; the loaded, closed and import state copied.
    FDefaultPool(const FDefaultPool& other);
    FDefaultPool& operator=(const FDefaultPool&) = delete;
    // The program-wide pool also deletes the hook lists.
    ~FDefaultPool() override;

    // The program-wide pool, built during static initialisation (or by the
    // first call, whichever comes first); null once it was destroyed at exit.
    static FDefaultPool* get();

    // Either pool identifier: the IDefaultPool2 face with a reference taken;
    // anything else as CmObject answers it.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }
    IDefaultPool2* getInterface() { return this; }

    const char* getClassName() const override { return "FDefaultPool"; }
    bool isClass(const char* name) const override { return CmObject::isSameName("FDefaultPool", name); }
    bool isKindOf(const char* name) const override
    {
        return CmObject::isSameName("FDefaultPool", name) || CmObject::isKindOf(name);
    }
    CmObject* clone() const override { return new FDefaultPool(*this); }

    // ----- groups ----------------------------------------------------------------
    // The group of that name (compared in the program-wide default case
    // mode). A stored group of another version is removed with its values.
    // When none is left, create gives a new empty group at its sorted place
    // (names ordered case-insensitively), else null. Null for a null or empty
    // name and after close. No reference is taken.
    FDefaults* getGroup(const char* name, int32_t version, bool create);
    // Removes and releases the first group of that name and version.
    void removeGroup(const char* name, int32_t version);
    int32_t getGroupCount() const { return groups.getCount(); }
    // The group at index in the pool's order, or null.
    FDefaults* getGroupAt(int32_t index) const;

    // ----- typed values by group and key (group of version 0, created when
    // absent). Getters: false for a missing key, an empty group name or a
    // closed pool (*value untouched); setters: false only for an empty group
    // name or a closed pool. -------------------------------------------------------
    bool setInt(const char* group, const char* key, int32_t value) override;
    bool getInt(const char* group, const char* key, int32_t* value) override;
    bool setFloat(const char* group, const char* key, double value) override;
    bool getFloat(const char* group, const char* key, double* value) override;
    bool setString(const char* group, const char* key, const char* text) override;
    const char* getString(const char* group, const char* key) override;
    // Interface form: a CmObject is taken over (stored owned) with the
    // store's result; any other interface is kept with a reference of the
    // pool's own and the answer is false although it was stored; null
    // removes the key (false). False, nothing taken, when there is no group.
    bool setObject(const char* group, const char* key, FUnknown* object) override;
    // Interface form: the CmObject stored under the key, else the interface
    // stored there as it is; null when missing or not an object.
    FUnknown* getObject(const char* group, const char* key) override;

    bool setInt64(const char* group, const char* key, int64_t value);
    bool getInt64(const char* group, const char* key, int64_t* value);
    // Takes the caller's reference when stored; false, the reference left
    // with the caller, when there is no group.
    bool setObject(const char* group, const char* key, CmObject* object, int32_t version);
    // As FDefaults::getObject on the group of that version.
    CmObject* getObject(const char* group, const char* key, const char* className, int32_t version);

    // ----- taking part in loading and saving -----------------------------------
    // Registers an object that saves its whole state in the file under its
    // class name; no reference is taken: it stays registered until close.
    void addAutoSaver(CmObject* object);
    // Program-wide hook lists (the hooks of every pool). Hooks run in
    // registration order; one registered while the list runs runs in the
    // same pass.
    static void addLoadHook(Hook hook);
    static void addSaveHook(Hook hook);

    // ----- the settings file ---------------------------------------------------
    // Reads "Defaults" (settings folder, else the bundle's "Contents" copy)
    // into the pool; true when the file was read.
    bool readFile();
    // Completes loading: the auto-savers restore themselves, the load hooks
    // run, saving is allowed from then on. True.
    bool load();
    // False, nothing run or written, before load. Otherwise runs the save
    // hooks when asked, then writes "Defaults" safely: false when that
    // failed, the previous file then staying as it was.
    bool save(bool runSaveHooks);
    // Removes every group and every auto-saver registration (auto-savers are
    // not released); afterwards no group is found or made, every getter
    // fails and every setter answers false; it is no longer loaded. Only
    // startUp or reopen open it again.
    void close();
    // A closed pool open again without reading anything: empty and not
    // loaded, as the program-wide pool is before the program's first
    // start-up (a test that ran a start-up and a shut-down hands the next one
    // the pool as it found it). Nothing for an open pool.
    void reopen();

    bool isLoaded() const { return loaded; }
    bool isClosed() const { return closed; }

    // Imports the legacy binary file "<application name> Defaults" (no
    // extension) from the settings folder: its groups join the pool and its
    // auto-saver block is handed to the auto-savers by load. Version 2 files
    // are taken only when minimumVersion is not below their version. The
    // file is deleted only after a complete read; a file that is refused or
    // cut short is left as it is and changes nothing. True when a legacy
    // file has been imported (now or before).
    bool importLegacyFile(int32_t minimumVersion);
    int32_t getLegacyVersion() const { return legacyVersion; }

    // Attribute form: the file form described above. Writing leaves out
    // groups without values and auto-savers that refuse to write themselves.
    bool writeToAttributes(FAttributes& tree) override;
    // Replaces every group by those of "Entries" (in file order, up to the
    // first that fails) and keeps "AutoSavers" for load. True.
    bool readFromAttributes(FAttributes& tree) override;

    // ----- the program's start-up and shut-down ----------------------------------
    // Called by the application objects once their start-up sequence ran:
    // the program-wide pool reads "Defaults" and loads (auto-savers restored,
    // load hooks run); a pool closed by an earlier shutDown is opened again.
    // Answers whether the file was read.
    static bool startUp();
    // Called when the application object goes: the program-wide pool saves
    // with the save hooks, then closes. Answers whether the save succeeded.
    static bool shutDown();

protected:
    // Auto-saver state read from a file and not yet handed to the
    // auto-savers, or null; one reference held.
    FAttributes* getPendingAutoSaverState() const { return pendingAutoSaverState; }

private:
    void setPendingAutoSaverState(FAttributes* state);
    // Hands the legacy auto-saver block ("AutoSaver", a memory stream) to the
    // auto-savers.
    void restoreLegacyAutoSavers(FAttributes& state);

    CmLinkedList groups;
    CmLinkedList autoSavers;
    FAttributes* pendingAutoSaverState = nullptr;
    bool loaded = false;
    bool closed = false;
    int32_t legacyVersion = -1;
};

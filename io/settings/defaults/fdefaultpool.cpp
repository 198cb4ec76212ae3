/*
 * Keeps named, versioned groups of settings, read from an XML file at start-up and written back at
 * shut-down. The typed setters and getters find their group through getGroup() and leave the value
 * itself to FDefaults. readFromAttributes() swaps in the stored groups and parks the auto-savers'
 * state, which load() later hands out before it runs the load hooks. The closed flag makes
 * getGroup() refuse all work after close(), and the loaded flag keeps save() from writing before
 * load() has run. The hook lists are shared by all pools and go away with the program-wide one.
 */
#include "io/settings/defaults/fdefaultpool.h"

#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
#include "io/archives/fxmlarchive.h"
#include "io/settings/defaults/fdefaults.h"

constinit const FUID IDefaultPool::iid(0x14960B00, 0xA15411D5, 0xBECC00A0, 0xC9A636BC);
constinit const FUID IDefaultPool2::iid(0x6A534E7E, 0xFB5C424C, 0x8FA86035, 0x6CAA9C13);

namespace
{

// Program-wide hook lists, made by the first registration (which may come
// from any static initialiser) and deleted by the program-wide pool.
constinit CmTArray<FDefaultPool::Hook>* loadHooks = nullptr;
constinit CmTArray<FDefaultPool::Hook>* saveHooks = nullptr;

// The program-wide pool, and whether its destructor has run.
constinit FDefaultPool* programPool = nullptr;
constinit bool programPoolGone = false;

void appendHook(CmTArray<FDefaultPool::Hook>*& hooks, FDefaultPool::Hook hook)
{
    // A null hook is ignored, and no list is made for it.
    if (!hook)
        return;
    if (!hooks)
        hooks = new CmTArray<FDefaultPool::Hook>(0, 10);
    // A start-up run again (a second application in one process) registers
    // its hooks again: each runs once per load or save all the same.
    if (!hooks->contains(hook))
        hooks->add(hook);
}

// By index against the current count, so that a hook may register hooks that
// run in the same pass (the array may grow and move meanwhile).
void runHookList(CmTArray<FDefaultPool::Hook>* const& hooks)
{
    // The count is read again on each pass: if the first of two hooks registers a third, the loop
    // runs to 3. A null list simply ends it, so hooks may be run before one was ever registered.
    for (int32_t i = 0; hooks && i < hooks->getCount(); i++)
    {
        const FDefaultPool::Hook hook = *hooks->at(i);
        if (hook)
            hook();
    }
}

}  // namespace

// ----- construction -------------------------------------------------------------------

FDefaultPool::FDefaultPool()
{
    // The pool owns its groups, so removing one from the list gives it up. Auto-savers are only
    // referred to: whoever registers one must keep it alive until close() or the pool's destructor
    // empties the list.
    groups.setOwnership(CmContainer::kOwned);
    autoSavers.setOwnership(CmContainer::kNotOwned);
}

FDefaultPool::FDefaultPool(const FDefaultPool& other)
    : CmObject(other), IDefaultPool2(), groups(other.groups), autoSavers(other.autoSavers),
      pendingAutoSaverState(other.pendingAutoSaverState), loaded(other.loaded), closed(other.closed),
      legacyVersion(other.legacyVersion)
{
    // The copied pointer needs a reference of its own, since both pools give one up in their
    // destructors.
    if (pendingAutoSaverState)
        pendingAutoSaverState->incrementRefCount();
}

FDefaultPool::~FDefaultPool()
{
    setPendingAutoSaverState(nullptr);
    autoSavers.removeAll();
    groups.removeAll();
    // Only the program-wide pool takes the hook lists with it; destroying a copy leaves them in
    // place. The pointers are reset because appendHook() and runHookList() test them for null.
    if (this == programPool)
    {
        delete loadHooks;
        loadHooks = nullptr;
        delete saveHooks;
        saveHooks = nullptr;
        programPool = nullptr;
        programPoolGone = true;
    }
}

FDefaultPool* FDefaultPool::get()
{
    // The flag outlives the pool, so a call made late during exit gets null and not a destroyed
    // object. Callers have to test for it, as startUp() and shutDown() do.
    if (programPoolGone)
        return nullptr;
    static FDefaultPool pool;
    programPool = &pool;
    return programPool;
}

namespace
{

// Builds the program-wide pool during static initialisation, so that its
// destructor runs at exit after everything built later.
[[maybe_unused]] FDefaultPool* const builtAtStart = FDefaultPool::get();

}  // namespace

int32_t FDefaultPool::queryInterface(const FUID& iid, void** object)
{
    if (object && (iid == IDefaultPool2::iid || iid == IDefaultPool::iid))
    {
        // The caller receives a reference of its own and has to release it. One pointer serves
        // both interface ids.
        addRef();
        *object = static_cast<IDefaultPool2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

// ----- groups -------------------------------------------------------------------------

FDefaults* FDefaultPool::getGroup(const char* name, int32_t version, bool create)
{
    // A closed pool hands out no group, so the typed calls below return false or null after
    // close().
    if (closed || !name || !name[0])
        return nullptr;
    for (const CmLinkedList::Node* node = groups.getHead(); node; node = node->next)
    {
        FDefaults* group = static_cast<FDefaults*>(node->element);
        if (group->getName().compareCString(name, 0) != 0)
            continue;
        // Asking with another version discards the stored group, even when create is false. A
        // group held as version 2 and requested as version 3 is removed with all its values; with
        // create set, an empty version 3 group takes its place.
        if (group->getVersion() == version)
            return group;
        // Stored for another version: its values no longer apply.
        groups.removeObject(group);
        // The node just removed must not be followed to its next one, so the search ends here.
        break;
    }
    if (!create)
        return nullptr;
    FDefaults* group = new FDefaults(name, version);
    groups.insertSorted(group);
    return group;
}

void FDefaultPool::removeGroup(const char* name, int32_t version)
{
    if (!name || !name[0])
        return;
    for (const CmLinkedList::Node* node = groups.getHead(); node; node = node->next)
    {
        FDefaults* group = static_cast<FDefaults*>(node->element);
        // Unlike getGroup(), a group of the same name but another version is left alone here.
        if (group->getVersion() == version && group->getName().compareCString(name, 0) == 0)
        {
            groups.removeObject(group);
            return;
        }
    }
}

FDefaults* FDefaultPool::getGroupAt(int32_t index) const
{
    return static_cast<FDefaults*>(groups.at(index));
}

// ----- typed values -------------------------------------------------------------------

bool FDefaultPool::setInt(const char* group, const char* key, int32_t value)
{
    // Plain values live in the version 0 group. As getGroup() drops a group of another version,
    // one name should not be used both for these calls and for objects stored under a different
    // version.
    FDefaults* defaults = getGroup(group, 0, true);
    return defaults && defaults->setInt(key, value);
}

bool FDefaultPool::getInt(const char* group, const char* key, int32_t* value)
{
    // Reading creates a missing group as well. It stays empty, and writeToAttributes() leaves
    // empty groups out, so a mere query adds nothing to the file.
    FDefaults* defaults = getGroup(group, 0, true);
    return defaults && defaults->getInt(key, value);
}

bool FDefaultPool::setInt64(const char* group, const char* key, int64_t value)
{
    FDefaults* defaults = getGroup(group, 0, true);
    return defaults && defaults->setInt64(key, value);
}

bool FDefaultPool::getInt64(const char* group, const char* key, int64_t* value)
{
    FDefaults* defaults = getGroup(group, 0, true);
    return defaults && defaults->getInt64(key, value);
}

bool FDefaultPool::setFloat(const char* group, const char* key, double value)
{
    FDefaults* defaults = getGroup(group, 0, true);
    return defaults && defaults->setFloat(key, value);
}

bool FDefaultPool::getFloat(const char* group, const char* key, double* value)
{
    FDefaults* defaults = getGroup(group, 0, true);
    return defaults && defaults->getFloat(key, value);
}

bool FDefaultPool::setString(const char* group, const char* key, const char* text)
{
    FDefaults* defaults = getGroup(group, 0, true);
    return defaults && defaults->setString(key, text);
}

const char* FDefaultPool::getString(const char* group, const char* key)
{
    FDefaults* defaults = getGroup(group, 0, true);
    return defaults ? defaults->getString(key) : nullptr;
}

bool FDefaultPool::setObject(const char* group, const char* key, CmObject* object, int32_t version)
{
    // The version belongs to the whole group, not to this key: a changed version drops the other
    // values stored in the group too.
    FDefaults* defaults = getGroup(group, version, true);
    return defaults && defaults->setObject(key, object);
}

CmObject* FDefaultPool::getObject(const char* group, const char* key, const char* className, int32_t version)
{
    FDefaults* defaults = getGroup(group, version, true);
    return defaults ? defaults->getObject(key, className) : nullptr;
}

bool FDefaultPool::setObject(const char* group, const char* key, FUnknown* object)
{
    FDefaults* defaults = getGroup(group, 0, true);
    if (!defaults)
        return false;
    // An interface that is backed by a CmObject is stored as that object and takes the normal
    // path.
    CmObject* asObject = FAttributeValue::castToObject(object);
    if (asObject)
        return defaults->setObject(key, asObject);
    // Kept for this run only (never written); callers are told false.
    defaults->setInterface(key, object);
    return false;
}

FUnknown* FDefaultPool::getObject(const char* group, const char* key)
{
    FDefaults* defaults = getGroup(group, 0, true);
    if (!defaults)
        return nullptr;
    if (CmObject* object = defaults->getObject(key, "CmObject"))
        return object;
    // What setObject() kept as a bare interface is fetched from the attribute itself. Null means
    // that the key holds nothing.
    const FStringIDAttribute* attribute = defaults->getValues().findAttribute(key);
    if (!attribute)
        return nullptr;
    if (attribute->getKind() == FAttributeValue::kObject)
        return attribute->getObjectValue();
    return attribute->getInterfaceValue();
}

// ----- hooks and auto-savers ------------------------------------------------------------

void FDefaultPool::addAutoSaver(CmObject* object)
{
    if (object)
        autoSavers.append(object);
}

void FDefaultPool::addLoadHook(Hook hook)
{
    appendHook(loadHooks, hook);
}

void FDefaultPool::addSaveHook(Hook hook)
{
    appendHook(saveHooks, hook);
}

void FDefaultPool::setPendingAutoSaverState(FAttributes* state)
{
    // The new state is counted before the old one is given up. If both are the same object with a
    // count of 1, it goes to 2 and back to 1; the other order would destroy it first.
    if (state)
        state->incrementRefCount();
    if (pendingAutoSaverState)
        pendingAutoSaverState->decrementRefCount();
    pendingAutoSaverState = state;
}

// ----- the settings file ------------------------------------------------------------------

bool FDefaultPool::readFile()
{
    return FXmlArchive::loadObjectFromFile(kFileName, kRootName, this);
}

bool FDefaultPool::load()
{
    if (FAttributes* state = pendingAutoSaverState)
    {
        // The member is cleared without a release: its reference now belongs to this call and is
        // given up once the savers have read from the state. A second load() therefore finds no
        // state and only runs the hooks.
        pendingAutoSaverState = nullptr;
        if (legacyVersion >= 0)
        {
            restoreLegacyAutoSavers(*state);
        }
        else
        {
            for (const CmLinkedList::Node* node = autoSavers.getHead(); node; node = node->next)
            {
                // State is matched by class name, the key writeToAttributes() stores it under. A
                // saver without an entry keeps its present state.
                FAttributes* saved = state->getSubAttributes(node->element->getClassName());
                if (saved)
                    node->element->readFromAttributes(*saved);
            }
        }
        state->decrementRefCount();
    }
    // Hooks run after the savers are restored, so they can already use the restored objects. They
    // run even when no state was pending.
    runHookList(loadHooks);
    loaded = true;
    return true;
}

bool FDefaultPool::save(bool runSaveHooks)
{
    // Before load() the pool may hold none of the stored settings, and writing it would replace
    // the file with an incomplete set.
    if (!loaded)
        return false;
    // Save hooks come before the file is written, so values they put into the pool still reach it.
    if (runSaveHooks)
        runHookList(saveHooks);
    return FXmlArchive::saveObjectToFile(kFileName, kRootName, this, false);
}

void FDefaultPool::close()
{
    groups.removeAll();
    autoSavers.removeAll();
    closed = true;
    // Nothing loaded is left: a later start-up that fails finds it unloaded.
    loaded = false;
}

void FDefaultPool::reopen()
{
    if (!closed)
        return;
    // State still waiting for load() is dropped, so it cannot be applied to savers registered
    // after reopening.
    setPendingAutoSaverState(nullptr);
    closed = false;
    loaded = false;
}

bool FDefaultPool::writeToAttributes(FAttributes& tree)
{
    for (const CmLinkedList::Node* node = groups.getHead(); node; node = node->next)
    {
        FDefaults* group = static_cast<FDefaults*>(node->element);
        if (!group->isEmpty())
            tree.appendObjectToSubList("Entries", group, false);
    }
    if (autoSavers.getCount() > 0)
    {
        FAttributes* savers = new FAttributes;
        for (const CmLinkedList::Node* node = autoSavers.getHead(); node; node = node->next)
        {
            FAttributes* saved = new FAttributes;
            // A saver that returns false has nothing to store, so its tree is released here;
            // otherwise the tree goes to savers along with its reference.
            if (node->element->writeToAttributes(*saved))
                savers->setObject(node->element->getClassName(), saved, 1);
            else
                saved->release();
        }
        tree.setObject("AutoSavers", savers, 1);
    }
    return true;
}

bool FDefaultPool::readFromAttributes(FAttributes& tree)
{
    // A tree written by this pool borrows the texts and objects of its
    // groups; the groups it replaces therefore stay alive until every value
    // has been copied (texts) or referenced (objects) into the new ones.
    std::vector<CmRef<FDefaults>> restored;
    // The cursor may stand anywhere after an earlier pass over the list, and
    // restoreNextSubObject() continues from it.
    tree.resetListCursor("Entries");
    for (;;)
    {
        // A blank group is made before each attempt, to be filled from the tree. The last one, for
        // which no entry is left, is released by its CmRef when the loop ends.
        CmRef<FDefaults> group = CmRef<FDefaults>::adopt(new FDefaults(nullptr, 0));
        if (!tree.restoreNextSubObject("Entries", group.get()))
            break;
        restored.push_back(std::move(group));
    }
    groups.removeAll();
    // detach() passes the reference on to the owning list, so no count changes. Groups keep the
    // order they have in the tree.
    for (CmRef<FDefaults>& group : restored)
        groups.append(group.detach());
    // Only parked here; load() delivers it. The extra reference keeps the state alive after the
    // tree is gone.
    setPendingAutoSaverState(tree.getSubAttributes("AutoSavers"));
    return true;
}

// ----- start-up and shut-down -------------------------------------------------------------

bool FDefaultPool::startUp()
{
    FDefaultPool* pool = get();
    if (!pool)
        return false;
    // A toolkit started again in the same process (a plug-in re-opened)
    // finds the pool closed by the previous shut-down.
    pool->closed = false;
    pool->loaded = false;
    // The file comes first, because it supplies the groups and the state that load() works with.
    // load() runs even when reading fails, so the hooks still run and a later save() is allowed;
    // only the return value tells the difference.
    const bool read = pool->readFile();
    pool->load();
    return read;
}

bool FDefaultPool::shutDown()
{
    FDefaultPool* pool = get();
    if (!pool)
        return false;
    // Saving has to come before close(), which empties the groups and clears the loaded flag; the
    // other way round save() would return false and write nothing.
    const bool saved = pool->save(true);
    pool->close();
    return saved;
}

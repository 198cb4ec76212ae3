/*
 * Binds a preference item to a path object shared with the program. The selector changes a working
 * copy, and apply assigns it into the shared object in place, so other holders of that object see
 * the new value. The defaults store gets separate clones. The three path pointers are counted by
 * hand: what the constructors and createEditor acquire, closeEditor and the destructor release.
 */
#include "appframework/preferences/gpathpreference.h"

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaults.h"

CM_DEFINE_CLASS(GPathPreference, GPreference)

namespace
{

// Null gives null; otherwise the caller owns the clone's reference and must release it or hand it
// on.
FNPath* copyOf(const FNPath* path)
{
    return path ? cmCast<FNPath>(path->clone()) : nullptr;
}

GPathPreference::EditorHooks gEditorHooks;

void refreshEditor(UView* view)
{
    if (view && gEditorHooks.refresh)
        gEditorHooks.refresh(view);
}

}  // namespace

GPathPreference::EditorHooks GPathPreference::setEditorHooks(const EditorHooks& hooks)
{
    EditorHooks previous = gEditorHooks;
    gEditorHooks = hooks;
    return previous;
}

GPathPreference::GPathPreference(const char* name, FNPath* path)
    : GPreference(name), path(path), defaultPath(copyOf(path))
{
    // Only the program's path needs a reference here, since the default is a fresh clone that
    // already carries one. That clone keeps the value the path had at construction.
    if (path)
        path->addRef();
}

GPathPreference::GPathPreference(const GPathPreference& other)
    : GPreference(other), path(other.path), defaultPath(other.defaultPath), editPath(other.editPath),
      editorView(other.editorView)
{
    // The copy shares these objects instead of cloning them, so each needs one more reference to
    // balance the destructor's release.
    for (FNPath* held : {path, defaultPath, editPath})
        if (held)
            held->addRef();
}

GPathPreference::~GPathPreference()
{
    if (editPath)
        editPath->release();
    if (defaultPath)
        defaultPath->release();
    if (path)
        path->release();
}

bool GPathPreference::writeToAttributes(FAttributes& attributes)
{
    FNPath* source = editPath ? editPath : path;
    if (source)
        source->writeToAttributes(attributes);
    return true;
}

bool GPathPreference::readFromAttributes(FAttributes& attributes)
{
    // With the editor open, a preset changes only the working copy and the program's path waits
    // for apply. The selector must be told, because the copy changes in place.
    if (editPath)
    {
        editPath->readFromAttributes(attributes);
        refreshEditor(editorView);
    }
    else if (path)
        path->readFromAttributes(attributes);
    return true;
}

void GPathPreference::resetToDefaults()
{
    if (!path || !defaultPath)
        return;
    // The program's path takes the default at once, without apply. The working copy follows, or a
    // later apply would put the old value back.
    path->assign(*defaultPath);
    if (editPath)
    {
        editPath->assign(*defaultPath);
        refreshEditor(editorView);
    }
}

void GPathPreference::apply()
{
    if (editPath && path)
        path->assign(*editPath);
}

UView* GPathPreference::createEditor(const FTypes::Rect& rect)
{
    if (!path || !gEditorHooks.create)
        return nullptr;
    // A working copy left from an earlier call is refilled in place, which replaces edits that
    // were not applied.
    if (!editPath)
        editPath = copyOf(path);
    else
        editPath->assign(*path);
    if (!editPath)
        return nullptr;
    editorView = gEditorHooks.create(rect, editPath, getName().text());
    return editorView;
}

void GPathPreference::closeEditor()
{
    // The page owns the view.
    editorView = nullptr;
    // Gives up only this item's reference; the selector holds its own. The pointer must then
    // become null, because the preset methods and apply choose their path by it.
    if (editPath)
        editPath->release();
    editPath = nullptr;
}

void GPathPreference::setDefaultsLocation(const char* group, const char* key)
{
    GPreference::setDefaultsLocation(group, key);
    FDefaults* defaults = defaultsGroupObject();
    // Seeds the store only when the key has no path yet. A stored one is left as it is and reaches
    // the program's path through loadFromFile.
    if (!defaults || !path || defaults->getObject(getDefaultsKey().text(), "FNPath"))
        return;
    // The group takes the copy over.
    if (FNPath* stored = copyOf(path))
        defaults->setObject(getDefaultsKey().text(), stored);
}

void GPathPreference::saveToFile()
{
    FDefaults* defaults = defaultsGroupObject();
    if (!defaults || !path)
        return;
    // The group takes the copy over.
    if (FNPath* stored = copyOf(path))
        defaults->setObject(getDefaultsKey().text(), stored);
}

void GPathPreference::loadFromFile()
{
    FDefaults* defaults = defaultsGroupObject();
    if (!defaults || !path)
        return;
    // The stored object stays with the group; only its value is copied. With no stored path the
    // program's path keeps its value.
    if (FNPath* stored = cmCast<FNPath>(defaults->getObject(getDefaultsKey().text(), "FNPath")))
        path->assign(*stored);
}

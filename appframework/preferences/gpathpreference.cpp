#include "appframework/preferences/gpathpreference.h"

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/settings/defaults/fdefaults.h"
#include "gui/filedialogs/upathselectorview.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS(GPathPreference, GPreference)

namespace
{

FNPath* copyOf(const FNPath* path)
{
    return path ? cmCast<FNPath>(path->clone()) : nullptr;
}

}  // namespace

GPathPreference::GPathPreference(const char* name, FNPath* path)
    : GPreference(name), path(path), defaultPath(copyOf(path))
{
    if (path)
        path->addRef();
}

GPathPreference::GPathPreference(const GPathPreference& other)
    : GPreference(other), path(other.path), defaultPath(other.defaultPath), editorView(other.editorView)
{
    if (path)
        path->addRef();
    if (defaultPath)
        defaultPath->addRef();
}

GPathPreference::~GPathPreference()
{
    if (defaultPath)
        defaultPath->release();
    if (path)
        path->release();
}

bool GPathPreference::writeToAttributes(FAttributes& attributes)
{
    FNPath* source = editorView ? editorView->getPath() : path;
    if (source)
        source->writeToAttributes(attributes);
    return true;
}

bool GPathPreference::readFromAttributes(FAttributes& attributes)
{
    if (editorView && editorView->getPath())
    {
        editorView->getPath()->readFromAttributes(attributes);
        editorView->updateText();
    }
    else if (path)
        path->readFromAttributes(attributes);
    return true;
}

void GPathPreference::resetToDefaults()
{
    if (!path || !defaultPath)
        return;
    path->assign(*defaultPath);
    if (editorView && editorView->getPath())
    {
        editorView->getPath()->assign(*defaultPath);
        editorView->updateText();
    }
}

void GPathPreference::apply()
{
    if (editorView && path && editorView->getPath())
        path->assign(*editorView->getPath());
}

UView* GPathPreference::createEditor(const FTypes::Rect& rect)
{
    if (!path)
        return nullptr;
    CmRef<FNPath> working = CmRef<FNPath>::adopt(copyOf(path));
    if (!working)
        return nullptr;
    editorView = new UPathSelectorView(rect, 0, working.get(), getName().text(), nullptr, nullptr);
    return editorView;
}

void GPathPreference::setDefaultsLocation(const char* group, const char* key)
{
    GPreference::setDefaultsLocation(group, key);
    FDefaults* defaults = defaultsGroupObject();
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
    if (FNPath* stored = cmCast<FNPath>(defaults->getObject(getDefaultsKey().text(), "FNPath")))
        path->assign(*stored);
}

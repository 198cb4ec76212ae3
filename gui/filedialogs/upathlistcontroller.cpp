/*
 * Shows the paths of an outside list as strings and edits both through two buttons. A press
 * reaches onValueChanged through update and leads to addPath or removeSelectedPath. While a list
 * is set, entry i of the strings stands for element i of the list, so additions and removals must
 * touch both. Without a list the strings alone are edited.
 */
#include "gui/filedialogs/upathlistcontroller.h"

#include <string>

#include "base/object/cmcast.h"
#include "gui/filedialogs/pathtext.h"
#include "gui/hostcontext/ilist.h"
#include "gui/hostcontext/unknownobject.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS_RECORD(UPathListController, FController, nullptr, 0)

namespace
{

// Null for an element whose object is no path, which callers must check.
FPath* pathOf(FUnknown* element)
{
    return cmCast<FPath>(objectOf(element));
}

}  // namespace

UPathListController::UPathListController()
{
    values.addValue(new UValue, this, kAddPathTag, "addPath");
    values.addValue(new UValue, this, kRemovePathTag, "removePath");
    pathStrings = cmCast<UStringListValue>(values.addStringListValue(this, kPathListTag, "pathList"));
}

UPathListController::UPathListController(const UPathListController& other)
    : FController(other), values(other.values), pathList(other.pathList)
{
    values.moveController(static_cast<const CmObject*>(&other), this);
    // A copied pointer would still refer to the string list inside other, so the copy finds its
    // own by tag.
    pathStrings = cmCast<UStringListValue>(values.findValueByTag(kPathListTag));
    if (pathList != nullptr)
        pathList->addRef();
}

UPathListController::~UPathListController()
{
    // The values may outlive the controller in the views that show them.
    for (int32_t i = 0; i < values.getCount(); i++)
        if (UValue* value = values.getValueAt(i))
            value->setController(nullptr, value->getTag(), false);
    if (pathList != nullptr)
        pathList->release();
}

void UPathListController::setPathList(IList* list)
{
    if (list != pathList)
    {
        // The new list gains its reference before the old one loses its own, so a list kept alive
        // only through the old one survives the exchange.
        if (list != nullptr)
            list->addRef();
        if (pathList != nullptr)
            pathList->release();
        pathList = list;
    }
    // Setting the same list again also refills the strings. Notices are off meanwhile, so that
    // views hear one change at the end and not one for each entry.
    pathStrings->setNotifying(false);
    pathStrings->removeAll();
    for (int32_t i = 0; pathList != nullptr && i < pathList->getCount(); i++)
    {
        const FPath* path = pathOf(pathList->getAt(i));
        // The empty string holds the place of an element that is no path; skipping it would shift
        // the later indices and make removal hit the wrong element.
        pathStrings->addString(path != nullptr ? pathtext::textOf(*path).c_str() : "");
    }
    pathStrings->setNotifying(true);
    pathStrings->changed(1);
}

bool UPathListController::containsPath(const FPath& path)
{
    for (int32_t i = 0; pathList != nullptr && i < pathList->getCount(); i++)
        if (const FPath* element = pathOf(pathList->getAt(i)); element != nullptr && element->isEqual(path))
            return true;
    return false;
}

void UPathListController::update(CmObject* subject, int32_t)
{
    if (UValue* value = cmCast<UValue>(subject))
        onValueChanged(value);
}

void UPathListController::onValueChanged(UValue* value)
{
    // A zero value is a button coming back up, not a press. A selection change in the string list
    // has tag 2 and matches neither branch below.
    if (value->getValue() == 0)
        return;
    if (value->getTag() == kAddPathTag)
        addPath();
    else if (value->getTag() == kRemovePathTag)
        removeSelectedPath();
}

void UPathListController::addPath()
{
    FFileSystem* files = FFileSystem::instance;
    // The folder selector of an existing folder: nothing is created here.
    FPath* chosen = files != nullptr ? files->chooseExistingFolder("", nullptr) : nullptr;
    if (chosen == nullptr)
        return;
    const std::string text = pathtext::textOf(*chosen);
    // Without a list the shown texts are all there is to compare.
    const bool known = pathList != nullptr ? containsPath(*chosen) : pathStrings->contains(text.c_str());
    if (!known)
    {
        if (pathList != nullptr)
            pathList->add(chosen);
        pathStrings->addString(text.c_str());
    }
    // The reference that came with the chosen path is given back whether or not the path was
    // added.
    chosen->release();
}

void UPathListController::removeSelectedPath()
{
    // The index is read once before the removal, which may move the selection, and then serves
    // both lists.
    const int32_t index = pathStrings->getValue();
    pathStrings->removeAt(index);
    if (pathList != nullptr)
        if (FUnknown* element = pathList->getAt(index))
            pathList->remove(element);
}

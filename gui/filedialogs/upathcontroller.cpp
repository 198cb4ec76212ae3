/*
 * Keeps one path object and the text that a skin shows for it in step, in both directions. An edit
 * arrives through update and onValueChanged, and commitText writes it into the path; setPath and
 * browse change the path first and then push its text out through updateText. After construction
 * only setPath exchanges the path object, since edits and the dialog change it in place for
 * everyone who holds it.
 */
#include "gui/filedialogs/upathcontroller.h"

#include <string>

#include "base/object/cmcast.h"
#include "gui/filedialogs/pathtext.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS_RECORD(UPathController, CmObject, nullptr, 0)

UPathController::UPathController(bool folder) : folder(folder)
{
    pathString = addStringValue(this, kPathStringTag, "pathString");
    addValue(new UValue, this, kBrowseTag, "browse");
    path = CmRef<FNPath>::adopt(new FNPath(folder ? FPath::kFolder : FPath::kFile));
    updateText();
}

UPathController::UPathController(FNPath* initial) : UPathController(true)
{
    if (initial != nullptr)
    {
        path = CmRef<FNPath>::retain(initial);
        folder = initial->getType() == FPath::kFolder;
        updateText();
    }
}

// The value pointer is looked up by tag in the copied container, because the pointer in other
// refers to a value that other owns.
UPathController::UPathController(const UPathController& other)
    : UValueContainer(other), CmObject(other), path(other.path), folder(other.folder), options(other.options)
{
    moveController(static_cast<const CmObject*>(&other), this);
    pathString = findValueByTag(kPathStringTag);
}

UPathController::~UPathController()
{
    // The values point back here without a reference.
    for (int32_t i = 0; i < getCount(); i++)
        if (UValue* value = getValueAt(i))
            value->setController(nullptr, value->getTag(), false);
}

// Passing the path already held takes no new reference and leaves the kind alone, but still
// refreshes the text, which serves after a change made in place.
void UPathController::setPath(FNPath* newPath)
{
    if (newPath == nullptr)
        return;
    if (newPath != path.get())
    {
        path = CmRef<FNPath>::retain(newPath);
        folder = newPath->getType() == FPath::kFolder;
    }
    updateText();
}

void UPathController::updateText()
{
    // setString announces to the views without telling this controller.
    if (UStringValue* text = cmCast<UStringValue>(pathString))
        text->setString(pathtext::textOf(*path).c_str());
}

void UPathController::update(CmObject* subject, int32_t)
{
    if (UValue* value = cmCast<UValue>(subject))
        onValueChanged(value);
}

// Accepted text is announced here and again by onValueChanged, so dependents must bear repeated
// notices for one edit; refused text is replaced by the path's own.
void UPathController::commitText()
{
    FString typed;
    pathString->toString(typed);
    if (pathtext::commit(*path, typed.text(), folder, (options & kMustExist) != 0))
        path->changed(1);
    else
        updateText();
}

void UPathController::onValueChanged(UValue* value)
{
    if (value->getTag() == kPathStringTag)
    {
        commitText();
        path->changed(1);
    }
    else if (value->getTag() == kBrowseTag && value->getValue() != 0)
    {
        // Typed text is committed first, so that the dialog starts from what the field shows.
        commitText();
        browse();
    }
}

void UPathController::browse()
{
    const int32_t mode = folder ? UFileSelector::kChooseFolder : UFileSelector::kOpenFile;
    auto selector = CmRef<UFileSelector>::adopt(new UFileSelector(mode, nullptr, nullptr, 0, path.get()));
    if (UDesktop* desktop = UDesktop::get())
        if (UWindow* window = desktop->findWindowByController(this))
            selector->setParentWindow(window);
    if (selector->run() <= 0)
        return;
    FNPath* chosen = selector->getResult(0);
    // The selector still owns the chosen path, so its content is copied below; until then a
    // cancelled or refused choice leaves the path as it was.
    if (chosen == nullptr || ((options & kMustExist) != 0 && !pathtext::exists(*chosen, folder)))
        return;
    path->assign(*chosen);
    updateText();
    path->changed(1);
}

/*
 * Shows the system's open, save and folder dialogs for the toolkit and turns their replies into
 * native paths. run() picks a start folder, prepares the common options and hands them to the
 * method for its mode, which waits in the platform dialog and fills results. Meanwhile the dialog
 * calls back into onFileDialogEvent, which keeps the type filter in step with the pop-up, places
 * the accessory view in a toolkit window and reports to it through notify. finishReply sends the
 * closing message and then drops that window. At start-up a factory is registered, so
 * FFileSelector can supply this dialog.
 */
#include "gui/filedialogs/ufileselector.h"

#include <sys/stat.h>

#include <cstring>
#include <strings.h>

#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "gui/alerts/ualert.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/geometry/upoint.h"
#include "gui/filedialogs/pathtext.h"
#include "gui/filedialogs/uaddedwindow.h"
#include "gui/language/utranslator.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/uview.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "io/filesystem/shell/ffileselector.h"

CM_DEFINE_CLASS(UFileSelector, CmObject)

namespace
{

bool dialogRunning = false;
// One setting for all selectors. A save dialog reads it before it opens, for the offered name, and
// again after it closes, for the added extension, so a change in between affects just the second
// step.
bool saveExtensionsHidden = true;

// The type's Mac code as its four characters.
std::string macCodeText(int32_t macType)
{
    // The bytes are taken from the highest down, so 0x54455854 becomes "TEXT". A zero byte ends
    // the text early: code 0 gives an empty string, which run() treats as no key when it comes to
    // storing the folder.
    const auto code = static_cast<uint32_t>(macType);
    const char text[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                          static_cast<char>(code), 0};
    return text;
}

// The one folder path object that loads the remembered folders.
FNPath& rememberedFolder()
{
    // Static because run() stores its address in initialPath, which outlives the call. Each load
    // overwrites the folder loaded before.
    static FNPath path(FPath::kFolder);
    return path;
}

bool exists(const std::string& nativePath)
{
    struct stat info
    {
    };
    // stat follows symbolic links, so a link whose target is gone counts as missing, and so does a
    // file that stat fails on for another reason.
    return !nativePath.empty() && ::stat(nativePath.c_str(), &info) == 0;
}

bool isFolderText(const std::string& nativePath)
{
    struct stat info
    {
    };
    // A link to a folder counts as a folder, and so does a package, which is a directory on disk.
    return !nativePath.empty() && ::stat(nativePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

const char* orEmpty(const FTypes::String& text)
{
    return text.text() != nullptr ? text.text() : "";
}

}  // namespace

UFileSelector::UFileSelector(int32_t mode, const char* title, FPath* initialPath)
    : UFileSelector(mode, title, nullptr, 0, initialPath)
{
}

UFileSelector::UFileSelector(int32_t mode, const char* title, const FFileType& type, FPath* initialPath)
    : UFileSelector(mode, title, nullptr, 0, initialPath)
{
    // The null list passed on above makes the main constructor create a new list, so this copy of
    // the type never ends up in a list of the caller's.
    types->append(new FFileType(type));
}

UFileSelector::UFileSelector(int32_t mode, const char* title, CmLinkedList* typeList, int32_t initialTypeIndex,
                             FPath* initialPath)
    : initialTypeIndex(static_cast<int16_t>(initialTypeIndex)), mode(mode), title(title != nullptr ? title : ""),
      initialPath(initialPath)
{
    // A given list is shared, not copied: types the caller adds or removes later show up here too.
    // Either way types is never null, which getTypeCount relies on.
    if (typeList != nullptr)
        types = CmRef<CmLinkedList>::retain(typeList);
    else
    {
        types = CmRef<CmLinkedList>::adopt(new CmLinkedList);
        types->setOwnership(1);
    }
}

// The copy shares the type list and the result paths with the original. The running dialog and the
// accessory window are left out, since they belong to the original's own run; the view gets one
// more reference for the copy to release.
UFileSelector::UFileSelector(const UFileSelector& other)
    : CmObject(other), platform::FileDialogClient(), typeFilter(other.typeFilter), currentType(other.currentType),
      initialTypeIndex(other.initialTypeIndex), saveMode(other.saveMode), mode(other.mode), title(other.title),
      initialPath(other.initialPath), types(other.types), results(other.results), browsePackages(other.browsePackages),
      parentWindow(other.parentWindow), accessoryView(other.accessoryView)
{
    if (accessoryView != nullptr)
        accessoryView->addRef();
}

UFileSelector::~UFileSelector()
{
    // The window and the selector hold separate references to the view, so dropping the window
    // first still leaves the view valid for the release below.
    releaseAccessoryWindow();
    if (accessoryView != nullptr)
        accessoryView->release();
}

void UFileSelector::setAccessoryView(UView* view)
{
    // The new view is retained before the old one is released, so setting the view already held
    // cannot drop its last reference in between.
    if (view != nullptr)
        view->addRef();
    if (accessoryView != nullptr)
        accessoryView->release();
    accessoryView = view;
}

FNPath* UFileSelector::getResult(int32_t index) const
{
    // The path still belongs to results. The next run() clears that list, so a caller who needs
    // the path longer must hold a reference of its own.
    return index >= 0 && index < getResultCount() ? results[static_cast<size_t>(index)].get() : nullptr;
}

int32_t UFileSelector::getTypeCount() const
{
    return types->getCount();
}

FFileType* UFileSelector::getFileType(int32_t index) const
{
    return index >= 0 && index < getTypeCount() ? cmCast<FFileType>(types->at(index)) : nullptr;
}

FFileType* UFileSelector::findFileType(int32_t macType) const
{
    for (int32_t i = 0; i < getTypeCount(); i++)
        if (FFileType* type = getFileType(i); type != nullptr && type->getMacType() == macType)
            return type;
    return nullptr;
}

bool UFileSelector::hasTypePopUp() const
{
    // Tells whether the pop-up starts with the extra "all readable" entry, which moves the types
    // down by one. A save dialog lists its types without that entry, and with fewer than two types
    // an open dialog has no pop-up.
    return getTypeCount() > 1 && mode != kSaveFile;
}

void UFileSelector::selectFileType(int32_t popUpIndex)
{
    if (hasTypePopUp())
    {
        if (popUpIndex == 0)
        {
            // currentType keeps its old value here; showsFile ignores it under this filter and
            // tests the whole list.
            typeFilter = kAnyListedType;
            return;
        }
        // With three types in an open dialog, item 2 is type 1, because item 0 is the extra entry;
        // in a save dialog item 2 is type 2. An index beyond the list finds no type and changes
        // nothing.
        --popUpIndex;
    }
    if (FFileType* type = getFileType(popUpIndex))
    {
        typeFilter = type->getMacType();
        currentType = type;
    }
}

bool UFileSelector::selectFileTypeByName(const char* name)
{
    // The search goes on after a match, so among types with the same name the last one wins.
    // Without a match the filter and the current type stay as they were.
    bool found = false;
    for (int32_t i = 0; name != nullptr && i < getTypeCount(); i++)
    {
        FFileType* type = getFileType(i);
        if (type != nullptr && std::strcmp(orEmpty(type->getName()), name) == 0)
        {
            currentType = type;
            typeFilter = type->getMacType();
            found = true;
        }
    }
    return found;
}

bool UFileSelector::matchesType(const char* nativePath, const FFileType& type) const
{
    // On this system a file's type is its extension.
    const char* slash = std::strrchr(nativePath, '/');
    const char* name = slash != nullptr ? slash + 1 : nativePath;
    // Searching the last path component alone keeps a dot in a folder name from counting:
    // "/a.b/notes" has no extension. A name that merely begins with a dot, such as ".txt", has
    // none either, and "x.tar.gz" has "gz". Case is ignored, and a type without an extension
    // matches no file.
    const char* dot = std::strrchr(name, '.');
    const char* extension = orEmpty(type.getExtension());
    return dot != nullptr && dot != name && extension[0] != '\0' && strcasecmp(dot + 1, extension) == 0;
}

bool UFileSelector::showsFile(const char* nativePath) const
{
    if (nativePath == nullptr)
        return false;
    // Folders pass under every filter, so the user can still walk through them to the files.
    if (typeFilter == kAllFiles || isFolderText(nativePath))
        return true;
    if (typeFilter == kAnyListedType || typeFilter == kAnyListedTypeCode)
    {
        for (int32_t i = 0; i < getTypeCount(); i++)
            if (const FFileType* type = getFileType(i); type != nullptr && matchesType(nativePath, *type))
                return true;
        return false;
    }
    // A filter for a single type is decided by currentType, not by the code in typeFilter, so the
    // two must be set together, as the selectFileType methods do. Without a current type every
    // file shows.
    return currentType == nullptr || matchesType(nativePath, *currentType);
}

bool UFileSelector::isDialogRunning()
{
    return dialogRunning;
}

void UFileSelector::setSaveExtensionsHidden(bool hidden)
{
    saveExtensionsHidden = hidden;
}

bool UFileSelector::areSaveExtensionsHidden()
{
    return saveExtensionsHidden;
}

std::string UFileSelector::startFolderText() const
{
    if (initialPath == nullptr)
        return {};
    std::string text = pathtext::textOf(*initialPath);
    if (initialPath->isFolder() || text.empty())
        return text;
    const size_t slash = text.rfind('/');
    // Cuts the file name off: "/Users/x/a.txt" gives "/Users/x". For "/a.txt" the slash is at 0
    // and one character is kept, so the root stays "/" instead of becoming empty.
    return slash == std::string::npos ? std::string() : text.substr(0, slash == 0 ? 1 : slash);
}

int32_t UFileSelector::run()
{
    results.clear();
    // An index outside the list, such as -1, gives null: no remembered folder is looked up, and
    // open and save dialogs begin with the first type.
    FFileType* initialType = getFileType(initialTypeIndex);

    // Without a start, the folder last used for the preselected type.
    std::string key;
    // key stays empty when the caller gave a start, and that later keeps the chosen folder from
    // being remembered.
    if (initialPath == nullptr && initialType != nullptr)
    {
        key = macCodeText(initialType->getMacType());
        if (rememberedFolder().loadDefaultPath(key.c_str()))
            initialPath = &rememberedFolder();
    }

    UController* controller = UController::get();
    // The wait cursor is turned off while the user works in the dialog, and the earlier state is
    // noted so that it comes back only if it was on.
    const bool waitCursor = controller != nullptr && controller->isWaitCursor();
    if (waitCursor)
        controller->setWaitCursor(false);

    platform::FileDialogOptions options;
    options.message = title;
    if (browsePackages)
        options.flags |= platform::kSupportPackages | platform::kAllowOpenPackages;
    // A sheet needs a parent that already has a native window and a frame to hang from; otherwise
    // the dialog is application-modal.
    options.sheet = parentWindow != nullptr && parentWindow->getNativeWindow() != nullptr &&
                    (parentWindow->getStyle() & UWindow::kNoFrame) == 0;

    // An application-modal dialog keeps the toolkit's idle work running
    // through the event layer's idle timer; a sheet runs on its window.
    const bool holdIdleTimer = !options.sheet;
    if (holdIdleTimer)
        UCarbonEventHandler::get()->retainIdleTimer();
    // Set only around the dialog call, because the controller asks for this flag to decide whether
    // to hold back documents.
    dialogRunning = true;
    if (mode == kOpenFile || mode == kOpenFiles)
        runOpenDialog(options, initialType);
    else if (mode == kSaveFile)
        runSaveDialog(options, initialType);
    else
        runFolderDialog(options);
    dialogRunning = false;
    if (holdIdleTimer)
        UCarbonEventHandler::get()->releaseIdleTimer();

    if (waitCursor)
        controller->setWaitCursor(true);

    // The dialog took the highlight from the panels: they get it back.
    if (UDesktop* desktop = UDesktop::get())
        for (UView* panel : std::vector<UView*>(desktop->getPanelPlane()->getWindows()))
            panel->setHilite(true);

    // Only open dialogs store a folder, and only after files were chosen; a save or folder dialog
    // may start from the remembered folder but does not replace it.
    if ((mode == kOpenFile || mode == kOpenFiles) && !results.empty() && !key.empty())
    {
        // ascend changes the path it is called on, so it works on a copy and the first result
        // stays the chosen file.
        FNPath folder(*results.front());
        if (folder.ascend())
            folder.storeDefaultPath(key.c_str());
    }
    // The parent, else the window that was active, takes the focus again.
    if (controller != nullptr)
        if (UWindow* window = parentWindow != nullptr ? parentWindow : UWindow::getActiveWindow())
            controller->activateWindow(window);
    return getResultCount();
}

void UFileSelector::runOpenDialog(platform::FileDialogOptions& options, FFileType* initialType)
{
    saveMode = false;
    currentType = initialType != nullptr ? initialType : getFileType(0);
    if (getTypeCount() < 2)
        options.flags |= platform::kNoTypePopUp | platform::kSupportPackages;
    else
    {
        // This extra first entry is the one selectFileType reads as index 0, and hasTypePopUp must
        // be true exactly when it is added. The types follow in list order, since items are
        // matched to types by position.
        options.popUpItems.push_back(UTranslator::get().lookup(kAllReadableText));
        for (int32_t i = 0; i < getTypeCount(); i++)
            options.popUpItems.push_back(orEmpty(getFileType(i)->getName()));
        options.flags &= ~(platform::kAllFilesInPopUp | platform::kSelectAllReadableItem);
        options.flags |= platform::kDontConfirmReplacement;
    }
    if (mode == kOpenFiles)
        options.flags |= platform::kAllowMultipleFiles;
    else
        options.flags &= ~platform::kAllowMultipleFiles;
    options.flags &= ~platform::kAllowPreviews;

    platform::FileDialog native(platform::FileDialogKind::kOpen, options, this);
    native.setLocation(startFolderText().c_str());
    // The event handler reaches the running dialog through this pointer. native is a local object,
    // so the pointer is set just for the call and cleared straight after it.
    dialog = &native;
    platform::FileDialogReply reply = native.run();
    dialog = nullptr;
    if (reply.accepted)
        for (const std::string& item : reply.items)
        {
            auto path = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
            // An item that does not convert to a path is skipped and the others are kept. If none
            // converts, results stays empty and finishReply reports a cancel.
            if (path->fromNative(item.c_str()))
                results.push_back(path);
        }
    finishReply();
}

void UFileSelector::runSaveDialog(platform::FileDialogOptions& options, FFileType* initialType)
{
    saveMode = true;
    currentType = initialType != nullptr ? initialType : getFileType(0);
    // No extra entry comes first here, so pop-up item and type index are the same number.
    for (int32_t i = 0; i < getTypeCount(); i++)
        options.popUpItems.push_back(orEmpty(getFileType(i)->getName()));
    options.flags &= ~(platform::kAllFilesInPopUp | platform::kSelectAllReadableItem);
    options.flags |= platform::kDontConfirmReplacement;
    options.extensionHidden = saveExtensionsHidden;
    // Only a start path that names a file offers a name. With hidden extensions "report.txt" is
    // offered as "report"; if the name cannot be shortened, it is offered whole.
    if (initialPath != nullptr && !initialPath->isFolder() && initialPath->getName() != nullptr)
    {
        FTypes::String name;
        if (saveExtensionsHidden && initialPath->getNameWithoutExtension(name, false) && name.text() != nullptr)
            options.defaultName = name.text();
        else
            options.defaultName = initialPath->getName();
    }

    platform::FileDialog native(platform::FileDialogKind::kSave, options, this);
    native.setLocation(startFolderText().c_str());
    dialog = &native;
    platform::FileDialogReply reply = native.run();
    dialog = nullptr;

    // In a save reply the first item is the folder and saveName the name typed in it, so all three
    // parts are needed: "/Users/x" and "report" join to "/Users/x/report".
    bool accepted = reply.accepted && !reply.items.empty() && !reply.saveName.empty();
    if (accepted)
    {
        auto path = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
        accepted = path->fromNative((reply.items.front() + "/" + reply.saveName).c_str());
        if (accepted && currentType != nullptr)
        {
            path->setFileType(*currentType);
            // With hidden extensions the user cannot see that one is missing, so it is added here,
            // but only if none is found, so it is not doubled. This must come before the check for
            // an existing file, which has to look at the final name.
            if (saveExtensionsHidden && path->findExtension(false) < 0)
                path->appendExtension(false);
        }
        // The dialog does not confirm a replacement itself: ask whenever the
        // file exists, whether or not its extension shows.
        if (accepted && exists(pathtext::textOf(*path)))
        {
            UTranslator& translator = UTranslator::get();
            const std::string question =
                std::string(translator.lookup("Do you want to replace ")) + path->getName() + "?";
            // Only answer 1, the Replace button, keeps the path. Any other answer does not reopen
            // the dialog: the run ends without a result, as if it had been cancelled.
            accepted = UAlert::showCautionAlert(question.c_str(), translator.lookup("Replace"),
                                                translator.lookup("Cancel")) == 1;
        }
        if (accepted)
            results.push_back(path);
    }
    finishReply();
}

void UFileSelector::runFolderDialog(platform::FileDialogOptions& options)
{
    saveMode = false;
    platform::FileDialog native(platform::FileDialogKind::kChooseFolder, options, this);
    native.setLocation(startFolderText().c_str());
    dialog = &native;
    platform::FileDialogReply reply = native.run();
    dialog = nullptr;
    if (reply.accepted && !reply.items.empty())
    {
        auto path = CmRef<FNPath>::adopt(new FNPath(FPath::kFolder));
        // A folder that does not convert leaves results empty, which finishReply treats as a
        // cancel.
        if (path->fromNative(reply.items.front().c_str()))
            results.push_back(path);
    }
    finishReply();
}

void UFileSelector::finishReply()
{
    // The path goes along only when there is exactly one; for several files the view just learns
    // that OK was clicked. The window must be released after this, because notify sends nothing
    // without it.
    if (!results.empty())
        notify(kOkClicked, results.size() == 1 ? results.front().get() : nullptr);
    else
        notify(kCancelClicked, nullptr);
    releaseAccessoryWindow();
}

void UFileSelector::createAccessoryWindow(const platform::FileDialogRect& area)
{
    // Both the customise and the start event call this, and the second call must do nothing:
    // another pass would shift the view by the area's corner again.
    if (accessoryView == nullptr || accessoryWindow != nullptr)
        return;
    FTypes::Rect frame = accessoryView->getRect();
    // Moves the view from its own coordinates to the area: a view at (0, 0, 200, 40) in an area at
    // left 10, top 300 goes to (10, 300, 210, 340). The rectangle is set before the window is
    // made, because the window takes its frame from the view.
    frame.offset(area.left, area.top);
    accessoryView->setRect(frame, true);
    accessoryWindow = new UAddedWindow(accessoryView);
    if (dialog != nullptr && accessoryWindow->setNativeWindow(dialog->getNativeWindow()))
        accessoryWindow->show();
}

void UFileSelector::releaseAccessoryWindow()
{
    if (accessoryWindow != nullptr)
        accessoryWindow->release();
    accessoryWindow = nullptr;
}

void UFileSelector::onFileDialogEvent(platform::FileDialogEvent& event)
{
    using Kind = platform::FileDialogEventKind;
    switch (event.kind)
    {
        case Kind::kCustomise:
            if (accessoryView != nullptr)
            {
                platform::FileDialogRect& area = event.customArea;
                // An empty area means no room is reserved yet, so the view's size is written back
                // into the event: left 0 and a width of 300 give right 300. An area that already
                // has a size is left alone.
                if (area.right <= area.left || area.bottom <= area.top)
                {
                    area.right = area.left + accessoryView->getWidth();
                    area.bottom = area.top + accessoryView->getHeight();
                }
                createAccessoryWindow(area);
            }
            break;
        case Kind::kStart:
            createAccessoryWindow(event.customArea);
            if (dialog != nullptr && currentType != nullptr && getTypeCount() > 0)
            {
                // Looks up the current type by name to get its place in the pop-up. For the second
                // of three types position is 1, which is item 2 in an open dialog and item 1 in a
                // save dialog.
                int32_t position = 0;
                while (position < getTypeCount() &&
                       std::strcmp(orEmpty(getFileType(position)->getName()), orEmpty(currentType->getName())) != 0)
                    ++position;
                // The pop-up shows the current type's own entry.
                dialog->selectPopUpItem(hasTypePopUp() ? position + 1 : position);
            }
            break;
        case Kind::kAdjustRectangle:
            if (accessoryView != nullptr && accessoryWindow != nullptr)
            {
                FTypes::Rect frame = accessoryView->getRect();
                const int32_t width = frame.right - frame.left;
                const int32_t height = frame.bottom - frame.top;
                frame.left = event.customArea.left;
                frame.top = event.customArea.top;
                const uint32_t attachment = accessoryView->getAttachment();
                // An attached edge follows the area, otherwise the old size is kept: at left 10 a
                // view 200 wide ends at 210, or at the area's right edge when attached there.
                // UAddedWindow attaches all four sides when it is made.
                frame.right = (attachment & UView::kAttachRight) != 0 ? event.customArea.right : frame.left + width;
                frame.bottom = (attachment & UView::kAttachBottom) != 0 ? event.customArea.bottom : frame.top + height;
                accessoryView->setRect(frame, false);
            }
            break;
        case Kind::kNewLocation:
        {
            auto folder = CmRef<FNPath>::adopt(new FNPath(FPath::kFolder));
            if (folder->fromNative(event.path.c_str()))
                notify(kNewSelectedFolder, folder.get());
            break;
        }
        case Kind::kSelectEntry:
        {
            // The path's kind is looked up on disk, because the event carries only text.
            auto path = CmRef<FNPath>::adopt(new FNPath(isFolderText(event.path) ? FPath::kFolder : FPath::kFile));
            if (path->fromNative(event.path.c_str()))
                notify(kNewSelectedPath, path.get());
            break;
        }
        case Kind::kPopUpSelect:
            // The filter changes first, because the message that follows carries currentType.
            // After the "all readable" entry, that is still the type chosen before.
            selectFileType(event.popUpIndex);
            notify(kNewFileType, nullptr);
            break;
        case Kind::kCancel:
            notify(kCancelClicked, nullptr);
            break;
    }
}

int32_t UFileSelector::notify(int32_t kind, CmObject* object)
{
    // Indexed by kind, so the names must stay in the order of the kind constants.
    static constexpr const char* kTypeNames[] = {"NewSelectedPath", "NewSelectedFolder", "NewFileType", "OkClicked",
                                                 "CancelClicked"};
    // The accessory view is the only receiver, so without its window nothing is sent and the
    // answer is -1.
    if (accessoryWindow == nullptr || kind < kNewSelectedPath || kind > kCancelClicked)
        return -1;
    auto message = CmRef<FMessage>::adopt(new FMessage(kMessageName));
    message->setObject("Type", new CmString(kTypeNames[kind]), 1);
    if ((kind == kNewSelectedPath || kind == kOkClicked) && object != nullptr)
        message->setObject("SelectedPath", object, 2);
    if (kind == kNewFileType)
    {
        CmObject* type = object != nullptr ? object : currentType;
        if (type != nullptr)
            message->setObject("FileType", type, 2);
    }
    return accessoryWindow->handleMessage(message.get());
}

namespace
{

// A selector as the native file system's dialog.
class NativeFileSelector final : public FFileSelector
{
public:
    // Wraps the selector instead of deriving from it, so it can serve as an FFileSelector; the
    // selector, with its results, lives at least as long as this object.
    NativeFileSelector(int32_t mode, const char* title, CmLinkedList* types, int16_t typeIndex, FPath* start)
        : selector(CmRef<UFileSelector>::adopt(new UFileSelector(mode, title, types, typeIndex, start)))
    {
    }
    void setWindow(UWindow* window) override { selector->setParentWindow(window); }
    void setView(UView* view, int32_t) override { selector->setAccessoryView(view); }
    int32_t run() override { return selector->run(); }
    FPath* getResult(int32_t index) override { return selector->getResult(index); }

private:
    CmRef<UFileSelector> selector;
};

FFileSelector* makeNativeFileSelector(int32_t mode, const char* title, CmLinkedList* types, int16_t typeIndex,
                                      FPath* start)
{
    return new NativeFileSelector(mode, title, types, typeIndex, start);
}

// Static objects hand the two functions to the start-up and shutdown hooks, so no other code has
// to call them by name.
FInitializer selectorStartUp(&UFileSelector::startUp, "UFileSelector", nullptr);
FTerminator selectorFactoryRemove(&UFileSelector::unregisterFactory, "UFileSelector");

}  // namespace

bool UFileSelector::registerFactory()
{
    FFileSelector::setFactory(&makeNativeFileSelector);
    return true;
}

bool UFileSelector::startUp()
{
    ensureDefaultsGroup();
    // While one of our dialogs runs, the controller holds back documents the
    // system asks to open.
    UController::setFileDialogQuery(&UFileSelector::isDialogRunning);
    return registerFactory();
}

void UFileSelector::ensureDefaultsGroup()
{
    FDefaultPool* pool = FDefaultPool::get();
    FDefaults* group = pool != nullptr ? pool->getGroup(kDefaultsGroup, 0, true) : nullptr;
    // Only an empty group gets the default corner, so a location stored earlier is kept.
    if (group != nullptr && group->isEmpty())
        group->setObject("Location", new UPoint(kDefaultLeft, kDefaultTop));
}

bool UFileSelector::getRememberedGeometry(int32_t& x, int32_t& y, int32_t& width, int32_t& height, bool clampToDesktop)
{
    // Defaults come first, so each stored value replaces its own pair and a missing one leaves the
    // default; -1 for width and height means no size is stored.
    x = kDefaultLeft;
    y = kDefaultTop;
    width = -1;
    height = -1;
    FDefaultPool* pool = FDefaultPool::get();
    if (FDefaults* group = pool != nullptr ? pool->getGroup(kDefaultsGroup, 0, false) : nullptr)
    {
        if (auto* location = cmCast<UPoint>(group->getObject("Location")))
        {
            x = location->x;
            y = location->y;
        }
        if (auto* size = cmCast<UPoint>(group->getObject("Size")))
        {
            width = size->x;
            height = size->y;
        }
    }
    UDesktop* desktop = UDesktop::get();
    if (!clampToDesktop || desktop == nullptr)
        return true;
    // The dialog's corner must leave a few pixels of it on the desktop.
    constexpr int32_t kVisibleMargin = 5;
    const FTypes::Rect bounds = desktop->getDesktopRect();
    // On a desktop from 0 to 1440, x may be at most 1434. A negative x passes if the desktop
    // itself begins further left.
    if (x >= bounds.left && y >= bounds.top && x < bounds.right - kVisibleMargin && y < bounds.bottom - kVisibleMargin)
        return true;
    // A corner outside is reported as -1, -1 with false, not moved back inside; width and height
    // keep their stored values.
    x = -1;
    y = -1;
    return false;
}

bool UFileSelector::unregisterFactory()
{
    if (FFileSelector::setFactory(nullptr) != &makeNativeFileSelector)
        FFileSelector::setFactory(nullptr);
    // Setting null returns the query that was in place, so one set by someone else is put back.
    UController::FileDialogQuery previous = UController::setFileDialogQuery(nullptr);
    if (previous != &UFileSelector::isDialogRunning)
        UController::setFileDialogQuery(previous);
    return true;
}

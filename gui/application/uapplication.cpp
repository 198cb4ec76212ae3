/*
 * Carries an application from construction through start-up to tear-down, with its skin, menus,
 * splash and documents. The constructor restores the hook lists and the messenger and makes the
 * controller. After it, run sets up translations, splash and menu bar around the initializers and
 * enters the controller's loop, while startPlugin runs the initializers and then start, without a
 * loop. A skin may load on a second thread, which start waits for and the destructor joins. Title
 * and version texts are process-wide, so the destructor sets them back for the next application.
 */
#include "gui/application/uapplication.h"

#include <sys/time.h>

#include <cstdio>
#include <string>

#include "io/components/registry/fcomponenthooks.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fpostinitializer.h"
#include "base/hooks/fpreinitializer.h"
#include "base/hooks/fterminator.h"
#include "gui/commands/iactionmanager.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/applicationname.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "base/text/cmstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/ualert.h"
#include "gui/application/fguithread.h"
#include "gui/application/iskinmanager.h"
#include "gui/application/skinloadthread.h"
#include "gui/dataexchange/uclipboard.h"
#include "gui/dialogs/uaboutdialog.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/keys/ukeycode.h"
#include "gui/language/ulanguageservice.h"
#include "gui/language/utranslator.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/overlays/uwindowmover.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/compiledskincache.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/windows/uwindow.h"
#include "io/components/scripts/fscriptenginelist.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS_RECORD(UApplication, CmObject, nullptr, 0)

UApplication* UApplication::current = nullptr;

namespace
{

// The texts are looked up through getTranslatedText when they are needed, so run loads the
// translations before it builds the menu bar.
UTranslatableText applicationText{"Application"};
UTranslatableText fileText{"File"};
UTranslatableText newText{"New"};
UTranslatableText openText{"Open..."};
UTranslatableText closeText{"Close"};
UTranslatableText saveText{"Save"};
UTranslatableText saveAsText{"Save As..."};
UTranslatableText revertText{"Revert"};
UTranslatableText quitText{"Quit"};
UTranslatableText editText{"Edit"};
UTranslatableText undoText{"Undo"};
UTranslatableText redoText{"Redo"};
UTranslatableText cutText{"Cut"};
UTranslatableText copyText{"Copy"};
UTranslatableText pasteText{"Paste"};
UTranslatableText deleteText{"Delete"};
UTranslatableText selectAllText{"Select All"};
UTranslatableText selectNoneText{"Select None"};
UTranslatableText initializingText{"Initializing: "};

// Where loadSkinFile stores the path of the skin it loaded and chooseAndLoadSkin finds it again.
constexpr const char* kDefaultsGroup = "UApplication";
constexpr const char* kLastSkinKey = "LastSkinfile";
constexpr uint8_t kDeleteKey = 22;

// Process-wide hooks, null until set. The destructor calls the two shutdown hooks, and
// menuDestroyed calls the third.
UApplication::ShutdownHook messengerShutdown = nullptr;
UApplication::ShutdownHook windowManagerShutdown = nullptr;
UApplication::MenuForget windowManagerMenuForget = nullptr;
UApplication::Wait customWait = nullptr;

// The application's version texts, process-wide as the title is.
std::string applicationVersionText = UApplication::kUninitializedText;
std::string applicationVersionText2;

// Drops the four hook chains, both after a failed start-up in run and in the destructor.
void discardChains()
{
    discardPreInitializers();
    discardInitializers();
    discardPostInitializers();
    discardTerminators();
}

// 'pref' fires its command through the command framework when one is
// registered.
int32_t executeCommand(const char* category, const char* name)
{
    FUnknown* registered = FHostClasses::findClass(IActionManager::iid.getBytes());
    void* found = nullptr;
    if (!registered || registered->queryInterface(IActionManager::iid, &found) != kResultOk || !found)
        return kResultFalse;
    // queryInterface handed out a reference of its own, so the manager is released once the
    // command's result is in hand.
    auto* manager = static_cast<IActionManager*>(found);
    const int32_t result = manager->executeCommand(category, name);
    manager->release();
    return result;
}

// A plain function, so that the translator can keep it as a callback. A condition that comes while
// there is no wizard is dropped.
void addSkinCondition(const char* condition)
{
    if (UIWizard* wizard = UIWizard::getInstance())
        wizard->addCondition(condition);
}

// Two null paths do not count as the same skin.
bool sameSkin(FPath* a, FPath* b)
{
    return a && b && a->isEqual(*b);
}

// A path's text for messages: the platform's form for an FNPath, the full path for other kinds,
// and an empty string when there is no text.
std::string nativeText(FPath& path)
{
    if (auto* native = cmCast<FNPath>(&path))
    {
        char text[FNPath::kNativeSize];
        native->toNative(text);
        return text;
    }
    FTypes::String full;
    path.getFullPath(full);
    return full.text() ? full.text() : "";
}

}  // namespace

// The foundation's application hook while an application lives.
class UApplication::StatusHook final : public FApplicationHook
{
public:
    // The hook installs itself while it is being built and remembers the one it displaced.
    explicit StatusHook(UApplication& owner) : owner(owner), previous(FApplicationHook::set(this)) {}
    ~StatusHook() override
    {
        // Puts the earlier hook back only while this one is still installed; a hook set later by
        // other code stays in place.
        if (FApplicationHook::get() == this)
            FApplicationHook::set(previous);
    }
    void showStatusText(const char* text) override { owner.setSplashStatus(text); }
    void componentRegistered(FComponentDescription*) override {}
    const char* getApplicationName() override { return owner.getApplicationName(); }
    const char* getVersionText() override { return owner.getVersionText(); }
    ShutdownFunction setMessengerShutdown(ShutdownFunction function) override
    {
        return UApplication::setMessengerShutdown(function);
    }

private:
    UApplication& owner;
    FApplicationHook* previous;
};

// A constructor has no result to report failure with, so a controller that is already quitting
// sets failed, which run and startPlugin check before they run the initializers.
UApplication::UApplication(int32_t mode, const char* title, bool startOption)
    : startOption(startOption), skinPath(std::make_unique<FNPath>())
{
    // Each start-up consumes the chains: a later application runs them again.
    restoreHookLists(getGlobalHookLists());
    // An earlier application's shut-down took the messenger away; this one
    // runs with it again.
    FMessenger::restoreGlobal();
    // The object records the thread it is made on, so the application has to be constructed on the
    // thread that is to be the GUI thread.
    guiThread = std::make_unique<FGUIThread>();
    setTitle(title ? title : getTranslatedText(applicationText));
    // The name the settings and the skins go by, before the platform starts.
    setApplicationName(getTitle());
    current = this;
    controller = new UController(mode);
    if (controller->isQuitting())
        failed = true;
    else
        FHostClasses::runRegistrations();
    statusHook = std::make_unique<StatusHook>(*this);
    previousCommandExecutor = UController::setCommandExecutor(&executeCommand);
}

// The order follows who still uses whom: first the loader thread that works on this object, then
// the hook that calls it, then the controller, and the messenger last.
UApplication::~UApplication()
{
    finishSkinLoad();
    // Goes before the controller, because showStatusText ends in a call to
    // controller->processEvents.
    statusHook.reset();
    UController::setCommandExecutor(previousCommandExecutor);
    closeSplash();
    if (UClipboard* clipboard = UClipboard::get())
        clipboard->clear();
    if (messengerShutdown)
        messengerShutdown();
    if (windowManagerShutdown)
        windowManagerShutdown();
    UIWizard::releaseInstance();
    delete UWindowMover::get();
    if (controller)
    {
        // The controller's destruction takes its menu bar off the screen and
        // releases it.
        controller->setApplication(nullptr);
        delete controller;
        controller = nullptr;
    }
    // The terminators closed the skin's script context; the loaded script
    // engine goes with the program's engine list (its engine and component
    // released).
    delete FScriptEngineList::getProgramList();
    // These are the references createMenuBar took for the application, apart from the menu bar's
    // own, so they are given back here although the bar has already gone.
    if (applicationMenu)
        applicationMenu->release();
    if (editMenu)
        editMenu->release();
    discardChains();
    FHostClasses::discardRegistrations();
    // Clears all four roles, since createSchemes puts the same scheme into each and one role left
    // set would still refer to it.
    UScheme::setCurrentScheme(nullptr);
    UScheme::setWindowScheme(nullptr);
    UScheme::setDialogScheme(nullptr);
    UScheme::setMainScheme(nullptr);
    guiThread.reset();
    // A newer application may already have put itself here, and its entry must survive.
    if (current == this)
        current = nullptr;
    // The application's texts read as before any application ran.
    UController::setApplicationTitle(kUninitializedText);
    setVersionTexts(kUninitializedText, "");
    setApplicationName(nullptr);
    // From here to the program's end (or the next application) there is no
    // messenger: posting code finds none and leaves its message undone.
    // What the application left undelivered goes with it: receivers that go
    // later can no longer cancel their messages, and a next application must
    // not deliver them.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->discardPosted();
    FMessenger::releaseGlobal();
}

// ----- start-up ---------------------------------------------------------------------------

void UApplication::wait(int32_t milliseconds)
{
    // The custom function replaces the whole wait, the pumping of the event loop included.
    if (customWait)
    {
        customWait(milliseconds);
        return;
    }
    // On a manual clock time moves only by hand: the wait moves it.
    if (PlatformClock::isManual())
        PlatformClock::setManualNanos(PlatformClock::manualNanos() + uint64_t(milliseconds) * 1000000ull);
    else
        UController::sleepFor(milliseconds);
    // start and run call this in loops on the GUI thread; the pump lets events through between
    // their checks.
    PlatformEventLoop::pump();
}

bool UApplication::initialize()
{
    return runPreInitializers();
}

UWindowMover* UApplication::createWindowMover()
{
    return new UWindowMover;
}

// One new scheme fills all four roles. The local reference ends with the method, after which the
// scheme lives by the references the roles hold.
bool UApplication::createSchemes()
{
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    UScheme::setMainScheme(scheme.get());
    UScheme::setDialogScheme(scheme.get());
    UScheme::setWindowScheme(scheme.get());
    UScheme::setCurrentScheme(scheme.get());
    return true;
}

bool UApplication::applySchemes()
{
    if (!createSchemes())
        return false;
    UScheme* main = UScheme::getMainScheme();
    UScheme* dialog = UScheme::getDialogScheme();
    UScheme* window = UScheme::getWindowScheme();
    if (main)
    {
        main->initColors();
        main->initFonts();
    }
    // Roles may share a scheme, and the comparisons keep a shared one from being initialized
    // twice. With the single scheme from createSchemes only the main branch above runs.
    if (dialog && dialog != main)
    {
        dialog->initColors();
        dialog->initFonts();
    }
    if (window && window != main && window != dialog)
    {
        window->initColors();
        window->initFonts();
    }
    return true;
}

// Start-up without an event loop: unlike run it loads no translations, shows no splash and builds
// no menu bar. False when the construction or an initializer failed, or when the controller is
// quitting at the end of start.
bool UApplication::startPlugin()
{
    applySchemes();
    // A failed pre-initializer chain does not stop the start: the
    // initializers run whatever its result.
    initialize();
    if (failed)
        return false;
    // The chains are not discarded on this failure, as run does; the destructor drops them.
    if (!runInitializers())
        return false;
    controller->setApplication(this);
    return start();
}

// Finishes start-up once the initializers have run: default folder, background skin, splash, menu
// bar and waiting documents, in that order. It needs the controller, and the result is false when
// that is quitting at the end.
bool UApplication::start()
{
    inStartUp = true;
    runPostInitializers();
    // The native file system's default folder starts at the bundle's; one
    // the user chose before comes back with the defaults.
    if (FNFileSystem* files = FNFileSystem::getNative())
        if (CmRef<FNPath> bundle = CmRef<FNPath>::adopt(UController::newFolderPath(1, false)))
        {
            bundle->setType(FPath::kFolder);
            files->getDefaultFolder()->assign(*bundle);
        }
    // Any status but kNoBackgroundLoad means a loader was started, even if it has already
    // finished.
    if (skinLoadStatus.load() != kNoBackgroundLoad)
    {
        // A background load runs: poll every 100 ms.
        while (skinLoadStatus.load() == kSkinLoading)
            wait(100);
        // The loader stores its outcome just before it returns, so this join has little left to
        // wait for.
        finishSkinLoad();
        // A failed load does not leave the method here: the splash still has to be closed, and the
        // result is read from the controller at the end.
        if (skinLoadStatus.load() == kSkinFailed)
            controller->quit();
    }
    closeSplash();
    if (auto* bar = dynamic_cast<UMenuBar*>(controller->getMenuBar()))
        bar->realize(nullptr);
    // Documents the system asked to open before the application ran.
    controller->deliverPendingDocuments();
    // Cleared only after the waiting documents were delivered, so opening them still counts as
    // part of start-up.
    inStartUp = false;
    return !controller->isQuitting();
}

// The whole course of a program with its own loop, returning the result of the controller's
// runApplication. A false from the checks before that also sets failed.
bool UApplication::run()
{
    if (controller->isQuitting())
    {
        failed = true;
        return false;
    }
    // Translations come before everything that shows text, since the menu bar and the splash
    // status look theirs up.
    loadTranslations();
    applySchemes();
    // Taken before the initializers run, so their time counts towards the splash limit: with a
    // limit of 3000 ms and initializers that take 2500, the splash holds the start up for about
    // 500 more.
    const uint64_t started = PlatformClock::nowNanos();
    showAbout(true);
    // The initializers run next on this same thread, so the new splash window gets its events
    // handled first.
    if (splash)
        controller->flushEvents();
    // The pre-initializers' result does not stop the start either.
    initialize();
    if (failed || !runInitializers())
    {
        // Cleans up at once, without waiting for the destructor, and leaves failed set for the
        // caller.
        closeSplash();
        discardChains();
        failed = true;
        return false;
    }
    controller->setApplication(this);
    // A null bar is allowed and leaves the controller without one from here.
    if (UMenuBar* bar = createMenuBar())
        controller->setMenuBar(bar);
    // The splash stays until a click, a held modifier or the time limit.
    while (splash)
    {
        const PlatformInputState input = PlatformInput::get();
        const uint64_t elapsed = (PlatformClock::nowNanos() - started) / 1000000ull;
        // Ends the waiting only; the window itself stays until closeSplash is called.
        if (input.buttons || input.modifiers || elapsed > uint64_t(splashTimeLimit))
            break;
        wait(20);
    }
    // A window mover that an initializer made is kept.
    if (!UWindowMover::get())
        createWindowMover();
    return controller->runApplication(this);
}

void UApplication::loadTranslations()
{
    // The language the dictionary chooses goes to the process-wide language
    // record, which the "LanguageService" start-up hook installs again
    // unchanged; an Asian language marks the skin condition on the shared
    // skin builder, which later loads the skin.
    ULanguageService::install();
    // Registered before the dictionary is loaded, because a condition found during loading is
    // reported through it.
    UTranslator::setConditionRegistration(&addSkinCondition);
    UTranslator::get().loadDictionary();
}

// ----- skins -----------------------------------------------------------------------------

bool UApplication::loadSkinInBackground()
{
    // One loader at a time. False as long as the loader object exists, even if its thread is done,
    // until finishSkinLoad clears it.
    if (skinLoader)
        return false;
    skinLoader = std::make_unique<SkinLoadThread>(*this);
    return true;
}

// Joins and deletes the loader, if there is one. A second call finds none and returns, so start
// and the destructor can both call it.
void UApplication::finishSkinLoad()
{
    if (!skinLoader)
        return;
    skinLoader->join(-1);
    skinLoader.reset();
}

// Takes one skin through its stages: the file exists, the skin manager agrees if there is one, the
// cache or the source loads, and acceptsSkin agrees. The first stage that fails answers false.
// Runs on the GUI thread or, through chooseAndLoadSkin with showErrors false, on the loader's
// thread.
bool UApplication::loadSkinFile(FPath& path, bool showErrors)
{
    UIWizard* wizard = UIWizard::getInstance();
    FFileSystem* files = FFileSystem::instance;
    // A missing wizard or file system ends the same way as a missing file, with the same alert.
    if (!wizard || !files || !files->fileExists(path))
    {
        if (showErrors)
        {
            char message[1200];
            // snprintf cuts a path that is too long and still terminates the text.
            std::snprintf(message, sizeof(message), "Skin file '%s' not found!", nativeText(path).c_str());
            UAlert::showNoteAlert(message);
        }
        return false;
    }
    ISkinManager* manager = ISkinManager::get();
    if (manager)
    {
        // No alert here, since validateSkin shows its own errors when showErrors is set.
        if (!manager->validateSkin(path, showErrors))
            return false;
        if (!manager->isKnownSkin(path))
        {
            if (showErrors)
            {
                char message[600];
                std::snprintf(message, sizeof(message), "'%s' is no valid skin file for this application!",
                              path.getName() ? path.getName() : "");
                UAlert::showNoteAlert(message);
            }
            return false;
        }
    }
    // A valid compiled cache saves parsing the skin and decoding its images;
    // a skin read from its source refreshes the cache.
    const bool fromCache = wizard->loadFromCompiledCache(&path);
    if (!fromCache && !wizard->loadFromPath(&path))
    {
        if (showErrors)
        {
            std::string message = "Skin parsing failed";
            // Only the parts that are not empty are added. With both present the alert reads "Skin
            // parsing failed: text", then a new line with "Context: context".
            if (*wizard->getErrorText())
                message += std::string(": ") + wizard->getErrorText();
            message += "\n";
            if (*wizard->getErrorContext())
                message += std::string("Context: ") + wizard->getErrorContext();
            UAlert::showNoteAlert(message.c_str());
        }
        return false;
    }
    // Every skin has its colour theme, named by the skin.
    UIDescription* description = wizard->getDescription();
    // Written only after a load from the source; a skin that came from the cache has nothing newer
    // to store.
    if (!fromCache && description)
        writeCompiledSkin(*description, path);
    FString skinName;
    if (description)
        description->getInfo("Skin-Name", &skinName);
    UColorThemeManager::instance().selectTheme(skinName.text());
    wizard->notifySkinChanged();
    // Asked after the theme was chosen and the change announced, so a refusal does not undo those.
    // It only keeps the path from being recorded as the current and the last skin.
    if (!acceptsSkin())
        return false;
    if (manager)
        manager->setCurrentSkin(path, description);
    // The pool receives a clone, because the caller's path is only lent to this method.
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->setObject(kDefaultsGroup, kLastSkinKey, static_cast<CmObject*>(path.clone()), 0);
    return true;
}

// Loads a candidate unless the same path was tried before. The path must not be null, and tried
// must have a free slot.
bool UApplication::tryLoad(FPath* path, bool showErrors, FPath** tried, int32_t& triedCount)
{
    for (int32_t i = 0; i < triedCount; i++)
        if (sameSkin(tried[i], path))
            return false;
    // Recorded before loading, so a skin that fails is not read, and its error not shown, a second
    // time when the next candidate is the same file.
    tried[triedCount++] = path;
    return loadSkinFile(*path, showErrors);
}

// Tries the last used skin, then the manager's default, then its first registered one, and stops
// at the first that loads. Without a manager only the last used skin can be found.
bool UApplication::chooseAndLoadSkin(bool showErrors)
{
    ISkinManager* manager = ISkinManager::get();
    // One slot for each candidate: last, default and first. A further candidate needs a larger
    // array.
    FPath* tried[3] = {};
    int32_t triedCount = 0;
    bool loaded = false;
    CmRef<FPath> last;
    // Works on a clone, because a successful loadSkinFile stores a new object under the same key
    // while this path is still in use.
    if (FDefaultPool* pool = FDefaultPool::get())
        if (auto* stored = cmCast<FPath>(pool->getObject(kDefaultsGroup, kLastSkinKey, "FNPath", 0)))
            last = CmRef<FPath>::adopt(static_cast<FPath*>(stored->clone()));
    FFileSystem* files = FFileSystem::instance;
    if (last && (!manager || manager->isKnownSkin(*last)))
    {
        // A last skin that is gone is passed over without an alert.
        if (files && files->fileExists(*last))
            loaded = loadSkinFile(*last, showErrors);
        // Noted even when the file is gone, so the same path coming back as the default or first
        // skin is not tried again.
        tried[triedCount++] = last.get();
    }
    if (!loaded && manager)
    {
        if (FPath* fallback = manager->getDefaultSkinPath())
            loaded = tryLoad(fallback, showErrors, tried, triedCount);
        if (!loaded)
            if (auto* first = cmCast<FNPath>(manager->getFirstSkinPath()))
                loaded = tryLoad(first, showErrors, tried, triedCount);
    }
    return loaded;
}

// ----- menus -------------------------------------------------------------------------------

UMenuBar* UApplication::createMenuBar()
{
    // The tags given here are the ones findMenuItem sorts into its two ranges, 1 to 7 for the
    // first menu and 8 to 15 for the second, so a new item has to be fitted into both places.
    auto* bar = new UMenuBar;
    auto item = [this](UMenu* menu, UTranslatableText& text, int32_t tag, char key, uint8_t virtualKey = 0,
                       uint8_t modifiers = UKeyCode::kCommand)
    {
        UCommandMenuItem* made = menu->addCommandItem(getTranslatedText(text), tag, this);
        // An item with neither a character nor a virtual key gets no shortcut. Delete has a
        // virtual key alone and passes 0 to replace the default command modifier.
        if (key || virtualKey)
            made->setKeyCode(UKeyCode(key, virtualKey, modifiers));
        return made;
    };
    auto separator = [](UMenu* menu) { menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0); };

    auto* file = new UMenu(getTranslatedText(fileText));
    item(file, newText, 1, 'N');
    item(file, openText, 2, 'O');
    item(file, closeText, 3, 'W');
    separator(file);
    item(file, saveText, 4, 'S');
    item(file, saveAsText, 5, 0);
    item(file, revertText, 6, 0);
    separator(file);
    item(file, quitText, kQuitTag, 'Q')->setName("quit item");

    auto* edit = new UMenu(getTranslatedText(editText), UMenuItem::kEnabled | UMenuItem::kNeverDisabled);
    for (UMenuItem* undoable : {item(edit, undoText, 8, 'Z'), item(edit, redoText, 9, 'Y')})
    {
        undoable->setFlag(UMenuItem::kFixedEnable, true);
        undoable->setEnabled(false);
    }
    separator(edit);
    item(edit, cutText, 10, 'X');
    item(edit, copyText, 11, 'C');
    item(edit, pasteText, 12, 'V');
    item(edit, deleteText, 13, 0, kDeleteKey, 0);
    separator(edit);
    item(edit, selectAllText, 14, 'A');
    item(edit, selectNoneText, 15, 0);

    bar->appendMenu(file);
    bar->appendMenu(edit);
    // std::ref lets the loop reach the members themselves. The references from an earlier call are
    // released here, before the members are overwritten below.
    for (UMenu*& kept : {std::ref(applicationMenu), std::ref(editMenu)})
        if (kept)
            kept->release();
    // The application's own references, which keep both menus alive for findMenuItem apart from
    // the bar.
    file->addRef();
    edit->addRef();
    applicationMenu = file;
    editMenu = edit;
    return bar;
}

UMenuItem* UApplication::findMenuItem(int32_t tag)
{
    UMenu* menu = nullptr;
    // Chooses the menu by tag range, so only one menu is searched: tag 12, Paste, looks in the
    // Edit menu. The about item sits in the menu bar's fixed menu instead. Other tags, or menus
    // not built yet, give null.
    if (tag >= 1 && tag <= 7)
        menu = applicationMenu;
    else if (tag >= 8 && tag <= 15)
        menu = editMenu;
    else if (tag == kAboutTag)
        if (auto* bar = dynamic_cast<UMenuBar*>(controller->getMenuBar()))
            menu = bar->getFixedMenu();
    return menu ? menu->findItemById(tag) : nullptr;
}

bool UApplication::handleKey(const UKeyCode& key)
{
    // A key without a character is not offered to the menu bar.
    if (!key.character)
        return false;
    auto* bar = dynamic_cast<UMenuBar*>(controller->getMenuBar());
    return bar && bar->dispatchKey(key);
}

// ----- texts --------------------------------------------------------------------------------

const char* UApplication::getTitle()
{
    return UController::getApplicationTitle();
}

void UApplication::setTitle(const char* text)
{
    UController::setApplicationTitle(text);
}

// The pointer is good only until the next setVersionTexts, which rewrites the string behind it.
const char* UApplication::getVersionText()
{
    return applicationVersionText.c_str();
}

const char* UApplication::getVersionText2()
{
    return applicationVersionText2.c_str();
}

void UApplication::setVersionTexts(const char* text1, const char* text2)
{
    // A std::string cannot be assigned from a null pointer, so null becomes an empty text.
    applicationVersionText = text1 ? text1 : "";
    applicationVersionText2 = text2 ? text2 : "";
}

void UApplication::setSkinPath(const FNPath& path)
{
    *skinPath = path;
}

// ----- splash and about ------------------------------------------------------------------

void UApplication::showAbout(bool splashMode)
{
    // Splash mode shows nothing here, so run goes on without a splash unless setSplashWindow has
    // supplied one.
    if (!splashMode)
        UAlert::showNoteAlert(getTitle());
}

void UApplication::setSplashWindow(UWindow* window)
{
    // Closes the earlier splash first, so there is one at most. A null window just closes it.
    closeSplash();
    splash = window;
}

void UApplication::closeSplash()
{
    // The member is cleared before the window closes, so a nested call made during the closing
    // finds null and returns.
    UWindow* window = std::exchange(splash, nullptr);
    if (!window)
        return;
    // A dialog's close ends its loop only; its dispose gives back the
    // reference the application took over. Other windows go with close.
    window->close();
    if (window->isKindOf("UModalDialog"))
        window->dispose();
}

void UApplication::setSplashStatus(const char* text)
{
    // A splash shows every text behind the translated prefix, so "fonts" becomes "Initializing:
    // fonts" and null leaves the prefix alone. An about dialog that is not a splash ignores empty
    // texts.
    if (auto* about = cmCast<UAboutDialog>(splash))
    {
        if (about->isSplash())
        {
            const std::string status = std::string(getTranslatedText(initializingText)) + (text ? text : "");
            about->setStatusText(status.c_str());
        }
        else if (text && *text)
            about->setStatusText(text);
    }
    // Runs even without a splash, so a status text is also a point where other events are handled
    // during the initializers. It needs the controller, which is why the hook exists only while
    // there is one.
    controller->processEvents();
}

// ----- documents -----------------------------------------------------------------------------

bool UApplication::openDocument(FPath&, int32_t)
{
    // No document is opened at this level, so every request is refused.
    return false;
}

bool UApplication::openDocuments(CmLinkedList& paths)
{
    bool opened = false;
    // Goes through the whole list whatever single documents answer, and passes over elements that
    // are not an FNPath. openDocument stands left of the ||, since the other way round the first
    // success would skip the rest.
    for (const CmLinkedList::Node* node = paths.getHead(); node; node = node->next)
        if (auto* path = cmCast<FNPath>(node->element))
            opened = openDocument(*path, 0) || opened;
    return opened;
}

bool UApplication::openDocumentByName(const char* text)
{
    CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath);
    path->setFromString(text ? text : "", 0);
    return openDocument(*path, 0);
}

// Answers 1 for a message dealt with here and 0 for the rest, including menu tags other than quit
// and about.
int32_t UApplication::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("MenuSelect"))
    {
        const int64_t tag = message->getInt("Tag");
        if (tag == kQuitTag)
        {
            // The command counts as handled even when mayQuit refuses.
            if (mayQuit())
                controller->quit();
            return 1;
        }
        if (tag == kAboutTag)
        {
            showAbout(false);
            return 1;
        }
        return 0;
    }
    if (message->isName("MenuCanSelect"))
    {
        const int64_t tag = message->getInt("Tag");
        // Answers for the two items MenuSelect acts on above; an item added there needs its tag
        // here too.
        return tag == kQuitTag || tag == kAboutTag ? 1 : 0;
    }
    if (message->isName("AppStartedTwice"))
    {
        std::string text;
        if (auto* line = cmCast<CmString>(message->getObject("CommandLine")))
            text = line->text() ? line->text() : "";
        // The whole command line is taken as one path. Blanks around it are trimmed and then every
        // double quote is removed, so a quoted "/docs/my file" keeps its inner blank. A line of
        // blanks only becomes the empty text.
        const size_t first = text.find_first_not_of(" \t\r\n");
        const size_t last = text.find_last_not_of(" \t\r\n");
        text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        std::erase(text, '"');
        openDocumentByName(text.c_str());
        return 1;
    }
    return 0;
}

// Milliseconds of the system clock in 32 bits, moved on where needed so that successive calls
// differ.
uint32_t UApplication::getUniqueMilliseconds()
{
    static uint32_t lastValue = 0;
    timeval now{};
    gettimeofday(&now, nullptr);
    uint32_t value = uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_usec / 1000) % 1000u);
    // The signed difference keeps the comparison right when the 32-bit value wraps. Two calls that
    // both read 5000 answer 5000 and 5001, and after the clock is set back the count goes on from
    // the last value.
    if (int32_t(value - lastValue) <= 0)
        value = lastValue + 1;
    lastValue = value;
    return value;
}

// Like the other hook setters below, hands back the previous function so that a caller can restore
// it; null removes the hook.
UApplication::ShutdownHook UApplication::setMessengerShutdown(ShutdownHook hook)
{
    return std::exchange(messengerShutdown, hook);
}

UApplication::ShutdownHook UApplication::setWindowManagerShutdown(ShutdownHook hook)
{
    return std::exchange(windowManagerShutdown, hook);
}

UApplication::MenuForget UApplication::setWindowManagerMenuForget(MenuForget hook)
{
    return std::exchange(windowManagerMenuForget, hook);
}

// Static, with a process-wide hook, so it also works for menus destroyed while no application
// exists.
void UApplication::menuDestroyed(UMenu* menu)
{
    if (windowManagerMenuForget)
        windowManagerMenuForget(menu);
}

// Every menu tells the application object that it goes.
const bool applicationMenuNoticeInstalled = []
{
    // The constant exists to give this call a place in static initialization, so the notice is set
    // without any start-up code asking for it.
    UMenu::setDestroyNotice(&UApplication::menuDestroyed);
    return true;
}();

UApplication::Wait UApplication::setWait(Wait waitFunction)
{
    return std::exchange(customWait, waitFunction);
}

// ----- the skin manager registration ---------------------------------------------------------

namespace
{
// A plain pointer that owns nothing: whoever registers a manager must unregister it before
// deleting it, and not while a background load may still be using it.
ISkinManager* skinManager = nullptr;
}

ISkinManager* ISkinManager::set(ISkinManager* manager)
{
    return std::exchange(skinManager, manager);
}

ISkinManager* ISkinManager::get()
{
    return skinManager;
}

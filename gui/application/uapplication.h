#pragma once
// UApplication: the toolkit's application object, one per process, made
// before any window. It wraps its thread as the GUI thread, creates the
// platform controller, holds the application's title and default menus,
// creates the colour schemes, runs the start-up chains, loads the skin and
// shuts the toolkit down again when it goes. While it lives it is the
// foundation's application hook (start-up status texts go to the splash
// window).
//
// Re-open: the start-up chains and host-class registrations of the process
// are kept from the first application, so a later one in the same process
// starts exactly as the first did.
//
// GUI thread only, except the skin-load status that a SkinLoadThread
// writes.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "base/object/cmobject.h"
#include "gui/shell/ishellapplication.h"

class CmLinkedList;
class FGUIThread;
class FNPath;
class FPath;
class SkinLoadThread;
class UController;
class UKeyCode;
class UMenu;
class UMenuBar;
class UMenuItem;
class UWindow;
class UWindowMover;

class UApplication : public CmObject, public IShellApplication
{
    CM_DECLARE_CLASS_COMMON(UApplication, CmObject)
public:
    // Skin-load status.
    static constexpr int32_t kNoBackgroundLoad = -2;
    static constexpr int32_t kSkinLoading = 1;
    static constexpr int32_t kSkinLoaded = 0;
    static constexpr int32_t kSkinFailed = -1;
    // Menu tags.
    static constexpr int32_t kQuitTag = 7;
    static constexpr int32_t kAboutTag = 16;
    // Result of the shut-down messenger hook's absence.
    using ShutdownHook = void (*)();
    // How the application waits (the skin-load poll, the splash): on the
    // controller's clock, so that tests advance a manual clock.
    using Wait = void (*)(int32_t milliseconds);

    // mode goes to the controller (3: a plug-in); a null title gives the
    // translated "Application".
    UApplication(int32_t mode, const char* title, bool startOption);
    UApplication(const UApplication&) = delete;
    UApplication& operator=(const UApplication&) = delete;
    ~UApplication() override;
    CmObject* clone() const override { return nullptr; }

    static UApplication* get() { return current; }

    // ----- start-up ---------------------------------------------------------------------
    // The plug-in's start order: schemes, pre-initializers, then (unless the
    // controller failed to start; a failed pre-initializer chain does not
    // count) the initializers, the controller's application and start.
    // False when start-up failed.
    bool startPlugin();
    // The stand-alone start: the translations (loadTranslations), schemes,
    // splash, initializers, menu bar, the splash wait and the window mover,
    // then the controller's run loop (UController::runApplication) until
    // the application quits. False when start-up failed.
    virtual bool run();
    bool start() override;
    // The pre-initializers' result.
    virtual bool initialize();
    bool applySchemes();
    virtual bool createSchemes();
    // The window mover for the event layer; the stand-alone start keeps it
    // as the process-wide one (deleted at shut-down).
    virtual UWindowMover* createWindowMover();
    bool isFailed() const { return failed; }

    // ----- skins ------------------------------------------------------------------------
    bool loadSkinFile(FPath& path, bool showErrors);
    bool chooseAndLoadSkin(bool showErrors);
    virtual bool acceptsSkin() { return true; }
    // Chooses and loads the skin on a SkinLoadThread; start waits for it.
    // False while one already runs.
    bool loadSkinInBackground();
    int32_t getSkinLoadStatus() const { return skinLoadStatus.load(); }
    std::atomic<int32_t>& skinLoadStatusRef() { return skinLoadStatus; }

    // ----- menus ------------------------------------------------------------------------
    // The default File and Edit menu bar (the caller owns it).
    virtual UMenuBar* createMenuBar();
    virtual UMenuItem* findMenuItem(int32_t tag);
    UMenu* getApplicationMenu() const { return applicationMenu; }
    UMenu* getEditMenu() const { return editMenu; }

    // ----- IShellApplication ------------------------------------------------------------
    bool handleKey(const UKeyCode& key) override;
    void setActive(bool state) override { active = state; }
    bool mayQuit() override { return true; }
    CmObject* getApplicationObject() override { return this; }
    bool isActive() const { return active; }

    // ----- texts ------------------------------------------------------------------------
    // The application's texts are process-wide: the title and the first
    // version text read "Uninitialized" and the second version text is
    // empty until an application sets them, and again once it is gone.
    static constexpr const char* kUninitializedText = "Uninitialized";
    static const char* getTitle();
    static void setTitle(const char* text);
    // The name other instances on the network see: the title.
    static const char* getApplicationName() { return getTitle(); }
    static const char* getVersionText();
    static const char* getVersionText2();
    static void setVersionTexts(const char* text1, const char* text2);

    // The skin path (empty until set); nothing in the program sets it.
    void setSkinPath(const FNPath& path);
    const FNPath& getSkinPath() const { return *skinPath; }
    void setApplicationCode(int32_t value) { applicationCode = value; }
    int32_t getApplicationCode() const { return applicationCode; }
    uint32_t getCreatorCode() const { return 0x3F3F3F3F; }  // '????'

    // ----- splash and about -------------------------------------------------------------
    // false: a note alert with the title; true: nothing here.
    virtual void showAbout(bool splash);
    // The window shown during start-up; the application takes over the
    // caller's reference. Null: none.
    void setSplashWindow(UWindow* window);
    UWindow* getSplashWindow() const { return splash; }
    void closeSplash();
    // An about dialog as splash shows "Initializing: " and the text while
    // in start-up mode, else the text when not empty; then events run.
    void setSplashStatus(const char* text);
    void setSplashTimeLimit(int32_t milliseconds) { splashTimeLimit = milliseconds; }

    // ----- documents --------------------------------------------------------------------
    // Not handled here (false).
    bool openDocument(FPath& path, int32_t flags) override;
    // True when at least one opened.
    bool openDocuments(CmLinkedList& paths) override;
    bool openDocumentByName(const char* text);

    // "MenuSelect", "MenuCanSelect" and "AppStartedTwice".
    int32_t handleMessage(FMessage* message) override;

    // The wall-clock milliseconds, strictly rising from call to call.
    static uint32_t getUniqueMilliseconds();

    // The LAN messenger's stop at shut-down (none registered: nothing).
    static ShutdownHook setMessengerShutdown(ShutdownHook hook);
    // Deletes the window manager when it exists (none registered: nothing).
    static ShutdownHook setWindowManagerShutdown(ShutdownHook hook);
    // The menu-destroyed notice that every menu's destructor gives: an
    // existing window manager forgets the menu (none registered: nothing).
    using MenuForget = void (*)(UMenu* menu);
    static MenuForget setWindowManagerMenuForget(MenuForget hook);
    static void menuDestroyed(UMenu* menu);
    static Wait setWait(Wait wait);

private:
    class StatusHook;
    // The stand-alone program's dictionary: lang.cfg and translation.xml
    // (UTranslator::loadDictionary), before any start-up hook runs. The
    // plug-in has none: every text shows its English key.
    void loadTranslations();
    void wait(int32_t milliseconds);
    // Joins and deletes a background loader.
    void finishSkinLoad();
    bool tryLoad(FPath* path, bool showErrors, FPath** tried, int32_t& triedCount);

    static UApplication* current;

    bool active = false;
    bool failed = false;
    [[maybe_unused]] bool startOption;
    std::atomic<int32_t> skinLoadStatus{kNoBackgroundLoad};
    UMenu* applicationMenu = nullptr;
    UMenu* editMenu = nullptr;
    UWindow* splash = nullptr;
    std::unique_ptr<FGUIThread> guiThread;
    std::unique_ptr<SkinLoadThread> skinLoader;
    UController* controller = nullptr;
    std::unique_ptr<StatusHook> statusHook;
    int32_t (*previousCommandExecutor)(const char*, const char*) = nullptr;
    std::unique_ptr<FNPath> skinPath;
    int32_t applicationCode = -1;
    int32_t splashTimeLimit = 8000;
    bool inStartUp = true;
};

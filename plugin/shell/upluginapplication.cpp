/*
 * Starts and stops the toolkit for a plug-in. start applies the schemes, runs both initializer
 * chains, registers the application with the controller and ends in startUp, which opens the
 * defaults store that the destructor later shuts down. The flag at file level is cleared by that
 * destructor, which ties loadSkinOnce to the life of one application object.
 */
#include "plugin/shell/upluginapplication.h"

#include "base/hooks/fterminator.h"
#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS_RECORD(UPluginApplication, UApplication, nullptr, 0)

namespace
{

// Set by the first loadSkinOnce of a toolkit start, cleared when the
// application object goes.
bool skinLoadedThisStart = false;

}  // namespace

UPluginApplication::UPluginApplication(const char* title) : UApplication(UController::kPluginMode, title, false) {}

UPluginApplication::~UPluginApplication()
{
    FDefaultPool::shutDown();
    skinLoadedThisStart = false;
}

bool UPluginApplication::createSchemes()
{
    UScheme* main = UScheme::getMainScheme();
    CmRef<UScheme> plain;
    if (!main)
    {
        plain = CmRef<UScheme>::adopt(new UScheme);
        UScheme::setMainScheme(plain.get());
        main = plain.get();
    }
    // main is set by now, so it can stand in here; schemes that are already present are kept.
    if (!UScheme::getDialogScheme())
        UScheme::setDialogScheme(main);
    if (!UScheme::getWindowScheme())
        UScheme::setWindowScheme(main);
    UScheme::setCurrentScheme(main);
    return true;
}

bool UPluginApplication::preInitialize()
{
    return initialize();
}

bool UPluginApplication::start()
{
    applySchemes();
    // A failed pre-initializer chain does not stop the start: the
    // initializers run whatever its result.
    preInitialize();
    // Checked after the pre-initializers, so a quit request or failure that arises in them ends
    // the start before any initializer runs.
    UController* controller = UController::get();
    if (!controller || controller->isQuitting() || isFailed())
    {
        runTerminators();
        return false;
    }
    if (!runInitializers())
        return false;
    // Registration waits until the initializers have succeeded, so a failed chain leaves the
    // controller without this application.
    controller->setApplication(this);
    return startUp();
}

bool UPluginApplication::startUp()
{
    UApplication::start();
    FDefaultPool::startUp();
    return true;
}

bool loadSkinOnce(FPath* path)
{
    if (skinLoadedThisStart)
        return true;
    // Set before the load is tried, so a failed first attempt also counts and is not repeated.
    skinLoadedThisStart = true;
    UApplication* application = UApplication::get();
    if (!application)
        return false;
    if (path)
        return application->loadSkinFile(*path, true);
    FDefaultPool* pool = FDefaultPool::get();
    auto* last = pool ? cmCast<FPath>(pool->getObject("UApplication", "LastSkinfile", "FNPath", 0)) : nullptr;
    if (!last)
        return false;
    // The load works on a clone, which keeps the object in the defaults pool out of its hands.
    CmRef<FPath> copy = CmRef<FPath>::adopt(static_cast<FPath*>(last->clone()));
    return application->loadSkinFile(*copy, true);
}

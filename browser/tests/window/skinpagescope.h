#pragma once
// What a browser page built from a skin needs around it in a test: one
// 1024 x 768 screen, a colour scheme of its own, the measuring device, the
// skin builder's hooks and the shell (UController). All is put back, in
// reverse order, when the scope goes. The program-wide skin resources (made
// on first use, as when a node asks for its icon, and among them the
// favourites' icon) are released on both ends, so that the page makes them
// under its own skin and the next test starts without them, as a fresh
// process does.

#include "base/object/cmref.h"
#include "editor/startup/vexoraskinresources.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "platform/windows/platformscreens.h"

namespace browserwindowtest
{

class SkinPageScope
{
public:
    SkinPageScope()
    {
        VexoraSkinResources::release();
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        scheme = CmRef<UScheme>::adopt(new UScheme);
        scheme->initColors();
        previousScheme = UScheme::setCurrentScheme(scheme.get());
        startuptables::acquireMeasuringDevice();
        startuptables::acquireSkinBuilder();
        shell = new UController;
    }
    ~SkinPageScope()
    {
        delete shell;
        VexoraSkinResources::release();
        startuptables::releaseSkinBuilder();
        UScheme::setCurrentScheme(previousScheme);
        startuptables::releaseMeasuringDevice();
    }
    SkinPageScope(const SkinPageScope&) = delete;
    SkinPageScope& operator=(const SkinPageScope&) = delete;

    UController& getShell() const { return *shell; }

private:
    CmRef<UScheme> scheme;
    UScheme* previousScheme = nullptr;
    UController* shell = nullptr;
};

}  // namespace browserwindowtest

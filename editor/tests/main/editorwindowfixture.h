#pragma once
// A main editor over the engine made without a host, set up on the fixture
// skin (changed by the test) with a visible headless host window to open
// into. Sampler derives from HostlessEditorSampler, Editor from
// VexoraEditor.

#include <functional>
#include <string>

#include "base/messaging/fmessenger.h"
#include "editor/tests/startup/vexoraskinfixture.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/radiogroups/uradiobutton.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/help/uhelpbutton.h"
#include "gui/scroll/uscrollbar.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/startup/startuptables.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/scopedcontrolcreators.h"

namespace vexoraskin
{

// The toolkit's scheme controls (text, check and radio buttons, sliders,
// help buttons, scroll bars) registered as the instrument's start registers
// them, for the scope's life. The process's registrations come back after,
// so an editor is built the same whether or not an earlier test of the
// process ran a start.
class SchemeControlsScope
{
public:
    SchemeControlsScope()
    {
        startuptables::runInitializers(
            {"UTextButton", "UCheckBox", "URadioButton", "USlider", "UHelpButton", "UScrollBar"});
    }

private:
    // The creators as the scope found them: taken before the constructor's
    // registrations, put back when the scope ends.
    testsupport::ScopedControlCreators saved;
};

template<class Sampler, class Editor>
class VexoraEditorWindowTest : public VexoraSkinTest
{
protected:
    // Loads the skin with edit applied, then makes the sampler, the editor
    // (set up, as the instrument's first start does) and the host window.
    void setUpEditorWindow(const std::function<void(std::string&)>& edit)
    {
        setUpEditorWindowWith([&] { return loadSkin(edit); });
    }
    // The same with the skin that load loads (true when it did).
    void setUpEditorWindowWith(const std::function<bool()>& load)
    {
        VexoraSkinTest::SetUp();
        PlatformScreens::set({{{0, 0, 1280, 1024}, {}}}, 22);
        controller = new UController;
        startuptables::acquireMeasuringDevice();
        ASSERT_TRUE(load()) << UIWizard::getInstance()->getErrorText() << " "
                            << UIWizard::getInstance()->getErrorContext();
        sampler = new Sampler;
        sampler->createEngine();
        editor = new Editor(sampler);
        sampler->editor = editor;
        editor->setUpEditor();
        host = PlatformWindow::create(PlatformWindow::kDocumentClass, PlatformWindow::kCompositingAttribute,
                                      {100, 100, 900, 680});
        host->setVisible(true);
    }
    void TearDown() override
    {
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->cancelPostedMessages(static_cast<CmObject*>(editor), nullptr);
        if (sampler)
            sampler->editor = nullptr;
        if (editor)
            editor->release();
        delete sampler;
        if (host)
            PlatformWindow::dispose(host);
        startuptables::releaseMeasuringDevice();
        delete controller;
        VexoraSkinTest::TearDown();
    }
    bool openEditor() { return editor->open(static_cast<void*>(host)); }

    FixtureFonts fonts;
    PlatformScreens::Scope screens;
    SchemeControlsScope schemeControls;
    UController* controller = nullptr;
    Sampler* sampler = nullptr;
    Editor* editor = nullptr;
    PlatformWindow* host = nullptr;
};

}  // namespace vexoraskin

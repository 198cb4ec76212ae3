#pragma once
// UGuiDescription: the skin service offered to outside components (host
// classes kGuiDescriptionClassId and kGuiDescription2ClassId). It owns a
// private wizard into which the component loads its skin, and builds the
// skin's templates with the component's controller object wrapped in a
// UPluginController. It keeps the windows it opened until they close; when
// it goes, it closes those still open.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "gui/skinscripts/iguidescription.h"
#include "gui/windows/iwindow.h"

class UIWizard;
class UWindow;

class UGuiDescription : public IGuiDescription2, public CmObject, public ICloseWindowNotification
{
    CM_DECLARE_CLASS_COMMON(UGuiDescription, CmObject)
public:
    // Window kinds of openWindow and openPanel.
    static constexpr int32_t kDocumentWindow = 1;
    static constexpr int32_t kPanel = 2;

    // Count 1; a private wizard.
    UGuiDescription();
    UGuiDescription(const UGuiDescription&) = delete;
    UGuiDescription& operator=(const UGuiDescription&) = delete;
    // Releases the wizard, then closes the windows still open.
    ~UGuiDescription() override;
    // A second service would share the windows: not cloned.
    CmObject* clone() const override { return nullptr; }

    // The all-zero identifier: the wizard itself, without a reference; the
    // two class identifiers: this object with a reference; others as
    // CmObject answers them.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    int32_t loadSkin(FUnknown* path) override;
    int32_t loadSkinResource(void* module, const char* name) override;
    int32_t loadSkinArchiveResource(void* module, const char* name) override;
    int32_t loadDescriptionText(const char* text) override;
    int32_t runDialog(const char* templateName, FUnknown* controller) override;
    int32_t openWindow(const char* templateName, FUnknown* controller, IWindow** window) override;
    int32_t openPanel(const char* templateName, FUnknown* controller, IWindow** window) override;
    int32_t createView(const char* templateName, FUnknown* controller, UView** view) override;
    int32_t getBitmap(const char* name, UBitmap** bitmap) override;
    int32_t createPlugView(const char* templateName, FUnknown* controller, IPlugView2** view) override;

    // A window it opened closed: it is dropped from the open windows.
    void windowClosed(IWindow* window) override;

    UIWizard* getWizard() const { return wizard; }
    int32_t getOpenWindowCount() const { return int32_t(openWindows.size()); }

private:
    // The template built with the controller object, with this wizard
    // current meanwhile; null without description or template.
    UView* buildTemplate(const char* templateName, FUnknown* controller);
    int32_t open(const char* templateName, FUnknown* controller, int32_t kind, IWindow** window);
    // Runs a load with the scheme reset switched off; alert and 1 on failure.
    template<typename Load>
    int32_t load(Load body);

    UIWizard* wizard;
    std::vector<UWindow*> openWindows;
};

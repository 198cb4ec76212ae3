/*
 * Lets components use a skin through an object that has its own UIWizard: a load call fills the
 * wizard's description, and the other calls build dialogs, windows, views and bitmaps from it.
 * While a template is built or a dialog runs, this wizard temporarily replaces the program's
 * current one, and the component's controller is wrapped in a UPluginController. Opened windows
 * are kept in openWindows until they report closing, so that the destructor can close the rest.
 */
#include "gui/skinscripts/uguidescription.h"

#include <algorithm>

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/object/casttoclass.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/dialogs/ustandarddialog.h"
#include "gui/plugviews/uhostplugview.h"
#include "gui/plugviews/uplugincontroller.h"
#include "gui/resources/uresource.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/tree/skinoptions.h"
#include "gui/skin/views/ftemplatenode.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"
#include "io/paths/fnpath.h"
#include "platform/modules/platformbundle.h"

CM_DEFINE_CLASS_RECORD(UGuiDescription, CmObject, nullptr, 0)

constinit const FUID kGuiDescriptionClassId(0x31554188, 0x3023454A, 0xA3CCDDFA, 0xEB024D1B);
constinit const FUID kGuiDescription2ClassId(0xE31B24EB, 0x95854378, 0xA66D1827, 0x83280BB5);

namespace
{
FUnknown* createGuiDescription()
{
    // Both class identifiers create this same class. The cast selects which FUnknown base is
    // handed out, since CmObject is one too.
    return static_cast<IGuiDescription2*>(new UGuiDescription);
}

void registerGuiDescriptionClasses()
{
    FHostClasses::addClass(kGuiDescriptionClassId, &createGuiDescription);
    FHostClasses::addClass(kGuiDescription2ClassId, &createGuiDescription);
}

FHostClassRegistrar guiDescriptionRegistrar(&registerGuiDescriptionClasses);

// Makes the wizard current for the scope.
class CurrentWizard
{
public:
    // Remembering the previous wizard lets scopes nest, and the destructor restores it on every
    // return path.
    explicit CurrentWizard(UIWizard* wizard) : previous(UIWizard::currentWizard) { UIWizard::currentWizard = wizard; }
    ~CurrentWizard() { UIWizard::currentWizard = previous; }
    CurrentWizard(const CurrentWizard&) = delete;
    CurrentWizard& operator=(const CurrentWizard&) = delete;

private:
    UIWizard* previous;
};
}  // namespace

UGuiDescription::UGuiDescription()
{
    // A private wizard must not become the program's current one.
    UIWizard* previous = UIWizard::currentWizard;
    wizard = new UIWizard;
    UIWizard::currentWizard = previous;
}

UGuiDescription::~UGuiDescription()
{
    if (UIWizard::currentWizard == wizard)
        UIWizard::currentWizard = nullptr;
    wizard->release();
    // The member is emptied first, so the loop runs over a list that no close notification can
    // change.
    for (UWindow* window : std::exchange(openWindows, {}))
    {
        // Removed before closing, so the window does not call back into an object that is being
        // destroyed.
        window->removeCloseListener(this);
        window->close();
    }
}

int32_t UGuiDescription::queryInterface(const FUID& iid, void** object)
{
    // A default-constructed id yields the private wizard itself. No reference is added, so the
    // caller must not release it.
    if (iid == FUID())
    {
        *object = wizard;
        return kResultOk;
    }
    if (iid == kGuiDescriptionClassId || iid == kGuiDescription2ClassId)
    {
        addRef();
        *object = static_cast<IGuiDescription2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

template<typename Load>
int32_t UGuiDescription::load(Load body)
{
    // The scheme reset is switched off while a component's skin loads. The option is set again
    // before the result is looked at, so a failed load restores it too.
    skinOptions &= ~uint32_t(SkinOption::kResetScheme);
    const bool loaded = body();
    skinOptions |= SkinOption::kResetScheme;
    if (loaded)
        return kResultOk;
    wizard->showLoadError();
    return kResultFalse;
}

int32_t UGuiDescription::loadSkin(FUnknown* path)
{
    // The path arrives as a bare interface, so it is first taken back to its toolkit object and
    // then narrowed. Anything but an FNPath is refused before the options are touched.
    auto* nativePath = cmCast<FNPath>(castToClass(path, "CmObject"));
    if (!nativePath)
        return kInvalidArgument;
    return load([&] { return wizard->loadFromPath(nativePath); });
}

int32_t UGuiDescription::loadSkinResource(void* module, const char* name)
{
    UResource resource(UResource::kData, name, static_cast<PlatformBundleRef>(module));
    // The lambda runs inside load, before this function returns, so capturing the local resource
    // by reference holds.
    return load([&] { return wizard->loadResourceXml(&resource, false); });
}

int32_t UGuiDescription::loadSkinArchiveResource(void* module, const char* name)
{
    UResource resource(UResource::kData, name, static_cast<PlatformBundleRef>(module));
    return load([&] { return wizard->loadFromResourceArchive(&resource); });
}

int32_t UGuiDescription::loadDescriptionText(const char* text)
{
    wizard->loadDescriptionText(text);
    return kResultOk;
}

int32_t UGuiDescription::runDialog(const char* templateName, FUnknown* controller)
{
    // Adopting gives up this function's own reference to the wrapper when the call ends.
    auto wrapper = CmRef<UPluginController>::adopt(new UPluginController(controller, nullptr));
    CurrentWizard current(wizard);
    const bool confirmed = UStandardDialog::run(templateName, wrapper.get(), 0, nullptr, wizard, nullptr, nullptr);
    return confirmed ? kResultOk : kResultFalse;
}

UView* UGuiDescription::buildTemplate(const char* templateName, FUnknown* controller)
{
    auto wrapper = CmRef<UPluginController>::adopt(new UPluginController(controller, nullptr));
    CurrentWizard current(wizard);
    UIDescription* description = wizard->peekDescription();
    // Null when no skin is loaded, no name is given or the name finds no template node. A view
    // that is returned carries a reference the caller has to adopt or release.
    auto* node =
        description && templateName ? dynamic_cast<FTemplateNode*>(description->findTemplate(templateName)) : nullptr;
    return node ? wizard->instantiateTemplate(node, wrapper.get(), nullptr) : nullptr;
}

int32_t UGuiDescription::open(const char* templateName, FUnknown* controller, int32_t kind, IWindow** out)
{
    // Cleared first, so every failure below leaves the caller with null.
    if (out)
        *out = nullptr;
    CmRef<UView> view = CmRef<UView>::adopt(buildTemplate(templateName, controller));
    // Only a template whose view is a UBaseView can become a window; any other view is released on
    // return.
    auto* base = cmCast<UBaseView>(view.get());
    if (!base)
        return kResultFalse;
    // The template's name is the window's storage name: windows of one
    // controller class keep their state apart, and the title stays the
    // template's title.
    base->setStorageName(templateName);
    UWindow* window = base->windowize(kind, true, true);
    if (!window)
        return kResultFalse;
    // Listing and listening belong together: the close notification is what takes the pointer out
    // again before it goes stale.
    openWindows.push_back(window);
    window->addCloseListener(this);
    if (out)
    {
        void* face = nullptr;
        // The query hands the caller a reference of its own. If it fails, the window stays open
        // and the result is still success, with a null out.
        if (window->queryInterface(IWindow::iid, &face) == kResultOk)
            *out = static_cast<IWindow*>(face);
    }
    return kResultOk;
}

int32_t UGuiDescription::openWindow(const char* templateName, FUnknown* controller, IWindow** window)
{
    return open(templateName, controller, kDocumentWindow, window);
}

int32_t UGuiDescription::openPanel(const char* templateName, FUnknown* controller, IWindow** window)
{
    return open(templateName, controller, kPanel, window);
}

int32_t UGuiDescription::createView(const char* templateName, FUnknown* controller, UView** out)
{
    UView* view = buildTemplate(templateName, controller);
    if (view && out)
    {
        *out = view;
        return kResultOk;
    }
    // Reached with a view only when out is null; nobody would receive the view, so it is released.
    if (view)
        view->release();
    if (out)
        *out = nullptr;
    return kResultFalse;
}

int32_t UGuiDescription::getBitmap(const char* name, UBitmap** bitmap)
{
    UBitmap* found = wizard->getDescription()->getBitmap(name, true);
    // With a null bitmap argument the call just tells whether the name exists.
    if (bitmap)
        *bitmap = found;
    return found ? kResultOk : kResultFalse;
}

int32_t UGuiDescription::createPlugView(const char* templateName, FUnknown* controller, IPlugView2** out)
{
    if (out)
        *out = nullptr;
    UView* view = nullptr;
    if (createView(templateName, controller, &view) != kResultOk)
        return kResultFalse;
    // createView was given the local pointer, so a null out is noticed only here, when the view
    // already exists and has to be released.
    if (!cmCast<UView>(castToClass(static_cast<CmObject*>(view), "CmObject")) || !out)
    {
        view->release();
        return kResultFalse;
    }
    *out = new UHostPlugView(view);
    return kResultOk;
}

void UGuiDescription::windowClosed(IWindow* window)
{
    // Each stored window is converted to IWindow before comparing, because the interface part can
    // lie at another address than the UWindow. A window not in the list is ignored.
    auto found = std::find_if(openWindows.begin(), openWindows.end(),
                              [window](UWindow* open) { return static_cast<IWindow*>(open) == window; });
    if (found != openWindows.end())
        openWindows.erase(found);
}

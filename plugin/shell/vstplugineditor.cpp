/*
 * Connects a host's editor interface to the toolkit shell. Both base classes have operations of
 * the same names, so the host-side versions convert their arguments, call the UPluginEditor
 * versions and turn bool answers into 1 or 0. The classic entry points work on the window view
 * that the shell holds. One flag, shared by all editors in the process, makes drawRect return at
 * once.
 */
#include "plugin/shell/vstplugineditor.h"

#include <cstring>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/knobs/uknob.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/udrawport.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowplane.h"
#include "plugin/adaptor/cplugin.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformwindow.h"

CM_DEFINE_CLASS_RECORD(VSTPluginEditor, UPluginEditor, nullptr, 0)

namespace
{

// Set once an editor was made inside the host "Live"; never cleared there.
bool hostDrawing = false;

// Toolkit last-click buttons.
constexpr uint16_t kPrimary = 1;
constexpr uint16_t kThird = 2;
constexpr uint16_t kSecondary = 4;

}  // namespace

VSTPluginEditor::VSTPluginEditor(CPlugIn* plugin) : PluginGUIEditor(plugin)
{
    // The whole text has to match; a longer product text that merely begins with "Live" leaves the
    // flag alone.
    char product[64] = {};
    if (plugin && plugin->getHostProductString(product) && std::strcmp(product, "Live") == 0)
        hostDrawing = true;
}

// The host-side base is built from the plug-in alone, so its other fields are copied in the body.
// installedHandlers stays false in the copy, which therefore never removes handlers that the
// original installed.
VSTPluginEditor::VSTPluginEditor(const VSTPluginEditor& other)
    : PluginGUIEditor(other.plugin), UPluginEditor(other), editorRect(other.editorRect)
{
    hostView = other.hostView;
    systemWindow = other.systemWindow;
    updatePending = other.updatePending;
}

bool VSTPluginEditor::isHostDrawing()
{
    return hostDrawing;
}

void VSTPluginEditor::setHostDrawing(bool state)
{
    hostDrawing = state;
}

int32_t VSTPluginEditor::getRect(ERect** rect)
{
    FTypes::Rect shell;
    // The cast selects the shell's overload, but the call stays virtual, so a subclass that
    // overrides getRect(FTypes::Rect&) supplies the size.
    static_cast<UPluginEditor*>(this)->getRect(shell);
    // The host's record holds 16-bit values.
    editorRect.top = int16_t(shell.top);
    editorRect.left = int16_t(shell.left);
    editorRect.bottom = int16_t(shell.bottom);
    editorRect.right = int16_t(shell.right);
    // The host receives a pointer into this editor: it is valid only while the editor lives, and
    // the next call overwrites the record.
    if (rect)
        *rect = &editorRect;
    return 1;
}

int32_t VSTPluginEditor::open(PlatformWindow* window)
{
    UController* controller = UController::get();
    UCarbonEventHandler* handler = UCarbonEventHandler::get();
    // Handlers are installed only when the toolkit does not run in plug-in mode and none are
    // present yet. installedHandlers records this, so close removes them only if this editor put
    // them there.
    if (controller && controller->getMode() != UController::kPluginMode && !handler->hasApplicationHandler())
    {
        handler->installApplicationHandlers();
        installedHandlers = true;
    }
    systemWindow = window;
    // This virtual call reaches a subclass's open(void*), where the window view is built; the
    // shell's own version answers false.
    return static_cast<UPluginEditor*>(this)->open(static_cast<void*>(window)) ? 1 : 0;
}

void VSTPluginEditor::close()
{
    if (installedHandlers)
    {
        UCarbonEventHandler::get()->removeAllHandlers();
        installedHandlers = false;
    }
    hostView = nullptr;
    UPluginEditor::close();
}

void VSTPluginEditor::idle()
{
    UPluginEditor::idle();
}

int32_t VSTPluginEditor::onWheel(float distance)
{
    return static_cast<UPluginEditor*>(this)->onWheel(double(distance)) ? 1 : 0;
}

void VSTPluginEditor::drawRect(const ERect* rect)
{
    if (hostDrawing)
        return;
    UWindow* window = getWindowView();
    if (!window)
        return;
    // ERect stores top before left, whereas FTypes::Rect takes left, top, right, bottom, so the
    // fields are passed by name in the new order.
    const FTypes::Rect area = rect ? FTypes::Rect(rect->left, rect->top, rect->right, rect->bottom)
                                   : FTypes::Rect(0, 0, window->getWidth(), window->getHeight());
    CmRef<UDrawDevice> device;
    URect savedClip;
    if (window->isClass("UChildWindow"))
    {
        FTypes::Point offset;
        CmRef<CmObject> found = CmRef<CmObject>::adopt(window->getDrawDevice(offset));
        // found gives up its reference at the end of this block, so device takes one of its own to
        // last until the clip is restored.
        device = CmRef<UDrawDevice>::retain(cmCast<UDrawDevice>(found.get()));
        if (device)
        {
            // The old clip has to be read before it is replaced. For other window classes device
            // stays null, and both the narrowing and the restoring are skipped.
            device->getClipRect(savedClip);
            device->setClipRect(URect(area));
        }
    }
    draw(area);
    if (device)
        device->setClipRect(savedClip);
}

int32_t VSTPluginEditor::mouseDown(int32_t x, int32_t y)
{
    const PlatformInputState input = PlatformInput::get();
    // The platform's bits are translated one by one: 1 is the primary button, 2 the third and 4
    // the secondary, so 5 yields primary and secondary together.
    uint16_t buttons = 0;
    if (input.buttons & 1)
        buttons |= kPrimary;
    if (input.buttons & 4)
        buttons |= kSecondary;
    if (input.buttons & 2)
        buttons |= kThird;
    UController* controller = UController::get();
    const int32_t modifiers = controller ? controller->getKeyModifiers() : int32_t(input.modifiers);
    // A control-click of the primary button alone is the secondary button.
    if ((input.buttons & 7) == 1 && (modifiers & UKeyCode::kControl))
        buttons = kSecondary;
    // onMouseDown carries only a position, so the buttons are handed to the event handler before
    // the click is dispatched.
    UCarbonEventHandler::get()->beginHostPress(buttons);
    return onMouseDown(FTypes::Point(x, y)) ? 1 : 0;
}

void VSTPluginEditor::bringToFront()
{
    UWindow* window = getWindowView();
    if (!window)
        return;
    UDesktop* desktop = UDesktop::get();
    UView* front = desktop ? desktop->getFrontWindowOfTopPlane() : nullptr;
    // The old front window loses highlight, focus and activation before the new one is raised. If
    // this window is already in front, or there is no front window, only the activation at the end
    // runs.
    if (front && front != window)
    {
        front->setHilite(false);
        front->onLostFocus();
        front->activate(false);
        // Without a native window the toolkit's own order in the plane still changes.
        if (PlatformWindow* native = window->getNativeWindow())
        {
            native->bringToFront();
            native->setHilited(true);
        }
        // desktop cannot be null here, because front was obtained from it.
        desktop->getTopPlane()->bringToFront(window);
    }
    window->activate(true);
}

bool VSTPluginEditor::keyDown(const CKeyCode& key)
{
    return onKeyDown(key.toKey());
}

bool VSTPluginEditor::keyUp(const CKeyCode& key)
{
    return onKeyUp(key.toKey());
}

bool VSTPluginEditor::setGlobalKnobMode(int32_t mode)
{
    // The mode goes to a static setter of UKnob, so it is not tied to this editor; the value is
    // narrowed to 16 bits.
    UKnob::setKnobMode(int16_t(mode));
    return true;
}

void VSTPluginEditor::resizeTo(const FTypes::Rect& rect)
{
    // Only the extent of rect counts, not its position: left 10, top 20, right 110, bottom 70
    // gives 100 by 50. Windows of other classes keep their size.
    if (auto* child = cmCast<UChildWindow>(getWindowView()))
        child->setContentSize(rect.right - rect.left, rect.bottom - rect.top);
}

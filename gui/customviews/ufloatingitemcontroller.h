#pragma once
// UFloatingItemController: the controller of the contents of one floating
// item's window. Item views of extended custom view settings normally talk
// to the settings themselves; a floating item's view talks to this object
// instead, which answers what only a floating window needs and passes every
// other question on to the settings:
//   - the condition "isFloatingItem" holds, so a template can tell that it
//     is shown in a window of its own;
//   - the sub-controller "floating" serves the window's own values
//     ("window.close" and the others, UFloatingWindowController);
//   - "ContextMenu" gets the "Layout" menu (when the settings belong to a
//     layouts object) and the "Customize View" menu.
//
// The controller depends on its settings without holding them. When the
// settings go, it lets go of them and closes its window through a posted
// close, so the window goes on the next idle pass rather than in the middle
// of the settings' destruction.
//
// Lifetime: counted through its controller face; the item's view (and so
// the floating window) holds it.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/controllers/udelegatingcontroller.h"

class UExtCustomViewSettings;
class UFloatingWindowController;
class UWindow;

class UFloatingItemController : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UFloatingItemController, CmObject)
public:
    // Forwards to the settings' controller face and depends on them.
    explicit UFloatingItemController(UExtCustomViewSettings* settings);
    ~UFloatingItemController() override;
    // A controller of the same settings with a window controller of its own.
    CmObject* clone() const override { return new UFloatingItemController(settings); }

    // Fills the custom view hook that closes the floating windows before a
    // reset. True.
    static bool installFloatingWindows();

    // The face the floating window's views are built for.
    IController* asController() { return &face; }
    // Null once the settings have gone.
    UExtCustomViewSettings* getSettings() const { return settings; }
    UFloatingWindowController* getWindowController() const { return windowController.get(); }
    // The desktop's window whose controller is this controller's face.
    UWindow* getWindow();

    bool checkCondition(const char* condition);
    IController* getSubController(const char* name);
    // "ContextMenu" first gets the settings' menus; every message then goes
    // on to the settings and their answer is returned.
    int32_t handleMessage(FMessage* message) override;
    // The settings going away (message 2): forget them and post the
    // window's close.
    void update(CmObject* subject, int32_t message) override;

private:
    class Face : public UDelegatingController
    {
    public:
        Face(UFloatingItemController& owner, IController* target) : UDelegatingController(target), owner(owner) {}
        void retain() override { owner.incrementRefCount(); }
        void release() override { owner.decrementRefCount(); }
        int32_t handleMessage(FMessage* message) override { return owner.handleMessage(message); }
        bool checkCondition(const char* condition) override { return owner.checkCondition(condition); }
        IController* getSubController(const char* name) override { return owner.getSubController(name); }

    private:
        UFloatingItemController& owner;
    };

    Face face;
    UExtCustomViewSettings* settings;
    CmRef<UFloatingWindowController> windowController;
};

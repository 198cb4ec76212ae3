#pragma once
// UPluginController: the controller through which a skin reaches a plug-in
// component's controller object. It turns the component's parameters into
// bindable values (UPluginValue, one per name, kept for the controller's
// life), answers skin conditions, makes the component's custom views
// (embedding its plug-in views), forwards commands and "Apply", serves
// sub-controllers, and keeps presets of the component's saved state.
//
// Every optional interface the component lacks only removes its feature.
// A delegate controller, when set, is asked first for values, and gets the
// views and messages the component does not take.
//
// GUI thread only.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "gui/controllers/fcontroller.h"
#include "io/settings/presets/ipresetstorage.h"

class CmDictionary;
class FUnknown;
class IPlugController;
class UPluginValue;

class UPluginController : public FController, public IPresetStorage
{
    CM_DECLARE_CLASS(UPluginController, FController)
public:
    // Keeps the component's controller (may be null) with a reference; the
    // owner context is handed to sub-controllers only.
    explicit UPluginController(FUnknown* plugController = nullptr, FUnknown* owner = nullptr);
    // The same component, owner, values, delegate, preset controller and
    // sub-controllers, each with references of its own.
    UPluginController(const UPluginController& other);
    UPluginController& operator=(const UPluginController&) = delete;
    ~UPluginController() override;

    // Retains the new delegate (may be null) and releases the old one.
    void setDelegate(IController* delegate);
    IController* getDelegate() const { return delegate; }
    FUnknown* getPlugController() const { return plugController.get(); }

    // ----- IController -----------------------------------------------------------------------
    // The delegate's value first; then the value made earlier for the name;
    // then the component's parameter: a parameter that is itself a toolkit
    // value is answered as it is, any other gets a new UPluginValue.
    UValue* getValue(const char* name) override;
    // The component's conditions (0 = true); false without them.
    bool checkCondition(const char* name) override;
    // "Preset" (exactly): the preset controller over the component's saved
    // state; other names: the component's sub-controllers, kept by name.
    IController* getSubController(const char* name) override;
    // A custom view made by the component's view factory, else the
    // delegate's.
    UView* createView(FViewNode* node, UIDescription* description) override;

    // "Interpret"/"CanInterpret" to the component's command handler,
    // "Apply"/"modal apply" to its apply handler; the rest, and what the
    // component has no handler for, to the delegate.
    int32_t handleMessage(FMessage* message) override;

    // ----- IPresetStorage: the component's saved state --------------------------------------
    FAttributes* createPresetData(CmObject* subject) override;
    bool applyPresetData(CmObject* owner, CmObject* attributes) override;

    int32_t getValueCount() const { return values.getCount(); }

private:
    // The component asked for an interface (the caller's reference), or null.
    template<typename Interface>
    CmRef<Interface> component() const;
    IController* getPresetController();

    CmRef<FUnknown> plugController;
    FUnknown* owner = nullptr;
    // The UPluginValues made so far, one reference each.
    CmLinkedList values;
    IController* delegate = nullptr;
    // The preset controller's object (one reference), made for "Preset".
    CmObject* presetController = nullptr;
    // Sub-controllers by name (owning), made on first use.
    CmDictionary* subControllers = nullptr;
};

#pragma once
// FServiceManager: starts and stops the components of the service
// categories. A service component is created, asked for IServicePlug and
// initialised with its category's context; it keeps running until it is
// stopped. Availability is the component registry's flag: a service that
// fails to start is marked unavailable, and saveAvailability writes the
// flags back. Used from the GUI thread only; nothing is locked.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"

class CmContainer;
class FComponentDescription;
class FUID;
class IServicePlug;
namespace FTypes
{
class Rect;
}

class FServiceManager : public CmObject
{
    CM_DECLARE_CLASS(FServiceManager, CmObject)
public:
    static constexpr const char* kServiceCategory = "Service";

    // Makes the view that lists every service component (a table view of
    // the GUI layer) for a rectangle; registered by that layer.
    using ViewFactory = CmObject* (*)(const FTypes::Rect& rectangle);

    // One category "Service" whose context is the host context object.
    FServiceManager();
    // Copies the categories. Running services stay with the manager that
    // started them, so each is stopped once.
    FServiceManager(const FServiceManager& other);
    FServiceManager& operator=(const FServiceManager&) = delete;
    // Stops every running service (each terminated and released).
    ~FServiceManager() override;

    // Creates the global manager once; later calls do nothing. It is
    // released at program exit.
    static void initInstance();
    // The global manager, or null before initInstance.
    static FServiceManager* getInstance();

    // A category of that name (default comparison) gets the context when one
    // is given; otherwise a new category is appended with the context, or
    // with the host context object when none is given.
    void addCategory(const char* name, FUnknown* context = nullptr);

    // Starts every available component of every category, category by
    // category in position order; a component that fails to start is marked
    // unavailable. The number started.
    int32_t startServices();
    // Starts the component of that class id with the context of the first
    // category of its own that starts it. False when it already runs, is
    // unknown or fails to start.
    bool startService(const FUID& classId);
    // Terminates and removes the running service; false when none has the
    // id or its terminate refuses (it then keeps running).
    bool stopService(const FUID& classId);
    // The running service's interface (no reference added), or null.
    IServicePlug* getServicePlug(const FUID& classId) const;
    // Stops every running service without asking; true.
    bool stopAll();

    // Appends every component description of every category, category by
    // category, available or not.
    void collectServices(CmContainer& list) const;
    // Writes the available flags of every category to the defaults store.
    void saveAvailability() const;

    // The services view for the rectangle, made by the registered view
    // factory; null when there are no service components or no factory.
    CmObject* createServicesView(const FTypes::Rect& rectangle) const;
    // Registers the factory (null removes it); returns the one before.
    static ViewFactory setViewFactory(ViewFactory factory);

    const CmLinkedList& getCategories() const { return categories; }
    int32_t countRunning() const { return plugs.getCount(); }

private:
    bool startComponent(FComponentDescription* description, FUnknown* context);
    CmObject* findPlug(const FUID& classId) const;

    CmLinkedList categories;
    CmLinkedList plugs;
};

/*
 * Starts service components by category and keeps the running ones. startServices walks the
 * categories, asks the component registry for the components of each and passes the available ones
 * to startComponent, which creates, initialises and records them in plugs; startService does this
 * for a single class id. findPlug searches plugs for the methods that stop or return a service,
 * while collectServices and saveAvailability go back to the registry by category name. A category
 * also supplies the context its services are initialised with. initInstance must run before
 * getInstance returns a manager.
 */
#include "io/components/services/fservicemanager.h"

#include <memory>

#include "base/hostclasses/fhostcontext.h"
#include "base/text/ftypesstring.h"
#include "io/components/registry/fcomponentdescription.h"
#include "io/components/registry/fcomponenthooks.h"
#include "io/components/registry/fcomponentregistry.h"
#include "io/components/services/fservicecategory.h"
#include "io/components/services/fserviceplug.h"
#include "io/components/services/iserviceplug.h"

CM_DEFINE_CLASS(FServiceManager, CmObject)

constinit const FUID IServicePlug::iid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

namespace
{

// The global manager, released at program exit.
struct GlobalManager
{
    FServiceManager* manager = nullptr;
    ~GlobalManager()
    {
        if (manager)
            manager->release();
        manager = nullptr;
    }
};

GlobalManager& globalManager()
{
    // Built on the first call and destroyed at program exit, which is when the manager's reference
    // is released.
    static GlobalManager global;
    return global;
}

constinit FServiceManager::ViewFactory viewFactory = nullptr;

bool sameName(const char* a, const char* b)
{
    return FTypes::String(a).compareCString(b, 0) == 0;
}

}  // namespace

FServiceManager::FServiceManager()
{
    categories.setOwnership(CmContainer::kOwned);
    plugs.setOwnership(CmContainer::kOwned);
    // The list starts with this category, so calling addCategory with the same name only replaces
    // its context.
    categories.append(new FServiceCategory(kServiceCategory, FHostContext::get()));
}

// Running services stay with the source: the copy takes the categories but starts with an empty
// plugs list.
FServiceManager::FServiceManager(const FServiceManager& other) : CmObject(other), categories(other.categories)
{
    plugs.setOwnership(CmContainer::kOwned);
}

FServiceManager::~FServiceManager()
{
    stopAll();
}

void FServiceManager::initInstance()
{
    GlobalManager& global = globalManager();
    if (!global.manager)
        global.manager = new FServiceManager;
}

FServiceManager* FServiceManager::getInstance()
{
    return globalManager().manager;
}

void FServiceManager::addCategory(const char* name, FUnknown* context)
{
    // A name is kept only once, since startServices would otherwise go through its components
    // twice. For a known name, a null context leaves the present one unchanged.
    for (const CmLinkedList::Node* node = categories.getHead(); node; node = node->next)
    {
        auto* category = static_cast<FServiceCategory*>(node->element);
        if (sameName(category->getName(), name))
        {
            if (context)
                category->setContext(context);
            return;
        }
    }
    categories.append(new FServiceCategory(name, context ? context : FHostContext::get()));
}

bool FServiceManager::startComponent(FComponentDescription* description, FUnknown* context)
{
    CmObject* instance = description->createInstance(nullptr);
    if (!instance)
        return false;
    void* face = nullptr;
    if (instance->queryInterface(IServicePlug::iid, &face) != kResultOk || !face)
    {
        instance->release();
        return false;
    }
    auto* plug = static_cast<IServicePlug*>(face);
    // Shown before initialize, so the name is already up while the service starts.
    if (FApplicationHook* application = FApplicationHook::get())
        application->showStatusText(description->getName());
    if (plug->initialize(context) == kResultOk)
    {
        // The entry receives the interface and the instance together with the class id, by which
        // findPlug recognises it later.
        plugs.append(new FServicePlug(plug, instance, *description->getClassID()));
        return true;
    }
    // terminate is called even though initialize failed, so a service must be able to take it in a
    // half-started state. The interface is then released before the instance.
    plug->terminate();
    plug->release();
    instance->release();
    return false;
}

int32_t FServiceManager::startServices()
{
    FComponentRegistry* registry = FComponentRegistry::getInstance();
    if (!registry)
        return 0;
    int32_t started = 0;
    for (const CmLinkedList::Node* node = categories.getHead(); node; node = node->next)
    {
        auto* category = static_cast<FServiceCategory*>(node->element);
        const int32_t count = registry->countComponents(category->getName());
        for (int32_t i = 0; i < count; i++)
        {
            FComponentDescription* description = registry->getComponentAt(category->getName(), i);
            if (!description || !description->isAvailable())
                continue;
            // A component that fails is marked unavailable, so a later pass skips it. With three
            // available components of which the second fails, the result is 2 and only the second
            // is marked.
            if (startComponent(description, category->getContext()))
                started++;
            else
                description->setAvailable(false);
        }
    }
    return started;
}

CmObject* FServiceManager::findPlug(const FUID& classId) const
{
    for (const CmLinkedList::Node* node = plugs.getHead(); node; node = node->next)
        if (static_cast<FServicePlug*>(node->element)->getClassID() == classId)
            return node->element;
    return nullptr;
}

bool FServiceManager::startService(const FUID& classId)
{
    FComponentRegistry* registry = FComponentRegistry::getInstance();
    // A service that is already running also gives false, so the result tells whether this call
    // started it.
    if (!registry || findPlug(classId))
        return false;
    FComponentDescription* description = registry->findComponentById(classId);
    if (!description)
        return false;
    for (const CmLinkedList::Node* node = categories.getHead(); node; node = node->next)
    {
        auto* category = static_cast<FServiceCategory*>(node->element);
        // The description's category must be one the manager knows, as the context comes from
        // there. Unlike startServices, this neither checks the availability flag nor changes it on
        // failure.
        if (sameName(category->getName(), description->getCategory()) &&
            startComponent(description, category->getContext()))
            return true;
    }
    return false;
}

bool FServiceManager::stopService(const FUID& classId)
{
    auto* plug = static_cast<FServicePlug*>(findPlug(classId));
    if (!plug)
        return false;
    if (IServicePlug* face = plug->getPlug())
    {
        // A service may refuse to stop. Its entry then stays in plugs with the interface in place,
        // and getServicePlug still finds it.
        if (face->terminate() != kResultOk)
            return false;
        plug->releasePlug();
    }
    // Reached as well when the entry holds no interface any more; then there is nothing to
    // terminate and only the entry is removed.
    plugs.remove(plug);
    return true;
}

IServicePlug* FServiceManager::getServicePlug(const FUID& classId) const
{
    auto* plug = static_cast<FServicePlug*>(findPlug(classId));
    return plug ? plug->getPlug() : nullptr;
}

bool FServiceManager::stopAll()
{
    // Empties the whole list at once; unlike stopService, there is no result by which a single
    // service could keep its entry.
    plugs.removeAll();
    return true;
}

void FServiceManager::collectServices(CmContainer& list) const
{
    FComponentRegistry* registry = FComponentRegistry::getInstance();
    if (!registry)
        return;
    for (const CmLinkedList::Node* node = categories.getHead(); node; node = node->next)
    {
        auto* category = static_cast<FServiceCategory*>(node->element);
        const int32_t count = registry->countComponents(category->getName());
        // Unavailable components are listed too, unlike in startServices, which passes over them.
        for (int32_t i = 0; i < count; i++)
            if (FComponentDescription* description = registry->getComponentAt(category->getName(), i))
                list.add(description);
    }
}

void FServiceManager::saveAvailability() const
{
    FComponentRegistry* registry = FComponentRegistry::getInstance();
    if (!registry)
        return;
    for (const CmLinkedList::Node* node = categories.getHead(); node; node = node->next)
        registry->saveAvailability(static_cast<FServiceCategory*>(node->element)->getName());
}

CmObject* FServiceManager::createServicesView(const FTypes::Rect& rectangle) const
{
    // The list only shows whether there is any service to display; the factory receives just the
    // rectangle.
    CmLinkedList services;
    collectServices(services);
    if (services.getCount() == 0 || !viewFactory)
        return nullptr;
    return viewFactory(rectangle);
}

FServiceManager::ViewFactory FServiceManager::setViewFactory(ViewFactory factory)
{
    // Returning the previous factory lets a caller put it back later; a null factory makes
    // createServicesView return null.
    ViewFactory previous = viewFactory;
    viewFactory = factory;
    return previous;
}

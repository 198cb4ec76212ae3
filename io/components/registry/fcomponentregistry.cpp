/*
 * Keeps component descriptions in one sorted list and answers lookups by walking it: by category
 * over one consecutive run, by class id over the whole list. The create methods first find a
 * description and then let it make the instance, so an unknown component gives null. Descriptions
 * enter through addComponent, which settles their availability before the sorted insert that the
 * category walk relies on. View components and plug-in wrappers have lists of their own, searched
 * from the front. The static registry publishes itself in a global pointer, which the start-up
 * callbacks read when they are called.
 */
#include "io/components/registry/fcomponentregistry.h"

#include <cstdio>

#include "io/components/registry/fcomponenthooks.h"
#include "io/components/registry/fplugincomponent.h"
#include "io/components/registry/fviewcomponent.h"
#include "base/hooks/fpreinitializer.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "base/components/cmdelegatingunknown.h"
#include "base/filetypes/ffiletype.h"
#include "io/paths/fnpath.h"
#include "platform/modules/platformbundle.h"

// Constant initialization makes the id ready before any static initializer runs, in whatever file.
constinit const FUID IComponentFactory::iid(0x7EA3DDA1, 0x07904977, 0x97A48588, 0xC1B71185);

namespace
{

// Null before any dynamic initialization, so getInstance answers null, not garbage, to code that
// runs before theRegistry is constructed.
FComponentRegistry* globalRegistry = nullptr;

// Owned once the first wrapper is added; destroyed at exit.
CmLinkedList& wrapperList()
{
    // Made on the first call, so a wrapper registered from a static initializer in another file
    // finds a constructed list whatever the initialization order.
    static CmLinkedList list;
    return list;
}
// Lets getWrapperList answer null without constructing the list.
bool wrappersAdded = false;

// Restoring a wrapped component makes its instance through the global
// registry; installed before the registry below is made.
FUnknown* createRegisteredComponent(const FUID& classId)
{
    FComponentRegistry* registry = FComponentRegistry::getInstance();
    // Asks for the instance with wrap false, since it is made for a wrapper that is already being
    // restored.
    return registry ? registry->createPluginComponentById(classId, false) : nullptr;
}

// The variable exists to run setClassCreator during static initialization. Within one file that
// follows the order of declaration, so this must stay above theRegistry.
[[maybe_unused]] const CmDelegatingUnknown::ClassCreator previousCreator =
    CmDelegatingUnknown::setClassCreator(&createRegisteredComponent);

FComponentRegistry theRegistry;

FUnknown* componentFactoryOfRegistry()
{
    FComponentRegistry* registry = FComponentRegistry::getInstance();
    // The cast picks the IComponentFactory base, the same one that queryInterface hands out.
    return registry ? static_cast<IComponentFactory*>(registry) : nullptr;
}

void registerComponentFactoryClass()
{
    // Hands over the function, not a pointer to the registry, so a registry put in place later by
    // setInstance is the one found when the function is called.
    FHostClasses::addClass(IComponentFactory::iid, &componentFactoryOfRegistry);
}

FHostClassRegistrar componentFactoryRegistrar(&registerComponentFactoryClass);

bool registerModuleFileType()
{
    if (FComponentRegistry* registry = FComponentRegistry::getInstance())
        FFileType::registerFileType(&registry->getModuleFileType());
    return true;
}

FPreInitializer registryHook(&registerModuleFileType, "FComponentRegistry", 0);

// Despite its name it never returns null: a null text becomes an empty one, so it can go straight
// into a comparison or printf.
const char* textOrNull(const char* text)
{
    return text ? text : "";
}

}  // namespace

// ----- construction ---------------------------------------------------------------

FComponentRegistry::FComponentRegistry() : FModuleManager("Components")
{
    // Ownership is switched on before anything is added, so both lists are responsible for their
    // entries from the first one on.
    components.setOwnership(1);
    viewComponents.setOwnership(1);
    // The registry made last becomes the global one, even while another is alive.
    globalRegistry = this;
}

FComponentRegistry::~FComponentRegistry()
{
    // The modules go last: plug-in descriptions are made from the class records of a module, so
    // they must be gone before it is unloaded.
    viewComponents.removeAll();
    components.removeAll();
    modules.removeAll();
    // Another registry may have become the global one in the meantime; its pointer must survive
    // this destructor.
    if (globalRegistry == this)
        globalRegistry = nullptr;
}

FComponentRegistry* FComponentRegistry::getInstance()
{
    return globalRegistry;
}

FComponentRegistry* FComponentRegistry::setInstance(FComponentRegistry* registry)
{
    FComponentRegistry* previous = globalRegistry;
    globalRegistry = registry;
    return previous;
}

// ----- FUnknown / IComponentFactory ---------------------------------------------------

int32_t FComponentRegistry::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    // Both ids get the same pointer. No reference is added, because addRef here only answers 1 and
    // the registry's lifetime does not depend on it.
    if (iid == FUnknown::iid || iid == IComponentFactory::iid)
    {
        *object = static_cast<IComponentFactory*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

int32_t FComponentRegistry::countComponents(const char* category)
{
    // Scans before counting, so that components from modules in the registry's own folder are
    // included. getComponentName and createComponent do not scan, so a caller that steps through
    // indices should count first.
    scanOwnFolder();
    int32_t count = 0;
    forEachInCategory(category,
                      [&](FComponentDescription*)
                      {
                          ++count;
                          return true;
                      });
    return count;
}

const char* FComponentRegistry::getComponentName(const char* category, int32_t index)
{
    FComponentDescription* description = getComponentAt(category, index);
    // The text belongs to the description; the caller must not free it.
    return description ? description->getName() : nullptr;
}

FUnknown* FComponentRegistry::createComponent(const char* category, const char* name)
{
    FComponentDescription* description = findComponent(category, name);
    // The kind check is what makes the static_cast below valid. A built-in component gives null
    // here even when its name is found, since it has no class factory to ask.
    if (!description || !description->isKindOf("FPluginComponent"))
        return nullptr;
    return static_cast<FPluginComponent*>(description)->createFromFactory(false);
}

int32_t FComponentRegistry::releaseComponent(FUnknown* object)
{
    return object ? object->release() : 0;
}

// ----- registration ------------------------------------------------------------------

bool FComponentRegistry::addComponent(FComponentDescription* description)
{
    if (!description)
        return false;
    FTypes::String group;
    // For the category "Filter" the group is "Components\Category Filter\Available", with the
    // component's name as the key. saveAvailability builds the same text, so what it writes is
    // read here when the component is next added.
    group.printf(kAvailabilityGroup, description->getCategory());
    // Starts at 1, so without a defaults pool the component counts as available.
    int32_t value = 1;
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->getInt(group.text(), description->getName(), &value);
    description->setAvailable(value != 0);
    // The availability is already set at this point, but the description is not yet in the list: a
    // lookup made from inside this call does not find it.
    if (FApplicationHook* application = FApplicationHook::get())
        application->componentRegistered(description);
    // The sorted insert keeps each category consecutive. A plain append could split a category,
    // and forEachInCategory would then miss everything after the first part.
    return components.insertSorted(description);
}

bool FComponentRegistry::registerComponent(const char* category, const char* name, int32_t cardinality,
                                           FComponentDescription::CreateFunction create, const FUID* classId)
{
    // The new description's reference passes to addComponent; nothing is kept here.
    return addComponent(new FComponentDescription(category, name, cardinality, create, classId));
}

// ----- lookups by category -----------------------------------------------------------------

template<typename Visit>
void FComponentRegistry::forEachInCategory(const char* category, Visit visit) const
{
    const char* wanted = textOrNull(category);
    // The visitor returns true to go on and false to stop. It is called only for descriptions of
    // the wanted category, in list order.
    CmIterator* iterator = components.newIterator();
    bool inRun = false;
    while (!iterator->isDone())
    {
        auto* description = static_cast<FComponentDescription*>(iterator->next());
        FTypes::String own(description->getCategory());
        if (own.compareCString(wanted, 0) != 0)
        {
            // The first other category after the run ends the walk. With categories A, B, B, C and
            // B wanted, the walk skips A, visits both Bs and stops at C.
            if (inRun)
                break;
            continue;
        }
        inRun = true;
        if (!visit(description))
            break;
    }
    // Both breaks lead here, so the iterator is always deleted; a return from inside the loop
    // would leak it.
    delete iterator;
}

FComponentDescription* FComponentRegistry::getComponentAt(const char* category, int32_t index) const
{
    if (index < 0)
        return nullptr;
    FComponentDescription* found = nullptr;
    int32_t position = 0;
    forEachInCategory(category,
                      [&](FComponentDescription* description)
                      {
                          // Compares the old position, then counts on: for index 2 the calls see
                          // 0, 1 and 2, and the third stops the walk. An index past the end leaves
                          // found null.
                          if (position++ == index)
                          {
                              found = description;
                              return false;
                          }
                          return true;
                      });
    return found;
}

int32_t FComponentRegistry::getCardinalityAt(const char* category, int32_t index) const
{
    FComponentDescription* description = getComponentAt(category, index);
    return description ? description->getCardinality() : 1;
}

CmObject* FComponentRegistry::createComponentAt(FUnknown* context, const char* category, int32_t index)
{
    FComponentDescription* description = getComponentAt(category, index);
    return description ? description->createInstance(context) : nullptr;
}

CmObject* FComponentRegistry::keepIfKindOf(CmObject* instance, const char* className)
{
    // Takes over the caller's reference and either passes it on or releases it. Null passes
    // through, so the result of a create method can be handed in unchecked.
    if (instance && !instance->isKindOf(className))
    {
        instance->release();
        return nullptr;
    }
    return instance;
}

CmObject* FComponentRegistry::createComponentOfClassAt(const char* className, FUnknown* context, const char* category,
                                                       int32_t index)
{
    return keepIfKindOf(createComponentAt(context, category, index), className);
}

FComponentDescription* FComponentRegistry::findComponent(const char* category, const char* name) const
{
    FComponentDescription* found = nullptr;
    forEachInCategory(category,
                      [&](FComponentDescription* description)
                      {
                          FTypes::String own(description->getName());
                          // If names in the run differ only in case, the first one in list order
                          // wins.
                          if (own.compareCString(textOrNull(name), 2) == 0)
                          {
                              found = description;
                              return false;
                          }
                          return true;
                      });
    return found;
}

CmObject* FComponentRegistry::createNamedComponent(FUnknown* context, const char* category, const char* name)
{
    FComponentDescription* description = findComponent(category, name);
    return description ? description->createInstance(context) : nullptr;
}

CmObject* FComponentRegistry::createNamedComponentOfClass(const char* className, FUnknown* context,
                                                          const char* category, const char* name)
{
    return keepIfKindOf(createNamedComponent(context, category, name), className);
}

FComponentDescription* FComponentRegistry::findComponentBySerial(const char* category, int32_t serial) const
{
    FComponentDescription* found = nullptr;
    forEachInCategory(category,
                      [&](FComponentDescription* description)
                      {
                          // Only the given category is searched; the same serial in another
                          // category is not found.
                          if (description->getSerial() == serial)
                          {
                              found = description;
                              return false;
                          }
                          return true;
                      });
    return found;
}

FComponentDescription* FComponentRegistry::findComponentForObject(CmObject* object, const char* category) const
{
    if (!object)
        return nullptr;
    FComponentDescription* exact = nullptr;
    CmLinkedList others;  // plain pointers, in run order
    forEachInCategory(category,
                      [&](FComponentDescription* description)
                      {
                          // An exact match ends the walk at once, even if descriptions of base
                          // classes came before it. For an object of class B derived from A, with
                          // both described, A is put aside in others and B is returned.
                          if (object->isClass(description->getName()))
                          {
                              exact = description;
                              return false;
                          }
                          others.append(description);
                          return true;
                      });
    if (exact)
        return exact;
    // Reached only without an exact match. List order decides, not closeness: for an object of
    // class C, derived from B, derived from A, the description named A is tried before the one
    // named B.
    for (int32_t i = 0; i < others.getCount(); ++i)
    {
        auto* description = static_cast<FComponentDescription*>(others.at(i));
        if (object->isKindOf(description->getName()))
            return description;
    }
    return nullptr;
}

CmObject* FComponentRegistry::createComponentForObject(CmObject* object, const char* category)
{
    FComponentDescription* description = findComponentForObject(object, category);
    // The object itself becomes the context of the new instance.
    return description ? description->createInstance(object) : nullptr;
}

UMenu* FComponentRegistry::createCategoryMenu(const char* category, CmObject* target) const
{
    FComponentGuiHook* gui = FComponentGuiHook::get();
    if (!gui)
        return nullptr;
    UMenu* menu = gui->newMenu();
    if (!menu)
        return nullptr;
    int32_t position = 0;
    forEachInCategory(category,
                      [&](FComponentDescription* description)
                      {
                          // This buffer lives only for one visit, so the hook must not keep the
                          // pointer after addCommandItem returns.
                          char hex[FUID::kHexStringSize];
                          description->getClassID()->toHexString(hex);
                          // The command number is the position getComponentAt uses, so command 3
                          // means index 3, as long as no component is added to the category in
                          // between.
                          gui->addCommandItem(menu, description->getName(), position++, target, hex);
                          return true;
                      });
    // The menu was made before it was known whether the category has components. The caller gets
    // null and could not release it, so it is given back here.
    if (position == 0)
    {
        gui->releaseMenu(menu);
        return nullptr;
    }
    return menu;
}

UStringListValue* FComponentRegistry::getCategoryNames(const char* category) const
{
    FComponentGuiHook* gui = FComponentGuiHook::get();
    if (!gui)
        return nullptr;
    UStringListValue* list = gui->newStringList();
    if (!list)
        return nullptr;
    int32_t count = 0;
    forEachInCategory(category,
                      [&](FComponentDescription* description)
                      {
                          gui->appendString(list, description->getName());
                          ++count;
                          return true;
                      });
    // As with the menu, an empty list goes back to the hook because the caller receives only null.
    if (count == 0)
    {
        gui->releaseStringList(list);
        return nullptr;
    }
    return list;
}

void FComponentRegistry::saveAvailability(const char* category) const
{
    FDefaultPool* pool = FDefaultPool::get();
    if (!pool)
        return;
    FTypes::String group;
    group.printf(kAvailabilityGroup, textOrNull(category));
    forEachInCategory(category,
                      [&](FComponentDescription* description)
                      {
                          // Writes 1 or 0 for each component in the category, including those
                          // whose flag was not changed.
                          pool->setInt(group.text(), description->getName(), description->isAvailable() ? 1 : 0);
                          return true;
                      });
}

// ----- lookups by class id -------------------------------------------------------------------

FComponentDescription* FComponentRegistry::findComponentById(const FUID& classId) const
{
    CmIterator* iterator = components.newIterator();
    FComponentDescription* found = nullptr;
    // The list is not sorted by id, so an unknown id costs a walk through all components. With
    // duplicate ids the first in list order is found.
    while (!iterator->isDone() && !found)
    {
        auto* description = static_cast<FComponentDescription*>(iterator->next());
        if (*description->getClassID() == classId)
            found = description;
    }
    delete iterator;
    return found;
}

CmObject* FComponentRegistry::createComponentById(FUnknown* context, const FUID& classId)
{
    FComponentDescription* description = findComponentById(classId);
    return description ? description->createInstance(context) : nullptr;
}

FUnknown* FComponentRegistry::createPluginComponentById(const FUID& classId, bool wrap)
{
    FComponentDescription* description = findComponentById(classId);
    // Built-in components are refused here too; createComponentById has no such check.
    if (!description || !description->isKindOf("FPluginComponent"))
        return nullptr;
    return static_cast<FPluginComponent*>(description)->createFromFactory(wrap);
}

CmObject* FComponentRegistry::createComponentOfClassById(const char* className, FUnknown* context, const FUID& classId)
{
    return keepIfKindOf(createComponentById(context, classId), className);
}

const char* FComponentRegistry::getComponentNameById(const FUID& classId) const
{
    FComponentDescription* description = findComponentById(classId);
    return description ? description->getName() : nullptr;
}

bool FComponentRegistry::isAvailableById(const FUID& classId) const
{
    FComponentDescription* description = findComponentById(classId);
    // False can mean switched off or not registered; getComponentNameById tells the two apart.
    return description && description->isAvailable();
}

// ----- view components -----------------------------------------------------------------

bool FComponentRegistry::registerViewComponent(const char* objectClassName, const char* viewKind, const char* label,
                                               int32_t (*create)(CmObject* object, CmObject* argument))
{
    // Appended, not sorted, so the order of registration decides the order in which views are
    // tried. The constructor takes the label first, unlike this method.
    return viewComponents.append(new FViewComponent(label, objectClassName, viewKind, create));
}

namespace
{

bool matchesKind(const FViewComponent& view, const char* viewKind)
{
    return view.getViewKind().compareCString(textOrNull(viewKind), 0) == 0;
}

}  // namespace

int32_t FComponentRegistry::countViewComponents(CmObject* object, const char* viewKind) const
{
    if (!object)
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < viewComponents.getCount(); ++i)
    {
        auto* view = static_cast<FViewComponent*>(viewComponents.at(i));
        // Counts views registered for the object's own class as well as for its base classes.
        if (matchesKind(*view, viewKind) && object->isKindOf(view->getObjectClassName().text()))
            ++count;
    }
    return count;
}

const char* FComponentRegistry::getViewComponentLabel(CmObject* object, const char* viewKind, int32_t index) const
{
    if (!object || index < 0)
        return nullptr;
    int32_t position = 0;
    for (int32_t i = 0; i < viewComponents.getCount(); ++i)
    {
        auto* view = static_cast<FViewComponent*>(viewComponents.at(i));
        // The order of the tests matters: position advances only for a view that passes the first
        // two, so views of other kinds or classes take no index.
        if (matchesKind(*view, viewKind) && object->isKindOf(view->getObjectClassName().text()) && position++ == index)
            return view->getLabel();
    }
    return nullptr;
}

int32_t FComponentRegistry::createViewComponent(CmObject* object, CmObject* argument, const char* viewKind,
                                                int32_t index)
{
    if (!object || index < 0)
        return 0;
    // First the views made for the object's exact class, counted from 0.
    int32_t position = 0;
    for (int32_t i = 0; i < viewComponents.getCount(); ++i)
    {
        auto* view = static_cast<FViewComponent*>(viewComponents.at(i));
        if (!matchesKind(*view, viewKind) || !object->isClass(view->getObjectClassName().text()))
            continue;
        if (position == index)
        {
            // A result of 0 means that the view made nothing, which sends the search on to the
            // base class views.
            if (const int32_t result = view->create(object, argument))
                return result;
            // Leaves without counting this view. With exact views E0 and E1 and base class views
            // K0 and K1, index 1 runs E1 and, if that gives 0, K0; index 3 counts past E0, E1 and
            // K0 and runs K1.
            break;
        }
        ++position;
    }
    // Then the views of the classes it is only a kind of; the count goes on
    // from the exact pass (at the index when the exact view made nothing,
    // so the first of these is taken).
    for (int32_t i = 0; i < viewComponents.getCount(); ++i)
    {
        auto* view = static_cast<FViewComponent*>(viewComponents.at(i));
        const char* className = view->getObjectClassName().text();
        // Exact matches were counted in the first loop; without the isClass test they would be
        // counted twice.
        if (!matchesKind(*view, viewKind) || object->isClass(className) || !object->isKindOf(className))
            continue;
        // This result is final: a 0 from here is returned and no further view is tried.
        if (position == index)
            return view->create(object, argument);
        ++position;
    }
    return 0;
}

// ----- wrappers, hooks, standard folders ---------------------------------------------------

CmLinkedList* FComponentRegistry::getWrapperList()
{
    return wrappersAdded ? &wrapperList() : nullptr;
}

void FComponentRegistry::registerWrapper(const char* category, FPluginWrapper::WrapFunction wrap)
{
    CmLinkedList& list = wrapperList();
    // Set at each registration, because either register function may be the first to use the list.
    list.setOwnership(1);
    wrappersAdded = true;
    // Category and interface wrappers share one list: this kind carries a default id, the other a
    // null category.
    list.append(new FPluginWrapper(category, FUID(), wrap));
}

void FComponentRegistry::registerInterfaceWrapper(const FUID& interfaceId, FPluginWrapper::WrapFunction wrap)
{
    CmLinkedList& list = wrapperList();
    list.setOwnership(1);
    wrappersAdded = true;
    list.append(new FPluginWrapper(nullptr, interfaceId, wrap));
}

CmObject* FComponentRegistry::wrapByInterface(FUnknown* object)
{
    CmLinkedList* list = getWrapperList();
    if (!object || !list)
        return nullptr;
    for (int32_t i = 0; i < list->getCount(); ++i)
    {
        auto* wrapper = static_cast<FPluginWrapper*>(list->at(i));
        if (!wrapper->answersInterface(object))
            continue;
        // The temporary wrapper holds a reference of its own and goes after
        // the call; the wrap function only borrows it (see
        // FPluginWrapper::WrapFunction).
        object->addRef();
        const auto temporary = CmRef<CmDelegatingUnknown>::adopt(new CmDelegatingUnknown(object, nullptr));
        // The first wrapper that answers decides. Its result is returned even when it is null, and
        // later wrappers are not asked.
        return wrapper->wrap(temporary.get(), nullptr);
    }
    return nullptr;
}

int32_t FComponentRegistry::scanStandardFolders()
{
    int32_t count = 0;
    // The local folder comes first, so its modules are scanned before the user's.
    for (const int32_t domain : {platformbundle::kLocalDomain, platformbundle::kUserDomain})
    {
        const std::string support = platformbundle::getApplicationSupportFolder(domain);
        // A domain without a support folder is skipped; going on would build a path from an empty
        // text.
        if (support.empty())
            continue;
        FNPath folder = FNPath::FNPathFromNative(support.c_str(), FPath::kFolder);
        folder.descend("Morvalden", FPath::kFolder);
        folder.descend("Components", FPath::kFolder);
        count += scanFolder(folder, nullptr);
    }
    return count;
}

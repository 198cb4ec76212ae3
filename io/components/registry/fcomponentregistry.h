#pragma once
// FComponentRegistry: the process-wide catalogue of components, classes
// that other code creates by category and name, by position in a category
// or by class id, without linking against them.
//
// Components come from two sources: built-in ones registered in code
// (registerComponent) and the classes that module bundles in the folder
// "Components" inside the bundle's "Contents" folder offer through their
// class factories (the registry is that folder's module manager). The
// descriptions are kept sorted by category, then name; a category run is
// the consecutive descriptions of one category, positions in it count
// from 0.
//
// Each description has an availability flag, read from the defaults group
// "Components\Category <category>\Available" when it is added and written
// back by saveAvailability.
//
// One static registry exists per process; its constructor makes it the
// global one (tests make their own and put the global pointer back with
// setInstance). It is reference counted by nobody: addRef and release
// answer 1. No locks: it is filled at start-up and used from the main
// thread.

#include <cstdint>

#include "io/components/registry/fcomponentdescription.h"
#include "io/components/modules/fmodulemanager.h"
#include "io/components/registry/icomponentfactory.h"
#include "io/components/registry/fpluginwrapper.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/containers/lists/cmtlinkedlist.h"

class CmDelegatingUnknown;
class FModule;
class FPluginComponent;
class FViewComponent;
class IPluginInitHook;
struct ModuleClassInfo2;

class FComponentRegistry : public FModuleManager, public IComponentFactory
{
public:
    static constexpr const char* kAvailabilityGroup = "Components\\Category %s\\Available";

    FComponentRegistry();
    // View components, then descriptions, then the modules (each unloaded).
    ~FComponentRegistry() override;

    // The global registry (null when none), and its replacement; returns
    // the one replaced.
    static FComponentRegistry* getInstance();
    static FComponentRegistry* setInstance(FComponentRegistry* registry);

    // ----- FUnknown / IComponentFactory ------------------------------------------
    // FUnknown and IComponentFactory give this interface; nothing else.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    int32_t countComponents(const char* category) override;
    const char* getComponentName(const char* category, int32_t index) override;
    FUnknown* createComponent(const char* category, const char* name) override;
    int32_t releaseComponent(FUnknown* object) override;
    int32_t registerFactory(IModuleClassFactory* factory, FUnknown* pathProvider) override;

    // ----- FModuleManager hooks -------------------------------------------------------
    FModuleBase* createModule(const FPath& path) override;
    bool readModuleCache(FDefaults* group, FModuleBase* module) override;
    bool registerModule(FDefaults* group, FModuleBase* module) override;

    // ----- registration ------------------------------------------------------------
    // Takes the description's reference: reads its availability, tells the
    // application, inserts it in sorted position.
    bool addComponent(FComponentDescription* description);
    bool registerComponent(const char* category, const char* name, int32_t cardinality,
                           FComponentDescription::CreateFunction create, const FUID* classId);

    // ----- lookups by category ----------------------------------------------------
    FComponentDescription* getComponentAt(const char* category, int32_t index) const;
    // 1 when there is no such component.
    int32_t getCardinalityAt(const char* category, int32_t index) const;
    CmObject* createComponentAt(FUnknown* context, const char* category, int32_t index);
    // The instance only when it is a kind of className; otherwise released.
    CmObject* createComponentOfClassAt(const char* className, FUnknown* context, const char* category, int32_t index);
    // By name, case-insensitive, within the category run.
    FComponentDescription* findComponent(const char* category, const char* name) const;
    CmObject* createNamedComponent(FUnknown* context, const char* category, const char* name);
    CmObject* createNamedComponentOfClass(const char* className, FUnknown* context, const char* category,
                                          const char* name);
    FComponentDescription* findComponentBySerial(const char* category, int32_t serial) const;
    // An exact class match by name first, else the first description whose
    // name the object is a kind of.
    FComponentDescription* findComponentForObject(CmObject* object, const char* category) const;
    CmObject* createComponentForObject(CmObject* object, const char* category);
    // A menu with a command item per component of the category (command =
    // position, identifier = the class id in hex); null when the category
    // is empty or there is no GUI hook.
    UMenu* createCategoryMenu(const char* category, CmObject* target) const;
    // The names of the category run; null when empty or without GUI hook.
    UStringListValue* getCategoryNames(const char* category) const;
    void saveAvailability(const char* category) const;

    // ----- lookups by class id -----------------------------------------------------
    FComponentDescription* findComponentById(const FUID& classId) const;
    CmObject* createComponentById(FUnknown* context, const FUID& classId);
    // A plug-in component's createFromFactory (wrap); null otherwise.
    FUnknown* createPluginComponentById(const FUID& classId, bool wrap);
    CmObject* createComponentOfClassById(const char* className, FUnknown* context, const FUID& classId);
    const char* getComponentNameById(const FUID& classId) const;
    bool isAvailableById(const FUID& classId) const;

    // ----- view components -----------------------------------------------------------
    bool registerViewComponent(const char* objectClassName, const char* viewKind, const char* label,
                               int32_t (*create)(CmObject* object, CmObject* argument));
    int32_t countViewComponents(CmObject* object, const char* viewKind) const;
    const char* getViewComponentLabel(CmObject* object, const char* viewKind, int32_t index) const;
    int32_t createViewComponent(CmObject* object, CmObject* argument, const char* viewKind, int32_t index);

    // ----- wrappers, hooks, standard folders ---------------------------------------------
    static void registerWrapper(const char* category, FPluginWrapper::WrapFunction wrap);
    static void registerInterfaceWrapper(const FUID& interfaceId, FPluginWrapper::WrapFunction wrap);
    // The wrapper list (null before the first wrapper).
    static CmLinkedList* getWrapperList();
    // The first interface wrapper the object answers, called with a
    // temporary wrapper around the object (no module) and no component;
    // null when none applies.
    CmObject* wrapByInterface(FUnknown* object);
    static void addInitHook(IPluginInitHook* hook);
    static bool removeInitHook(IPluginInitHook* hook);
    // Scans "Morvalden/Components" in the local, then the user's
    // Application Support folder; the number of modules added.
    int32_t scanStandardFolders();

    // Paths of modules refused for the rest of the run.
    static bool isRejected(const FPath* path);

    const CmLinkedList& getComponents() const { return components; }

private:
    // The first description of the category run and the walk over it.
    template<typename Visit>
    void forEachInCategory(const char* category, Visit visit) const;
    // Makes and adds the description of a class record of module.
    FPluginComponent* addPluginComponent(FModule* module, const ModuleClassInfo2& info);
    static CmObject* keepIfKindOf(CmObject* instance, const char* className);

    CmLinkedList components;
    CmLinkedList viewComponents;
};

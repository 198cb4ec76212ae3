/*
 * Loads the script engine when it is first needed and makes engine contexts from it.
 * createScriptContext lets loadEngine fill an empty list and then asks the engine at the head for
 * a context, so later calls reuse the loaded engine. The first list constructed also records
 * itself as the program-wide one until it is destroyed.
 */
#include "io/components/scripts/fscriptenginelist.h"

#include "base/hostclasses/fhostcontext.h"
#include "io/components/registry/fcomponentregistry.h"
#include "io/components/scripts/iscriptengine.h"

constinit const FUID IScriptEngine::iid(0xFA57B748, 0x74B14BD8, 0x9E19D58E, 0x8F047380);

namespace
{

constinit FScriptEngineList* programList = nullptr;

// Loads the first "ScriptEngine" component and appends it when it
// initialises.
void loadEngine(FScriptEngineList& engines)
{
    FComponentRegistry* registry = FComponentRegistry::getInstance();
    CmObject* instance = registry ? registry->createComponentAt(nullptr, "ScriptEngine", 0) : nullptr;
    if (!instance)
        return;
    void* face = nullptr;
    if (instance->queryInterface(IScriptEngine::iid, &face) == kResultOk && face)
    {
        auto* engine = static_cast<IScriptEngine*>(face);
        if (engine->initialize(FHostContext::get()) == kResultOk)
        {
            // The entry takes over two references: one from creating the instance, one from
            // queryInterface. When initialize fails, both are released below instead.
            engines.append(new FLoadedEngine(engine, instance));
            return;
        }
        engine->release();
    }
    instance->release();
}

}  // namespace

FLoadedEngine::~FLoadedEngine()
{
    // The interface goes before the component instance that provided it.
    if (engine)
        engine->release();
    if (component)
        component->release();
}

FScriptEngineList::FScriptEngineList()
{
    setOwnership(kOwned);
    if (!programList)
        programList = this;
}

FScriptEngineList::~FScriptEngineList()
{
    setOwnership(kOwned);
    removeAll();
    if (programList == this)
        programList = nullptr;
}

FScriptEngineList* FScriptEngineList::getProgramList()
{
    return programList;
}

IScriptEngineContext* createScriptContext(FScriptEngineList& engines)
{
    if (engines.getCount() == 0)
        loadEngine(engines);
    // The list is still empty when loading failed, so the head may be null.
    auto* loaded = static_cast<FLoadedEngine*>(engines.getHead() ? engines.getHead()->element : nullptr);
    if (!loaded)
        return nullptr;
    IScriptEngineContext* context = nullptr;
    if (loaded->getEngine()->createContext(&context, 0) != kResultOk)
        return nullptr;
    return context;
}

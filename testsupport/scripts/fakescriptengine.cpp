/*
 * Plays the script engine component and records in the active Log what callers do with it.
 * ScopedEngine activates a log, registers createEngine in a fresh registry and builds an engine
 * list; engines then hand out contexts, which take registrations, scripts and calls. Engines and
 * contexts look the log up on each use, so they write to the log active at that moment, not the
 * one active when they were made. The helpers at the end read the recorded classes and globals and
 * invoke the real objects behind them, as a script would.
 */
#include "testsupport/scripts/fakescriptengine.h"

#include <cstring>

#include "base/object/cmobject.h"
#include "io/components/registry/fcomponentregistry.h"
#include "io/components/scripts/fscriptenginelist.h"

namespace fakescript
{

namespace
{

Log* currentLog = nullptr;

// Without an active log the writes go to a static one, so an engine or context that outlives its
// scope still has somewhere to count itself down. That fallback is not reset between tests.
Log& log()
{
    static Log unused;
    return currentLog ? *currentLog : unused;
}

class FakeContext : public IScriptEngineContext
{
public:
    FakeContext() { log().contextsLive++; }
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++references; }
    // The count starts at 1 for whoever called createContext, so a single release without an
    // addRef already deletes the context. The private destructor keeps other code from deleting a
    // FakeContext directly.
    int32_t release() override
    {
        if (--references > 0)
            return references;
        delete this;
        return 0;
    }
    int32_t setHostContext(FUnknown*) override { return kResultOk; }
    int32_t reservedSlot2() override { return kResultFalse; }
    int32_t setErrorHook(IScriptErrorHook*) override { return kResultOk; }
    int32_t raiseError(const char* message, int32_t) override
    {
        log().errors.push_back(message ? message : "");
        return kResultOk;
    }
    int32_t registerClass(const ScriptClassInfo* info) override
    {
        // Kept by address, null included, so the class record has to stay alive for as long as the
        // log is searched.
        log().classes.push_back(info);
        return kResultOk;
    }
    int32_t addObject(const char* name, IScriptObject* object) override
    {
        // The context holds one reference per registration until its destructor. The log takes
        // none, so a pointer in globals is good just as long as the context or another owner keeps
        // the object.
        if (object)
            object->addRef();
        objects.push_back(object);
        log().globals.emplace_back(name ? name : "", object);
        return kResultOk;
    }
    int32_t addFunction(const char* name, FScriptFunction function, int32_t argumentCount, int32_t) override
    {
        log().functions.push_back({name ? name : "", function, argumentCount});
        return kResultOk;
    }
    int32_t reservedSlot8() override { return kResultFalse; }
    int32_t reservedSlot9() override { return kResultFalse; }
    int32_t compile(uint32_t* handle, const char* text, int32_t length, int32_t, const void* source) override
    {
        // A negative length means the text ends at its null character; otherwise exactly length
        // bytes are taken and no terminator is needed.
        std::string script = length < 0 ? std::string(text) : std::string(text, size_t(length));
        // Refused before anything is logged, so handle stays unwritten and the next good script
        // still gets the next number.
        if (script == "bad")
            return kResultFalse;
        log().compiled.push_back(script);
        // A null source is stored as an empty text, so sources and compiled keep matching indices.
        log().sources.push_back(source ? static_cast<const char*>(source) : "");
        *handle = uint32_t(log().compiled.size());
        return kResultOk;
    }
    int32_t execute(uint32_t handle, FTaggedValue*) override
    {
        // Handles count from 1, being the size of compiled after the push. With two scripts
        // compiled, handle 2 runs compiled[1], while 0 and 3 are refused. The numbering belongs to
        // the log, so its contexts share it.
        if (handle == 0 || handle > log().compiled.size())
            return kResultFalse;
        const std::string& text = log().compiled[handle - 1];
        // Recorded before the callback, which therefore finds its own run at the end of runs.
        log().runs.push_back(text);
        if (log().onExecute)
            log().onExecute(text);
        return kResultOk;
    }
    int32_t releaseScript(uint32_t) override
    {
        // The text stays in compiled, since removing it would shift the later handles; a released
        // handle still executes here.
        log().released++;
        return kResultOk;
    }
    int32_t callFunction(FUnknown*, uint32_t function, const FTaggedValue*, int32_t, FTaggedValue* result) override
    {
        // Logged before the answer is known, so calls that fail for want of an onCall are listed
        // too. In that case result is still overwritten, with a default value.
        log().calls.push_back(function);
        FTaggedValue answer;
        const int32_t code = log().onCall ? log().onCall(function, answer) : kResultFalse;
        if (result)
            *result = answer;
        return code;
    }

private:
    virtual ~FakeContext()
    {
        // The globals go when their context goes, as in a real engine.
        for (IScriptObject* object : objects)
            if (object)
                object->release();
        log().contextsLive--;
    }
    int32_t references = 1;
    std::vector<IScriptObject*> objects;
};

// One component in two parts: the CmObject base carries the reference count, and the nested Face
// implements IScriptEngine and forwards queries and counting to its owner. A reference held
// through either pointer keeps the same object alive.
class FakeEngine : public CmObject
{
public:
    explicit FakeEngine(bool offersEngine) : offersEngine(offersEngine)
    {
        log().made++;
        log().live++;
    }
    ~FakeEngine() override { log().live--; }

    int32_t queryInterface(const FUID& iid, void** object) override
    {
        // With offersEngine false this query falls through to CmObject, which is the difference
        // between the components of createNonEngine and createEngine.
        if (iid == IScriptEngine::iid && offersEngine)
        {
            addRef();
            *object = static_cast<IScriptEngine*>(&face);
            return kResultOk;
        }
        return CmObject::queryInterface(iid, object);
    }

private:
    class Face : public IScriptEngine
    {
    public:
        explicit Face(FakeEngine& owner) : owner(owner) {}
        int32_t queryInterface(const FUID& iid, void** object) override { return owner.queryInterface(iid, object); }
        int32_t addRef() override { return owner.addRef(); }
        int32_t release() override { return owner.release(); }
        int32_t initialize(FUnknown* context) override
        {
            // The attempt and its context are recorded even when initializeAnswer is a failure.
            // The context is kept without a reference.
            log().initialized++;
            log().initContext = context;
            return log().initializeAnswer;
        }
        int32_t reservedSlot2() override { return kResultFalse; }
        int32_t createContext(IScriptEngineContext** context, int32_t flags) override
        {
            // A failing createAnswer reaches the caller as kResultFalse whatever its value, and
            // context is left unwritten.
            if (flags != 0 || log().createAnswer != kResultOk)
                return kResultFalse;
            log().contextsMade++;
            *context = new FakeContext;
            return kResultOk;
        }

    private:
        FakeEngine& owner;
    };

    bool offersEngine;
    Face face{*this};
};

// Serves method and property tables alike, as it needs just a name and an id per entry. A null
// table gives -1, unnamed entries are skipped, and the first of two equal names wins.
template<typename Entry>
int32_t idOf(const Entry* entries, int32_t count, const char* name)
{
    for (int32_t index = 0; entries && index < count; index++)
        if (entries[index].name && std::strcmp(entries[index].name, name) == 0)
            return entries[index].id;
    return -1;
}

}  // namespace

Log* activeLog()
{
    return currentLog;
}

CmObject* createEngine(FUnknown*, FComponentDescription*)
{
    return new FakeEngine(true);
}

CmObject* createNonEngine(FUnknown*, FComponentDescription*)
{
    return new FakeEngine(false);
}

// Remembers the log active so far, so nested scopes work as long as they end in reverse order.
ScopedLog::ScopedLog(Log& log) : previous(currentLog)
{
    currentLog = &log;
}

ScopedLog::~ScopedLog()
{
    currentLog = previous;
}

// scopedLog is the first member: the log is active before the registry and list are made, and
// stays active until both are gone, so engines let go during the teardown are still counted in it.
ScopedEngine::ScopedEngine(Log& log, std::function<void()> beforeEnd)
    : scopedLog(log), beforeEnd(std::move(beforeEnd)), previous(FComponentRegistry::getInstance()),
      registry(new FComponentRegistry)
{
    registry->registerComponent("ScriptEngine", "Fake", 1, &createEngine, nullptr);
    engines = std::make_unique<FScriptEngineList>();
    // False when some other list is the program's; the destructor then deletes this one in any
    // case.
    programList = FScriptEngineList::getProgramList() == engines.get();
}

ScopedEngine::~ScopedEngine()
{
    // Runs while the list, the registry and the log are all still in place.
    if (beforeEnd)
        beforeEnd();
    // An application's shut-down deletes the program's list; then it is
    // gone already.
    if (programList && FScriptEngineList::getProgramList() != engines.get())
        (void)engines.release();
    // The list goes while the registry it was built under still exists.
    engines.reset();
    delete registry;
    FComponentRegistry::setInstance(previous);
}

FTaggedValue integer(int64_t number)
{
    FTaggedValue value;
    value.type = FTaggedValue::kInteger;
    value.value.integer = number;
    return value;
}

FTaggedValue real(double number)
{
    FTaggedValue value;
    value.type = FTaggedValue::kFloat;
    value.value.floatValue = number;
    return value;
}

FTaggedValue text(const char* string)
{
    FTaggedValue value;
    value.type = FTaggedValue::kString;
    // The cast just fits the field's type; the caller's text must outlive the value.
    value.value.string = const_cast<char*>(string);
    return value;
}

FTaggedValue object(FUnknown* target)
{
    FTaggedValue value;
    value.type = FTaggedValue::kObject;
    // No reference is taken here, so the caller keeps target alive.
    value.value.object = target;
    return value;
}

FTaggedValue function(uint32_t handle)
{
    FTaggedValue value;
    value.type = kFunction;
    value.value.integer = handle;
    return value;
}

// Gives the first match when a name was registered twice, and adds no reference to the object.
IScriptObject* global(const Log& log, const char* name)
{
    for (const auto& entry : log.globals)
        if (entry.first == name)
            return entry.second;
    return nullptr;
}

const ScriptClassInfo* findClass(const Log& log, const char* name)
{
    for (const ScriptClassInfo* info : log.classes)
        if (info && std::strcmp(info->name, name) == 0)
            return info;
    return nullptr;
}

int32_t methodId(const ScriptClassInfo& info, const char* name)
{
    return idOf(info.methods, info.methodCount, name);
}

int32_t propertyId(const ScriptClassInfo& info, const char* name)
{
    return idOf(info.properties, info.propertyCount, name);
}

IScriptObject* construct(const Log& log, const char* className, const std::vector<FTaggedValue>& arguments,
                         FUnknown* context)
{
    const ScriptClassInfo* info = findClass(log, className);
    if (!info || !info->create)
        return nullptr;
    // The count comes before the array here, the reverse of invoke; an empty list is passed as
    // null with count 0.
    return info->create(int32_t(arguments.size()), arguments.empty() ? nullptr : arguments.data(), context);
}

const ScriptClassInfo* classOf(IScriptObject* object)
{
    // Valid just for objects whose getClassName answers the address of their class record; a plain
    // text pointer would be misread as a record.
    return object ? reinterpret_cast<const ScriptClassInfo*>(object->getClassName()) : nullptr;
}

int32_t call(IScriptObject* object, const char* method, const std::vector<FTaggedValue>& arguments,
             FTaggedValue& result)
{
    const ScriptClassInfo* info = classOf(object);
    // A null object and an unknown method both end as -1, so invoke is not reached and result
    // stays untouched.
    const int32_t id = info ? methodId(*info, method) : -1;
    if (id < 0)
        return kResultFalse;
    // The slot takes an 8-bit id, so method ids have to lie within 0 to 127; 128 would arrive as
    // -128.
    return object->invoke(int8_t(id), arguments.empty() ? nullptr : arguments.data(), int32_t(arguments.size()),
                          result);
}

}  // namespace fakescript

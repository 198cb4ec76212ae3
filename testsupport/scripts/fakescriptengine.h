#pragma once
// A fake "ScriptEngine" component for tests: it records what the system
// registers with its engine contexts (classes, global objects, global
// functions), what it compiles, runs and releases, and the errors raised,
// and lets a test call script functions with scripted answers. A test plays
// the script's part by calling the registered objects' IScriptObject slots
// (helpers below).
//
// Everything is used on the test's thread. One log is active at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/object/ftaggedvalue.h"
#include "io/components/scripts/iscriptengine.h"
#include "io/components/scripts/iscriptobject.h"

class CmObject;
class FComponentDescription;
class FComponentRegistry;
class FScriptEngineList;

namespace fakescript
{

// The type of a function value (a 32-bit engine handle in the integer).
constexpr uint16_t kFunction = 0x200;

struct Log
{
    // What the engine answers.
    int32_t initializeAnswer = kResultOk;
    int32_t createAnswer = kResultOk;
    // Engines and contexts made and alive.
    int32_t made = 0;
    int32_t live = 0;
    int32_t initialized = 0;
    FUnknown* initContext = nullptr;
    int32_t contextsMade = 0;
    int32_t contextsLive = 0;

    // Compiling: every text but "bad" compiles to a handle indexing
    // `compiled`; sources are the source records read as texts.
    std::vector<std::string> compiled;
    std::vector<std::string> sources;
    std::vector<std::string> runs;
    int32_t released = 0;
    // Called on every run with the script's text.
    std::function<void(const std::string&)> onExecute;

    // What the system registered, in order.
    std::vector<const ScriptClassInfo*> classes;
    std::vector<std::pair<std::string, IScriptObject*>> globals;
    struct Function
    {
        std::string name;
        FScriptFunction function;
        int32_t argumentCount;
    };
    std::vector<Function> functions;
    std::vector<std::string> errors;

    // Script function calls: the function handles called, and the answer
    // (the result filled by the callback; kResultFalse without one).
    std::vector<uint32_t> calls;
    std::function<int32_t(uint32_t function, FTaggedValue& result)> onCall;
};

// The log the engines write to; null when no test uses one.
Log* activeLog();

// Component creation functions: an engine, and a component of the engine
// category that offers no IScriptEngine.
CmObject* createEngine(FUnknown* context, FComponentDescription* description);
CmObject* createNonEngine(FUnknown* context, FComponentDescription* description);

// Makes the log active for the scope.
class ScopedLog
{
public:
    explicit ScopedLog(Log& log);
    ~ScopedLog();
    ScopedLog(const ScopedLog&) = delete;
    ScopedLog& operator=(const ScopedLog&) = delete;

private:
    Log* previous;
};

// A component registry of its own holding the fake engine as "ScriptEngine",
// the program's script engine list and the log, for the scope. beforeEnd
// runs first at the end (a test closes the contexts it opened there).
class ScopedEngine
{
public:
    explicit ScopedEngine(Log& log, std::function<void()> beforeEnd = {});
    ~ScopedEngine();
    ScopedEngine(const ScopedEngine&) = delete;
    ScopedEngine& operator=(const ScopedEngine&) = delete;

private:
    ScopedLog scopedLog;
    std::function<void()> beforeEnd;
    FComponentRegistry* previous;
    FComponentRegistry* registry;
    std::unique_ptr<FScriptEngineList> engines;
    // The list became the program's, which an application's shut-down
    // deletes.
    bool programList = false;
};

// ----- playing the script ------------------------------------------------------------------
FTaggedValue integer(int64_t number);
FTaggedValue real(double number);
// The text is not owned by the value.
FTaggedValue text(const char* string);
FTaggedValue object(FUnknown* target);
FTaggedValue function(uint32_t handle);

// The global object registered under the name, or null.
IScriptObject* global(const Log& log, const char* name);
// The class registered under the name, or null.
const ScriptClassInfo* findClass(const Log& log, const char* name);
// The id of the method or property of that name in the class, or -1.
int32_t methodId(const ScriptClassInfo& info, const char* name);
int32_t propertyId(const ScriptClassInfo& info, const char* name);
// A new instance of the registered class made with the arguments and the
// context, or null (the caller's reference).
IScriptObject* construct(const Log& log, const char* className, const std::vector<FTaggedValue>& arguments,
                         FUnknown* context);
// Calls the method (by name, through the object's class description).
int32_t call(IScriptObject* object, const char* method, const std::vector<FTaggedValue>& arguments,
             FTaggedValue& result);
// The class description an object answers from its class slot (its name
// is the first field of its record).
const ScriptClassInfo* classOf(IScriptObject* object);

}  // namespace fakescript

#pragma once
// The boundary to the script engine: an outside component of the category
// "ScriptEngine" (IScriptEngine), the engine contexts it makes
// (IScriptEngineContext) and the error hook through which a context reports
// compile and run errors (IScriptErrorHook with FScriptErrorRecord).
//
// Slot order binds both sides: operations the system never calls still hold
// their slots. Results are 0 for success.

#include <cstddef>
#include <cstdint>

#include "base/object/funknown.h"

class FTaggedValue;
class IScriptObject;

// One error as the engine reports it. The fields keep the engine's 32-bit
// order; pointers are pointer-sized with natural alignment, so on a 32-bit
// build the fields read by the system lie at offsets 8 (number), 12 (text),
// 16 (source name), 20 (line) and 28 (message). Engine and system are built
// from this one definition.
struct FScriptErrorRecord
{
    int32_t reserved[2];
    int32_t number;          // 0 = none
    const char* text;        // the offending token or message; may be null
    const char* sourceName;  // may be null
    int32_t line;
    int32_t reserved2;
    const char* message;  // a further text; may be null
};
static_assert(offsetof(FScriptErrorRecord, number) == 8);
static_assert(offsetof(FScriptErrorRecord, text) == (sizeof(void*) == 4 ? 12 : 16));
static_assert(offsetof(FScriptErrorRecord, sourceName) == (sizeof(void*) == 4 ? 16 : 24));
static_assert(offsetof(FScriptErrorRecord, line) == (sizeof(void*) == 4 ? 20 : 32));
static_assert(offsetof(FScriptErrorRecord, message) == (sizeof(void*) == 4 ? 28 : 40));

// Where an engine context reports errors. No FUnknown base: the hook is
// handed over directly and never queried.
class IScriptErrorHook
{
public:
    // sender: the reporting engine object (ignored by the system).
    virtual void reportError(void* sender, const FScriptErrorRecord* error) = 0;

protected:
    ~IScriptErrorHook() = default;
};

// The description of a script class that the system offers to scripts: its
// name and how the engine makes an instance, and the ids and names of its
// properties and methods (a class without properties or methods lists one
// entry with id 0x80 and an empty name). One static record per class.
struct FScriptPropertyInfo
{
    int32_t id;
    const char* name;
    int32_t flags;  // 0
};

struct FScriptMethodInfo
{
    int32_t id;
    const char* name;
    int32_t argumentCount;
    int32_t flags;  // 0
};

struct ScriptClassInfo
{
    static constexpr int32_t kNameSize = 100;
    // The id of the one placeholder entry of an empty list.
    static constexpr int32_t kNoEntry = 0x80;

    // A new instance (one reference for the engine), made from the script's
    // arguments; context is the host context object of the engine context
    // that creates it. Null when the arguments are refused.
    using Create = IScriptObject* (*)(int32_t count, const FTaggedValue* arguments, FUnknown* context);

    char name[kNameSize];
    Create create;
    int32_t propertyCount;
    const FScriptPropertyInfo* properties;
    int32_t methodCount;
    const FScriptMethodInfo* methods;
};

// A global function offered to scripts: the arguments, their count and the
// result to fill; 0 when it ran.
using FScriptFunction = int32_t (*)(const FTaggedValue* arguments, int32_t count, FTaggedValue* result);

// One engine context: a global scope in which scripts compile and run.
// Script handles are 32-bit values chosen by the engine; 0 is no script.
class IScriptEngineContext : public FUnknown
{
public:
    // The object that wraps this context on the system's side.
    virtual int32_t setHostContext(FUnknown* object) = 0;
    virtual int32_t reservedSlot2() = 0;
    virtual int32_t setErrorHook(IScriptErrorHook* hook) = 0;
    // Raises a script error with the message; flags 0.
    virtual int32_t raiseError(const char* message, int32_t flags) = 0;
    // Makes a script class known; the record stays valid for the program's
    // life.
    virtual int32_t registerClass(const ScriptClassInfo* info) = 0;
    // Makes an object visible to scripts under a global name.
    virtual int32_t addObject(const char* name, IScriptObject* object) = 0;
    // A global function taking argumentCount arguments; flags 0.
    virtual int32_t addFunction(const char* name, FScriptFunction function, int32_t argumentCount, int32_t flags) = 0;
    virtual int32_t reservedSlot8() = 0;
    virtual int32_t reservedSlot9() = 0;
    // Compiles length characters of text (length < 0: up to the
    // terminator); flags 0; sourceInformation is the caller's record, passed
    // through as it is. 0 stores the new handle.
    virtual int32_t compile(uint32_t* handle, const char* text, int32_t length, int32_t flags,
                            const void* sourceInformation) = 0;
    // Runs a compiled script; its value goes to result when one is given.
    virtual int32_t execute(uint32_t handle, FTaggedValue* result) = 0;
    virtual int32_t releaseScript(uint32_t handle) = 0;
    // Calls a script function (a handle of a function value) with count
    // arguments; object is the receiver or null; its value goes to result.
    virtual int32_t callFunction(FUnknown* object, uint32_t function, const FTaggedValue* arguments, int32_t count,
                                 FTaggedValue* result) = 0;

    // DEAA4017-D2E54291-859E2B71-28C570B1; contexts are handed over
    // directly, so nothing queries it.
    static const FUID iid;

protected:
    ~IScriptEngineContext() = default;
};

// The engine component's interface.
class IScriptEngine : public FUnknown
{
public:
    // 0: ready. context: the host context object.
    virtual int32_t initialize(FUnknown* context) = 0;
    virtual int32_t reservedSlot2() = 0;
    // 0 stores a new context with one reference for the caller; flags 0.
    virtual int32_t createContext(IScriptEngineContext** context, int32_t flags) = 0;

    // FA57B748-74B14BD8-9E19D58E-8F047380
    static const FUID iid;

protected:
    ~IScriptEngine() = default;
};

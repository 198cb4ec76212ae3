#pragma once
// OptFactory: finds an optional code module by name and binds its create
// entry, so that a faster implementation of an interface can replace the
// built-in one when the module is delivered.
//
// A module is loaded only from an absolute folder that the caller names
// (the folder of the image that holds this code): a bare module name would
// resolve against the host's current folder, and code from there must never
// be run. A factory asked to load without such a folder loads nothing.
//
// The module contract for an interface "Name" and a version v: the module
// exports "CheckName" (no arguments, answers the interface version it
// implements) and "CreateName" (fallback object, int32 parameter; answers
// its own object, or null to keep the fallback). The module is used only
// when the check answers v.
//
// Used at start-up, when the first user binds the shared object, and at
// exit; not thread-safe.

#include <cstdint>

#include "engine/convert/basemodule.h"

class DynamicLibrary;

class OptFactory
{
public:
    using CheckFunction = int32_t (*)();
    using CreateFunction = BaseModule* (*)(BaseModule* fallback, int32_t parameter);

    static constexpr int32_t kEntryNameSize = 256;
    static constexpr int32_t kPathSize = 1024;

    OptFactory() = default;
    OptFactory(const OptFactory&) = delete;
    OptFactory& operator=(const OptFactory&) = delete;

    // Loads the factory's module from folder; the base loads nothing.
    virtual void load(const char* folder);
    // Closes a loaded module; afterwards nothing is bound.
    virtual void unload();
    // The module's object made with fallback and parameter; the base answers
    // the fallback.
    virtual BaseModule* create(BaseModule* fallback, int32_t parameter);
    // A text about object id in buffer; the base has none (null).
    virtual char* describe(int32_t id, char* buffer, int32_t size);
    virtual bool isLoaded();

    // Unloads.
    virtual ~OptFactory();

protected:
    // Unloads, then opens "<folder>/<moduleName>" (the bundle
    // "<moduleName>.bundle" first, then "<moduleName>.so") and binds it when
    // its check entry answers version. Nothing is reported; callers ask
    // isLoaded. A null, empty or relative folder, or a path too long for its
    // buffer, loads nothing.
    void loadModule(const char* folder, const char* moduleName, const char* interfaceName, int32_t version);

    CreateFunction getCreateFunction() const { return createFunction; }

private:
    DynamicLibrary* module = nullptr;
    CreateFunction createFunction = nullptr;
};

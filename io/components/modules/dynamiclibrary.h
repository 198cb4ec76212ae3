#pragma once
// DynamicLibrary: loads a code bundle, or a shared library, by name and
// finds exported functions in it.
//
// With a name "Name" and the add-extension flag, the bundle "Name.bundle"
// is tried first; then the shared object "Name.so", for a relative name in
// the folder of the image that holds this code, and last by the name alone
// (the dynamic loader's search, or relative to the current folder when the
// name holds a '/'). A library given with the Mac extension ".dylib" is
// looked for as ".so". Symbols are looked up by their name as written in
// code, without the '_' prefix the Mac loader adds.

#include <cstdint>

#include "base/text/ftypesstring.h"
#include "platform/modules/platformbundle.h"

class DynamicLibrary
{
public:
    // Bytes of a name with its extension and terminator.
    static constexpr int32_t kNameSize = 2048;

    DynamicLibrary(const char* name, bool addExtension);
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    // A bundle is unloaded when this holds its last reference, then
    // released; a shared library stays loaded.
    ~DynamicLibrary();

    bool isLoaded() const { return loaded; }
    bool isBundle() const { return bundle; }
    // The exported function's address, or null (also when nothing loaded).
    void* getSymbol(const char* name);

    // The path of the image that holds this code; false when unknown.
    static bool getImagePath(FTypes::String& out);

private:
    bool loaded = false;
    void* handle = nullptr;
    void* firstSymbol = nullptr;
    bool bundle = false;
};

/*
 * Turns a name into a loaded handle during construction, then answers symbol lookups through that
 * handle. The bundle flag records which kind of handle was obtained; lookup and destruction both
 * branch on it, because the two kinds go through different platform calls. When no candidate
 * loads, the handle stays null and lookups return null.
 */
#include "io/components/modules/dynamiclibrary.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// Copies name into buffer (at most kNameSize - 1 bytes kept) and appends
// extension when it fits.
void fillName(char* buffer, const char* name, const char* extension)
{
    std::snprintf(buffer, DynamicLibrary::kNameSize, "%s", name ? name : "");
    if (extension)
    {
        const size_t used = std::strlen(buffer);
        std::snprintf(buffer + used, DynamicLibrary::kNameSize - used, "%s", extension);
    }
}

// ".dylib" at the end of the text becomes ".so".
void mapLibraryExtension(char* buffer)
{
    const size_t length = std::strlen(buffer);
    constexpr size_t kDylib = 6;
    // "Name.dylib" has length 10, so the text from offset 4 is replaced, giving "Name.so". The new
    // ending is shorter, so it fits in place.
    if (length >= kDylib && std::strcmp(buffer + length - kDylib, ".dylib") == 0)
        std::strcpy(buffer + length - kDylib, ".so");
}

}  // namespace

DynamicLibrary::DynamicLibrary(const char* name, bool addExtension)
{
    char buffer[kNameSize];
    fillName(buffer, name, addExtension ? ".bundle" : nullptr);
    if (PlatformBundleRef created = platformbundle::create(buffer))
    {
        if (platformbundle::loadExecutable(created))
        {
            bundle = true;
            handle = created;
        }
        else
        {
            // The handle is still null here, so the shared library attempts below run.
            platformbundle::release(created);
        }
    }

    if (!bundle)
    {
        fillName(buffer, name, addExtension ? ".dylib" : nullptr);
        mapLibraryExtension(buffer);
        firstSymbol = nullptr;
        if (buffer[0] != '/')
        {
            FTypes::String imagePath;
            if (getImagePath(imagePath))
            {
                const int32_t slash = imagePath.findLastChar('/');
                // For "/opt/app/libcore.so" the last slash is at 8, so 9 characters are kept and
                // "Name.so" becomes "/opt/app/Name.so".
                std::string beside(imagePath.text(), slash >= 0 ? size_t(slash + 1) : 0);
                beside += buffer;
                handle = platformbundle::addImage(beside.c_str());
            }
        }
        if (!handle)
            handle = platformbundle::addImage(buffer);
    }
    loaded = handle != nullptr;
}

DynamicLibrary::~DynamicLibrary()
{
    if (bundle && handle)
    {
        auto* ref = static_cast<PlatformBundleRef>(handle);
        // A count of 1 means no other holder still needs the bundle's code. The count must be read
        // before the release below.
        if (platformbundle::getRetainCount(ref) == 1)
            platformbundle::unloadExecutable(ref);
        platformbundle::release(ref);
        handle = nullptr;
    }
}

void* DynamicLibrary::getSymbol(const char* name)
{
    if (!loaded || !name)
        return nullptr;
    if (bundle)
        return platformbundle::getFunctionPointer(static_cast<PlatformBundleRef>(handle), name);
    // The name as written in code: this loader adds no '_' prefix.
    void* symbol = platformbundle::lookupImageSymbol(handle, name);
    if (symbol && !firstSymbol)
        firstSymbol = symbol;
    return symbol;
}

bool DynamicLibrary::getImagePath(FTypes::String& out)
{
    // The address of this very function tells the platform which image to report.
    const std::string path =
        platformbundle::getImagePathOf(reinterpret_cast<const void*>(&DynamicLibrary::getImagePath));
    if (path.empty())
        return false;
    out.assignCString(path.c_str());
    return true;
}

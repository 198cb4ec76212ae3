#include "engine/convert/sharedconverter.h"

#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/convert/intfloatconvertergeneric.h"
#include "engine/convert/optintfloatconvfactory.h"
#include "io/components/modules/dynamiclibrary.h"

namespace
{

std::mutex bindLock;
IntFloatConverter* converter = nullptr;
// The built-in converter handed to the module as its fallback: it lives as
// long as the module's converter, which may pass work on to it.
IntFloatConverter* fallback = nullptr;
int32_t uses = 0;

// The folder of the image that holds this code, or "" when unknown.
std::string imageFolder()
{
    FTypes::String imagePath;
    if (!DynamicLibrary::getImagePath(imagePath))
        return std::string();
    const int32_t slash = imagePath.findLastChar('/');
    return slash > 0 ? std::string(imagePath.text(), size_t(slash)) : std::string();
}

// True when the folder holds the converter module's file (either form the
// factory opens).
bool hasModuleFile(const std::string& folder)
{
    if (folder.empty())
        return false;
    const std::string base = folder + "/" + OptIntFloatConvFactory::kModuleName;
    struct stat info;
    return ::stat((base + ".bundle").c_str(), &info) == 0 || ::stat((base + ".so").c_str(), &info) == 0;
}

// Sets converter (and fallback when a module's converter is used).
void bind()
{
    OptIntFloatConvFactory& factory = OptIntFloatConvFactory::global();
    const std::string folder = imageFolder();
    factory.load(folder.empty() ? nullptr : folder.c_str());
    if (!factory.isLoaded() && hasModuleFile(folder))
        std::fprintf(stderr, "%s\n", SharedConverter::kUnusableModuleMessage);
    auto* builtIn = new IntFloatConverterGeneric();
    // A module's converter implements IntFloatConverter by contract.
    converter = static_cast<IntFloatConverter*>(factory.create(builtIn, 0));
    fallback = converter != builtIn ? builtIn : nullptr;
}

}  // namespace

IntFloatConverter* SharedConverter::acquire()
{
    std::lock_guard<std::mutex> hold(bindLock);
    if (!converter)
        bind();
    uses++;
    return converter;
}

void SharedConverter::release()
{
    std::lock_guard<std::mutex> hold(bindLock);
    if (uses <= 0)
        return;
    if (--uses == 0 && converter)
    {
        converter->release();
        converter = nullptr;
        if (fallback)
            fallback->release();
        fallback = nullptr;
    }
}

IntFloatConverter* SharedConverter::get()
{
    std::lock_guard<std::mutex> hold(bindLock);
    return converter;
}

int32_t SharedConverter::getUseCount()
{
    std::lock_guard<std::mutex> hold(bindLock);
    return uses;
}

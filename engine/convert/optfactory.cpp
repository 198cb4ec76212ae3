/*
 * Holds one open library and the create entry found in it. loadModule drops the old pair, checks
 * the new module's version and only then binds both; unload clears both. A derived class supplies
 * the names and uses the entry through getCreateFunction.
 */
#include "engine/convert/optfactory.h"

#include <cstdio>

#include "io/components/modules/dynamiclibrary.h"

void OptFactory::load(const char*) {}

void OptFactory::unload()
{
    delete module;
    module = nullptr;
    createFunction = nullptr;
}

BaseModule* OptFactory::create(BaseModule* fallback, int32_t)
{
    return fallback;
}

char* OptFactory::describe(int32_t, char*, int32_t)
{
    return nullptr;
}

bool OptFactory::isLoaded()
{
    return module != nullptr;
}

OptFactory::~OptFactory()
{
    // The qualified name makes plain that the base's unload runs here: the derived part is already
    // gone.
    OptFactory::unload();
}

void OptFactory::loadModule(const char* folder, const char* moduleName, const char* interfaceName, int32_t version)
{
    unload();
    if (!folder || folder[0] != '/' || !moduleName || !interfaceName)
        return;

    char checkName[kEntryNameSize];
    char createName[kEntryNameSize];
    char path[kPathSize];
    const int checkLength = std::snprintf(checkName, sizeof checkName, "Check%s", interfaceName);
    const int createLength = std::snprintf(createName, sizeof createName, "Create%s", interfaceName);
    const int pathLength = std::snprintf(path, sizeof path, "%s/%s", folder, moduleName);
    // A cut name or path could name another entry or file: load nothing.
    if (checkLength < 0 || checkLength >= kEntryNameSize || createLength < 0 || createLength >= kEntryNameSize ||
        pathLength < 0 || pathLength >= kPathSize)
        return;

    auto* opened = new DynamicLibrary(path, true);
    auto check = reinterpret_cast<CheckFunction>(opened->getSymbol(checkName));
    if (opened->isLoaded() && check && check() == version)
    {
        // The entry may be missing: isLoaded then still answers true with a null createFunction,
        // and a derived create has to test for it.
        createFunction = reinterpret_cast<CreateFunction>(opened->getSymbol(createName));
        module = opened;
        return;
    }
    delete opened;
}

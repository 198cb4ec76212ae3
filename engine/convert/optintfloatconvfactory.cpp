/*
 * Binds the converter module's names and version to OptFactory's loading, and gives the program
 * one shared factory.
 */
#include "engine/convert/optintfloatconvfactory.h"

OptIntFloatConvFactory::OptIntFloatConvFactory(const char* folder)
{
    loadModule(folder, kModuleName, kInterfaceName, kInterfaceVersion);
}

void OptIntFloatConvFactory::load(const char* folder)
{
    loadModule(folder, kModuleName, kInterfaceName, kInterfaceVersion);
}

BaseModule* OptIntFloatConvFactory::create(BaseModule* fallback, int32_t parameter)
{
    if (CreateFunction make = getCreateFunction())
        if (BaseModule* made = make(fallback, parameter))
            return made;
    return fallback;
}

char* OptIntFloatConvFactory::describe(int32_t, char*, int32_t)
{
    return nullptr;
}

OptIntFloatConvFactory& OptIntFloatConvFactory::global()
{
    // The null folder loads nothing, so a module is bound only by a later load, as in
    // SharedConverter's bind.
    static OptIntFloatConvFactory factory(nullptr);
    return factory;
}

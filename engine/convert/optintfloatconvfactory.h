#pragma once
// OptIntFloatConvFactory: the OptFactory of the sample converter. Its
// module is "tarnwick" ("tarnwick.bundle" or "tarnwick.so") with the entries
// "CheckIntFloatConverter" (must answer 3) and "CreateIntFloatConverter".
//
// The program has one, made on first use and destroyed (unloading the
// module) at exit; it starts without a folder and so with nothing loaded.

#include "engine/convert/optfactory.h"

class OptIntFloatConvFactory : public OptFactory
{
public:
    static constexpr int32_t kInterfaceVersion = 3;
    static constexpr const char* kModuleName = "tarnwick";
    static constexpr const char* kInterfaceName = "IntFloatConverter";

    // Loads from folder (null: nothing).
    explicit OptIntFloatConvFactory(const char* folder);

    void load(const char* folder) override;
    // The module's converter, or fallback when no module is bound or it
    // makes none. The fallback stays alive either way: a module's converter
    // may hand work on to it.
    BaseModule* create(BaseModule* fallback, int32_t parameter) override;
    char* describe(int32_t id, char* buffer, int32_t size) override;

    // The program's factory.
    static OptIntFloatConvFactory& global();
};

// A converter module for the factory's tests, built in three variants that
// differ in what the check entry answers (ORV_CHECK_VERSION) and whether the
// create entry makes a converter of its own (ORV_MAKES_CONVERTER). Its
// converter is the built-in one with module id 77.

#include <cstdint>

#include "engine/convert/intfloatconvertergeneric.h"

namespace
{

class ModuleConverter final : public IntFloatConverterGeneric
{
public:
    int32_t getModuleId() override { return 77; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t CheckIntFloatConverter()
{
    return ORV_CHECK_VERSION;
}

extern "C" __attribute__((visibility("default"))) BaseModule* CreateIntFloatConverter(BaseModule*, int32_t)
{
    return ORV_MAKES_CONVERTER ? new ModuleConverter() : nullptr;
}

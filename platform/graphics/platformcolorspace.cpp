#include "platform/graphics/platformcolorspace.h"

PlatformColorSpace* PlatformColorSpace::createDeviceRGB()
{
    return new PlatformColorSpace;
}

int32_t PlatformColorSpace::addRef()
{
    return refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t PlatformColorSpace::release()
{
    const int32_t count = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

PlatformColor* PlatformColor::create(PlatformColorSpace* space, float red, float green, float blue, float alpha)
{
    if (!space)
        return nullptr;
    space->addRef();
    PlatformColor* color = new PlatformColor(space);
    color->components[0] = red;
    color->components[1] = green;
    color->components[2] = blue;
    color->components[3] = alpha;
    return color;
}

PlatformColor::~PlatformColor()
{
    space->release();
}

int32_t PlatformColor::addRef()
{
    return refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t PlatformColor::release()
{
    const int32_t count = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

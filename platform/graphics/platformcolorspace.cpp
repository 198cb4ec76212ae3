/*
 * Implements reference-counted colour spaces and colours; a colour holds a count on its space
 * until it is itself destroyed.
 */
#include "platform/graphics/platformcolorspace.h"

int32_t PlatformCounted::addRef()
{
    return refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t PlatformCounted::release()
{
    // Acquire-release order makes the other holders' earlier writes visible to the thread that
    // deletes the object.
    const int32_t count = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

PlatformColorSpace* PlatformColorSpace::createDeviceRGB()
{
    return new PlatformColorSpace;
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

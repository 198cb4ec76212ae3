#pragma once
// The colour objects of the drawing stand-in: an RGB colour-space token and
// colours made in it. Both are reference counted (addRef/release, so CmRef
// holds them); each starts with one count, held by its creator.
//
// There is one kind of colour space here: device RGB, three components plus
// alpha, each 0..1 as a 32-bit float.

#include <atomic>
#include <cstdint>

// The count both kinds share; the last release deletes the object.
class PlatformCounted
{
public:
    int32_t addRef();
    int32_t release();

protected:
    PlatformCounted() = default;
    virtual ~PlatformCounted() = default;

private:
    std::atomic<int32_t> refCount{1};
};

class PlatformColorSpace : public PlatformCounted
{
public:
    // A new device RGB colour space (count 1).
    static PlatformColorSpace* createDeviceRGB();

    // Components per colour without alpha: 3.
    int32_t getComponentCount() const { return 3; }

private:
    PlatformColorSpace() = default;
};

class PlatformColor : public PlatformCounted
{
public:
    // A new colour (count 1) in space with red, green, blue and alpha. Takes a
    // count on space; null when space is null.
    static PlatformColor* create(PlatformColorSpace* space, float red, float green, float blue, float alpha);

    // Red, green, blue, then alpha.
    const float* getComponents() const { return components; }
    float getAlpha() const { return components[3]; }
    PlatformColorSpace* getColorSpace() const { return space; }

private:
    explicit PlatformColor(PlatformColorSpace* space) : space(space) {}
    ~PlatformColor() override;

    PlatformColorSpace* space;
    float components[4] = {};
};

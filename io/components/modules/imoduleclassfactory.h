#pragma once
// The records and interfaces through which a module bundle offers its
// component classes. A bundle exports "bundleEntry" (called with the bundle
// reference after loading), "GetPluginFactory" (returns an
// IModuleClassFactory holding one reference for the caller) and, optionally,
// "bundleExit" (called before unloading).
//
// The records are plain bytes shared with code built elsewhere: their sizes
// and offsets are fixed, texts are zero-terminated 8-bit texts, and they
// hold no pointers.

#include <cstddef>
#include <cstdint>

#include "base/object/funknown.h"

struct ModuleFactoryInfo
{
    // Bit 0 of flags: the class list may change between runs and must not
    // be cached.
    static constexpr int32_t kClassesDiscardable = 1;

    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;
};
static_assert(sizeof(ModuleFactoryInfo) == 452, "ModuleFactoryInfo is a fixed 452-byte record");
static_assert(offsetof(ModuleFactoryInfo, flags) == 448);

struct ModuleClassInfo
{
    // Cardinality 1: one instance; anything else counts as many.
    static constexpr int32_t kOneInstance = 1;

    uint8_t cid[16];
    int32_t cardinality;
    char category[32];
    char name[64];
};
static_assert(sizeof(ModuleClassInfo) == 116, "ModuleClassInfo is a fixed 116-byte record");
static_assert(offsetof(ModuleClassInfo, name) == 52);

struct ModuleClassInfo2
{
    // The first 116 bytes are a ModuleClassInfo.
    uint8_t cid[16];
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};
static_assert(sizeof(ModuleClassInfo2) == 440, "ModuleClassInfo2 is a fixed 440-byte record");
static_assert(offsetof(ModuleClassInfo2, classFlags) == 116);
static_assert(offsetof(ModuleClassInfo2, subCategories) == 120);
static_assert(offsetof(ModuleClassInfo2, vendor) == 248);
static_assert(offsetof(ModuleClassInfo2, version) == 312);
static_assert(offsetof(ModuleClassInfo2, sdkVersion) == 376);

// The class factory of a module.
class IModuleClassFactory : public FUnknown
{
public:
    virtual int32_t getFactoryInfo(ModuleFactoryInfo* info) = 0;
    virtual int32_t countClasses() = 0;
    // Fills the first 116 bytes of info.
    virtual int32_t getClassInfo(int32_t index, ModuleClassInfo* info) = 0;
    // kResultOk when an object was made and stored in *object, holding one
    // reference for the caller.
    virtual int32_t createInstance(const uint8_t* classId, const uint8_t* interfaceId, void** object) = 0;

protected:
    ~IModuleClassFactory() = default;
};

// The extended factory: the full class record.
class IModuleClassFactory2 : public IModuleClassFactory
{
public:
    virtual int32_t getClassInfo2(int32_t index, ModuleClassInfo2* info) = 0;

    // 0007B650-F24B4C0B-A464EDB9-F00B2ABB
    static const FUID iid;

protected:
    ~IModuleClassFactory2() = default;
};

// The path provider a component may hand over with its factory
// (IComponentFactory::registerFactory): the native path of a class's own
// code and a text shown for its location. Each fills a zero-terminated text
// of at most size bytes and answers kResultOk.
class IModuleClassPaths : public FUnknown
{
public:
    // The first two slots belong to the provider; the system calls only
    // the third and the fourth.
    virtual int32_t reservedSlot1() { return kResultFalse; }
    virtual int32_t reservedSlot2() { return kResultFalse; }
    virtual int32_t getClassPath(const ModuleClassInfo2* info, char* text, int32_t size) = 0;
    virtual int32_t getClassDisplayPath(const ModuleClassInfo2* info, char* text, int32_t size) = 0;

    // 7EFBD19A-FA594BE2-ABB4325E-694E2F63
    static const FUID iid;

protected:
    ~IModuleClassPaths() = default;
};

// The signatures of the exported entry functions.
using ModuleBundleEntry = bool (*)(void* bundle);
using ModuleGetFactory = IModuleClassFactory* (*)();
using ModuleBundleExit = bool (*)();

// A module bundle for the component registry's tests. It is copied into
// "<Name>.bundle/Contents/Linux/<Name>.so" by the tests, which describe the
// factory it offers in "<Name>.bundle/Contents/Resources/module.cfg":
//
//   vendor|<text>      url|<text>      email|<text>      flags|<integer>
//   class|<32 hex digits>|<cardinality>|<category>|<name>|<class vendor>|<version>
//
// Every load appends a line "entry" to "Contents/Resources/loads.log", so
// the tests can tell whether a module was loaded. Its instances keep one
// 32-bit value and save it through IPersistent as the binary attribute
// "value". The module links nothing of ours: it sees our
// interfaces only through their headers.

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/attributes/iattributes.h"
#include "base/values/ipersistent.h"
#include "io/components/modules/imoduleclassfactory.h"

namespace
{

constexpr uint8_t kUnknownId[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
constexpr uint8_t kPersistentId[16] = {0xBA, 0x1A, 0x46, 0x37, 0x3C, 0x9F, 0x46, 0xD0,
                                       0xA6, 0x5D, 0xBA, 0x0E, 0xB8, 0x5D, 0xA8, 0x29};
constexpr uint8_t kFactory2Id[16] = {0x00, 0x07, 0xB6, 0x50, 0xF2, 0x4B, 0x4C, 0x0B,
                                     0xA4, 0x64, 0xED, 0xB9, 0xF0, 0x0B, 0x2A, 0xBB};

// Compares the raw 16 bytes, so the id tables above must be in the byte order that getBytes()
// returns.
bool sameId(const FUID& iid, const uint8_t* bytes)
{
    return std::memcmp(iid.getBytes(), bytes, 16) == 0;
}

struct ClassEntry
{
    ModuleClassInfo2 info{};
};

struct Config
{
    ModuleFactoryInfo factory{};
    std::vector<ClassEntry> classes;
};

// Copies at most size - 1 characters and never writes the last byte, so the field must already be
// zeroed for a long text to end properly. With a size of 4, "abcdef" becomes "abc".
void copyField(char* field, size_t size, const std::string& text)
{
    std::strncpy(field, text.c_str(), size - 1);
}

// Takes two digits per byte in the order written, so "BA1A..." gives 0xBA, 0x1A and so on. A text
// that is not 32 characters long returns false and leaves bytes untouched.
bool parseHex(const std::string& text, uint8_t* bytes)
{
    if (text.size() != 32)
        return false;
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(std::strtoul(text.substr(i * 2, 2).c_str(), nullptr, 16));
    return true;
}

// Asks the dynamic linker which file holds this very function, which is how each copy of the
// module finds its own bundle. Two path parts are then cut off: "/t/X.bundle/Contents/Linux/X.so"
// becomes "/t/X.bundle/Contents". The result is empty if the linker knows no file.
std::string contentsFolder()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&contentsFolder), &info) == 0 || !info.dli_fname)
        return std::string();
    std::string path(info.dli_fname);
    for (int step = 0; step < 2; ++step)
        path.resize(path.find_last_of('/'));
    return path;
}

// Without a readable module.cfg the result is a factory with blank details and no classes, not an
// error. Lines with an unknown key or too few fields are passed over.
Config readConfig()
{
    Config config;
    FILE* file = std::fopen((contentsFolder() + "/Resources/module.cfg").c_str(), "r");
    if (!file)
        return config;
    char line[1024];
    while (std::fgets(line, sizeof line, file))
    {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        std::vector<std::string> fields;
        size_t start = 0;
        // Empty fields are kept, so "class||1" gives three fields and later positions do not
        // shift. The rest after the last bar is added below the loop, which means there is at
        // least one field and fields[0] exists even for a blank line.
        for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
            fields.push_back(text.substr(start, bar - start));
        fields.push_back(text.substr(start));
        const std::string& key = fields[0];
        if (key == "vendor" && fields.size() > 1)
            copyField(config.factory.vendor, sizeof config.factory.vendor, fields[1]);
        else if (key == "url" && fields.size() > 1)
            copyField(config.factory.url, sizeof config.factory.url, fields[1]);
        else if (key == "email" && fields.size() > 1)
            copyField(config.factory.email, sizeof config.factory.email, fields[1]);
        else if (key == "flags" && fields.size() > 1)
            config.factory.flags = std::atoi(fields[1].c_str());
        else if (key == "class" && fields.size() >= 5)
        {
            // A class needs the fields up to its name; the class vendor and version may be missing
            // and then stay blank.
            ClassEntry entry;
            parseHex(fields[1], entry.info.cid);
            entry.info.cardinality = std::atoi(fields[2].c_str());
            copyField(entry.info.category, sizeof entry.info.category, fields[3]);
            copyField(entry.info.name, sizeof entry.info.name, fields[4]);
            if (fields.size() > 5)
                copyField(entry.info.vendor, sizeof entry.info.vendor, fields[5]);
            if (fields.size() > 6)
                copyField(entry.info.version, sizeof entry.info.version, fields[6]);
            // These last three values are the same for every class and cannot be set from
            // module.cfg.
            entry.info.classFlags = 0x10;
            copyField(entry.info.subCategories, sizeof entry.info.subCategories, "Test");
            copyField(entry.info.sdkVersion, sizeof entry.info.sdkVersion, "1.0");
            config.classes.push_back(entry);
        }
    }
    std::fclose(file);
    return config;
}

class Instance : public IPersistent
{
public:
    // Keeps its own copy of the 16 bytes, so the caller's buffer need not outlive the call.
    explicit Instance(const uint8_t* classId) { std::memcpy(cid, classId, 16); }

    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (sameId(iid, kUnknownId) || sameId(iid, kPersistentId))
        {
            // The pointer handed out carries a reference of its own, which the caller has to
            // release. An unknown id gets a null pointer and leaves the count alone.
            addRef();
            *object = static_cast<IPersistent*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    int32_t release() override
    {
        // The new count is kept in a local because the member is gone after delete. The decrement
        // is atomic, so just one caller sees 0 and deletes.
        const int32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }

    int32_t getClassID(uint8_t* classId) override
    {
        std::memcpy(classId, cid, 16);
        return kResultOk;
    }
    int32_t saveAttributes(IAttributes* attributes) override
    {
        // Stores the raw bytes of value. loadAttributes() has to use the same name and size, and
        // both hand the result code of the attributes straight back.
        return attributes->setBinaryData("value", &value, sizeof value, true);
    }
    int32_t loadAttributes(IAttributes* attributes) override
    {
        return attributes->copyBinaryData("value", &value, sizeof value);
    }

    int32_t value = 0;

private:
    // Private, so that an instance can end only through release() and cannot be made on the stack.
    virtual ~Instance() = default;

    // Starts at 1 for whoever creates the object, which is why createInstance() hands it over
    // without addRef().
    std::atomic<int32_t> count{1};
    uint8_t cid[16];
};

class Factory : public IModuleClassFactory2
{
public:
    // Reads module.cfg once. Later edits to the file show up only in a factory made after them.
    Factory() : config(readConfig()) {}

    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (sameId(iid, kUnknownId) || sameId(iid, kFactory2Id))
        {
            addRef();
            *object = static_cast<IModuleClassFactory2*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    int32_t release() override
    {
        const int32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }

    int32_t getFactoryInfo(ModuleFactoryInfo* info) override
    {
        *info = config.factory;
        return kResultOk;
    }
    int32_t countClasses() override { return static_cast<int32_t>(config.classes.size()); }
    int32_t getClassInfo(int32_t index, ModuleClassInfo* info) override
    {
        if (index < 0 || index >= countClasses())
            return kResultFalse;
        // Copies just the size of the shorter structure, which relies on ModuleClassInfo2
        // beginning with the same layout as ModuleClassInfo. A field added to one must keep that
        // true.
        std::memcpy(info, &config.classes[index].info, sizeof *info);
        return kResultOk;
    }
    int32_t getClassInfo2(int32_t index, ModuleClassInfo2* info) override
    {
        if (index < 0 || index >= countClasses())
            return kResultFalse;
        *info = config.classes[index].info;
        return kResultOk;
    }
    // The interface id in the second parameter is ignored: the caller gets an IPersistent whatever
    // it asks for, and owns its one reference. If two classes share an id, the first match is
    // enough, because the instance depends on the id alone.
    int32_t createInstance(const uint8_t* classId, const uint8_t*, void** object) override
    {
        for (const ClassEntry& entry : config.classes)
        {
            if (std::memcmp(entry.info.cid, classId, 16) == 0)
            {
                *object = static_cast<IPersistent*>(new Instance(classId));
                return kResultOk;
            }
        }
        *object = nullptr;
        return kResultFalse;
    }

private:
    virtual ~Factory() = default;

    std::atomic<int32_t> count{1};
    Config config;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) bool bundleEntry(void*)
{
    // Opened for appending, so the log gains one line per call and earlier loads stay countable.
    // If it cannot be opened, the module still reports success.
    if (FILE* log = std::fopen((contentsFolder() + "/Resources/loads.log").c_str(), "a"))
    {
        std::fputs("entry\n", log);
        std::fclose(log);
    }
    return true;
}

// Every call makes a new factory, which reads module.cfg again; the caller owns it and must
// release it. The C linkage keeps the exported name plain, so it can be looked up by that name.
extern "C" __attribute__((visibility("default"))) IModuleClassFactory* GetPluginFactory()
{
    return new Factory;
}

extern "C" __attribute__((visibility("default"))) bool bundleExit()
{
    return true;
}

/*
 * Holds the data of one component class and answers what a registry list asks of it: order, kind
 * by class name, display texts and instance creation. The base behaviour suits built-in
 * components, with constant vendor texts and the host bundle as their module. getColumnText goes
 * through the virtual getters for most columns, so a derived description changes those table texts
 * by overriding them. Several returned texts point into fields or static strings and last only
 * until those change.
 */
#include "io/components/registry/fcomponentdescription.h"

#include <atomic>

#include "io/paths/fnpath.h"
#include "platform/files/platformfolders.h"

namespace
{

// Atomic, so descriptions numbered from different threads still draw different numbers.
std::atomic<int32_t> serialCounter{0};

}  // namespace

FComponentDescription::FComponentDescription(const char* category, const char* name, int32_t cardinality,
                                             CreateFunction create, const FUID* classId)
    : create(create), cardinality(cardinality), name(name), category(category)
{
    if (classId)
        this->classId = *classId;
}

// A serial already given is copied too, so the copy shows the same number; a copy made while it is
// still -1 draws its own later.
FComponentDescription::FComponentDescription(const FComponentDescription& other)
    : CmObject(other), classFlags(other.classFlags), subCategories(other.subCategories), version(other.version),
      sdkVersion(other.sdkVersion), relativeLocation(other.relativeLocation), create(other.create),
      cardinality(other.cardinality), name(other.name), category(other.category), classId(other.classId),
      serial(other.serial), available(other.available)
{
}

bool FComponentDescription::isClass(const char* className) const
{
    return CmObject::isSameName("FComponentDescription", className);
}

bool FComponentDescription::isKindOf(const char* className) const
{
    // The name is tested here because the class has no registry record of its own for the base
    // lookup to find.
    return CmObject::isSameName("FComponentDescription", className) || CmObject::isKindOf(className);
}

int32_t FComponentDescription::compare(const CmObject& other) const
{
    if (!other.isKindOf("FComponentDescription"))
        return CmObject::compare(other);
    const auto& description = static_cast<const FComponentDescription&>(other);
    int32_t result = category.compareString(description.category, 0);
    if (result == 0)
        result = name.compareString(description.name, 0);
    // Reduces the text comparison to its sign: a result of -7 becomes -1.
    return result == 0 ? 0 : (result > 0 ? 1 : -1);
}

const char* FComponentDescription::getName() const
{
    return textOf(name);
}

void FComponentDescription::setName(const char* text)
{
    name.assignCString(text);
}

const char* FComponentDescription::getCategory() const
{
    return textOf(category);
}

const char* FComponentDescription::getVendor() const
{
    return kVendor;
}

const char* FComponentDescription::getVendorUrl() const
{
    return kVendorUrl;
}

const char* FComponentDescription::getVendorEmail() const
{
    return kVendorEmail;
}

const char* FComponentDescription::getModuleName() const
{
    static FTypes::String bundleName;
    // Reassigned on each call, so a pointer from an earlier call must not be kept.
    bundleName.assignCString(PlatformFolders::getBundleName().c_str());
    return textOf(bundleName);
}

const FPath* FComponentDescription::getModulePath() const
{
    // Made once by the first caller and then shared, so callers must not release it.
    static FNPath* path = []
    {
        auto* made = new FNPath(
            FNPath::FNPathFromFolder(nullptr, FNPath::kBundleContentsFolder, FPath::kFolder, nullptr, false));
        made->descend(PlatformFolders::getBundleName().c_str(), FPath::kFile);
        return made;
    }();
    return path;
}

CmObject* FComponentDescription::createInstance(FUnknown* context)
{
    if (!create)
        return nullptr;
    CmObject* instance = create(context, this);
    // A failed creation leaves the flag as it was instead of clearing it.
    if (instance)
        available = true;
    return instance;
}

int32_t FComponentDescription::getSerial()
{
    if (serial == -1)
        serial = ++serialCounter;
    return serial;
}

const char* FComponentDescription::getColumnText(int32_t column) const
{
    switch (column)
    {
        case 1:
            return getName();
        case 2:
            return getVendor();
        case 3:
            return getModuleName();
        case 4:
        {
            static FTypes::String folder;
            folder.assignCString(nullptr);
            if (const FPath* path = getModulePath())
            {
                path->getFolderText(folder);
                // "/A/B/" becomes "/A/B"; the length test comes first so that an empty text is not
                // indexed at -1.
                if (folder.length() > 0 && folder[folder.length() - 1] == '/')
                    folder.removeRange(folder.length() - 1, 1);
            }
            return textOf(folder);
        }
        case 5:
            return getVendorUrl();
        case 6:
            return getVendorEmail();
        case 7:
            return getVersion();
        default:
            return "";
    }
}

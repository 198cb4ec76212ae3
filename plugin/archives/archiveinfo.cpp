/*
 * Holds the descriptive record of a file archive (texts, GUID, categories and pictures) and moves
 * it between memory, an attribute set and the archive.xml at the archive's root. Loading parses
 * the XML, rejects a record without GUID or names, then adds the file date and pictures; saving
 * runs the other way. Text access by key goes through one lookup that the setters, getters and
 * both stored forms share. Categories are filled on demand by scanning the mounted archive's
 * programs, which needs the two process-wide hooks to be installed first.
 */
#include "plugin/archives/archiveinfo.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/paths/fnpath.h"
#include "io/resources/ffilearchive.h"
#include "io/resources/ffilearchivenode.h"
#include "io/xml/fxmlwriter.h"
#include "plugin/archives/archiveinfoparser.h"
#include "plugin/archives/archiveresource.h"
#include "plugin/archives/manufacturerinfo.h"
#include "plugin/streams/vstpath.h"

CM_DEFINE_CLASS(ArchiveInfo, CmObject)
CM_DEFINE_CLASS(ManufacturerInfo, ArchiveInfo)

namespace
{
// The texts in the order archive.xml and the attribute form store them.
constexpr const char* kTextKeys[] = {"FriendlyName", "ShortName", "Manufacturer", "Comment", "Website"};
// These spellings are part of the stored forms: a changed key no longer finds values written under
// the old one.
constexpr const char* kInstrumentKey = "VstUniqueID";
constexpr const char* kGuidKey = "GUID";
constexpr const char* kPathKey = "Path";
constexpr const char* kModifiedKey = "modifiedTime";
constexpr const char* kCategoriesKey = "categories";
constexpr const char* kResourcesKey = "resources";
constexpr const char* kPictureFiles[] = {"archive-image.png", "archive-icon.png"};
// Open flags of the archive file systems.
constexpr int32_t kCreateForWriting = 2;

// Both hooks are null until installed. They are atomic because they belong to the whole process,
// not to one record, and may be replaced while another thread reads them.
std::atomic<ArchiveInfo::MountLookup> mountLookup{nullptr};
std::atomic<ArchiveInfo::CategoryReader> categoryReader{nullptr};

FPath rootFile(const char* name)
{
    return FPath(name, "/", FPath::kFile);
}

// The first field of the password database's comment: the user's full name.
FString currentUserFullName()
{
    struct passwd entry = {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // The strings in entry point into buffer, so they are usable only inside this function. A
    // failed lookup, an unknown user and a null comment field all give an empty name.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found || !found->pw_gecos)
        return FString();
    const char* gecos = found->pw_gecos;
    // For "Full Name,Room 5" the comma is at index 9, so nine characters are taken; without a
    // comma, -1 is passed as the length.
    const char* comma = std::strchr(gecos, ',');
    return FString(gecos, comma ? int32_t(comma - gecos) : -1);
}
}  // namespace

FTypes::String& ArchiveInfo::makeEntryUrl(FTypes::String& out, const char* token, const FPath& entry)
{
    FTypes::String text;
    entry.getFullPath(text);
    const char* inside = text.text() ? text.text() : "";
    if (*inside == '/')
        ++inside;
    out.printf("archive://%s/%s", token ? token : "", inside);
    return out;
}

ArchiveInfo::MountLookup ArchiveInfo::setMountLookup(MountLookup lookup)
{
    // The earlier hook is handed back so that a caller can restore it later.
    return mountLookup.exchange(lookup);
}

ArchiveInfo::CategoryReader ArchiveInfo::setCategoryReader(CategoryReader reader)
{
    return categoryReader.exchange(reader);
}

ArchiveInfo::ArchiveInfo(FNPath* path)
{
    resources.setOwnership(CmContainer::kOwned);
    setPath(path);
}

// The path object is shared through a further reference, while the category list is duplicated. A
// source whose list is not built yet leaves this one null too, so the copy scans for itself when
// first asked.
ArchiveInfo::ArchiveInfo(const ArchiveInfo& other)
    : CmObject(other), modifiedTime(other.modifiedTime), guid(other.guid), friendlyName(other.friendlyName),
      shortName(other.shortName), manufacturer(other.manufacturer), comment(other.comment), website(other.website),
      instrumentId(other.instrumentId)
{
    setPath(other.path.get());
    resources.copyFrom(other.resources);
    resources.setOwnership(CmContainer::kOwned);
    if (other.categories)
        categories = std::make_unique<std::vector<Category>>(*other.categories);
}

ArchiveInfo::~ArchiveInfo()
{
    resources.removeAll();
    setPath(nullptr);
}

void ArchiveInfo::setPath(FNPath* newPath)
{
    // The new reference is taken before the old one is dropped, so passing the path already held
    // does not destroy it midway.
    path = CmRef<FNPath>::retain(newPath);
}

FString* ArchiveInfo::textField(const char* key)
{
    return const_cast<FString*>(static_cast<const ArchiveInfo*>(this)->textField(key));
}

const FString* ArchiveInfo::textField(const char* key) const
{
    // Entry i here belongs to kTextKeys[i]; a text added to one array must be added to the other
    // at the same position. GUID and Path yield null, which is why setValue and getValue treat
    // them separately.
    const FString* fields[] = {&friendlyName, &shortName, &manufacturer, &comment, &website};
    FTypes::String name(key);
    for (size_t i = 0; i < std::size(kTextKeys); ++i)
        if (name.compareCString(kTextKeys[i]) == 0)
            return fields[i];
    if (name.compareCString(kInstrumentKey) == 0)
        return &instrumentId;
    return nullptr;
}

bool ArchiveInfo::isValid() const
{
    // Manufacturer, comment, website and instrument id may be empty; loadFromStream discards a
    // record that fails this test.
    return guid.isSet() && !friendlyName.isEmpty() && !shortName.isEmpty();
}

void ArchiveInfo::setValue(const char* key, const char* text)
{
    if (!key)
        return;
    if (FString* field = textField(key))
    {
        field->assignCString(text);
        return;
    }
    if (FTypes::String(key).compareCString(kGuidKey) == 0)
    {
        // Parsing goes into a temporary, so malformed text leaves the present GUID untouched.
        // Unknown keys, and Path, are ignored.
        FUID parsed;
        if (parsed.fromRegistryString(text))
            guid = parsed;
    }
}

FString& ArchiveInfo::getValue(FString& out, const char* key) const
{
    // Clearing first makes an unknown key, or Path without a path, read as empty text, which
    // saveToArchive takes as a sign to skip the entry.
    out.assignCString("");
    if (!key)
        return out;
    if (const FString* field = textField(key))
        out.assignString(*field);
    else if (FTypes::String(key).compareCString(kGuidKey) == 0)
        getGuidString(out, kRegistryForm);
    else if (FTypes::String(key).compareCString(kPathKey) == 0 && path)
        path->getFullPath(out);
    return out;
}

FString& ArchiveInfo::getGuidString(FString& out, int32_t form) const
{
    char text[64] = {};
    if (form == kRegistryForm)
        guid.toRegistryString(text);
    else
        guid.toHexString(text);
    out.assignCString(text);
    return out;
}

// The result is borrowed from the container and gets no extra reference. A null name is looked up
// as the empty name.
ArchiveResource* ArchiveInfo::findResource(const char* name) const
{
    std::unique_ptr<CmIterator> iterator(resources.newIterator());
    while (CmObject* element = iterator->next())
    {
        auto* resource = cmCast<ArchiveResource>(element);
        if (resource && resource->getName().compareCString(name ? name : "") == 0)
            return resource;
    }
    return nullptr;
}

UBitmap* ArchiveInfo::getBitmap(const char* name) const
{
    ArchiveResource* resource = findResource(name);
    return resource ? resource->getBitmap() : nullptr;
}

void ArchiveInfo::addResource(ArchiveResource* resource, bool replace)
{
    if (!resource)
        return;
    // This reference is for the owning container; the caller keeps its own. Taking it before the
    // removal below keeps an object alive when it is added again under its own name.
    resource->addRef();
    if (replace)
    {
        if (ArchiveResource* old = findResource(resource->getName().text()))
            resources.removeObject(old);
    }
    resources.append(resource);
}

void ArchiveInfo::setCategories(const std::vector<Category>& list)
{
    categories = std::make_unique<std::vector<Category>>(list);
}

void ArchiveInfo::buildCategories()
{
    // The list is made before anything can fail, so an archive that is not mounted or a missing
    // hook leaves it empty, not null. hasCategory then does not scan again; a later call of this
    // method does.
    categories = std::make_unique<std::vector<Category>>();
    const MountLookup lookup = mountLookup.load();
    const CategoryReader reader = categoryReader.load();
    FString token;
    getGuidString(token, kHexForm);
    FFileArchive* archive = lookup ? lookup(token.text()) : nullptr;
    if (!archive || !reader)
        return;
    FPath root("", "/", FPath::kFolder);
    CmRef<FFileIterator> iterator = CmRef<FFileIterator>::adopt(archive->newIterator(root, 0));
    if (!iterator)
        return;
    while (FPath* entry = iterator->next())
    {
        if (entry->isFolder())
            continue;
        FTypes::String extension;
        if (!entry->getExtension(extension) || extension.compareCString("fxp", 1) != 0)
            continue;
        FTypes::String url;
        // The reader gets the program as an archive URL whose host part is the hex GUID, the same
        // token that the mount lookup was asked for.
        VstPath program(makeEntryUrl(url, token.text(), *entry).text());
        Category pair;
        // Each pair is kept once, in the order in which the scan first meets it.
        if (reader(program, &pair) && std::find(categories->begin(), categories->end(), pair) == categories->end())
            categories->push_back(pair);
    }
}

bool ArchiveInfo::hasCategory(const Category& pair)
{
    if (!categories)
        buildCategories();
    // A negative subcategory in the query matches any: {3, -1} finds a held {3, 7}, while {3, 2}
    // does not. The category itself has no such wildcard.
    for (const Category& held : *categories)
        if (held.category == pair.category && (pair.subCategory < 0 || held.subCategory == pair.subCategory))
            return true;
    return false;
}

void ArchiveInfo::initForNewArchive(const ArchiveInfo* templateInfo)
{
    FTypes::String name;
    if (!path || !path->getNameWithoutExtension(name, false) || name.isEmpty())
        name.assignCString("Noname");
    friendlyName.assignString(name);
    // A new GUID is made even with a template, so the new archive does not share the template's
    // identity.
    guid.generate();
    if (templateInfo)
    {
        // The template's short name serves as a prefix: "Lib " and a file named Pads give "Lib
        // Pads". The manufacturer also comes from the template, so the user's name is consulted
        // only without one.
        shortName.assignString(templateInfo->shortName);
        shortName.appendString(name);
        manufacturer.assignString(templateInfo->manufacturer);
        comment.assignString(templateInfo->comment);
        website.assignString(templateInfo->website);
        instrumentId.assignString(templateInfo->instrumentId);
        return;
    }
    shortName.assignString(name);
    const FString user = currentUserFullName();
    if (!user.isEmpty())
        manufacturer.assignString(user);
}

// ----- attribute form -----------------------------------------------------------------------

bool ArchiveInfo::writeToAttributes(FAttributes& attributes)
{
    attributes.storeObject(kModifiedKey, &modifiedTime);
    for (const char* key : kTextKeys)
        attributes.setString(key, *textField(key), true);
    attributes.setString(kInstrumentKey, instrumentId, true);
    FString text;
    attributes.setString(kGuidKey, getGuidString(text, kRegistryForm), true);
    if (path)
        attributes.setObject(kPathKey, path.get(), 2);
    if (categories)
    {
        // The category goes into the upper bits and the subcategory into the lower 16: {3, -1}
        // becomes 3 * 65536 + 65535 = 262143. The uint16_t cast keeps a negative subcategory from
        // borrowing from the category.
        for (const Category& pair : *categories)
            attributes.appendIntListValue(kCategoriesKey,
                                          int64_t(pair.category) * 65536 + int64_t(uint16_t(pair.subCategory)));
    }
    std::unique_ptr<CmIterator> iterator(resources.newIterator());
    while (CmObject* resource = iterator->next())
        attributes.appendListObject(kResourcesKey, resource, false);
    return true;
}

bool ArchiveInfo::readFromAttributes(FAttributes& attributes)
{
    attributes.restoreObject(kModifiedKey, &modifiedTime);
    for (const char* key : kTextKeys)
    {
        // A fresh text for each key keeps one key's value from carrying over to the next.
        FTypes::String text;
        attributes.getString(key, text);
        textField(key)->assignCString(text.text());
    }
    FTypes::String text;
    attributes.getString(kInstrumentKey, text);
    instrumentId.assignCString(text.text());
    if (const char* registry = attributes.getCString(kGuidKey))
        guid.fromRegistryString(registry);
    CmRef<CmObject> object = CmRef<CmObject>::adopt(attributes.getObject(kPathKey, "FPath"));
    if (auto* stored = cmCast<FNPath>(object.get()))
        setPath(stored);
    // With no stored pairs the list stays null, so the next hasCategory scans the archive. An
    // empty list therefore comes back as one not yet built.
    categories.reset();
    const int32_t count = attributes.getListCount(kCategoriesKey);
    if (count > 0)
    {
        categories = std::make_unique<std::vector<Category>>();
        attributes.resetListCursor(kCategoriesKey);
        int64_t value = 0;
        // Undoes the packing: 262143 >> 16 is 3, and the low 16 bits, 65535, turn back into -1.
        while (attributes.getNextIntListValue(kCategoriesKey, &value))
            categories->push_back({int16_t(uint16_t(value >> 16)), int16_t(uint16_t(value))});
    }
    attributes.resetListCursor(kResourcesKey);
    // The loop runs by count, so an element of another type is skipped without ending it.
    // Resources already held under other names stay; for equal names the later one replaces the
    // earlier.
    for (int32_t i = attributes.getListCount(kResourcesKey); i > 0; --i)
    {
        CmRef<CmObject> object = CmRef<CmObject>::adopt(attributes.getNextListObject(kResourcesKey, "ArchiveResource"));
        if (auto* resource = cmCast<ArchiveResource>(object.get()))
            addResource(resource, true);
    }
    return true;
}

// ----- archive.xml ------------------------------------------------------------------------

bool ArchiveInfo::saveToArchive(FFileArchive* archive) const
{
    if (!archive)
        return false;
    FPath file = rootFile(kFileName);
    FStream* stream = archive->createFile(file, kCreateForWriting, nullptr);
    if (!stream)
        return false;
    bool written = true;
    {
        // The inner block releases the writer before closeStream, since the writer works on that
        // stream.
        CmRef<FXmlWriter> writer = CmRef<FXmlWriter>::adopt(new FXmlWriter(stream, FXmlWriter::kEscapeValues));
        written = writer->startElement("ArchiveInfo", 0, nullptr, nullptr, false) == 0;
        const char* keys[] = {"FriendlyName", "ShortName", "Manufacturer", "Comment",
                              "Website",      kGuidKey,    kInstrumentKey};
        for (const char* key : keys)
        {
            FString value;
            getValue(value, key);
            if (value.isEmpty())
                continue;
            const char* names[] = {"name", "value"};
            const char* values[] = {key, value.text()};
            // The call stands left of && so that the remaining entries are still attempted after a
            // failure, while the failure is remembered.
            written = writer->startElement("info", 2, names, values, true) == 0 && written;
        }
        written = writer->endElement("ArchiveInfo") == 0 && written;
    }
    // The stream is closed even when writing failed.
    written = archive->closeStream(stream) && written;
    if (!written)
        return false;
    if (FFileArchiveNode* node = archive->findNode(file))
        node->addFlags(FFileArchiveNode::kStoreAsIs);
    // Picture results do not enter the return value: true means that archive.xml was written and
    // closed.
    std::unique_ptr<CmIterator> iterator(resources.newIterator());
    while (CmObject* element = iterator->next())
    {
        if (auto* resource = cmCast<ArchiveResource>(element))
        {
            FPath picture = rootFile("picture.png");
            resource->makeFileName(picture);
            resource->saveToFile(picture, *archive);
        }
    }
    return true;
}

// The caller receives the reference that detach gives up and still has to close the stream. On
// failure the half-filled record is released here.
ArchiveInfo* ArchiveInfo::loadFromStream(FStream* stream)
{
    if (!stream)
        return nullptr;
    CmRef<ArchiveInfo> info = CmRef<ArchiveInfo>::adopt(new ArchiveInfo);
    ArchiveInfoParser parser(stream, info.get());
    if (!parser.parse(nullptr) || !info->isValid())
        return nullptr;
    return info.detach();
}

ArchiveInfo* ArchiveInfo::loadFromArchive(FFileArchive* archive)
{
    if (!archive)
        return nullptr;
    FPath file = rootFile(kFileName);
    FStream* stream = archive->openFile(file, FFileSystem::kOpenForReading, nullptr);
    if (!stream)
        return nullptr;
    ArchiveInfo* info = loadFromStream(stream);
    // Closing comes before the null check so that a rejected file does not leave its stream open.
    archive->closeStream(stream);
    if (!info)
        return nullptr;
    CmTime modified;
    if (archive->getDates(file, &modified, nullptr))
        info->modifiedTime = modified;
    for (const char* pictureName : kPictureFiles)
    {
        FPath picture = rootFile(pictureName);
        // A picture that yields no resource is simply left out. addResource takes its own
        // reference, so the one held here can end with the loop pass.
        if (CmRef<ArchiveResource> resource =
                CmRef<ArchiveResource>::adopt(ArchiveResource::createFromFile(picture, *archive)))
            info->addResource(resource.get(), true);
    }
    return info;
}

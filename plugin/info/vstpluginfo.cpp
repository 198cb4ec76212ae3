/*
 * Converts a product description between the members of an object, its attribute form and an XML
 * document. A skin is loaded in steps: loadFromSkin mounts it, loadFromFileSystem picks and opens
 * the information file, and readXmlStream checks the text before the archive reader fills the
 * object. Saving takes the opposite way, from writeToAttributes into a tree that writeXmlFile
 * hands to the archive. Both attribute methods must use the same keys, as a key changed on one
 * side only is lost on the next load. The lists own their elements, so pointers found in them last
 * only until the list is next emptied.
 */
#include "plugin/info/vstpluginfo.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "base/text/textof.h"
#include "io/archives/fxmlarchive.h"
#include "base/attributes/fattributes.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/filesystem/vfs/fvfilesystem.h"
#include "base/streams/fmemorystream.h"
#include "io/paths/fnpath.h"
#include "io/resources/fresourcearchive.h"
#include "plugin/streams/vstpath.h"

CM_DEFINE_CLASS(VSTPluginInfo, CmObject)

// Registered under its qualified name, which archives store; the object
// itself answers "WebLink".
constinit FClassRecord VSTPluginInfo::WebLink::classRecord(
    FClassRecord::kDeferred, "VSTPluginInfo::WebLink", &CmObject::classRecord,
    []() -> CmObject* { return new VSTPluginInfo::WebLink; }, CmObject::recordSize(sizeof(VSTPluginInfo::WebLink)), 0);
static FClassRecord::Registration webLinkClassRecordRegistration(VSTPluginInfo::WebLink::classRecord);

namespace
{

// The length of the braced text form of a class identifier.
constexpr size_t kBracedIdLength = 38;
// Information files are small; a larger stream is refused unread.
constexpr size_t kMaxFileBytes = 4u * 1024u * 1024u;

// The stream's bytes from its position on; false on a read error or when it
// holds more than kMaxFileBytes.
bool readBounded(FStream& stream, std::string& out)
{
    char block[4096];
    for (;;)
    {
        const int64_t count = stream.read(block, int64_t(sizeof(block)));
        // A count of 0 is the regular end of the stream; a negative one is a read error.
        if (count <= 0)
            return count == 0;
        // Tested before the append, so out never grows past the limit: exactly 4194304 bytes still
        // pass, one more is refused.
        if (out.size() + size_t(count) > kMaxFileBytes)
            return false;
        out.append(block, size_t(count));
    }
}

// The archive reader takes a document without root element (or without any
// element) for an empty one; the information file must be rooted. True when
// the first element, past declarations, comments and white space, is the
// root.
bool startsWithRoot(const std::string& text, const char* rootName)
{
    size_t at = 0;
    for (;;)
    {
        // Each round skips one declaration or comment. With "<?xml version='1.0'?> <!-- a
        // --><VSTPluginInfo>" the first round ends after "?>", the second after "-->", and the
        // third finds an element and leaves the loop.
        at = text.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos)
            return false;
        // Only these two forms are skipped. A document type line such as "<!DOCTYPE ...>" ends the
        // loop as if it were the first element and then fails the name test.
        const char* end = text.compare(at, 2, "<?") == 0 ? "?>" : text.compare(at, 4, "<!--") == 0 ? "-->" : nullptr;
        if (!end)
            break;
        at = text.find(end, at);
        // A declaration or comment that is never closed hides the rest of the text, so there is no
        // root.
        if (at == std::string::npos)
            return false;
        at += std::strlen(end);
    }
    const size_t length = std::strlen(rootName);
    if (text.compare(at, 1, "<") != 0 || text.compare(at + 1, length, rootName) != 0)
        return false;
    // The character behind the name must end it; otherwise "<VSTPluginInfoExtra>" would pass as
    // the root. A text that stops right after the name is refused too.
    const size_t after = at + 1 + length;
    return after < text.size() && std::string_view(" \t\r\n/>").find(text[after]) != std::string_view::npos;
}

// The process-wide instance exists from the library's load on.
[[maybe_unused]] VSTPluginInfo& loadedInstance = VSTPluginInfo::getInstance();

// A text value, or empty when the key is missing.
void readText(FAttributes& attributes, const char* key, FString& out)
{
    const char* text = attributes.getCString(key);
    out = text ? text : "";
}

// A braced identifier text of exactly 38 characters replaces the value.
void readClassId(FAttributes& attributes, const char* key, FUID& out)
{
    const char* text = attributes.getCString(key);
    // 38 is 32 hexadecimal digits, 4 hyphens and 2 braces. The length is tested first so that a
    // text of another length leaves out as it was.
    if (text && std::strlen(text) == kBracedIdLength)
        out.fromRegistryString(text);
}

void writeClassId(FAttributes& attributes, const char* key, const FUID& id)
{
    char text[FUID::kRegistryStringSize] = {};
    id.toRegistryString(text);
    attributes.setCString(key, text, true);
}

void writeList(FAttributes& attributes, const char* key, const CmLinkedList& list)
{
    // An empty list makes no call at all, so nothing is stored under its key.
    for (const CmLinkedListNode* node = list.getHead(); node; node = node->next)
        attributes.appendListObject(key, node->element, false);
}

// Empties list, then keeps each object of the stored list that is a T. The
// walk is bounded by the stored count, so a null or foreign element does not
// end it early.
template<typename T>
void readList(FAttributes& attributes, const char* key, CmLinkedList& list)
{
    // Emptied before the count is known, so a key without elements leaves an empty list and not
    // the elements of an earlier load.
    list.removeAll();
    const int32_t count = attributes.getListCount(key);
    attributes.resetListCursor(key);
    for (int32_t index = 0; index < count; ++index)
    {
        // The reference is adopted at once, so an element of a foreign type is released at the end
        // of the round; one that fits is detached and its reference passes to the list.
        CmRef<CmObject> object = CmRef<CmObject>::adopt(attributes.getNextListObject(key));
        if (cmCast<T>(object.get()))
            list.append(object.detach());
    }
    // The cursor belongs to the attributes, not to this call: it is put back so that the next walk
    // over the key starts at the first element again.
    attributes.resetListCursor(key);
}

}  // namespace

// ----- WebLink ------------------------------------------------------------------------

VSTPluginInfo::WebLink::WebLink(const char* title, const char* url) : title(title ? title : ""), url(url ? url : "") {}

bool VSTPluginInfo::WebLink::writeToAttributes(FAttributes& attributes)
{
    attributes.setCString("title", textOf(title), true);
    attributes.setCString("url", textOf(url), true);
    return true;
}

// Both texts are replaced in any case; a link read without a "url" ends with an empty one even if
// it had one before.
bool VSTPluginInfo::WebLink::readFromAttributes(FAttributes& attributes)
{
    readText(attributes, "title", title);
    readText(attributes, "url", url);
    return true;
}

// ----- VSTPluginInfo --------------------------------------------------------------------

VSTPluginInfo::VSTPluginInfo()
{
    // Set before anything can be appended: readList and addLink give their reference away and
    // count on the list to release it.
    for (CmLinkedList* list : {&links, &monoOutputNames, &stereoOutputNames, &surroundOutputNames})
        list->setOwnership(CmContainer::kOwned);
}

// The constructor above does not run for a copy, so the ownership mode of the four lists has to
// come from the copied lists themselves.
VSTPluginInfo::VSTPluginInfo(const VSTPluginInfo& other) = default;

VSTPluginInfo& VSTPluginInfo::getInstance()
{
    // Built by the first call, whichever that is, so a static initialiser of another source file
    // can use it before loadedInstance here has been set.
    static VSTPluginInfo instance;
    return instance;
}

bool VSTPluginInfo::writeToAttributes(FAttributes& attributes)
{
    // The id is taken apart from the top byte down: 0x41424344 becomes "ABCD". The shifts work on
    // the unsigned value so that an id with its top bit set brings in no sign bits. An id of 0
    // gives an empty text, which readFromAttributes passes over as too short.
    const char id[5] = {char(uint32_t(uniqueId) >> 24), char(uint32_t(uniqueId) >> 16), char(uint32_t(uniqueId) >> 8),
                        char(uniqueId), '\0'};
    attributes.setCString("uniqueID", id, true);
    attributes.setCString("effectName", textOf(effectName), true);
    attributes.setCString("effectAppName", textOf(effectAppName), true);
    attributes.setCString("skinDefine", textOf(skinDefine), true);
    attributes.setCString("helpFileName", textOf(helpFileName), true);
    writeClassId(attributes, "CLSID", classId);
    writeClassId(attributes, "CLSID_Editor", editorClassId);
    attributes.setCString("menuTitle", textOf(menuTitle), true);
    writeList(attributes, "links", links);
    // Counts that were not given are written as -1 and so come back as not given.
    attributes.setInt64("numMonoOutputs", numMonoOutputs);
    attributes.setInt64("numStereoOutputs", numStereoOutputs);
    attributes.setInt64("num51Outputs", num51Outputs);
    writeList(attributes, "monoOutputNames", monoOutputNames);
    writeList(attributes, "stereoOutputNames", stereoOutputNames);
    writeList(attributes, "surroundOutputNames", surroundOutputNames);
    attributes.setDouble("masterTuneCenterHz", masterTuneCenterHz);
    attributes.setInt64("defaultCategory", defaultCategory);
    attributes.setInt64("receiveMidiCC", receiveMidiCC);
    return true;
}

bool VSTPluginInfo::readFromAttributes(FAttributes& attributes)
{
    const char* id = attributes.getCString("uniqueID");
    if (id && std::strlen(id) >= 4)
    {
        // Read as unsigned bytes, because a character from 0x80 up would otherwise be
        // sign-extended and spoil the bytes above it. "ABCD" gives 0x41424344 again; characters
        // after the fourth are ignored.
        const auto* bytes = reinterpret_cast<const unsigned char*>(id);
        uniqueId =
            int32_t(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]));
    }
    readText(attributes, "effectName", effectName);
    readText(attributes, "effectAppName", effectAppName);
    readText(attributes, "skinDefine", skinDefine);
    readText(attributes, "helpFileName", helpFileName);
    readClassId(attributes, "CLSID", classId);
    readClassId(attributes, "CLSID_Editor", editorClassId);
    readText(attributes, "menuTitle", menuTitle);
    readList<WebLink>(attributes, "links", links);
    // The numbers keep their old value when the key is missing. Reading a second file into the
    // same object can therefore leave numbers of the first next to the texts and lists of the
    // second; use a fresh object where that matters.
    attributes.getInt32("numMonoOutputs", &numMonoOutputs);
    attributes.getInt32("numStereoOutputs", &numStereoOutputs);
    attributes.getInt32("num51Outputs", &num51Outputs);
    readList<CmString>(attributes, "monoOutputNames", monoOutputNames);
    readList<CmString>(attributes, "stereoOutputNames", stereoOutputNames);
    readList<CmString>(attributes, "surroundOutputNames", surroundOutputNames);
    attributes.getDouble("masterTuneCenterHz", &masterTuneCenterHz);
    attributes.getInt32("defaultCategory", &defaultCategory);
    attributes.getInt32("receiveMidiCC", &receiveMidiCC);
    return true;
}

bool VSTPluginInfo::readXmlStream(FStream* stream)
{
    std::string text;
    // All refusals come before the object is touched. The root test is needed because the archive
    // would take a rootless document for an empty one, and reading that would clear the texts and
    // lists. The stream is read from its current position and stays open for the caller.
    if (!stream || !readBounded(*stream, text) || !startsWithRoot(text, kRootName))
        return false;
    CmRef<FMemoryStream> document = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    if (document->write(text.data(), int64_t(text.size())) != int64_t(text.size()))
        return false;
    // Writing left the position at the end, where the archive would find nothing to read.
    document->seek(0, 0);
    return FXmlArchive::loadObjectFromStream(document.get(), kRootName, this);
}

bool VSTPluginInfo::writeXmlFile(const VstPath& path)
{
    const char* text = path.getString();
    if (!text || !text[0])
        return false;
    FNPath target = FNPath::FNPathFromNative(text, FPath::kFile);
    return FSafeSave::saveSafely(target,
                                 [this](FStream& stream)
                                 {
                                     // The whole tree is built before the archive writes it, so a
                                     // failure while collecting values puts nothing into the
                                     // stream.
                                     CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
                                     if (!writeToAttributes(*tree))
                                         return false;
                                     FXmlArchive archive(&stream, true);
                                     return archive.writeAttributes(kRootName, tree.get());
                                 });
}

bool VSTPluginInfo::loadFromFileSystem(FFileSystem& fileSystem, const char* subFolder)
{
    FString rootFile("/");
    rootFile.appendCString(kFileName);
    FPath candidate = FPath::FPathFromString(rootFile.text(), FPath::kFile);
    if (!fileSystem.fileExists(candidate))
    {
        // A given subfolder rules out the search through the folders, even when it holds no such
        // file. "info" and "/info" both lead to "/info/vstpluginfo.xml".
        if (subFolder && subFolder[0])
        {
            FString text(subFolder[0] == '/' ? "" : "/");
            text.appendCString(subFolder);
            text.appendCString("/");
            text.appendCString(kFileName);
            candidate = FPath::FPathFromString(text.text(), FPath::kFile);
        }
        else
        {
            FPath root = FPath::FPathFromString("/", FPath::kFolder);
            CmRef<FFileIterator> iterator = CmRef<FFileIterator>::adopt(fileSystem.newIterator(root, 0));
            // Without an iterator the loop does not run, and candidate still names the file at the
            // root.
            while (FPath* entry = iterator ? iterator->next() : nullptr)
            {
                if (!entry->isFolder())
                    continue;
                FPath inFolder(kFileName, *entry, FPath::kFile);
                if (fileSystem.fileExists(inFolder))
                {
                    // The iterator's order decides when several folders hold the file; the first
                    // one wins.
                    candidate = inFolder;
                    break;
                }
            }
        }
    }
    // The existence tests only choose the path. When no place had the file, this open is what
    // fails.
    FStream* stream = fileSystem.openFile(candidate, FFileSystem::kOpenForReading, nullptr);
    if (!stream)
        return false;
    const bool read = readXmlStream(stream);
    // The result is kept first so that the stream is closed after a failed read as well.
    fileSystem.closeStream(stream);
    return read;
}

bool VSTPluginInfo::loadFromSkin(FPath& skinPath, const char* subFolder)
{
    // A packed skin is mounted through the resource file's handler.
    registerResourceFileType();
    CmRef<FVFileSystem> skin = CmRef<FVFileSystem>::adopt(new FVFileSystem(&skinPath, true));
    // The mount is tested first, and the reference to the file system outlives the load, whose
    // stream is closed before it returns.
    return skin->isMounted() && loadFromFileSystem(*skin, subFolder);
}

bool VSTPluginInfo::getOutputName(int32_t kind, int32_t index, FString& out) const
{
    const CmLinkedList* list = kind == kMonoOutputs       ? &monoOutputNames
                               : kind == kStereoOutputs   ? &stereoOutputNames
                               : kind == kSurroundOutputs ? &surroundOutputNames
                                                          : nullptr;
    const CmString* name = list ? cmCast<CmString>(list->at(index)) : nullptr;
    // out is overwritten on every path, so no earlier name survives. A name stored as an empty
    // text gives false, just like a missing one.
    out = name && name->text() ? name->text() : "";
    return !out.isEmpty();
}

VSTPluginInfo::WebLink* VSTPluginInfo::findLink(const char* title) const
{
    // Null is looked up as an empty title and so finds the first link without one.
    const FString wanted(title ? title : "");
    for (const CmLinkedListNode* node = links.getHead(); node; node = node->next)
    {
        WebLink* link = cmCast<WebLink>(node->element);
        // The pointer is borrowed from the list; reading the object again empties the list and
        // ends it.
        if (link && link->title == wanted)
            return link;
    }
    return nullptr;
}

void VSTPluginInfo::addLink(const char* title, const char* url)
{
    // The new link's reference passes to the list. Titles are not compared, so a second link with
    // the same title is kept, but findLink goes on returning the first.
    links.append(new WebLink(title, url));
}

// The load-time set-up of the I/O layer: class records, the program-wide file
// system, start-up hooks, host classes, user-interface texts and the
// identifiers kept for neighbouring layers.
//
// Start-up consumes the hook lists and the host-class queue, and other cases
// of the program may have run them before: the cases read the hooks as they
// were registered, give the lists their hooks back before running them, and
// check what a run leaves, which a second run leaves the same.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/attributes/fattributelistimp.h"
#include "base/attributes/fattributes.h"
#include "base/attributes/iattributelist.h"
#include "base/attributes/iattributes.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fpreinitializer.h"
#include "base/hooks/fterminator.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/messaging/fmessage.h"
#include "base/object/fclassregistry.h"
#include "base/streams/fmemorystream.h"
#include "base/streams/imemorystream.h"
#include "base/text/istringresult.h"
#include "base/text/ulanguageinfo.h"
#include "io/alerts/floginhook.h"
#include "io/components/modules/imoduleclassfactory.h"
#include "io/components/services/iserviceplug.h"
#include "io/console/iconsole.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/ifilesystem.h"
#include "io/filesystem/iterators/fnfileiterator.h"
#include "io/filesystem/iterators/ifileiterator.h"
#include "io/filesystem/vfs/fvfshandler.h"
#include "io/paths/fnpath.h"
#include "io/paths/ipath.h"
#include "io/progress/iprogressvalue.h"
#include "io/progress/uprogresshook.h"
#include "io/resources/fresourcearchive.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/startup/interfaceids.h"
#include "io/startup/ioregistrations.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "io/url/furl.h"
#include "io/url/furlhttphandler.h"
#include "io/url/iurl.h"
#include "io/xml/fxmlparser.h"
#include "io/xml/ixmlparser.h"
#include "io/xml/ixmlwriter.h"
#include "platform/files/platformfolders.h"

namespace
{

using namespace nativetest;

// ---- helpers ----------------------------------------------------------------

std::string hexOf(const FUID& id)
{
    // The text is copied into the returned string, so the local buffer may go.
    char text[FUID::kHexStringSize];
    id.toHexString(text);
    return text;
}

// How many records of the program-wide registry carry the name.
int32_t countRecordsNamed(const char* name)
{
    int32_t count = 0;
    // The iterator belongs to the caller and is deleted below. isName also accepts a record's
    // second name, so "Attributes" finds the record of FAttributes.
    CmTIterator<FClassRegistry::FClassWrapper>* it = FClassRegistry::getInstance()->getClasses().newIterator();
    while (!it->isDone())
        if (it->next()->record->isName(name))
            ++count;
    delete it;
    return count;
}

// The hooks of one global list, by name, in list order.
template<class Hook>
std::vector<const Hook*> hooksNamed(CmLinkedList* list, const char* name)
{
    // Duplicates are all kept, so that a case can tell a hook queued once from one queued twice.
    // The cast is unchecked: Hook must match what the list holds. A null list gives an empty
    // result.
    std::vector<const Hook*> found;
    for (const CmLinkedList::Node* node = list ? list->getHead() : nullptr; node; node = node->next)
    {
        const auto* hook = static_cast<const Hook*>(node->element);
        if (hook->getName() && std::strcmp(hook->getName(), name) == 0)
            found.push_back(hook);
    }
    return found;
}

// The object behind an interface face (the all-zero identifier answers it
// without a reference).
CmObject* objectOf(FUnknown* face)
{
    // The pointer returned is borrowed and must not be released. A null face, or one that does not
    // answer, gives null.
    void* object = nullptr;
    return face && face->queryInterface(FUID(), &object) == kResultOk ? static_cast<CmObject*>(object) : nullptr;
}

// Translates every text into itself and records what was asked, so that a
// case sees which texts go through the translator without changing what any
// other code shows.
class RecordingTranslator : public ILanguageService
{
public:
    // Installs itself for its own lifetime and puts the earlier service back at the end, so nested
    // translators must go in reverse order of their making.
    RecordingTranslator() : previous(ULanguageInfo::setService(this)) {}
    ~RecordingTranslator() { ULanguageInfo::setService(previous); }
    // A copy would put the earlier service back when it died, while the first object still counted
    // on being installed.
    RecordingTranslator(const RecordingTranslator&) = delete;
    RecordingTranslator& operator=(const RecordingTranslator&) = delete;

    int32_t getLanguage() override { return ULanguageInfo::kEnglish; }
    int32_t detectSystemLanguage() override { return ULanguageInfo::kEnglish; }
    const char* lookupTranslation(const char* text) override
    {
        // The text is stored as a std::string, so it must not be null.
        asked.insert(text);
        return text;
    }

    bool wasAsked(const std::string& text) const { return asked.count(text) != 0; }

private:
    ILanguageService* previous;
    std::set<std::string> asked;
};

// Keeps the last progress text.
class TextHook : public UProgressHook
{
public:
    void setText(const char* value) override { text = value ? value : ""; }
    std::string text;
};

// Keeps the title of the login dialog it was asked to show and cancels it.
class TitleLogin : public FLoginHook
{
public:
    // Swaps itself in and out in the same way as the translator above, again last in, first out.
    TitleLogin() : previous(FLoginHook::setHook(this)) {}
    ~TitleLogin() override { FLoginHook::setHook(previous); }

    bool runLoginDialog(const char* dialogTitle, const char*, const char*, const char*, FTypes::String&,
                        FTypes::String&) override
    {
        title = dialogTitle ? dialogTitle : "";
        // False means the dialog was cancelled; the two output strings stay as they came.
        return false;
    }

    std::string title;

private:
    FLoginHook* previous;
};

// ---- class records ------------------------------------------------------------

struct ClassRow
{
    // The base is the direct one, not any ancestor. For a class that is not creatable the registry
    // must return null instead of an object.
    const char* name;
    const char* base;
    bool creatable;
    uint16_t version;
};

// This table and the list behind getIoClassRecords are compared in both directions below, so a
// class added to or removed from the layer must change in both places. FUrl is the one row with a
// version other than 0.
const ClassRow kClassTable[] = {
    {"FStream", "CmObject", false, 0},
    {"FBufferedStream", "FStream", true, 0},
    {"FBlockStreamReader", "FStream", true, 0},
    {"FStreamCounter", "FStream", true, 0},
    {"FFileStream", "FStream", true, 0},
    {"FMemoryStream", "FStream", true, 0},
    {"FBufferStream", "FStream", true, 0},
    {"FFileSystem", "CmObject", false, 0},
    {"FFileIterator", "CmObject", true, 0},
    {"FNFileSystem", "FFileSystem", true, 0},
    {"FNFileIterator", "FFileIterator", true, 0},
    {"FFileIteratorUrlWrapper", "FFileIterator", true, 0},
    {"FPath", "CmObject", true, 0},
    {"FNPath", "FPath", true, 0},
    {"FFileType", "CmObject", true, 0},
    {"FUrl", "FPath", true, 1},
    {"UrlMetaHandler", "CmObject", true, 0},
    {"FUrlHandler", "CmObject", false, 0},
    {"FUrlStream", "NStream", true, 0},
    {"FUrlFileHandler", "FUrlHandler", true, 0},
    {"FUrlHttpHandler", "FUrlHandler", true, 0},
    {"FUrlHttpsHandler", "FUrlHttpHandler", true, 0},
    {"FAttributes", "CmObject", true, 0},
    {"FAttributeValue", "CmObject", true, 0},
    {"FStringIDAttribute", "FAttributeValue", true, 0},
    {"FIntIDAttribute", "FAttributeValue", true, 0},
    {"FIndex", "CmObject", true, 0},
    {"FPointer", "CmObject", true, 0},
    {"FStreamProxy", "FStream", true, 0},
    {"FFileArchive", "FFileSystem", true, 0},
    {"FFileArchiveNode", "CmILink", false, 0},
    {"FFileArchiveIterator", "FFileIterator", true, 0},
    {"FResourceArchive", "FFileArchive", true, 0},
    {"FResourceEntry", "FFileArchiveNode", true, 0},
    {"FVFileSystem", "FFileSystem", true, 0},
    {"FVFileIterator", "FFileIterator", true, 0},
    {"FVfsHandler", "CmObject", true, 0},
};

TEST(IoStartup, ClassTableIsRegisteredOnceWithBasesVersionsAndCreateFunctions)
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    for (const ClassRow& row : kClassTable)
    {
        SCOPED_TRACE(row.name);
        const FClassRecord* record = registry->findClass(row.name);
        ASSERT_NE(record, nullptr);
        // findClass alone would not reveal a second record under the same name.
        EXPECT_EQ(countRecordsNamed(row.name), 1);
        ASSERT_NE(record->getBase(), nullptr);
        EXPECT_STREQ(record->getBase()->getName(), row.base);
        EXPECT_EQ(record->getVersion(), row.version);

        CmObject* made = registry->createInstance(row.name);
        if (!row.creatable)
        {
            // A class without a create function is still registered with its base and version, but
            // asking for an instance gives null.
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->isClass(row.name));
        // The object must point to the very record in the registry, not to an equal one.
        EXPECT_EQ(made->getClassInfo(), record);
        EXPECT_EQ(made->getRefCount(), 1);
        made->release();
    }

    // The layer's list names exactly the records of the table.
    int32_t count = 0;
    const FClassRecord* const* records = getIoClassRecords(count);
    std::set<std::string> listed;
    for (int32_t i = 0; i < count; ++i)
    {
        // Compares addresses, so a listed record that merely shares its name with a registered one
        // fails.
        EXPECT_EQ(registry->findClass(records[i]->getName()), records[i]);
        listed.insert(records[i]->getName());
    }
    std::set<std::string> table;
    for (const ClassRow& row : kClassTable)
        table.insert(row.name);
    EXPECT_EQ(listed, table);
    // The set folds repeated names together, so this comparison of the counts is what catches a
    // record listed twice.
    EXPECT_EQ(count, static_cast<int32_t>(table.size()));

    // "Attributes" is a second name of the tree class and its stored name.
    EXPECT_EQ(countRecordsNamed("Attributes"), 1);
    // Creating by the second name must give an object of the real class.
    CmObject* tree = registry->createInstance("Attributes");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isClass("FAttributes"));
    EXPECT_STREQ(tree->getClassInfo()->getPersistentName(), "Attributes");
    tree->release();
}

// ---- program-wide objects and start-up hooks ------------------------------------

TEST(IoStartup, NativeFileSystemIsProgramWideWithoutAnyStartup)
{
    // The instance is a static object, not a start-up hook's work.
    ASSERT_NE(FFileSystem::instance, nullptr);
    EXPECT_TRUE(FFileSystem::instance->isClass("FNFileSystem"));
    // Both ways of reaching the file system must give the same object, since the host classes hand
    // out this instance as well.
    EXPECT_EQ(FFileSystem::instance, FNFileSystem::getNative());
}

TEST(IoStartup, EachHookIsQueuedOnce)
{
    FHookLists& lists = getGlobalHookLists();
    // A size of 1 rules out both a missing hook and a double one. These two hooks sit in the
    // earlier list, apart from the four initializers below.
    for (const char* name : {"FXmlParser", "FResourceArchive"})
        EXPECT_EQ(hooksNamed<FPreInitializer>(lists.registeredPreInitializers, name).size(), 1u) << name;
    for (const char* name : {"FNFileSystem", "FUrlFileHandler", "FUrlHttpHandler", "FUrlHttpsHandler"})
        EXPECT_EQ(hooksNamed<FInitializer>(lists.registeredInitializers, name).size(), 1u) << name;
}

TEST(IoStartup, EarlyHooksRegisterTheirTypesOnce)
{
    const FFileType* xml = &FXmlParser::getXmlFileType();
    const auto early = hooksNamed<FPreInitializer>(getGlobalHookLists().registeredPreInitializers, "FXmlParser");
    // This must be fatal, because the first element is called further down.
    ASSERT_EQ(early.size(), 1u);
    const auto resourceHook =
        hooksNamed<FPreInitializer>(getGlobalHookLists().registeredPreInitializers, "FResourceArchive");
    ASSERT_EQ(resourceHook.size(), 1u);

    // Whether or not a start-up ran before, one more leaves one registration.
    restoreHookLists(getGlobalHookLists());
    // A start-up empties the running lists, so without the restore just above this call would find
    // no hooks to run after an earlier start-up.
    EXPECT_TRUE(runPreInitializers());
    EXPECT_EQ(FFileType::countRegistrations(xml), 1);
    EXPECT_EQ(FFileType::findByCode("text/xml"), xml);

    // The static hook outlives its list: running it again adds nothing.
    EXPECT_TRUE(early[0]->call());
    // Registering must be repeatable: the count stays at 1 after a direct call on top of the run
    // through the list.
    EXPECT_EQ(FFileType::countRegistrations(xml), 1);

    // The resource-file type with its header detector and its handler.
    const FFileType* resource = &getResourceFileType();
    EXPECT_EQ(FFileType::countRegistrations(resource), 1);
    EXPECT_NE(FVfsHandler::findHandler(*resource), nullptr);
    // The length is passed along with the pointer, so the header is taken in full without relying
    // on a terminating zero.
    const std::string header(FResourceArchive::kHeaderLine, FResourceArchive::kHeaderLength);
    FMemoryStream bytes;
    bytes.write(header.data(), static_cast<int64_t>(header.size()));
    // Real files go on after the header, so the detector must recognise it with other bytes behind
    // it.
    bytes.write("rest", 4);
    // Writing leaves the position at the end, where the detector would find nothing to read.
    bytes.rewind();
    EXPECT_EQ(FFileType::detectFromContent(bytes), resource);
    EXPECT_TRUE(resourceHook[0]->call());
    EXPECT_EQ(FFileType::countRegistrations(resource), 1);
}

TEST(IoStartup, SchemesResolveWithTheirPortsAfterStartup)
{
    struct Case
    {
        const char* text;
        uint16_t port;
    };
    // None of the texts names a port, so the number expected is the default of the scheme, and 0
    // for a local file.
    const Case cases[] = {
        {"file:///tmp/a.txt", 0},
        {"http://example.org/a.txt", 80},
        {"https://example.org/a.txt", 443},
    };
    restoreHookLists(getGlobalHookLists());
    // The early hooks run before the initializers, as in a real start-up. Both lists were given
    // their hooks back first, because an earlier case may have used them up.
    ASSERT_TRUE(runPreInitializers());
    ASSERT_TRUE(runInitializers());
    for (const Case& c : cases)
    {
        FUrl url = FUrl::FUrlFromText(c.text);
        // The URL is made after the hooks have run, so the handlers they bring in can supply the
        // port.
        EXPECT_EQ(url.getPort(), c.port) << c.text;
        EXPECT_TRUE(url.findHandler()) << c.text;
    }
}

TEST(IoStartup, NativeFileSystemHookKeepsTheDefaultFolderWithTheDefaults)
{
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    // The settings locations are pointed into the scratch folder before the platform folders
    // start, so that the save below does not write to the user's own preferences.
    ScopedEnv config("XDG_CONFIG_HOME", scratch.at("config"));
    fs::create_directories(scratch.at("Prefs"));
    PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
    ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));

    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);
    FNFileSystem* native = FNFileSystem::getNative();
    ASSERT_NE(native, nullptr);
    // This is the live folder object of the program-wide file system, not a copy. Changing it
    // changes what the hooks see, so its old value is kept and put back at the end.
    FNPath* folder = native->getDefaultFolder();
    const FNPath before(*folder);

    const std::string start = fullText(nativePath(scratch.at("Start") + "/", FPath::kFolder));
    // The value is placed in the pool before the hooks run and the pool loads, so that the load
    // hook has something to bring back.
    ASSERT_TRUE(pool->setString("Default Paths", "Global Default", start.c_str()));
    restoreHookLists(getGlobalHookLists());
    ASSERT_TRUE(runPreInitializers());
    ASSERT_TRUE(runInitializers());
    // Loading makes the hook copy the stored path into the folder object, which the next check
    // reads through the pointer taken earlier.
    ASSERT_TRUE(pool->load());
    EXPECT_EQ(fullText(*folder), start) << "restored by the load hook";

    const FNPath other = nativePath(scratch.at("Other") + "/", FPath::kFolder);
    // The folder is changed in place and the pool is not told, so the new value can reach the pool
    // through the save hook alone.
    folder->assign(other);
    EXPECT_TRUE(pool->save(true));
    ASSERT_NE(pool->getString("Default Paths", "Global Default"), nullptr);
    EXPECT_EQ(std::string(pool->getString("Default Paths", "Global Default")), fullText(other))
        << "stored by the save hook";

    // The folder, the pool and the platform folders are shared by the whole process, so each
    // change is undone for the cases that follow.
    folder->assign(before);
    pool->removeGroup("Default Paths", 0);
    PlatformFolders::stop();
    PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
}

// ---- host classes -----------------------------------------------------------------

struct HostClassRow
{
    const char* interfaceName;
    const FUID* iid;
    // A check must leave the reference count as it found it, because the caller releases the face
    // afterwards and expects 0. It may borrow the object but not keep it.
    std::function<void(FUnknown* face)> check;
    // A new object whose one reference goes to the caller.
    bool fresh = true;
};

void expectFreshObject(FUnknown* face, const char* className)
{
    CmObject* object = objectOf(face);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isClass(className));
    // objectOf adds no reference, so the 1 seen here is the one findClass handed over.
    EXPECT_EQ(object->getRefCount(), 1) << "only the caller's reference";
}

void expectEmptyNativePath(FUnknown* face)
{
    expectFreshObject(face, "FNPath");
    auto* path = static_cast<FNPath*>(objectOf(face));
    // A path made without any text is a file path with an empty name, not a folder and not null.
    EXPECT_EQ(path->getType(), FPath::kFile);
    EXPECT_STREQ(path->getName(), "");
}

// The program-wide file system hands out its own face and takes no
// reference for it.
void expectNativeFileSystemFace(FUnknown* face)
{
    EXPECT_EQ(objectOf(face), FFileSystem::instance);
    // The count is taken before the second lookup and compared after it. An added reference would
    // go unnoticed by the caller, who does not release this face.
    const int32_t held = FFileSystem::instance->getRefCount();
    FUnknown* again = FHostClasses::findClass(IFileSystem::iid.getBytes());
    // The lookup uses the IFileSystem identifier for both rows that run this check, so IFileSystem
    // and IFileSystem2 must lead to the same pointer.
    EXPECT_EQ(again, face);
    EXPECT_EQ(FFileSystem::instance->getRefCount(), held) << "no reference taken";
}

// The list component keeps CmObject's class record.
void expectFreshAttributeList(FUnknown* face)
{
    CmObject* object = objectOf(face);
    // The class record would name CmObject for this component, so its real type has to be found
    // with dynamic_cast instead of isClass.
    ASSERT_NE(dynamic_cast<FAttributeListImp*>(object), nullptr);
    EXPECT_EQ(object->getRefCount(), 1);
}

TEST(IoStartup, HostClassesAreRegisteredOnceAndMakeTheirObjects)
{
    const HostClassRow rows[] = {
        {"IPath", &IPath::iid, expectEmptyNativePath},
        {"IPath2", &IPath2::iid, expectEmptyNativePath},
        {"IFileSystem", &IFileSystem::iid, expectNativeFileSystemFace, false},
        {"IFileSystem2", &IFileSystem2::iid, expectNativeFileSystemFace, false},
        {"IFileIterator", &IFileIterator::iid,
         [](FUnknown* face)
         {
             expectFreshObject(face, "FNFileIterator");
             auto* iterator = static_cast<FNFileIterator*>(objectOf(face));
             // An iterator made by identifier has no folder, and asking it for the next entry must
             // give null.
             EXPECT_EQ(iterator->getFolder(), nullptr);
             EXPECT_EQ(iterator->next(), nullptr);
         }},
        {"IMemoryStream", &IMemoryStream::iid,
         [](FUnknown* face)
         {
             expectFreshObject(face, "FMemoryStream");
             auto* stream = static_cast<FMemoryStream*>(objectOf(face));
             // A stream that owns its data may enlarge it. It starts at size 0, so the five-byte
             // write below succeeds because the stream can grow.
             EXPECT_TRUE(stream->ownsData());
             EXPECT_EQ(stream->getSize(), 0);
             const char bytes[] = "grows";
             EXPECT_EQ(stream->write(bytes, 5), 5) << "an owning stream grows";
         }},
        {"IUrl", &IUrl::iid,
         [](FUnknown* face)
         {
             expectFreshObject(face, "FUrl");
             auto* url = static_cast<FUrl*>(objectOf(face));
             // A URL made by identifier must equal one parsed from empty text, port included.
             EXPECT_TRUE(url->isEqual(FUrl::FUrlFromText("")));
             EXPECT_EQ(url->getPort(), 0);
         }},
        {"IAttributes", &IAttributes::iid, [](FUnknown* face) { expectFreshObject(face, "FAttributes"); }},
        {"IAttributeList", &IAttributeList::iid, expectFreshAttributeList},
        {"IAttributeList2", &IAttributeList2::iid, expectFreshAttributeList},
        {"IXmlParser", &IXmlParser::iid,
         [](FUnknown* face)
         {
             // addRef answers the new count, so 2 means the object arrived with a single
             // reference. The release puts that back for the final check in the loop.
             EXPECT_EQ(face->addRef(), 2);
             face->release();
         }},
        {"IXmlParser2", &IXmlParser2::iid,
         [](FUnknown* face)
         {
             EXPECT_EQ(face->addRef(), 2);
             face->release();
         }},
        {"IXmlWriter", &IXmlWriter::iid, [](FUnknown* face) { expectFreshObject(face, "FXmlWriter"); }},
    };
    // Queued at load, entered by the first run; a later run adds nothing.
    FHostClasses::runRegistrations();
    // The second run is deliberate: the count of 1 checked for each identifier below would show an
    // entry made twice.
    FHostClasses::runRegistrations();
    for (const HostClassRow& row : rows)
    {
        SCOPED_TRACE(row.interfaceName);
        EXPECT_EQ(FHostClasses::countClasses(row.iid->getBytes()), 1);
        FUnknown* face = FHostClasses::findClass(row.iid->getBytes());
        ASSERT_NE(face, nullptr);
        // The face answers its own identifier.
        void* same = nullptr;
        // The query adds a reference, which is released at once so that the check sees the count
        // as findClass left it.
        ASSERT_EQ(face->queryInterface(*row.iid, &same), kResultOk);
        static_cast<FUnknown*>(same)->release();
        row.check(face);
        // The shared file system came without a reference of its own, so releasing it here would
        // take away one that belongs to someone else.
        if (row.fresh)
        {
            EXPECT_EQ(face->release(), 0) << "the caller's reference was the last";
        }
    }
}

// ---- texts ----------------------------------------------------------------------

TEST(IoStartup, TextsReachTheUserThroughTheTranslator)
{
    // Created first and therefore destroyed last, so every text below passes through it. It
    // returns its input unchanged, which keeps the expected texts in English.
    RecordingTranslator translator;
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.isValid());

    // makeUnique of an empty name.
    FNPath unnamed = nativePath(scratch.at("placeholder"));
    // Nothing has been written to the scratch folder yet, so no file there competes for the
    // default name.
    unnamed.setName("");
    ASSERT_TRUE(unnamed.makeUnique());
    EXPECT_STREQ(unnamed.getName(), "Untitled");
    EXPECT_TRUE(translator.wasAsked("Untitled"));

    // A folder path's file type.
    FNPath folder = nativePath(scratch.at("sub"), FPath::kFolder);
    // No folder of this name is created; the type comes from the kind given to the path.
    EXPECT_STREQ(folder.getFileType().getName().text(), "Directory");
    EXPECT_TRUE(translator.wasAsked("Directory"));

    // A copy's progress text.
    writeFile(scratch.at("a.bin"), "0123456789");
    FNPath from = nativePath(scratch.at("a.bin"));
    FNPath to = nativePath(scratch.at("b.bin"));
    TextHook hook;
    ASSERT_NE(FFileSystem::instance, nullptr);
    // Success is reported by returning the target path that was passed in, hence the comparison
    // with its address.
    EXPECT_EQ(
        FFileSystem::copyFileBetween(*FFileSystem::instance, from, *FFileSystem::instance, to, &hook, false, nullptr),
        &to);
    EXPECT_EQ(hook.text, "Copying File: a.bin");
    // The leading text is translated on its own and the file name is added afterwards. A
    // translation table therefore needs one entry, whatever the file is called.
    EXPECT_TRUE(translator.wasAsked("Copying File: "));

    // The kinds of volume.
    FNFileSystem* native = FNFileSystem::getNative();
    ASSERT_NE(native, nullptr);
    const std::pair<int32_t, const char*> kinds[] = {
        {2, "Harddisk"}, {4, "Removable Drive"}, {8, "Compact Disc"}, {32, "Network Drive"}};
    for (const auto& [kind, name] : kinds)
    {
        EXPECT_STREQ(native->getVolumeKindName(kind), name) << kind;
        // The recorder gathers the texts of the whole case, so a name found here was looked up at
        // some point since the translator was made.
        EXPECT_TRUE(translator.wasAsked(name)) << kind;
    }

    // The title of the login an HTTP server asks for.
    TitleLogin login;
    FUrlHttpHandler handler;
    FMessage request(FUrlHttpHandler::kLoginMessage);
    // The message counts as handled although the dialog was cancelled: the hook returns false and
    // the answer is still 1.
    EXPECT_EQ(handler.handleMessage(&request), 1);
    EXPECT_EQ(login.title, "Authentication needed");
    EXPECT_TRUE(translator.wasAsked("Authentication needed"));
}

// ---- records kept for neighbouring layers ---------------------------------------

TEST(IoStartup, InterfaceIdentifiersHoldTheirWords)
{
    struct Row
    {
        // Refers to the identifier itself, so the table reads the live constants and not copies of
        // them.
        const FUID& id;
        const char* hex;
    };
    // Interfaces are found by comparing these identifiers in full, so a single changed digit would
    // keep two sides from recognising each other. The hexadecimal text is written without
    // separators, as toHexString gives it.
    const Row rows[] = {
        {InterfaceIds::Parameter, "0466B780A08611D5BECC00A0C9A636BC"},
        {InterfaceIds::PlugController, "0466B781A08611D5BECC00A0C9A636BC"},
        {InterfaceIds::PlugConditionTest, "4C9BD1A468FB4D778DEDCCF94F01415D"},
        {InterfaceIds::PlugSubControllers, "E9E38A1DBFA84FBFA35B5F00907B66E1"},
        {InterfaceIds::PlugEditNotification, "FD4E5827C8984306B49DF0B78A80AF22"},
        {InterfaceIds::PlugApplyHandler, "4E1CA221835F4145AA605EE81C07BE14"},
        {InterfaceIds::PlugViewCreator, "53D29FE8ED00400B9E6D4DD80444B116"},
        {IConsole::iid, "D2AA03D238EA4B559227188471F765D7"},
        {InterfaceIds::HostView, "FE89F65FC2784099AD9C9424A61BC938"},
        {InterfaceIds::HostView2, "D47F07780AAA4C74897CA808AC43B590"},
        {InterfaceIds::Scheme, "A142ACACFCE644C39771DD295901F67F"},
        {InterfaceIds::DrawContext, "16F6C1B56D8948E9AAF45D33B5EE82F2"},
        {InterfaceIds::Polygon, "5C208435B7864DC6BD23ED67324F04E1"},
        {InterfaceIds::PlugValueLink, "6A1937C85B9B4C5FBAA6082CEEAB330F"},
        {InterfaceIds::PlugValueController, "AF872C1862314AFFB586506090323835"},
        {InterfaceIds::PlugEditorView, "BB0E69FE9D7242C8B875F92ABE66FAAA"},
        {InterfaceIds::PlugSkinEditor, "0466B783A08611D5BECC00A0C9A636BC"},
        {InterfaceIds::PlugSkinFileSystem, "4B99140E67E44D4CA93F8F4FCEE79F70"},
        {InterfaceIds::PlugConditionAndView, "5DB44BA4F1F741D5BD3121B958BA994B"},
        {FUnknown::iid, "0000000000000000C000000000000046"},
        {IServicePlug::iid, "22888DDB156E45AE8358B34808190625"},
        {IModuleClassFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
        {IStringResult::iid, "550798BC872049DB84920A153B50B7A8"},
    };
    std::set<std::string> seen;
    for (const Row& row : rows)
    {
        EXPECT_EQ(hexOf(row.id), row.hex);
        // insert reports false for a text already present, which catches two interfaces that were
        // given the same identifier.
        EXPECT_TRUE(seen.insert(row.hex).second) << row.hex << " twice";
    }
}

TEST(IoStartup, HookClassesCreateEmptyHooksByName)
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    for (const char* name : {"FInitializer", "FTerminator"})
    {
        SCOPED_TRACE(name);
        const FClassRecord* record = registry->findClass(name);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(countRecordsNamed(name), 1);
        EXPECT_STREQ(record->getBase()->getName(), "CmObject");
        EXPECT_EQ(record->getVersion(), 0);
    }

    // These are references to the list pointers themselves, so the counts at the end use whatever
    // list is in place by then, even if it was null at the start or has been replaced since.
    CmLinkedList*& initializers = getGlobalHookLists().initializers;
    CmLinkedList*& terminators = getGlobalHookLists().terminators;
    // A list that does not exist counts as 0, so creating a hook that joined and thereby made the
    // list would show as a difference.
    const int32_t queuedInitializers = initializers ? initializers->getCount() : 0;
    const int32_t queuedTerminators = terminators ? terminators->getCount() : 0;

    CmObject* made = registry->createInstance("FInitializer");
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->isClass("FInitializer"));
    auto* initializer = static_cast<FInitializer*>(made);
    // A hook made this way has no name, which is why the searches by name test for null before
    // comparing.
    EXPECT_EQ(initializer->getName(), nullptr);
    EXPECT_EQ(initializer->getPredecessor(), nullptr);
    // Calling a hook without a function reports failure instead of jumping through a null pointer.
    EXPECT_FALSE(initializer->call()) << "no function";
    made->release();

    made = registry->createInstance("FTerminator");
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->isClass("FTerminator"));
    auto* terminator = static_cast<FTerminator*>(made);
    EXPECT_EQ(terminator->getName(), nullptr);
    EXPECT_FALSE(terminator->call()) << "no function";
    made->release();

    // Made by name, neither joins a hook list.
    EXPECT_EQ(initializers ? initializers->getCount() : 0, queuedInitializers);
    // Compared after both objects have been released, so the lists must be as long as before the
    // two were made and let go.
    EXPECT_EQ(terminators ? terminators->getCount() : 0, queuedTerminators);
}

}  // namespace

/*
 * Drives one process-wide context object through its interfaces, then the lists and the comparer
 * that it hands out by class id. The tests pin down what a caller across an interface boundary
 * relies on: result codes, out pointers cleared on failure, limits on how far a buffer is written,
 * and who owns which reference. Casts to FUnknown go through a named interface, because the
 * context has several faces whose pointers may differ although the object is the same. Lists and
 * strings are counted normally, whereas the context and the comparer are shared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostcontext.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/hostcontext/ucomparer.h"
#include "gui/hostcontext/uhostlist.h"
#include "gui/hostcontext/uplugincontext.h"
#include "gui/language/utranslator.h"
#include "platform/files/platformfolders.h"

namespace
{

// Returns null when the query fails. The cast from void* holds only if T sits at the address the
// query stored, so T must match the iid or be the FUnknown base of that interface. A reference
// gained here is not released, which the context allows because its count stays at 1.
template<typename T>
T* queryFace(FUnknown& unknown, const FUID& iid)
{
    void* face = nullptr;
    return unknown.queryInterface(iid, &face) == kResultOk ? static_cast<T*>(face) : nullptr;
}

TEST(HostContext, FacesBelongToTheOneUncountedContext)
{
    UPluginContext& context = UPluginContext::get();
    FUnknown* primary = static_cast<IHostApplicationObsolete*>(&context);
    EXPECT_EQ(FHostContext::get(), primary);

    EXPECT_EQ(queryFace<FUnknown>(*primary, FUnknown::iid), primary);
    EXPECT_EQ(queryFace<FUnknown>(*primary, IHostApplication::iid), primary);
    EXPECT_EQ(queryFace<FUnknown>(*primary, IHostApplicationObsolete::iid), primary);
    EXPECT_EQ(queryFace<IHostApplication2>(*primary, IHostApplication2::iid),
              static_cast<IHostApplication2*>(&context));
    EXPECT_EQ(queryFace<IHostClasses>(*primary, IHostClasses::iid), static_cast<IHostClasses*>(&context));

    // Whichever face is asked, a query for FUnknown must lead back to the same pointer. Callers
    // use that pointer to decide whether two interfaces belong to one object.
    ISplashDisplay* splash = queryFace<ISplashDisplay>(*primary, ISplashDisplay::iid);
    ASSERT_EQ(splash, static_cast<ISplashDisplay*>(&context));
    EXPECT_EQ(queryFace<FUnknown>(*splash, FUnknown::iid), primary);  // the same object
    // Two releases without a matching addRef still report 1, and so does the addRef after them.
    // Unbalanced counting by a caller therefore cannot end the context's life.
    EXPECT_EQ(splash->release(), 1);
    EXPECT_EQ(splash->release(), 1);
    EXPECT_EQ(splash->addRef(), 1);

    // Starts as a non-null pointer, so the null found afterwards proves that a failed query clears
    // it.
    void* none = &context;
    EXPECT_EQ(primary->queryInterface(IComparer::iid, &none), kNoInterface);
    EXPECT_EQ(none, nullptr);
}

TEST(HostContext, TextsStayInsideTheCallersBuffers)
{
    IHostApplication& host = UPluginContext::get();

    // translate: the text fits only with its terminator.
    const std::string translation = UTranslator::get().lookup("Host Context Key");
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    // The length excludes the terminator. A 16-character text passed with size 16 gives an empty
    // string and with 17 the whole text; it is not cut short, and both calls report kResultOk. The
    // text must not be empty, since size 0 is refused.
    const auto size = static_cast<int32_t>(translation.size());
    EXPECT_EQ(host.translate("Host Context Key", buffer, size), kResultOk);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(host.translate("Host Context Key", buffer, size + 1), kResultOk);
    EXPECT_EQ(buffer, translation);
    EXPECT_EQ(host.translate(nullptr, buffer, 10), kInvalidArgument);
    EXPECT_EQ(host.translate("Key", nullptr, 10), kInvalidArgument);
    EXPECT_EQ(host.translate("Key", buffer, 0), kInvalidArgument);

    // getApplicationPath: 1023 characters fit, 1024 do not.
    struct Case
    {
        size_t length;
        bool fits;
    };
    for (const Case c : {Case{1023, true}, Case{1024, false}, Case{3000, false}})
    {
        SCOPED_TRACE(c.length);
        // The slash counts too: length 1023 is one slash and 1022 letters, which with the
        // terminator takes 1024 bytes.
        const std::string contents = "/" + std::string(c.length - 1, 'p');
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, contents.c_str());
        // The call receives no size, so it has to keep to kPathBufferSize by itself. The 16 extra
        // '#' characters behind that limit show any write past it.
        std::string path(IHostApplication::kPathBufferSize + 16, '#');
        char* pathBuffer = path.data();
        EXPECT_EQ(host.getApplicationPath(&pathBuffer), kResultOk);
        EXPECT_EQ(std::string(path.c_str()), c.fits ? contents : std::string());
        EXPECT_EQ(path.substr(IHostApplication::kPathBufferSize), std::string(16, '#'));  // untouched
    }
    // Replaces the 3000-character test path, which would otherwise stay set for later tests.
    PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
    // A null argument is accepted here, unlike in translate, which answers kInvalidArgument.
    EXPECT_EQ(host.getApplicationPath(nullptr), kResultOk);

    // getLanguage: at most two letters and the terminator.
    char language[8];
    // Two letters and a terminator use bytes 0 to 2, so the five '#' from byte 3 on must survive.
    // A code such as "en-US" would give "en".
    std::memset(language, '#', sizeof language);
    EXPECT_EQ(host.getLanguage(language), kResultOk);
    EXPECT_EQ(std::string(language), std::string(UTranslator::get().getLanguageCode()).substr(0, 2));
    EXPECT_EQ(std::string(language + 3, 5), std::string(5, '#'));
    // With room for one byte only the terminator is written, and the call still succeeds.
    char one[1] = {'#'};
    EXPECT_EQ(UHostApplication::getLanguage(one, 1), kResultOk);
    EXPECT_EQ(one[0], '\0');

    int32_t flags = 7;
    EXPECT_EQ(host.getHostFlags(&flags), kResultOk);
    EXPECT_EQ(flags, 0);
}

TEST(HostContext, HostClassesMakeListsAndShareTheComparer)
{
    FHostClasses::runRegistrations();
    IHostClasses& classes = UPluginContext::get();

    // Both requests yield the one shared comparer, so neither pointer is released here, in
    // contrast to the lists below.
    FUnknown* first = nullptr;
    FUnknown* second = nullptr;
    ASSERT_EQ(classes.createInstance(IComparer::iid.getBytes(), &first), kResultOk);
    ASSERT_EQ(classes.createInstance(IComparer::iid.getBytes(), &second), kResultOk);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, static_cast<IComparer*>(&UComparer::get()));

    FUnknown* listA = nullptr;
    FUnknown* listB = nullptr;
    ASSERT_EQ(classes.createInstance(IHostList::iid.getBytes(), &listA), kResultOk);
    ASSERT_EQ(classes.createInstance(IHostList::iid.getBytes(), &listB), kResultOk);
    EXPECT_NE(listA, listB);  // a new list each time, owned by the caller
    EXPECT_EQ(static_cast<IList*>(listA)->getCount(), 0);
    listA->release();
    listB->release();

    // Preset to a live pointer to show that a class id that cannot be created clears the result.
    // The answer is kResultFalse, not an error about the argument.
    FUnknown* none = first;
    EXPECT_EQ(classes.createInstance(IHostApplication::iid.getBytes(), &none), kResultFalse);
    EXPECT_EQ(none, nullptr);
}

TEST(HostList, HoldsOneReferencePerEntry)
{
    // adopt takes over the reference that new created, so both strings start with a count of 1.
    auto a = CmRef<CmString>::adopt(new CmString("a"));
    auto b = CmRef<CmString>::adopt(new CmString("b"));
    {
        auto list = CmRef<UHostList>::adopt(new UHostList);
        EXPECT_EQ(list->add(a.get()), kResultOk);
        EXPECT_EQ(list->add(b.get()), kResultOk);
        EXPECT_EQ(list->add(a.get()), kResultOk);  // held twice
        EXPECT_EQ(list->add(nullptr), kInvalidArgument);
        EXPECT_EQ(list->getCount(), 3);
        // One reference is held by the test and two by the list's two entries.
        EXPECT_EQ(a->getRefCount(), 3);
        EXPECT_EQ(list->getAt(2), static_cast<FUnknown*>(a.get()));
        EXPECT_EQ(list->getAt(3), nullptr);
        EXPECT_EQ(list->getAt(-1), nullptr);

        // The copy holds references of its own, in order.
        auto copy = CmRef<UHostList>::adopt(new UHostList(static_cast<IList&>(*list)));
        EXPECT_EQ(copy->getCount(), 3);
        EXPECT_EQ(copy->getAt(1), static_cast<FUnknown*>(b.get()));
        // The count of 5 is 1 here, 2 in the list and 2 in the copy. It also shows that the getAt
        // calls in between added no reference.
        EXPECT_EQ(a->getRefCount(), 5);

        // remove takes out the first entry only; an absent object is left alone.
        EXPECT_EQ(list->remove(a.get()), kResultOk);
        EXPECT_EQ(list->getAt(0), static_cast<FUnknown*>(b.get()));
        EXPECT_EQ(list->getCount(), 2);
        auto absent = CmRef<CmString>::adopt(new CmString("c"));
        EXPECT_EQ(list->remove(absent.get()), kResultFalse);
        EXPECT_EQ(list->getCount(), 2);
        EXPECT_EQ(absent->getRefCount(), 1);

        // The second entry goes in and the first matching one comes out, so the list ends as a, b
        // instead of b, a. The count is the same either way.
        const int32_t before = b->getRefCount();
        list->add(b.get());
        list->remove(b.get());
        EXPECT_EQ(b->getRefCount(), before);
    }
    // Both lists ended with the block and gave back what they held, leaving only the references of
    // this test.
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
}

TEST(Comparer, ComparesObjectsBehindTheirInterfaces)
{
    IComparer& comparer = UComparer::get();
    auto apple = CmRef<CmString>::adopt(new CmString("apple"));
    auto pear = CmRef<CmString>::adopt(new CmString("pear"));
    // Two FUnknown pointers to one object, so comparing the addresses alone would not be enough
    // for isSameObject.
    FUnknown* context = static_cast<IHostApplicationObsolete*>(&UPluginContext::get());
    FUnknown* splash = static_cast<ISplashDisplay*>(&UPluginContext::get());

    EXPECT_EQ(comparer.isSameObject(apple.get(), apple.get()), kResultOk);
    EXPECT_EQ(comparer.isSameObject(apple.get(), pear.get()), kResultFalse);
    EXPECT_EQ(comparer.isSameObject(context, splash), kResultOk);  // two faces, one object
    EXPECT_EQ(comparer.isSameObject(context, apple.get()), kResultFalse);
    // Any reference that the comparer took while looking at the object has been given back.
    EXPECT_EQ(apple->getRefCount(), 1);

    // The order comes back through this variable, while the return value only tells whether the
    // two could be compared. Starting at 99 shows that both later values were really written.
    int32_t result = 99;
    EXPECT_EQ(comparer.compare(apple.get(), pear.get(), &result), kResultOk);
    EXPECT_LT(result, 0);
    EXPECT_EQ(comparer.compare(pear.get(), pear.get(), &result), kResultOk);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(comparer.compare(apple.get(), pear.get(), nullptr), kInvalidArgument);
    // A string and the context have no common order, which counts as an invalid argument and not
    // as "different".
    EXPECT_EQ(comparer.compare(apple.get(), context, &result), kInvalidArgument);
}

}  // namespace

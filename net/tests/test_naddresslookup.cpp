/*
 * Tests the lookup of the local host's name and addresses, both through the plain functions and
 * through the INetAddressLookup interface, and expects the two to agree. The interface is taken
 * from an object made directly and from one the host classes make by id. Results depend on the
 * machine, so the expected name comes from gethostname() and the listing test skips its address
 * checks when that name does not resolve.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/text/cmstring.h"
#include "base/text/fstring.h"
#include "net/lookup/naddresslookupimp.h"
#include "net/lookup/nhostaddresses.h"

namespace
{

std::string lookupHostName()
{
    char name[256] = {};
    // One byte less than the zeroed array is offered, so the name stays terminated even if it is
    // cut off.
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return name;
}

// The addresses getLocalHostAddresses finds, in order; false when the host
// name does not resolve here.
bool lookupLocalList(std::vector<std::string>& found, std::string& name)
{
    CmLinkedList list;
    FString text;
    const bool ok = getLocalHostAddresses(list, text);
    name = text.text() ? text.text() : "";
    for (int32_t i = 0; i < list.getCount(); ++i)
        found.push_back(dynamic_cast<CmString*>(list.at(i))->text());
    return ok;
}

TEST(NAddressLookup, FaceIdAndQueryInterface)
{
    // Spelled out byte by byte so that a changed id fails here; callers find the interface by
    // exactly these bytes.
    const uint8_t expected[16] = {0xBF, 0x9D, 0x43, 0x6F, 0xF7, 0x92, 0x46, 0x35,
                                  0x89, 0xED, 0x12, 0x34, 0x82, 0x9B, 0x3E, 0x9F};
    EXPECT_EQ(std::memcmp(INetAddressLookup::iid.getBytes(), expected, 16), 0);

    auto* lookup = new NAddressLookupImp;
    void* face = nullptr;
    ASSERT_EQ(lookup->queryInterface(INetAddressLookup::iid, &face), kResultOk);
    EXPECT_EQ(face, static_cast<INetAddressLookup*>(lookup));
    // One reference from new and one added by queryInterface(); the release below gives back the
    // second.
    EXPECT_EQ(lookup->getRefCount(), 2);
    static_cast<INetAddressLookup*>(face)->release();

    void* object = nullptr;
    // This query succeeds without adding a reference: the count is still 1 afterwards, so object
    // must not be released.
    EXPECT_EQ(lookup->queryInterface(FUID(), &object), kResultOk);
    EXPECT_EQ(object, static_cast<FUnknown*>(static_cast<CmObject*>(lookup)));
    EXPECT_EQ(lookup->getRefCount(), 1);
    lookup->release();
}

// The slot a component built to the interface calls: after the three
// FUnknown operations, (char* addresses[], char** hostName) -> 0 or 1.
static_assert(
    std::is_same_v<decltype(&INetAddressLookup::lookupLocalHost), int32_t (INetAddressLookup::*)(char*[], char**)>);

TEST(NAddressLookup, HostClassMakesTheLookupById)
{
    // The listing test runs the registrations too, so the count of one has to hold whether or not
    // they ran before in this process.
    FHostClasses::runRegistrations();
    const uint8_t* id = INetAddressLookup::iid.getBytes();
    EXPECT_EQ(FHostClasses::countClasses(id), 1);
    FUnknown* made = FHostClasses::findClass(id);
    ASSERT_NE(made, nullptr);
    void* face = nullptr;
    ASSERT_EQ(made->queryInterface(INetAddressLookup::iid, &face), kResultOk);
    static_cast<INetAddressLookup*>(face)->release();
    made->release();
}

TEST(NAddressLookup, DottedTextPrintsEveryByteUnsigned)
{
    // Bytes above 127 are the point of these rows: read as a signed char, 200 would print as -56.
    const struct
    {
        const char* text;
    } rows[] = {{"200.1.2.255"}, {"0.0.0.0"}, {"127.0.0.1"}, {"255.255.255.255"}, {"10.128.129.200"}};
    for (const auto& row : rows)
    {
        in_addr value{};
        ASSERT_EQ(::inet_pton(AF_INET, row.text, &value), 1);
        FString text;
        // inet_pton() stores network byte order, which is the order formatIPv4Address() takes.
        formatIPv4Address(value.s_addr, text);
        EXPECT_STREQ(text.text(), row.text);
    }
}

TEST(NAddressLookup, LocalHostListsEachAddressOnceUnderTheHostName)
{
    std::vector<std::string> first;
    std::string name;
    const bool resolved = lookupLocalList(first, name);
    // Checked before the skip, so the name must be filled in even when its addresses cannot be
    // found.
    EXPECT_EQ(name, lookupHostName());
    if (!resolved)
        GTEST_SKIP() << "the host name does not resolve on this machine";
    // A set drops repeats, so equal sizes mean that no address was listed twice.
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());

    // Through the face the host classes make by its id: the table of
    // addresses ends with a null entry after the last, and two lookups in a
    // row give the same entries once each.
    FHostClasses::runRegistrations();
    FUnknown* made = FHostClasses::findClass(INetAddressLookup::iid.getBytes());
    ASSERT_NE(made, nullptr);
    void* queried = nullptr;
    ASSERT_EQ(made->queryInterface(INetAddressLookup::iid, &queried), kResultOk);
    auto* lookup = static_cast<INetAddressLookup*>(queried);
    // The last slot of the table is kept for the null entry, so a longer list is cut to one less
    // than the table size.
    const size_t listed = std::min(first.size(), size_t(INetAddressLookup::kAddressTableSize - 1));
    for (int round = 0; round < 2; ++round)
    {
        // One entry more than the table holds: it must still point at untouched afterwards, which
        // shows that nothing was written past the end.
        char* entries[INetAddressLookup::kAddressTableSize + 1];
        char untouched = 0;
        for (char*& entry : entries)
            entry = &untouched;
        char* host = nullptr;
        ASSERT_EQ(lookup->lookupLocalHost(entries, &host), kResultOk);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(std::string(host), lookupHostName());
        for (size_t i = 0; i < listed; ++i)
            EXPECT_EQ(std::string(entries[i]), first[i]) << "round " << round;
        EXPECT_EQ(entries[listed], nullptr) << "round " << round;
        EXPECT_EQ(entries[INetAddressLookup::kAddressTableSize], &untouched);
    }
    lookup->release();
    made->release();
}

// A null table or name, or a disabled lookup: 1, and nothing is written.
TEST(NAddressLookup, NullArgumentsAndADisabledLookupWriteNothing)
{
    auto* lookup = new NAddressLookupImp;
    char untouched = 0;
    // The pointers start at a local variable rather than null, so that even a null written by the
    // lookup would be noticed.
    char* entries[2] = {&untouched, &untouched};
    char* host = &untouched;
    EXPECT_EQ(lookup->lookupLocalHost(nullptr, &host), kResultFalse);
    EXPECT_EQ(host, &untouched);
    EXPECT_EQ(lookup->lookupLocalHost(entries, nullptr), kResultFalse);
    EXPECT_EQ(entries[0], &untouched);
    // The arguments of the next call are valid, which leaves the disabled state as the only reason
    // to refuse it.
    lookup->setEnabled(false);
    EXPECT_EQ(lookup->lookupLocalHost(entries, &host), kResultFalse);
    EXPECT_EQ(entries[0], &untouched);
    EXPECT_EQ(host, &untouched);
    lookup->release();
}

}  // namespace

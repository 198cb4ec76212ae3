#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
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
    const uint8_t expected[16] = {0xBF, 0x9D, 0x43, 0x6F, 0xF7, 0x92, 0x46, 0x35,
                                  0x89, 0xED, 0x12, 0x34, 0x82, 0x9B, 0x3E, 0x9F};
    EXPECT_EQ(std::memcmp(INetAddressLookup::iid.getBytes(), expected, 16), 0);

    auto* lookup = new NAddressLookupImp;
    void* face = nullptr;
    ASSERT_EQ(lookup->queryInterface(INetAddressLookup::iid, &face), kResultOk);
    EXPECT_EQ(face, static_cast<INetAddressLookup*>(lookup));
    EXPECT_EQ(lookup->getRefCount(), 2);
    static_cast<INetAddressLookup*>(face)->release();

    void* object = nullptr;
    EXPECT_EQ(lookup->queryInterface(FUID(), &object), kResultOk);
    EXPECT_EQ(object, static_cast<FUnknown*>(static_cast<CmObject*>(lookup)));
    EXPECT_EQ(lookup->getRefCount(), 1);
    lookup->release();
}

TEST(NAddressLookup, HostClassMakesTheLookupById)
{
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
    const struct
    {
        const char* text;
    } rows[] = {{"200.1.2.255"}, {"0.0.0.0"}, {"127.0.0.1"}, {"255.255.255.255"}, {"10.128.129.200"}};
    for (const auto& row : rows)
    {
        in_addr value{};
        ASSERT_EQ(::inet_pton(AF_INET, row.text, &value), 1);
        FString text;
        formatIPv4Address(value.s_addr, text);
        EXPECT_STREQ(text.text(), row.text);
    }
}

TEST(NAddressLookup, LocalHostListsEachAddressOnceUnderTheHostName)
{
    std::vector<std::string> first;
    std::string name;
    const bool resolved = lookupLocalList(first, name);
    EXPECT_EQ(name, lookupHostName());
    if (!resolved)
        GTEST_SKIP() << "the host name does not resolve on this machine";
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());

    // Through the face: two lookups in a row give the same entries once each.
    auto* lookup = new NAddressLookupImp;
    for (int round = 0; round < 2; ++round)
    {
        char* entries[64];
        for (char*& entry : entries)
            entry = reinterpret_cast<char*>(&entries);  // not written yet
        char* host = nullptr;
        ASSERT_EQ(lookup->lookupLocalHost(entries, 64, &host), kResultOk);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(std::string(host), lookupHostName());
        size_t count = 0;
        while (count < 64 && entries[count])
        {
            ASSERT_LT(count, first.size());
            EXPECT_EQ(std::string(entries[count]), first[count]);
            ++count;
        }
        EXPECT_EQ(count, first.size()) << "round " << round;
    }
    lookup->release();
}

TEST(NAddressLookup, CapacityBoundsTheEntriesWritten)
{
    std::vector<std::string> all;
    std::string name;
    if (!lookupLocalList(all, name))
        GTEST_SKIP() << "the host name does not resolve on this machine";
    const int32_t n = int32_t(all.size());

    auto* lookup = new NAddressLookupImp;
    char untouched = 0;
    const struct
    {
        int32_t capacity;
        int32_t result;
    } rows[] = {{0, kInvalidArgument}, {-1, kInvalidArgument}, {1, kResultOk},
                {2, kResultOk},        {n + 1, kResultOk},     {n + 4, kResultOk}};
    for (const auto& row : rows)
    {
        char* entries[80];
        for (char*& entry : entries)
            entry = &untouched;
        char* host = &untouched;
        ASSERT_EQ(lookup->lookupLocalHost(entries, row.capacity, &host), row.result) << row.capacity;
        if (row.result != kResultOk)
        {
            EXPECT_EQ(entries[0], &untouched);
            EXPECT_EQ(host, &untouched);
            continue;
        }
        const int32_t written = std::min(row.capacity - 1, n);
        for (int32_t i = 0; i < written; ++i)
            EXPECT_EQ(std::string(entries[i]), all[size_t(i)]) << row.capacity;
        EXPECT_EQ(entries[written], nullptr) << row.capacity;
        EXPECT_EQ(entries[written + 1], &untouched) << row.capacity;
    }

    // A disabled lookup fails and writes nothing.
    lookup->setEnabled(false);
    char* entries[2] = {&untouched, &untouched};
    char* host = &untouched;
    EXPECT_EQ(lookup->lookupLocalHost(entries, 2, &host), kResultFalse);
    EXPECT_EQ(entries[0], &untouched);
    EXPECT_EQ(host, &untouched);
    lookup->release();
}

}  // namespace

/*
 * Checks the CFString functions by building strings from bytes or UTF-16 units and reading them
 * back in several encodings. Creation either yields an owned reference or null, and most tests put
 * that reference in a smart pointer that releases it. Contents are compared through one helper
 * that extracts the UTF-16 units, while the conversion tests look at buffer limits, loss bytes and
 * the two separate counts a conversion reports. The last test handles its reference by hand,
 * because the retain count is what it examines.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/text/cfstring.h"

namespace
{

// Strings are reference counted, so the smart pointer must give up its reference with CFRelease
// and not with delete.
struct Releaser
{
    void operator()(const OrvCFString* s) const { CFRelease(s); }
};
using Owned = std::unique_ptr<const OrvCFString, Releaser>;

// Reads the string as UTF-16 in machine order. The length is in units and the buffer size in
// bytes, hence the factor 2, and the used count must fill the buffer exactly.
std::u16string unitsOf(CFStringRef s)
{
    std::u16string units(static_cast<size_t>(CFStringGetLength(s)), u'\0');
    CFIndex used = 0;
    CFStringGetBytes(s, kCFStringEncodingUnicode, 0, reinterpret_cast<uint8_t*>(units.data()),
                     static_cast<CFIndex>(units.size() * 2), &used);
    EXPECT_EQ(used, static_cast<CFIndex>(units.size() * 2));
    return units;
}

TEST(CFString, CreatesFromEachEncodingAndConvertsBack)
{
    struct Case
    {
        CFStringEncoding encoding;
        const char* bytes;
        std::u16string units;
    };
    // Lengths count UTF-16 units, not bytes or characters: the six UTF-8 bytes of the third case
    // make two characters but three units, as U+1F3B9 needs a surrogate pair.
    const Case cases[] = {
        {kCFStringEncodingASCII, "abc", u"abc"},
        {kCFStringEncodingMacRoman, "\x8E\xDB", u"\u00E9\u20AC"},
        {kCFStringEncodingUTF8, "\xC3\xA9\xF0\x9F\x8E\xB9", u"\u00E9\U0001F3B9"},
        {kCFStringEncodingShiftJIS_X0213, "\x82\xA0", u"\u3042"},
        {kCFStringEncodingUTF8, "", u""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        Owned s(CFStringCreateWithCString(c.bytes, c.encoding));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(CFStringGetLength(s.get()), static_cast<CFIndex>(c.units.size()));
        EXPECT_EQ(unitsOf(s.get()), c.units);
        char back[32];
        ASSERT_TRUE(CFStringGetCString(s.get(), back, sizeof(back), c.encoding));
        EXPECT_STREQ(back, c.bytes);
    }
}

TEST(CFString, RefusesBytesNotValidInTheEncoding)
{
    // ASCII ends at 0x7F, so 0x8E is refused here although it is a letter in Mac Roman.
    EXPECT_EQ(CFStringCreateWithCString("\x8E", kCFStringEncodingASCII), nullptr);
    EXPECT_EQ(CFStringCreateWithCString("\xC3", kCFStringEncodingUTF8), nullptr);  // truncated sequence
    EXPECT_EQ(CFStringCreateWithCString("\xFF\xFE", kCFStringEncodingUTF8), nullptr);
    EXPECT_EQ(CFStringCreateWithCString("abc", 0x1234), nullptr);  // unknown code
    EXPECT_EQ(CFStringCreateWithCString(nullptr, kCFStringEncodingASCII), nullptr);
}

TEST(CFString, CharactersAreMachineOrderWithoutByteOrderMark)
{
    const char16_t units[] = {0xFEFF, u'a', 0x00E9};
    Owned s(CFStringCreateWithCharacters(units, 3));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(CFStringGetLength(s.get()), 3);  // the leading 0xFEFF stays a character
    EXPECT_EQ(unitsOf(s.get()), std::u16string(units, 3));

    Owned empty(CFStringCreateWithCharacters(nullptr, 0));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CFStringGetLength(empty.get()), 0);
    // A null pointer is accepted with a count of 0 only.
    EXPECT_EQ(CFStringCreateWithCharacters(nullptr, 2), nullptr);
    EXPECT_EQ(CFStringCreateWithCharacters(units, -1), nullptr);
}

TEST(CFString, GetCStringFailsWhenTooSmallOrWithoutForm)
{
    Owned s(CFStringCreateWithCString("\xC3\xA9t\xC3\xA9", kCFStringEncodingUTF8));  // "été"
    ASSERT_NE(s, nullptr);
    char buffer[8];
    // The buffer is large enough; the call fails because é has no ASCII form and nothing may be
    // substituted.
    EXPECT_FALSE(CFStringGetCString(s.get(), buffer, sizeof(buffer), kCFStringEncodingASCII));
    EXPECT_FALSE(CFStringGetCString(s.get(), buffer, 5, kCFStringEncodingUTF8));  // needs 5 + NUL
    ASSERT_TRUE(CFStringGetCString(s.get(), buffer, 6, kCFStringEncodingUTF8));
    EXPECT_STREQ(buffer, "\xC3\xA9t\xC3\xA9");
    // Mac Roman needs one byte for each é, so three bytes and the NUL just fit in 4.
    ASSERT_TRUE(CFStringGetCString(s.get(), buffer, 4, kCFStringEncodingMacRoman));
    EXPECT_STREQ(buffer, "\x8Et\x8E");
}

TEST(CFString, GetBytesUsesTheLossByteOrStops)
{
    Owned s(CFStringCreateWithCString("a\xC3\xA9"
                                      "b",
                                      kCFStringEncodingUTF8));  // "aéb"
    ASSERT_NE(s, nullptr);
    uint8_t out[8] = {};
    CFIndex used = -1;
    // The return value counts converted units and the used count tells bytes written. They agree
    // here as é becomes a single space, the loss byte.
    EXPECT_EQ(CFStringGetBytes(s.get(), kCFStringEncodingASCII, 0x20, out, sizeof(out), &used), 3);
    EXPECT_EQ(used, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "a b");

    // A loss byte of 0 means no substitute, so conversion stops in front of é with just "a" done.
    EXPECT_EQ(CFStringGetBytes(s.get(), kCFStringEncodingASCII, 0, out, sizeof(out), &used), 1);
    EXPECT_EQ(used, 1);

    // A full buffer stops before the character that does not fit; a null
    // buffer measures.
    EXPECT_EQ(CFStringGetBytes(s.get(), kCFStringEncodingUTF8, 0, out, 2, &used), 1);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(CFStringGetBytes(s.get(), kCFStringEncodingUTF8, 0, nullptr, 0, &used), 3);
    // Three units take 1 + 2 + 1 bytes in UTF-8.
    EXPECT_EQ(used, 4);
    // Each unit takes two bytes, so three bytes hold one unit and the odd byte stays unused.
    EXPECT_EQ(CFStringGetBytes(s.get(), kCFStringEncodingUnicode, 0, out, 3, &used), 1);
    EXPECT_EQ(used, 2);
}

TEST(CFString, RetainAndReleaseCountReferences)
{
    CFStringRef s = CFStringCreateWithCString("x", kCFStringEncodingASCII);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(CFRetain(s), s);
    CFRelease(s);
    EXPECT_EQ(CFStringGetLength(s), 1);  // still alive: one reference left
    CFRelease(s);                        // the sanitizer reports a leak or double free otherwise
    // Null is accepted by both calls, so callers need no check of their own.
    CFRelease(nullptr);
    EXPECT_EQ(CFRetain(nullptr), nullptr);
}

}  // namespace

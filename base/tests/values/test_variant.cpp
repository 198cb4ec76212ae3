/*
 * Checks a value that can hold an integer, a float, a string, an object or nothing: how it
 * compares, converts, copies and travels to other representations. Tables of named cases cover the
 * conversions, and the name is printed when a case fails. The recurring concern is ownership, seen
 * through the type word with its owned flag, through pointer comparisons and through reference
 * counts. Assignment and copying make independent copies, while the plain setters only borrow
 * unless told otherwise. The GUI test replaces a shared access object and has to put the earlier
 * one back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/fclassregistry.h"
#include "base/object/ftaggedvalue.h"
#include "base/text/cmstring.h"
#include "base/values/cmtime.h"
#include "base/values/cmvariant.h"
#include "base/values/ivalueaccess.h"
#include "platform/time/cftimezone.h"
#include "testsupport/scopedenv.h"
#include "testsupport/scopedtimezone.h"

namespace
{

// Takes the way through a tagged value, whose integer field keeps all 64 bits; the tests need
// numbers such as 0x100000001.
CmVariant integer(int64_t number)
{
    FTaggedValue tagged;
    tagged.type = FTaggedValue::kInteger;
    tagged.value.integer = number;
    CmVariant variant;
    variant.fromTaggedValue(tagged);
    return variant;
}

// The second argument asks the variant for a copy of its own, which sets the owned flag.
CmVariant ownedString(const char* text)
{
    CmVariant variant;
    variant.setString(text, true);
    return variant;
}

// The pointer is stored without taking a reference, so the object has to outlive the variant.
CmVariant object(CmObject* object)
{
    CmVariant variant;
    variant.setObject(object);
    return variant;
}

// An interface that is not a CmObject: it answers no object for the all-zero
// identifier, as components do.
class ForeignUnknown : public FUnknown
{
public:
    // A successful query adds a reference for the caller; any other identifier clears the output
    // and fails. This is what keeps a variant from finding a CmObject behind the interface.
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid == FUnknown::iid)
        {
            addRef();
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    // Reaching zero deletes nothing, so an instance can live on the stack and its count can be
    // read after the last release by others.
    int32_t release() override { return --count; }
    int32_t count = 1;
};

TEST(CmVariant, EqualityAcrossAndWithinKinds)
{
    // A text that exists but is empty, to be compared with a variant that holds a null pointer.
    char emptyText[] = "";
    CmVariant nullString(static_cast<const char*>(nullptr));
    CmString apple("apple");
    CmString appleCopy("apple");
    CmString pear("pear");
    struct Case
    {
        const char* name;
        CmVariant left;
        CmVariant right;
        bool equal;
    };
    // With different kinds the numbers decide: "abc" reads as 0, and so does an object. Empty is
    // the exception and equals only another empty value. 0x100000001 against 1 would pass as equal
    // if the upper 32 bits were lost. Two null objects do not count as equal.
    const Case cases[] = {
        {"int 3 = '3.0'", CmVariant(3), CmVariant("3.0"), true},
        {"'3.0' = int 3", CmVariant("3.0"), CmVariant(3), true},
        {"'abc' = int 0 (not a number is 0)", CmVariant("abc"), CmVariant(0), true},
        {"'abc' != 'ABC'", CmVariant("abc"), CmVariant("ABC"), false},
        {"'abc' = owned 'abc'", CmVariant("abc"), ownedString("abc"), true},
        {"null string = ''", nullString, CmVariant(emptyText), true},
        {"'' = null string", CmVariant(emptyText), nullString, true},
        {"null string != 'a'", nullString, CmVariant("a"), false},
        {"empty = empty", CmVariant(), CmVariant(), true},
        {"empty != int 0", CmVariant(), CmVariant(0), false},
        {"int 0 != empty", CmVariant(0), CmVariant(), false},
        {"empty != null string", CmVariant(), nullString, false},
        {"float 2.5 = '2.5'", CmVariant(2.5), CmVariant("2.5"), true},
        {"int 2 = float 2.0", CmVariant(2), CmVariant(2.0), true},
        {"int 2 != float 2.5", CmVariant(2), CmVariant(2.5), false},
        {"64-bit values", integer(INT64_C(0x100000001)), integer(1), false},
        {"object = int 0", object(&apple), CmVariant(0), true},
        {"equal objects", object(&apple), object(&appleCopy), true},
        {"different objects", object(&apple), object(&pear), false},
        {"null object != object", object(nullptr), object(&apple), false},
        {"null objects", object(nullptr), object(nullptr), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.left.isEqualValue(c.right), c.equal) << c.name;
        EXPECT_EQ(c.left.isEqual(c.right), c.equal) << c.name;
    }
    // The owned flag never makes two values differ.
    CmVariant owned = ownedString("x");
    // Same text, but this variant only points at the literal while the other holds a copy.
    CmVariant borrowed("x");
    EXPECT_TRUE(owned.isEqualValue(borrowed));
    // Against an object that is no variant: identity.
    EXPECT_FALSE(CmVariant(0).isEqual(apple));
}

TEST(CmVariant, OrderingByTextObjectOrNumber)
{
    CmString a("a");
    CmString b("b");
    struct Case
    {
        const char* name;
        CmVariant left;
        CmVariant right;
        int32_t order;
    };
    // "2" comes after "10" as text but before the integer 10 as a number. An empty value orders as
    // 0 here, although isEqualValue keeps empty and 0 apart, so an order of 0 does not imply
    // equality.
    const Case cases[] = {
        {"texts by bytes", CmVariant("2"), CmVariant("10"), 1},
        {"equal texts", CmVariant("x"), ownedString("x"), 0},
        {"texts case-sensitive", CmVariant("B"), CmVariant("a"), -1},
        {"text and int by number", CmVariant("2"), CmVariant(10), -1},
        {"ints", CmVariant(7), CmVariant(3), 1},
        {"int and float", CmVariant(3), CmVariant(3.0), 0},
        {"objects by compare", object(&a), object(&b), -1},
        {"null object as number", object(nullptr), CmVariant(-1), 1},
        {"empty as 0", CmVariant(), CmVariant(0), 0},
        {"NaN is never greater", CmVariant(std::nan("")), CmVariant(1), -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.left.compareValue(c.right), c.order) << c.name;
        EXPECT_EQ(c.left.compare(c.right), c.order) << c.name;
    }
}

TEST(CmVariant, ConvertsEveryKindToNumbers)
{
    CmString text("12");
    struct Case
    {
        const char* name;
        CmVariant value;
        int64_t asInteger;
        double asDouble;
    };
    // Text is read separately for the two targets: in "-1e3" the integer stops at the 'e' and
    // gives -1, while the double takes the exponent and gives -1000. Floats outside the 64-bit
    // range end at its limits, and NaN becomes 0.
    const Case cases[] = {
        {"int", integer(-INT64_C(0x123456789)), -INT64_C(0x123456789), -4886718345.0},
        {"float truncated toward zero", CmVariant(-2.75), -2, -2.75},
        {"float beyond the range", CmVariant(1e300), INT64_MAX, 1e300},
        {"float below the range", CmVariant(-1e300), INT64_MIN, -1e300},
        {"NaN", CmVariant(std::nan("")), 0, std::nan("")},
        {"text with a leading number", CmVariant(" 42.5kg"), 42, 42.5},
        {"text with a sign and exponent", CmVariant("-1e3"), -1, -1000.0},
        {"text without number", CmVariant("abc"), 0, 0.0},
        {"null text", CmVariant(static_cast<const char*>(nullptr)), 0, 0.0},
        {"object", object(&text), 0, 0.0},
        {"empty", CmVariant(), 0, 0.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.value.getInt64(), c.asInteger) << c.name;
        // NaN is unequal even to itself, so it needs its own check.
        if (std::isnan(c.asDouble))
        {
            EXPECT_TRUE(std::isnan(c.value.getDouble())) << c.name;
        }
        else
        {
            EXPECT_EQ(c.value.getDouble(), c.asDouble) << c.name;
        }
    }
}

TEST(CmVariant, TextOfEachKind)
{
    CmString text("from a string object");
    // An object that is not a string has no text to offer.
    CmObject plain;
    struct Case
    {
        const char* name;
        CmVariant value;
        bool converted;
        const char* text;  // expected output; "unchanged" when not converted
    };
    const Case cases[] = {
        {"int", integer(-INT64_C(9000000000)), true, "-9000000000"},
        {"float", CmVariant(1.0), true, "1.00"},
        {"float rounded", CmVariant(-2.345), true, "-2.35"},
        {"text", CmVariant("abc"), true, "abc"},
        {"null text", CmVariant(static_cast<const char*>(nullptr)), true, ""},
        {"string object", object(&text), true, "from a string object"},
        {"other object", object(&plain), false, "unchanged"},
        {"null object", object(nullptr), false, "unchanged"},
        {"empty", CmVariant(), false, "unchanged"},
    };
    for (const Case& c : cases)
    {
        // The marker text shows whether a failed conversion left the output alone. A null text
        // does convert, and it empties the output.
        FString out("unchanged");
        EXPECT_EQ(c.value.toString(out), c.converted) << c.name;
        EXPECT_STREQ(out.text() ? out.text() : "", c.text) << c.name;
    }
}

TEST(CmVariant, TextOfATimeIsItsLocalShortDateAndTimeWithoutSeconds)
{
    // Zone and locale are set before any formatting, because the expected texts depend on both.
    orvtest::ScopedTimeZone zone("America/New_York", CFTimeZoneResetSystem);
    orvtest::ScopedLocale locale("en_US");
    // 14:30:05 standard time on 1 July 1990 is 15:30 daylight time.
    CmTime time = CmTime::CmTimeRaw(CmDate(1, 7, 1990), 14, 30, 5);
    FString out;
    EXPECT_TRUE(object(&time).toString(out));
    EXPECT_STREQ(out.text(), "7/1/90 3:30 PM");
    // Late in the evening the local date is the next day's.
    CmTime late = CmTime::CmTimeRaw(CmDate(31, 12, 1999), 23, 59, 0);
    EXPECT_TRUE(object(&late).toString(out));
    EXPECT_STREQ(out.text(), "12/31/99 11:59 PM");
}

TEST(CmVariant, AssignedStringsAndObjectsAreIndependentCopies)
{
    // An owned string: the copy survives the source.
    CmVariant* source = new CmVariant;
    source->setString("owned text", true);
    EXPECT_EQ(source->getType(), CmVariant::kString | CmVariant::kOwned);
    CmVariant copy;
    copy = *source;
    EXPECT_EQ(copy.getType(), CmVariant::kString | CmVariant::kOwned);
    // Equal pointers would mean shared text, which would dangle once the source is gone.
    EXPECT_NE(copy.getString(), source->getString());
    source->release();
    EXPECT_STREQ(copy.getString(), "owned text");

    // A borrowed string is copied too.
    char buffer[] = "borrowed";
    CmVariant borrowed(buffer);
    EXPECT_EQ(borrowed.getType(), CmVariant::kString);
    CmVariant copied(borrowed);
    // Changing the buffer afterwards tells the two apart: the copy keeps its text, the borrowing
    // variant sees the change.
    buffer[0] = 'X';
    EXPECT_STREQ(copied.getString(), "borrowed");
    EXPECT_STREQ(borrowed.getString(), "Xorrowed");

    // A null text and a null object stay plain values.
    CmVariant nullText(static_cast<const char*>(nullptr));
    // There is nothing to duplicate and nothing to free, so the copy carries no owned flag.
    EXPECT_EQ(CmVariant(nullText).getType(), CmVariant::kString);
    EXPECT_EQ(CmVariant(object(nullptr)).getType(), CmVariant::kObject);

    // An object is cloned and the clone owned; the original is not touched.
    CmString* text = new CmString("cloned");
    CmVariant holder;
    EXPECT_TRUE(holder.setObject(text));
    // Still 1: the holder only borrows the object.
    EXPECT_EQ(text->getRefCount(), 1);
    CmVariant clone(holder);
    EXPECT_EQ(clone.getType(), CmVariant::kObject | CmVariant::kOwned);
    CmObject* cloned = clone.getObject("CmString");
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, text);
    EXPECT_EQ(text->getRefCount(), 1);
    // Asking for a class the object does not belong to gives null instead of a wrongly typed
    // pointer.
    EXPECT_EQ(clone.getObject("CmVariant"), nullptr);
    // This frees the original. From here on the holder's pointer must not be used, while the clone
    // lives on.
    text->release();
    FString out;
    EXPECT_TRUE(clone.toString(out));
    EXPECT_STREQ(out.text(), "cloned");

    // Self-assignment and a setter fed with the variant's own text.
    copy = copy;
    EXPECT_STREQ(copy.getString(), "owned text");
    // The argument points into the text that is about to be replaced, so the new copy has to be
    // made before the old text is freed.
    copy.setString(copy.getString(), true);
    EXPECT_STREQ(copy.getString(), "owned text");
}

TEST(CmVariant, OwnershipFlagsOfTheSetters)
{
    char text[] = "t";
    CmVariant variant;
    variant.setString(text, false);
    EXPECT_EQ(variant.getType(), CmVariant::kString);
    // A borrowed string keeps the caller's very pointer.
    EXPECT_EQ(variant.getString(), text);
    variant.makeOwnedCopy();
    EXPECT_EQ(variant.getType(), CmVariant::kString | CmVariant::kOwned);
    EXPECT_NE(variant.getString(), text);
    const char* owned = variant.getString();
    // The type is now string plus owned, so a second call changes nothing and the pointer stays
    // valid.
    variant.makeOwnedCopy();  // only for exactly kString
    EXPECT_EQ(variant.getString(), owned);

    // A null text never gets the owned flag, even when a copy is requested.
    variant.setString(nullptr, true);
    EXPECT_EQ(variant.getType(), CmVariant::kString);
    EXPECT_EQ(variant.getString(), nullptr);
    variant.makeOwnedCopy();
    EXPECT_EQ(variant.getType(), CmVariant::kString);

    CmVariant number(5);
    // On a number the flag is only a mark in the type word; the value is untouched and the flag
    // can be taken off again.
    number.setOwned(true);
    EXPECT_EQ(number.getType(), CmVariant::kInteger | CmVariant::kOwned);
    EXPECT_EQ(number.getInt64(), 5);
    number.setOwned(false);
    EXPECT_EQ(number.getType(), CmVariant::kInteger);
    number.clear();
    EXPECT_TRUE(number.isEmpty());
}

TEST(CmVariant, SetObjectStoresObjectsWithoutReferenceAndWrapsForeignInterfaces)
{
    CmString* text = new CmString("x");
    CmVariant variant;
    EXPECT_TRUE(variant.setObject(text));
    EXPECT_EQ(variant.getType(), CmVariant::kObject);
    // A base class name matches as well as the exact one.
    EXPECT_EQ(variant.getObject("CmObject"), text);
    EXPECT_EQ(variant.getObject("CmString"), text);
    EXPECT_EQ(variant.getObject("CmVariant"), nullptr);
    EXPECT_EQ(text->getRefCount(), 1);

    // The type stays object even though there is none, so a null object is not the same as an
    // empty variant.
    EXPECT_TRUE(variant.setObject(nullptr));
    EXPECT_EQ(variant.getType(), CmVariant::kObject);
    EXPECT_EQ(variant.getObject("CmObject"), nullptr);

    // A foreign interface: an owned wrapper holding a reference of it, given
    // back when the variant goes.
    ForeignUnknown foreign;
    auto* holder = new CmVariant;
    // An owned text comes first so that setObject has to replace it; a string bit left over would
    // show in the type checked below.
    holder->setString("before", true);
    EXPECT_TRUE(holder->setObject(&foreign));
    EXPECT_EQ(holder->getType(), CmVariant::kObject | CmVariant::kOwned);
    EXPECT_EQ(holder->getType(), 0x12);
    EXPECT_NE(holder->getObject("CmDelegatingUnknown"), nullptr);
    // One reference belongs to the test, the other to the wrapper inside the variant.
    EXPECT_EQ(foreign.count, 2);
    holder->release();
    EXPECT_EQ(foreign.count, 1);
    // The variant has held a null object since the second setObject, so nothing refers to the
    // string any more.
    text->release();
}

TEST(CmVariant, TaggedValueBridge)
{
    CmObject* held = new CmObject;
    char text[] = "tagged";

    // fromTaggedValue, by tagged kind.
    FTaggedValue tagged;
    tagged.type = FTaggedValue::kInteger;
    // Needs the upper half of the 64 bits and the sign.
    tagged.value.integer = INT64_C(-0x7000000000000000);
    CmVariant variant;
    variant.fromTaggedValue(tagged);
    EXPECT_EQ(variant.getType(), CmVariant::kInteger);
    EXPECT_EQ(variant.getInt64(), INT64_C(-0x7000000000000000));

    tagged.type = FTaggedValue::kFloat;
    tagged.value.floatValue = 0.25;
    variant.fromTaggedValue(tagged);
    EXPECT_EQ(variant.getType(), CmVariant::kFloat);
    EXPECT_EQ(variant.getDouble(), 0.25);

    tagged.type = FTaggedValue::kString;
    tagged.value.string = text;
    variant.fromTaggedValue(tagged);
    EXPECT_EQ(variant.getType(), CmVariant::kString | CmVariant::kOwned);
    // Strings are copied on the way in, whereas an object is taken over below as a bare pointer
    // with its count still 1.
    EXPECT_NE(variant.getString(), text);
    EXPECT_STREQ(variant.getString(), "tagged");

    // The type word still says string; only the pointer is null, and then no owned flag is set.
    tagged.value.string = nullptr;
    variant.fromTaggedValue(tagged);
    EXPECT_EQ(variant.getType(), CmVariant::kString);
    EXPECT_EQ(variant.getString(), nullptr);

    tagged.type = FTaggedValue::kObject;
    tagged.value.object = held;
    variant.fromTaggedValue(tagged);
    EXPECT_EQ(variant.getType(), CmVariant::kObject);
    EXPECT_EQ(variant.getObject("CmObject"), held);
    EXPECT_EQ(held->getRefCount(), 1);

    // A type word that names no known kind empties the variant instead of keeping the earlier
    // object.
    tagged.type = 0x40;
    variant.fromTaggedValue(tagged);
    EXPECT_TRUE(variant.isEmpty());
    tagged.type = FTaggedValue::kEmpty;

    // toTaggedValue: the same pointers, nothing owned.
    {
        // The inner scope ends the tagged value before the count is checked, so a release on its
        // destruction would be noticed too.
        FTaggedValue out = object(held).toTaggedValue();
        EXPECT_EQ(out.type, FTaggedValue::kObject);
        EXPECT_EQ(out.value.object, static_cast<FUnknown*>(held));
    }
    EXPECT_EQ(held->getRefCount(), 1);
    CmVariant borrowed(text);
    FTaggedValue out = borrowed.toTaggedValue();
    EXPECT_EQ(out.type, FTaggedValue::kString);
    EXPECT_EQ(out.value.string, text);
    out = CmVariant(2.5).toTaggedValue();
    EXPECT_EQ(out.type, FTaggedValue::kFloat);
    EXPECT_EQ(out.value.floatValue, 2.5);
    // A null object turns into an empty tagged value here; the variant's own type would be object.
    EXPECT_EQ(object(nullptr).toTaggedValue().type, FTaggedValue::kEmpty);
    EXPECT_EQ(CmVariant().toTaggedValue().type, FTaggedValue::kEmpty);

    // toTaggedValueInto: cleared first, except for a null object.
    FTaggedValue target;
    target.type = FTaggedValue::kString | FTaggedValue::kOwned;
    target.value.string = FTaggedValue::newString("old");
    // The target keeps "old", because a null object leaves it alone. An empty variant, by
    // contrast, does reset the target, as shown further down.
    object(nullptr).toTaggedValueInto(target);
    EXPECT_STREQ(target.value.string, "old");
    CmVariant(7).toTaggedValueInto(target);  // frees "old"
    EXPECT_EQ(target.type, FTaggedValue::kInteger);
    EXPECT_EQ(target.value.integer, 7);
    CmVariant().toTaggedValueInto(target);
    EXPECT_EQ(target.type, FTaggedValue::kEmpty);

    // A variant set from a tagged value that points at its own text.
    CmVariant self = ownedString("own");
    // The tagged value points at the variant's own text without owning it, so fromTaggedValue must
    // copy that text before it frees its old one.
    FTaggedValue own = self.toTaggedValue();
    self.fromTaggedValue(own);
    EXPECT_STREQ(self.getString(), "own");
    held->release();
}

TEST(CmVariant, AttributeFormRoundTrips)
{
    CmString* text = new CmString("kept");
    struct Case
    {
        const char* name;
        CmVariant value;
        const char* key;  // the value's own attribute
        uint16_t typeAfterReading;
    };
    // Besides its type word, a value writes one attribute whose key depends on the kind. An empty
    // value writes "lValue" as well, and a null object writes the type alone. Strings and objects
    // come back owned whatever they were before.
    Case cases[] = {
        {"int", integer(INT64_C(-0x123456789AB)), "lValue", CmVariant::kInteger},
        {"float", CmVariant(-0.125), "fValue", CmVariant::kFloat},
        {"string", CmVariant("text"), "str", CmVariant::kString | CmVariant::kOwned},
        {"object", object(text), "obj", CmVariant::kObject | CmVariant::kOwned},
        {"null object", object(nullptr), nullptr, CmVariant::kObject | CmVariant::kOwned},
        {"empty", CmVariant(), "lValue", CmVariant::kEmpty},
    };
    for (Case& c : cases)
    {
        FAttributes* tree = new FAttributes;
        EXPECT_TRUE(c.value.writeToAttributes(*tree)) << c.name;
        // The full type word is stored, not just the kind.
        EXPECT_EQ(tree->getInt64("type"), c.value.getType()) << c.name;
        if (c.key)
        {
            EXPECT_NE(tree->findAttribute(c.key), nullptr) << c.name;
        }
        // Type plus value makes two entries, the type alone one.
        EXPECT_EQ(tree->getList().getCount(), c.key ? 2 : 1) << c.name;

        // Starts out filled, so a read that failed to replace the content would be seen.
        CmVariant read("something before");
        EXPECT_TRUE(read.readFromAttributes(*tree)) << c.name;
        // Released before the checks, so a pointer that still led into the tree would be left
        // dangling.
        tree->release();  // the read value owns what it holds
        EXPECT_EQ(read.getType(), c.typeAfterReading) << c.name;
        // Null objects never compare equal, so the object rows are left out of the value
        // comparison.
        EXPECT_TRUE(read.isEqualValue(c.value) || c.value.getKind() == CmVariant::kObject) << c.name;
    }
    // The object came back with a reference of its own, released with the
    // variant; the tree did not keep one.
    EXPECT_EQ(text->getRefCount(), 1);
    {
        FAttributes* tree = new FAttributes;
        object(text).writeToAttributes(*tree);
        CmVariant read;
        read.readFromAttributes(*tree);
        tree->release();
        EXPECT_EQ(read.getObject("CmString"), text);
        // The test holds one reference and the variant read back holds the other; the tree is
        // already gone. Leaving the scope brings the count back to 1.
        EXPECT_EQ(text->getRefCount(), 2);
    }
    EXPECT_EQ(text->getRefCount(), 1);
    text->release();

    // The stored text is a copy: it outlives the variant that wrote it.
    FAttributes* tree = new FAttributes;
    {
        CmVariant source = ownedString("short-lived");
        source.writeToAttributes(*tree);
    }
    EXPECT_STREQ(tree->getCString("str"), "short-lived");

    // Without "type" the read fails and leaves the variant empty.
    FAttributes* untyped = new FAttributes;
    // The text alone is not enough: without a type word the reader cannot know which attribute to
    // take.
    untyped->setCString("str", "x", true);
    CmVariant missing(3);
    EXPECT_FALSE(missing.readFromAttributes(*untyped));
    EXPECT_TRUE(missing.isEmpty());
    untyped->release();

    // Stored type words from outside: the text is always an owned copy and
    // mixed kinds hold plain numbers, so nothing points into the tree.
    struct Forged
    {
        int64_t type;
        uint16_t expected;
    };
    // 0xFFFF comes back as 0x1F, so bits above the lowest five are dropped. 0x19 and 0x0A combine
    // several kinds and are kept as they are.
    const Forged forged[] = {
        {0x28, CmVariant::kString | CmVariant::kOwned},
        {0x18, CmVariant::kString | CmVariant::kOwned},
        {0x19, 0x19},
        {0x0A, 0x0A},
        {0xFFFF, 0x1F},
    };
    for (const Forged& f : forged)
    {
        // The tree still has "str" from the variant above, so text and number are both present and
        // the type word decides which one is read.
        tree->setInt64("type", f.type);
        tree->setInt64("lValue", 77);
        CmVariant read;
        EXPECT_TRUE(read.readFromAttributes(*tree)) << f.type;
        EXPECT_EQ(read.getType(), f.expected) << f.type;
        // Under a mixed type the content is the number 77, so clearing must not take it for an
        // address to free.
        read.clear();
    }
    tree->release();
}

// Records what applyTo asks of the GUI values. A target's address tells
// whether it is a float value.
class RecordingAccess : public IValueAccess
{
public:
    bool isFloatValue(UValue* value) override { return value == floatValue(); }
    void setFloat(UValue* value, float number) override
    {
        // std::to_string writes six decimals, hence "0.500000" in the expected list.
        calls.push_back(std::string(name(value)) + " setFloat " + std::to_string(number));
    }
    void setValue(UValue* value, int32_t number) override
    {
        calls.push_back(std::string(name(value)) + " setValue " + std::to_string(number));
    }
    void fromString(UValue* value, const char* text) override
    {
        calls.push_back(std::string(name(value)) + " fromString '" + text + "'");
    }

    UValue* floatValue() { return reinterpret_cast<UValue*>(&slots[0]); }
    UValue* intValue() { return reinterpret_cast<UValue*>(&slots[1]); }
    const char* name(UValue* value) { return value == floatValue() ? "float" : "int"; }

    std::vector<std::string> calls;

private:
    // Only the addresses matter: two elements give two distinct targets, and they are compared but
    // never read through.
    int slots[2] = {};
};

TEST(CmVariant, ApplyToSetsGuiValuesThroughTheRegisteredAccess)
{
    RecordingAccess access;
    // The registration is shared by all variants. The setter returns the previous access, which is
    // put back at the end.
    IValueAccess* previous = CmVariant::setValueAccess(&access);
    CmString text("from object");
    // The target kind matters only for floats: an integer target gets the value cut toward zero,
    // so -2.75 becomes -2. Integers go through setValue for both targets and keep their low 32
    // bits: 0x1FFFFFFFF becomes -1 and 0x80000000 becomes -2147483648. An empty value is sent as
    // an empty text.
    const CmVariant values[] = {
        CmVariant(0.5),
        CmVariant(-2.75),
        CmVariant("text"),
        CmVariant(static_cast<const char*>(nullptr)),
        integer(INT64_C(0x1FFFFFFFF)),
        integer(INT64_C(0x80000000)),
        object(&text),
        CmVariant(),
    };
    for (const CmVariant& value : values)
    {
        value.applyTo(access.floatValue());
        value.applyTo(access.intValue());
    }
    // A null target is ignored and adds no entry to the list.
    CmVariant(1.0).applyTo(nullptr);
    // Two entries per value, the float target first, in the order of the loop above.
    const std::vector<std::string> expected = {
        "float setFloat 0.500000",
        "int setValue 0",
        "float setFloat -2.750000",
        "int setValue -2",
        "float fromString 'text'",
        "int fromString 'text'",
        "float fromString ''",
        "int fromString ''",
        "float setValue -1",
        "int setValue -1",
        "float setValue -2147483648",
        "int setValue -2147483648",
        "float fromString 'from object'",
        "int fromString 'from object'",
        "float fromString ''",
        "int fromString ''",
    };
    EXPECT_EQ(access.calls, expected);
    EXPECT_EQ(CmVariant::setValueAccess(previous), &access);

    // Without a registered access nothing happens.
    CmVariant(1).applyTo(access.intValue());
    EXPECT_EQ(access.calls.size(), expected.size());
}

TEST(CmVariant, OperationsConvertTheirOperands)
{
    struct Case
    {
        const char* name;
        CmVariant result;
        uint16_t kind;
        double number;
    };
    // Arithmetic gives floats, comparisons and logic give the integers 0 or 1. The text "zero"
    // reads as 0, and dividing by it yields 0 rather than infinity. Logic works on the integer
    // part: 0.5 counts as false, 2.5 as true.
    const Case cases[] = {
        {"add", CmVariant::add(CmVariant("1.5"), CmVariant(2)), CmVariant::kFloat, 3.5},
        {"subtract", CmVariant::subtract(CmVariant(1), CmVariant(2.5)), CmVariant::kFloat, -1.5},
        {"multiply", CmVariant::multiply(CmVariant("3"), CmVariant("4")), CmVariant::kFloat, 12},
        {"divide", CmVariant::divide(CmVariant(7), CmVariant("2")), CmVariant::kFloat, 3.5},
        {"divide by 0", CmVariant::divide(CmVariant(7), CmVariant("zero")), CmVariant::kFloat, 0},
        {"greater", CmVariant::greater(CmVariant(3), CmVariant(2)), CmVariant::kInteger, 1},
        {"not greater", CmVariant::greater(CmVariant(2), CmVariant(2)), CmVariant::kInteger, 0},
        {"less", CmVariant::less(CmVariant("a"), CmVariant("b")), CmVariant::kInteger, 1},
        {"and", CmVariant::logicalAnd(CmVariant(1), CmVariant("0")), CmVariant::kInteger, 0},
        {"and both", CmVariant::logicalAnd(CmVariant(2.5), CmVariant("3")), CmVariant::kInteger, 1},
        {"or", CmVariant::logicalOr(CmVariant(), CmVariant("7")), CmVariant::kInteger, 1},
        {"or neither", CmVariant::logicalOr(CmVariant(0.5), CmVariant("x")), CmVariant::kInteger, 0},
    };
    for (const Case& c : cases)
    {
        // The full type word is compared, so a stray owned flag on a result would fail here.
        EXPECT_EQ(c.result.getType(), c.kind) << c.name;
        EXPECT_EQ(c.result.getDouble(), c.number) << c.name;
    }
}

TEST(CmVariant, RegisteredClassWithCloneAndAddressHash)
{
    ASSERT_NE(FClassRegistry::getInstance(), nullptr);
    CmObject* created = FClassRegistry::getInstance()->createInstance("CmVariant");
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->isClass("CmVariant"));
    EXPECT_TRUE(created->isKindOf("CmObject"));
    EXPECT_FALSE(created->isClass("CmObject"));
    // A variant made by the registry starts empty, as one from the default constructor does.
    EXPECT_TRUE(static_cast<CmVariant*>(created)->isEmpty());
    created->release();

    CmVariant source("cloned text");
    CmObject* clone = source.clone();
    // The source only borrows its literal, but the clone owns a copy and does not depend on where
    // the text came from.
    EXPECT_EQ(static_cast<CmVariant*>(clone)->getType(), CmVariant::kString | CmVariant::kOwned);
    EXPECT_TRUE(clone->isEqual(source));
    // The caller holds the single reference and has to release it.
    EXPECT_EQ(clone->getRefCount(), 1);
    clone->release();
}

}  // namespace

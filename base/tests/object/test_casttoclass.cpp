// The two support operations of the parameter-structure parser: the object
// behind an interface pointer, and a string from the start of another.
#include <gtest/gtest.h>

#include <cstring>

#include "base/object/casttoclass.h"
#include "base/text/fstring.h"

namespace
{

class CastBase : public CmObject
{
    CM_DECLARE_CLASS(CastBase, CmObject)
};

class CastDerived : public CastBase
{
    CM_DECLARE_CLASS(CastDerived, CastBase)
};

class CastOther : public CmObject
{
    CM_DECLARE_CLASS(CastOther, CmObject)
};

// An interface implementation that is not an object: it answers no
// identifier.
class ForeignUnknown : public FUnknown
{
public:
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
};

}  // namespace

CM_DEFINE_CLASS(CastBase, CmObject)
CM_DEFINE_CLASS(CastDerived, CastBase)
CM_DEFINE_CLASS(CastOther, CmObject)

namespace
{

TEST(CastToClass, GivesTheObjectForItsClassAndItsBasesOnly)
{
    CastDerived* object = new CastDerived;
    FUnknown* unknown = object;
    struct
    {
        const char* name;
        bool found;
    } cases[] = {
        {"CastDerived", true}, {"CastBase", true}, {"CmObject", true}, {"CastOther", false},
        {"castbase", false},   {"", false},        {nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(castToClass(unknown, c.name), c.found ? object : nullptr);
    }
    // No reference is taken.
    EXPECT_EQ(object->getRefCount(), 1);
    object->release();
}

TEST(CastToClass, NullAndForeignInterfacesGiveNull)
{
    EXPECT_EQ(castToClass(nullptr, "CmObject"), nullptr);
    ForeignUnknown foreign;
    EXPECT_EQ(castToClass(&foreign, "CmObject"), nullptr);
}

TEST(FStringFromString, CopiesTheFirstCharacters)
{
    const FTypes::String text("abcdef");
    struct
    {
        int32_t length;
        const char* expected;
    } cases[] = {
        {3, "abc"},
        {-1, "abcdef"},
        {6, "abcdef"},
        {0, ""},
        {1, "a"},
        // A length past the end copies the whole text and reads no further.
        {100, "abcdef"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        const FString copy = FString::FStringFromString(text, c.length);
        EXPECT_EQ(copy.length(), static_cast<int32_t>(strlen(c.expected)));
        EXPECT_STREQ(copy.isEmpty() ? "" : copy.text(), c.expected);
    }
    EXPECT_TRUE(FString::FStringFromString(FTypes::String(), 3).isEmpty());
    EXPECT_STREQ(FString::FStringFromString(FString("xyz")).text(), "xyz");
}

}  // namespace

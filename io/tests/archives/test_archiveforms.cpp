// Round trips of the archive forms of the containers, strings, identifiers and
// wildcard patterns through both object archives.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <type_traits>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/dictionaries/cmassociation.h"
#include "base/containers/dictionaries/cmbtreedictionary.h"
#include "base/containers/dictionaries/cmdictionary.h"
#include "base/containers/dictionaries/cmhashdictionary.h"
#include "base/containers/hash/cmhashtable.h"
#include "base/text/cmregularexpression.h"
#include "base/text/cmstring.h"
#include "base/values/cmuid.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fsimplearchive.h"
#include "io/streams/fmemorystream.h"
#include "io/tests/archives/test_newarchive_classes.h"

namespace
{

using archivetest::contentOf;
using archivetest::loadFixture;

std::string textOf(const CmObject* object)
{
    const CmString* s = object ? CmString::asString(*object) : nullptr;
    return s && s->text() ? s->text() : "";
}

CmString* numbered(const char* prefix, int i)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", prefix, i);
    return new CmString(text);
}

template<class Archive>
class ArchiveForms : public ::testing::Test
{
protected:
    // Writes object into a fresh stream and reads one object of className
    // back; both passes must end cleanly and read every byte written.
    CmObject* roundTrip(CmObject* object, const char* className)
    {
        {
            Archive writer(&stream, true);
            EXPECT_TRUE(writer.writeObject(object));
            EXPECT_EQ(writer.getStatus(), 0);
        }
        stream.rewind();
        Archive reader(&stream, false);
        CmObject* back = reader.readObject(className);
        EXPECT_EQ(reader.getStatus(), 0);
        EXPECT_EQ(stream.getRemainingBytes(), 0);
        return back;
    }

    static const char* arrayFixture()
    {
        return std::is_same_v<Archive, FNewArchive> ? "newarchive_array.bin" : "simplearchive_array.bin";
    }

    FMemoryStream stream;
};

using ArchiveKinds = ::testing::Types<FNewArchive, FSimpleArchive>;
TYPED_TEST_SUITE(ArchiveForms, ArchiveKinds);

TYPED_TEST(ArchiveForms, AnOwningArrayWithGrowthStepZeroKeepsEveryElement)
{
    CmArray* array = new CmArray(0, 0);
    array->setOwnership(CmContainer::kOwned);
    array->setCapacity(15);
    for (int i = 0; i < 15; i++)
        ASSERT_TRUE(array->add(numbered("e", i)));
    CmObject* back = this->roundTrip(array, "CmArray");
    array->release();

    ASSERT_NE(back, nullptr);
    CmArray* read = static_cast<CmArray*>(back);
    EXPECT_EQ(read->getGrowthStep(), 0);
    EXPECT_EQ(read->getOwnership(), CmContainer::kOwned);
    ASSERT_EQ(read->getCount(), 15);
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(textOf(read->at(i)), "e" + std::to_string(i));
    EXPECT_EQ(read->at(3)->getRefCount(), 1);  // the array's own, nothing more
    read->release();
}

TYPED_TEST(ArchiveForms, TheContainerFormHasTheStoredLayout)
{
    CmArray* array = new CmArray(2, 0);
    array->setOwnership(CmContainer::kOwned);
    array->add(new CmString("ab"));
    array->add(new CmString("cd"));
    {
        TypeParam writer(&this->stream, true);
        EXPECT_TRUE(writer.writeObject(array));
    }
    array->release();
    EXPECT_EQ(contentOf(this->stream), loadFixture(this->arrayFixture()));
}

TYPED_TEST(ArchiveForms, AnObjectTwiceInASharingContainerComesBackOnce)
{
    CmArray* array = new CmArray(0, 10);
    array->setOwnership(CmContainer::kShared);
    CmString* twice = new CmString("twice");
    array->add(twice);
    array->add(twice);
    twice->release();
    CmObject* back = this->roundTrip(array, "CmContainer");
    array->release();

    ASSERT_NE(back, nullptr);
    CmArray* read = static_cast<CmArray*>(back);
    ASSERT_EQ(read->getCount(), 2);
    EXPECT_EQ(read->at(0), read->at(1));
    EXPECT_EQ(read->at(0)->getRefCount(), 2);  // one per slot of a sharing array
    read->release();
}

TYPED_TEST(ArchiveForms, AHashTableComesBackWholeWithItsOwnBucketCount)
{
    CmHashTable* table = new CmHashTable(50);
    table->setOwnership(CmContainer::kOwned);
    for (int i = 0; i < 15; i++)
        table->add(numbered("h", i));
    CmObject* back = this->roundTrip(table, "CmHashTable");
    table->release();

    ASSERT_NE(back, nullptr);
    CmHashTable* read = static_cast<CmHashTable*>(back);
    EXPECT_EQ(read->getSize(), CmHashTable().getSize());  // the reader's own buckets
    EXPECT_EQ(read->getCount(), 15);
    EXPECT_EQ(read->getOwnership(), CmContainer::kOwned);
    for (int i = 0; i < 15; i++)
    {
        CmString* probe = numbered("h", i);
        EXPECT_TRUE(read->containsEqual(probe)) << i;
        probe->release();
    }
    read->release();
}

TYPED_TEST(ArchiveForms, DictionariesComeBackWithEveryPair)
{
    CmContainer* dictionaries[] = {new CmBTreeDictionary(3), new CmHashDictionary(10), new CmDictionary};
    for (CmContainer* dictionary : dictionaries)
    {
        const std::string kind = dictionary->getClassName();
        dictionary->setOwnership(CmContainer::kOwned);
        for (int i = 0; i < 20; i++)
            ASSERT_TRUE(dictionary->add(new CmAssociation(numbered("k", i), numbered("v", i)))) << kind;
        this->stream.setSize(0);
        CmObject* back = this->roundTrip(dictionary, kind.c_str());
        dictionary->release();

        ASSERT_NE(back, nullptr) << kind;
        EXPECT_TRUE(back->isClass(kind.c_str()));
        CmContainer* read = static_cast<CmContainer*>(back);
        EXPECT_EQ(read->getCount(), 20) << kind;
        EXPECT_EQ(read->getOwnership(), CmContainer::kOwned) << kind;
        for (int i = 0; i < 20; i++)
        {
            CmString* key = numbered("k", i);
            CmObject* value = nullptr;
            if (kind == "CmBTreeDictionary")
                value = static_cast<CmBTreeDictionary*>(read)->getValue(key);
            else if (kind == "CmHashDictionary")
                value = static_cast<CmHashDictionary*>(read)->getValue(key);
            else
                value = static_cast<CmDictionary*>(read)->getValue(key);
            EXPECT_EQ(textOf(value), "v" + std::to_string(i)) << kind;
            key->release();
        }
        read->release();
    }
}

TYPED_TEST(ArchiveForms, AnAssociationWithoutAValueReadsBackFalse)
{
    CmString* key = new CmString("key");
    CmAssociation* pair = new CmAssociation(key, nullptr);
    {
        TypeParam writer(&this->stream, true);
        EXPECT_TRUE(writer.writeObject(pair, false));
    }
    pair->release();
    key->release();

    // The pair's own read: past its class tag, straight into the fields.
    this->stream.rewind();
    TypeParam reader(&this->stream, false);
    int32_t tag = 0;
    int16_t version = 0;
    int32_t size = 0;
    if constexpr (std::is_same_v<TypeParam, FNewArchive>)
        reader.readClassTag(&tag, &version, &size);
    else
        reader.readClassTag(&tag, &version);
    CmAssociation empty;
    EXPECT_FALSE(empty.readFromArchive(reader));
    EXPECT_EQ(empty.getKey(), nullptr);
    EXPECT_EQ(empty.getValue(), nullptr);

    this->stream.rewind();
    TypeParam again(&this->stream, false);
    EXPECT_EQ(again.readObject("CmAssociation", false), nullptr);
    EXPECT_EQ(again.getStatus(), FArchive::kObjectReadFailed);
}

TYPED_TEST(ArchiveForms, StringsIdentifiersAndPatternsComeBackEqual)
{
    CmString* text = new CmString("Grand Piano");
    CmObject* back = this->roundTrip(text, "CmString");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(*text));
    back->release();
    text->release();

    CmString* empty = new CmString;
    this->stream.setSize(0);
    back = this->roundTrip(empty, "CmString");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(textOf(back), "");
    back->release();
    empty->release();

    CmUID* uid = new CmUID(0x00112233u, 0x44556677u, 0x8899AABBu, 0xCCDDEEFFu);
    this->stream.setSize(0);
    back = this->roundTrip(uid, "CmUID");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(*uid));
    back->release();
    uid->release();

    CmRegularExpression* pattern = new CmRegularExpression("Pi*no?", false);
    this->stream.setSize(0);
    back = this->roundTrip(pattern, "CmRegularExpression");
    ASSERT_NE(back, nullptr);
    const CmRegularExpression* read = static_cast<CmRegularExpression*>(back);
    EXPECT_FALSE(read->isCaseSensitive());
    EXPECT_TRUE(read->getPattern() == pattern->getPattern());
    EXPECT_TRUE(read->matches("PIANO"));
    back->release();
    pattern->release();
}

TYPED_TEST(ArchiveForms, AnIdentifierReadFromATruncatedStreamStaysUnchanged)
{
    CmUID written(0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x0D0E0F10u);
    {
        TypeParam writer(&this->stream, true);
        EXPECT_TRUE(written.writeToArchive(writer));
    }
    // The text's length and part of its digits.
    this->stream.setSize(4 + 20);
    this->stream.rewind();
    TypeParam reader(&this->stream, false);
    CmUID kept(0xAAAAAAAAu, 0xBBBBBBBBu, 0xCCCCCCCCu, 0xDDDDDDDDu);
    const CmUID before(kept);
    EXPECT_FALSE(kept.readFromArchive(reader));
    EXPECT_TRUE(kept.isEqual(before));
}

}  // namespace

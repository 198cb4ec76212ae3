/*
 * Checks that class records answer for their names, bases, versions and sizes, and that the
 * process-wide registry finds records and creates objects by exact name. The records are static
 * objects, so the tests look up what static initialisation has already registered. Creation runs
 * from a name to a record, then to that record's create function, which is how an alias yields an
 * object of its target class. All tests share one registry, so a test that removes records or
 * deletes the registry must put the same records back before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/fclassregistry.h"

namespace
{

// B cannot be created by name; C derives from B; D is unrelated.
class RegistryTestB : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(RegistryTestB, CmObject)
};

class RegistryTestC : public RegistryTestB
{
    CM_DECLARE_CLASS(RegistryTestC, RegistryTestB)
};

class RegistryTestD : public CmObject
{
    CM_DECLARE_CLASS(RegistryTestD, CmObject)
};

// Records whose names sort in the order second, first, third of registration.
class RegistryOrderM : public CmObject
{
    CM_DECLARE_CLASS(RegistryOrderM, CmObject)
};
class RegistryOrderA : public CmObject
{
    CM_DECLARE_CLASS(RegistryOrderA, CmObject)
};
class RegistryOrderZ : public CmObject
{
    CM_DECLARE_CLASS(RegistryOrderZ, CmObject)
};

}  // namespace

// An alias that also becomes C's persistent name, and one that only reads an
// old name (no base, size 0, C's create function). Both are built before C's
// record is registered: the order of registration does not matter.
static FClassRecord registryTestAliasA(RegistryTestC::classRecord, "RegistryTestA");
// C's record is defined further down in this source, yet its create function is read here. The
// function must therefore be in the record before dynamic initialisation starts, or this name
// would hold null and create nothing.
static FClassRecord registryTestOldName("RegistryTestOldC", nullptr, RegistryTestC::classRecord.getCreateFunction(), 0,
                                        0);

CM_DEFINE_ABSTRACT_CLASS(RegistryTestB, CmObject)
CM_DEFINE_CLASS(RegistryTestC, RegistryTestB)
CM_DEFINE_CLASS_VERSION(RegistryTestD, CmObject, 2)

CM_DEFINE_CLASS(RegistryOrderM, CmObject)
CM_DEFINE_CLASS(RegistryOrderA, CmObject)
CM_DEFINE_CLASS(RegistryOrderZ, CmObject)

namespace
{

FClassRegistry& registry()
{
    FClassRegistry* instance = FClassRegistry::getInstance();
    EXPECT_NE(instance, nullptr);
    return *instance;
}

TEST(FClassRecord, KinshipWalksTheBaseRecords)
{
    const FClassRecord& c = RegistryTestC::classRecord;
    struct Case
    {
        const char* name;
        bool kind;
    };
    // The walk goes from C to B to CmObject and compares each name exactly. The alias name gives
    // false although it is C's persistent name, because an alias is not part of the base chain.
    const Case cases[] = {
        {"RegistryTestC", true},  {"RegistryTestB", true}, {"CmObject", true},       {"RegistryTestD", false},
        {"registrytestc", false}, {"cmobject", false},     {"RegistryTestA", false}, {"", false},
        {nullptr, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name ? test.name : "(null)");
        EXPECT_EQ(c.isKindOf(test.name), test.kind);
    }
    EXPECT_TRUE(c.isName("RegistryTestC"));
    EXPECT_FALSE(c.isName("RegistryTestc"));
    EXPECT_FALSE(CmObject::classRecord.isName("cmobject"));
    EXPECT_FALSE(RegistryTestD::classRecord.isKindOf("RegistryTestB"));
    EXPECT_EQ(RegistryTestD::classRecord.getVersion(), 2);
    EXPECT_EQ(c.getInstanceSize(), sizeof(RegistryTestC));
}

TEST(FClassRecord, CreationGoesThroughTheCreateFunction)
{
    // The abstract record can still be asked to create, and it answers null.
    EXPECT_EQ(RegistryTestB::classRecord.createInstance(), nullptr);
    CmObject* c = RegistryTestC::classRecord.createInstance();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isClass("RegistryTestC"));
    EXPECT_EQ(c->getRefCount(), 1);
    // The creator owns the single count, so one release is enough to destroy the object.
    EXPECT_EQ(c->release(), 0);
}

TEST(FClassRegistry, FindsAndCreatesByExactName)
{
    FClassRegistry& classes = registry();
    struct Case
    {
        const char* name;
        const FClassRecord* record;
        const char* createdClass;  // null: nothing is created
    };
    // RegistryTestB separates finding from creating: its record is found, but no object comes of
    // it. The near misses differ only in case or by a trailing blank, and neither is folded or
    // trimmed.
    const Case cases[] = {
        {"CmObject", &CmObject::classRecord, "CmObject"},
        {"RegistryTestC", &RegistryTestC::classRecord, "RegistryTestC"},
        {"RegistryTestB", &RegistryTestB::classRecord, nullptr},
        {"cmobject", nullptr, nullptr},
        {"CmObject ", nullptr, nullptr},
        {"NoSuchClass", nullptr, nullptr},
        {"", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(classes.findClass(c.name), c.record);
        CmObject* object = classes.createInstance(c.name);
        if (!c.createdClass)
        {
            EXPECT_EQ(object, nullptr);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->isClass(c.createdClass));
        EXPECT_EQ(object->getRefCount(), 1);
        object->release();
    }
}

TEST(FClassRegistry, AliasesCreateTheTargetClass)
{
    FClassRegistry& classes = registry();
    const FClassRecord& c = RegistryTestC::classRecord;
    EXPECT_STREQ(c.getName(), "RegistryTestC");
    EXPECT_STREQ(c.getPersistentName(), "RegistryTestA");
    EXPECT_STREQ(registryTestOldName.getPersistentName(), "RegistryTestOldC");

    const FClassRecord* alias = classes.findClass("RegistryTestA");
    // The lookup returns the alias record itself, not C's record. The alias copies no base, size
    // or version from its target, which the next three checks confirm.
    ASSERT_EQ(alias, &registryTestAliasA);
    EXPECT_EQ(alias->getBase(), nullptr);
    EXPECT_EQ(alias->getInstanceSize(), 0);
    EXPECT_EQ(alias->getVersion(), 0);

    for (const char* name : {"RegistryTestC", "RegistryTestA", "RegistryTestOldC"})
    {
        SCOPED_TRACE(name);
        CmObject* object = classes.createInstance(name);
        ASSERT_NE(object, nullptr);
        // The object reports its real class whichever of the three names made it.
        EXPECT_TRUE(object->isClass("RegistryTestC"));
        object->release();
    }
}

TEST(FClassRegistry, KeepsRecordsSortedByName)
{
    FClassRegistry& classes = registry();
    for (const char* name : {"RegistryOrderA", "RegistryOrderM", "RegistryOrderZ"})
        EXPECT_NE(classes.findClass(name), nullptr) << name;

    std::vector<std::string> names;
    // The iterator is allocated for the caller, who must delete it after the walk.
    CmTIterator<FClassRegistry::FClassWrapper>* it = classes.getClasses().newIterator();
    while (!it->isDone())
        names.push_back(it->next()->record->getName());
    delete it;
    // CmObject and the records defined here make nine, so this bound also needs at least one
    // record linked in from another source.
    ASSERT_GE(names.size(), 10u);
    // The strict comparison rules out duplicate names as well as wrong order. The order is by byte
    // value, so RegistryOrderZ comes before RegistryTestA because O sorts before T.
    for (size_t i = 1; i < names.size(); i++)
        EXPECT_LT(std::strcmp(names[i - 1].c_str(), names[i].c_str()), 0) << names[i];
    EXPECT_EQ(int32_t(names.size()), classes.getClasses().getCount());
}

TEST(FClassRegistry, RemoveAndAddAgainRestoresTheLookup)
{
    FClassRegistry& classes = registry();
    const FClassRecord& d = RegistryTestD::classRecord;
    // Removal takes the record out of the list but leaves the static record intact, so the same
    // address can be added again. A second removal finds nothing and returns false.
    ASSERT_TRUE(classes.removeClass(&d));
    EXPECT_EQ(classes.findClass("RegistryTestD"), nullptr);
    EXPECT_FALSE(classes.removeClass(&d));
    EXPECT_TRUE(classes.addClass(&d));
    EXPECT_EQ(classes.findClass("RegistryTestD"), &d);
}

TEST(FClassRegistry, IsCreatedAgainOnDemandAfterDeletion)
{
    FClassRegistry* original = FClassRegistry::getInstance();
    ASSERT_NE(original, nullptr);
    // The pointers must be gathered before the deletion, since the list goes away with the
    // registry. They stay valid afterwards because they point to static records.
    std::vector<const FClassRecord*> records;
    CmTIterator<FClassRegistry::FClassWrapper>* it = original->getClasses().newIterator();
    while (!it->isDone())
        records.push_back(it->next()->record);
    delete it;

    delete original;
    // Asking for the instance does not create one; only registering a record does.
    EXPECT_EQ(FClassRegistry::getInstance(), nullptr);

    // Registration makes a new registry; put every record back into it.
    for (const FClassRecord* record : records)
        FClassRegistry::registerRecord(record);
    FClassRegistry* renewed = FClassRegistry::getInstance();
    ASSERT_NE(renewed, nullptr);
    // An equal count shows that no record was lost or entered twice, which leaves the renewed
    // registry fit for tests that run later.
    EXPECT_EQ(renewed->getClasses().getCount(), int32_t(records.size()));
    EXPECT_EQ(renewed->findClass("RegistryTestC"), &RegistryTestC::classRecord);
}

}  // namespace

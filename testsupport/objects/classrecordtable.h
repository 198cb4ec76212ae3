#pragma once
// The class-record table of a test program: every class record the program
// registers, made by name where its record can make it (the instance is of
// that class) or built by a row of the program's own; a built instance's
// clone is of its own class (the same C++ type), or null for a view (a view
// may leave cloning out, but never answers a copy of a base class) or for a
// class listed with its reason. The original is released before its copy,
// so a copy that shares what the original lets go of, or takes a reference
// it never gives back, shows in the sanitizer build. Header only: each test
// program that links its layers runs the table over its own records.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/containers/cmcontainer.h"
#include "base/object/cmobject.h"
#include "base/object/fclassregistry.h"

namespace orvtest
{

// What a row built: the instance (released by the table unless it is the
// program's own) and what it was built on, released after it.
struct Built
{
    Built() = default;
    explicit Built(CmObject* object) : object(object) {}
    static Built existing(CmObject* object)
    {
        Built built(object);
        built.owned = false;
        return built;
    }
    // The program has one of these, made by its start-up: no second one is
    // built here.
    static Built notBuilt() { return Built(); }
    Built keeping(CmObject* other)
    {
        kept.push_back(other);
        return *this;
    }

    CmObject* object = nullptr;
    bool owned = true;
    std::vector<CmObject*> kept;
};

struct ClassRecordRules
{
    // Records that no instance of their own class can exist of.
    std::set<std::string> abstractNames;
    // Classes that are not views and answer no copy, each with its reason.
    std::map<std::string, const char*> noCopy;
    // Old class names that make the class of today.
    std::map<std::string, std::string> oldNames;
    // Classes whose copies are of their base class, as their records tell.
    std::set<std::string> copiedAsBase;
    // The row that builds a class without a create function; nullopt: no row.
    std::function<std::optional<Built>(const std::string& name)> build;
    // The records this program's table goes over (null: every one).
    std::function<bool(const std::string& name)> covers;
};

// Releases the instance, then its copy, then what it was built on.
inline void checkClone(const ClassRecordRules& rules, const FClassRecord& record, Built built)
{
    CmObject* object = built.object;
    const bool view = object->isKindOf("UView");
    CmObject* copy = object->clone();
    if (!copy)
    {
        EXPECT_TRUE(view || rules.noCopy.count(record.getName()))
            << "only a view may leave cloning out, or a class listed with its reason";
    }
    else
    {
        EXPECT_NE(copy, object);
        if (rules.copiedAsBase.count(record.getName()))
            EXPECT_EQ(copy->getClassInfo(), object->getClassInfo()->getBase());
        else
        {
            EXPECT_EQ(copy->getClassInfo(), object->getClassInfo()) << "a copy of " << copy->getClassName();
            EXPECT_TRUE(typeid(*copy) == typeid(*object))
                << "a copy of type " << typeid(*copy).name() << " of a " << typeid(*object).name();
        }
    }
    if (built.owned)
        object->decrementRefCount();
    if (copy)
        copy->decrementRefCount();
    for (CmObject* other : built.kept)
        other->decrementRefCount();
}

inline std::vector<const FClassRecord*> registeredRecords()
{
    std::vector<const FClassRecord*> out;
    CmTIterator<FClassRegistry::FClassWrapper>* it = FClassRegistry::getInstance()->getClasses().newIterator();
    while (!it->isDone())
        out.push_back(it->next()->record);
    delete it;
    return out;
}

// Runs the table over every registered record; answers the names checked.
inline std::set<std::string> checkClassRecords(const ClassRecordRules& rules)
{
    std::set<std::string> checked;
    for (const FClassRecord* record : registeredRecords())
    {
        const std::string name = record->getName();
        if (rules.covers && !rules.covers(name))
            continue;
        SCOPED_TRACE(name);
        if (rules.abstractNames.count(name))
        {
            EXPECT_EQ(record->getCreateFunction(), nullptr) << "an abstract record makes nothing";
            continue;
        }
        Built built;
        if (record->getCreateFunction())
        {
            built = Built(record->createInstance());
            if (!built.object)
            {
                ADD_FAILURE() << "the record made nothing";
                continue;
            }
            // An alias record makes the class it names and is its persistent
            // name.
            const FClassRecord* made = built.object->getClassInfo();
            const auto oldName = rules.oldNames.find(name);
            if (oldName != rules.oldNames.end())
                EXPECT_STREQ(made->getName(), oldName->second.c_str());
            else
                EXPECT_TRUE(made == record || std::string(made->getPersistentName()) == name)
                    << "made a " << built.object->getClassName();
            EXPECT_EQ(built.object->getRefCount(), 1);
        }
        else
        {
            std::optional<Built> row = rules.build ? rules.build(name) : std::nullopt;
            if (!row)
            {
                ADD_FAILURE() << "no row builds this class";
                continue;
            }
            built = std::move(*row);
            if (!built.object)
                continue;
            EXPECT_EQ(built.object->getClassInfo(), record) << "built a " << built.object->getClassName();
        }
        checkClone(rules, *record, std::move(built));
        checked.insert(name);
    }
    return checked;
}

}  // namespace orvtest

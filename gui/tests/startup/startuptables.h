#pragma once
// Helpers of the start-up table tests: the registries and hook lists as the
// process registered them (the registered hook lists stay whole whatever a
// start-up or shut-down before the test consumed).

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/object/fclassregistry.h"
#include "base/object/fuid.h"

namespace startuptables
{

inline std::string wordsOf(const FUID& id)
{
    char text[FUID::kHexStringSize];
    id.toHexString(text);
    return text;
}

// Registry entries under one name (each class must be registered once).
inline int32_t recordsNamed(const char* name)
{
    int32_t found = 0;
    CmTIterator<FClassRegistry::FClassWrapper>* it = FClassRegistry::getInstance()->getClasses().newIterator();
    while (!it->isDone())
        found += it->next()->record->isName(name) ? 1 : 0;
    delete it;
    return found;
}

// How often a hook of that name stands in a global list.
template<class Hook>
int32_t hooksCalled(const CmLinkedList* list, const char* name, const Hook** last = nullptr)
{
    int32_t found = 0;
    for (const CmLinkedList::Node* node = list ? list->getHead() : nullptr; node; node = node->next)
    {
        const auto* hook = static_cast<const Hook*>(node->element);
        if (hook->getName() && std::strcmp(hook->getName(), name) == 0)
        {
            ++found;
            if (last)
                *last = hook;
        }
    }
    return found;
}

// ---- class records ------------------------------------------------------------

enum Creation
{
    kMadeByName,   // the create function makes a default instance
    kNotMadeHere,  // has a create function; the instance needs a running GUI
    kNoCreation,   // no create function
};

struct ClassRow
{
    const char* name;
    const char* base;
    uint16_t flags;
    Creation creation;
};

// Runs the initializer of that name as the program registered it. A test
// that needs what a start-up hook makes (a scheme's control maker, a skin
// class, a converter) runs the hook through here rather than the function
// the hook calls, so that losing the hook fails the test.
inline void runInitializer(const char* name)
{
    const FInitializer* hook = nullptr;
    ASSERT_EQ(hooksCalled<FInitializer>(getGlobalHookLists().registeredInitializers, name, &hook), 1) << name;
    EXPECT_TRUE(hook->call()) << name;
}

// Runs the terminator of that name as the program registered it.
inline void runTerminator(const char* name)
{
    const FTerminator* hook = nullptr;
    ASSERT_EQ(hooksCalled<FTerminator>(getGlobalHookLists().registeredTerminators, name, &hook), 1) << name;
    EXPECT_TRUE(hook->call()) << name;
}

inline void runInitializers(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        runInitializer(name);
}

// Each row's record stands once in the registry with its base, flags and
// create function; the creatable ones give a default instance by name.
template<size_t count>
void expectClassTable(const ClassRow (&rows)[count])
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    for (const ClassRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const FClassRecord* record = registry->findClass(row.name);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(recordsNamed(row.name), 1);
        ASSERT_NE(record->getBase(), nullptr);
        EXPECT_STREQ(record->getBase()->getName(), row.base);
        EXPECT_EQ(record->getVersion(), row.flags);
        EXPECT_EQ(record->getCreateFunction() != nullptr, row.creation != kNoCreation);
        if (row.creation != kMadeByName)
            continue;
        CmObject* made = registry->createInstance(row.name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getClassInfo(), record);
        EXPECT_EQ(made->getRefCount(), 1);
        made->release();
    }
}

// ---- file types ----------------------------------------------------------------

struct FileTypeRow
{
    const FFileType& type;
    const char* name;
    const char* macCode;
    const char* extension;  // DOS and Unix
    const char* mimeType;   // "" for none
};

// Each row's record holds its name, Mac type, both extensions and MIME type,
// and no second MIME type.
template<size_t count>
void expectFileTypeTable(const FileTypeRow (&rows)[count])
{
    auto textOf = [](const FTypes::String& text) { return std::string(text.text() ? text.text() : ""); };
    for (const FileTypeRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.name) + " " + row.macCode);
        EXPECT_EQ(textOf(row.type.getName()), row.name);
        EXPECT_EQ(row.type.getMacType(), FFileType::codeFromText(row.macCode));
        EXPECT_EQ(textOf(row.type.getExtension()), row.extension);
        EXPECT_EQ(textOf(row.type.getUnixType()), row.extension);
        EXPECT_EQ(textOf(row.type.getMimeType()), row.mimeType);
        EXPECT_EQ(textOf(row.type.getMimeType2()), "");
    }
}

}  // namespace startuptables

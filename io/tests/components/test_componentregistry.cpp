// The component registry's built-in side: sorted descriptions, lookups by
// category, name, class id, serial and object, creation, menus and name
// lists through the GUI hook, wrappers and view components.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/components/registry/fcomponentregistry.h"
#include "io/components/registry/fplugincomponent.h"
#include "io/components/registry/fviewcomponent.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/fpreinitializer.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/object/fclassregistry.h"
#include "base/text/cmstring.h"
#include "io/tests/components/test_component_helpers.h"
#include "base/components/cmdelegatingunknown.h"

namespace
{

using componenttest::RecordingApplicationHook;
using componenttest::RecordingGuiHook;
using componenttest::ScopedRegistry;

// Shared by the tests in this file, so each test must release the instances it makes; one left
// over would upset the check for zero.
int liveInstances = 0;

// An instance of a built-in test component: counts its instances and
// remembers the context it was made with.
class CountedInstance : public CmObject
{
public:
    // The context is kept as a plain pointer without a reference, so it must outlive any use made
    // of it through the instance.
    explicit CountedInstance(FUnknown* context) : context(context) { ++liveInstances; }
    ~CountedInstance() override { --liveInstances; }
    const char* getClassName() const override { return "CountedInstance"; }
    // Matches the exact name alone; isKindOf adds the base classes. The class checks of the
    // registry depend on this difference.
    bool isClass(const char* name) const override { return CmObject::isSameName("CountedInstance", name); }
    bool isKindOf(const char* name) const override { return isClass(name) || CmObject::isKindOf(name); }
    FUnknown* context;
};

// The create function given to most registrations here. The new instance belongs to the caller,
// who gives it back with release().
CmObject* makeCounted(FUnknown* context, FComponentDescription*)
{
    return new CountedInstance(context);
}

// A create function that fails, for the paths where a component is found but no instance comes
// out.
CmObject* makeNothing(FUnknown*, FComponentDescription*)
{
    return nullptr;
}

// Gives the names in list order, so a test can compare the sorting in one step. The list must hold
// nothing but component descriptions, since the cast is unchecked.
std::vector<std::string> namesOf(const CmLinkedList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.getCount(); ++i)
        names.push_back(static_cast<FComponentDescription*>(list.at(i))->getName());
    return names;
}

TEST(ComponentRegistryBuiltIns, NamesDifferingInCaseAreBothKeptAndTheFirstIsFound)
{
    ScopedRegistry registry;
    ASSERT_TRUE(registry->registerComponent("Compression Engine", "zlib", 1, &makeCounted, nullptr));
    ASSERT_TRUE(registry->registerComponent("Compression Engine", "Zlib", 1, &makeCounted, nullptr));

    EXPECT_EQ(registry->countComponents("Compression Engine"), 2);
    // Default comparison is case-sensitive: "Zlib" sorts before "zlib".
    EXPECT_EQ(namesOf(registry->getComponents()), (std::vector<std::string>{"Zlib", "zlib"}));
    // The name lookup ignores case, so "ZLIB" fits both entries and the first in sorted order is
    // returned. That is "Zlib" at position 0, although it was registered second.
    FComponentDescription* found = registry->findComponent("Compression Engine", "ZLIB");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, registry->getComponentAt("Compression Engine", 0));
    // The category itself is compared in the default mode.
    EXPECT_EQ(registry->findComponent("compression engine", "zlib"), nullptr);
}

// An index counts from the start of its category's run, not from the start of the whole list:
// ("C", 2) is c2, which stands at position 5 overall.
TEST(ComponentRegistryBuiltIns, CategoryRunsArePositionedFromZero)
{
    ScopedRegistry registry;
    // Registered out of order; kept sorted by category, then name.
    const char* entries[][2] = {{"C", "c2"}, {"A", "a1"}, {"C", "c0"}, {"B", "b0"}, {"C", "c1"}, {"A", "a0"}};
    // Registered with cardinality 5, so a value that was found can be told from the 1 reported
    // when there is no such component.
    for (const auto& entry : entries)
        ASSERT_TRUE(registry->registerComponent(entry[0], entry[1], 5, &makeCounted, nullptr));

    EXPECT_EQ(namesOf(registry->getComponents()), (std::vector<std::string>{"a0", "a1", "b0", "c0", "c1", "c2"}));
    struct Case
    {
        const char* category;
        int32_t index;
        const char* name;  // null: none
    };
    // Covers both ends of a run. ("A", 2) must give nothing, although b0 comes right after a1 in
    // the sorted list; negative indexes and unknown or null categories give nothing as well.
    const Case cases[] = {{"A", 0, "a0"},     {"A", 1, "a1"},    {"A", 2, nullptr},
                          {"B", 0, "b0"},     {"C", 2, "c2"},    {"C", 3, nullptr},
                          {"C", -1, nullptr}, {"D", 0, nullptr}, {nullptr, 0, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.category ? c.category : "(null)") + " " + std::to_string(c.index));
        FComponentDescription* description = registry->getComponentAt(c.category, c.index);
        const char* name = registry->getComponentName(c.category, c.index);
        if (c.name)
        {
            ASSERT_NE(description, nullptr);
            EXPECT_STREQ(description->getName(), c.name);
            EXPECT_STREQ(name, c.name);
            EXPECT_EQ(registry->getCardinalityAt(c.category, c.index), 5);
        }
        else
        {
            // A miss is quiet in all four calls: null for description, name and instance, and 1
            // for the cardinality.
            EXPECT_EQ(description, nullptr);
            EXPECT_EQ(name, nullptr);
            EXPECT_EQ(registry->getCardinalityAt(c.category, c.index), 1);
            EXPECT_EQ(registry->createComponentAt(nullptr, c.category, c.index), nullptr);
        }
    }
    EXPECT_EQ(registry->countComponents("A"), 2);
    EXPECT_EQ(registry->countComponents("B"), 1);
    EXPECT_EQ(registry->countComponents("C"), 3);
    EXPECT_EQ(registry->countComponents("D"), 0);
}

// Makes the same component by each kind of key and follows two side effects: the available flag,
// and the release of instances that fail a class check. "Counted" sorts before "Empty", so
// position 0 is the one that makes instances.
TEST(ComponentRegistryBuiltIns, CreationByPositionNameIdAndClassAndTheAvailableFlag)
{
    ScopedRegistry registry;
    const FUID countedId(0x11111111, 0x22222222, 0x33333333, 0x44444444);
    const FUID emptyId(0x55555555, 0x66666666, 0x77777777, 0x88888888);
    ASSERT_TRUE(registry->registerComponent("Kind", "Counted", 1, &makeCounted, &countedId));
    ASSERT_TRUE(registry->registerComponent("Kind", "Empty", 1, &makeNothing, &emptyId));
    FComponentDescription* counted = registry->findComponentById(countedId);
    ASSERT_NE(counted, nullptr);
    EXPECT_STREQ(registry->getComponentNameById(emptyId), "Empty");
    EXPECT_EQ(registry->getComponentNameById(FUID(1, 2, 3, 4)), nullptr);
    EXPECT_FALSE(registry->isAvailableById(FUID(1, 2, 3, 4)));

    CmObject context;
    // Cleared first, so that the true seen below can come only from the successful creation.
    counted->setAvailable(false);
    CmObject* byPosition = registry->createComponentAt(&context, "Kind", 0);
    ASSERT_NE(byPosition, nullptr);
    EXPECT_EQ(static_cast<CountedInstance*>(byPosition)->context, &context);
    EXPECT_TRUE(registry->isAvailableById(countedId));
    byPosition->release();

    // A create function that makes nothing leaves the flag alone.
    registry->findComponentById(emptyId)->setAvailable(false);
    EXPECT_EQ(registry->createComponentById(nullptr, emptyId), nullptr);
    EXPECT_FALSE(registry->isAvailableById(emptyId));

    // The class checks release an instance of the wrong class.
    struct Case
    {
        const char* className;
        // Whether the instance passes the class check and reaches the caller.
        bool kept;
    };
    // The first name is the exact class, the second a base class and the third unrelated, so only
    // the last one is refused.
    for (const Case& c : {Case{"CountedInstance", true}, Case{"CmObject", true}, Case{"CmString", false}})
    {
        SCOPED_TRACE(c.className);
        // The same check by position, by name and by class id. The lower-case "counted" works
        // because names are looked up without regard to case.
        CmObject* instances[] = {registry->createComponentOfClassAt(c.className, nullptr, "Kind", 0),
                                 registry->createNamedComponentOfClass(c.className, nullptr, "Kind", "counted"),
                                 registry->createComponentOfClassById(c.className, nullptr, countedId)};
        for (CmObject* instance : instances)
        {
            EXPECT_EQ(instance != nullptr, c.kept);
            if (instance)
                instance->release();
        }
    }
    // Ten instances were made: one by position and nine in the loop. Six of the nine were released
    // by the test and the three refused ones by the registry, so a count above zero means a leak.
    EXPECT_EQ(liveInstances, 0);
    // Built-in components are not made through the factory paths.
    EXPECT_EQ(registry->createComponent("Kind", "Counted"), nullptr);
    EXPECT_EQ(registry->createPluginComponentById(countedId, true), nullptr);
}

TEST(ComponentRegistryBuiltIns, SerialsAndTheComponentForAnObject)
{
    ScopedRegistry registry;
    ASSERT_TRUE(registry->registerComponent("Editors", "CmObject", 1, &makeCounted, nullptr));
    ASSERT_TRUE(registry->registerComponent("Editors", "CmString", 1, &makeCounted, nullptr));
    ASSERT_TRUE(registry->registerComponent("Editors", "CmVariant", 1, &makeCounted, nullptr));

    // The exact class wins over an earlier kind-of match; otherwise the
    // first kind-of match in the run.
    CmString text("x");
    // CmObject stands first in the run and fits a string as its base class, yet the exact entry
    // behind it is chosen.
    EXPECT_STREQ(registry->findComponentForObject(&text, "Editors")->getName(), "CmString");
    CmObject plain;
    EXPECT_STREQ(registry->findComponentForObject(&plain, "Editors")->getName(), "CmObject");
    EXPECT_EQ(registry->findComponentForObject(&plain, "Viewers"), nullptr);
    CmObject* made = registry->createComponentForObject(&text, "Editors");
    ASSERT_NE(made, nullptr);
    // The object the component was looked up for is also handed to the create function as the
    // context.
    EXPECT_EQ(static_cast<CountedInstance*>(made)->context, &text);
    made->release();

    FComponentDescription* second = registry->getComponentAt("Editors", 1);
    FComponentDescription* first = registry->getComponentAt("Editors", 0);
    // The second description is asked before the first, which shows that a serial is given out on
    // the first request and not by position: second gets s, then first gets s + 1. Asking again
    // changes nothing.
    const int32_t serial = second->getSerial();
    EXPECT_GT(serial, 0);
    EXPECT_EQ(second->getSerial(), serial);
    EXPECT_EQ(first->getSerial(), serial + 1);
    EXPECT_EQ(registry->findComponentBySerial("Editors", serial), second);
    // The serial alone is not enough; the category has to fit too.
    EXPECT_EQ(registry->findComponentBySerial("Viewers", serial), nullptr);
}

// Works on a description that was never registered, so the texts and the copying are tested
// without a registry.
TEST(ComponentRegistryBuiltIns, DescriptionTextsAndCopies)
{
    const FUID id(1, 2, 3, 4);
    FComponentDescription description("Cat", "Name", FComponentDescription::kManyInstances, &makeCounted, &id);
    description.setVersion("2.1");
    EXPECT_STREQ(description.getClassName(), "FComponentDescription");
    EXPECT_TRUE(description.isKindOf("CmObject"));
    EXPECT_EQ(description.getClassInfo(), &CmObject::classRecord);

    struct Case
    {
        int32_t column;
        const char* text;
    };
    // Columns with nothing to show, column 0 among them, give an empty text and not null; a null
    // would fail the string comparison.
    for (const Case& c :
         {Case{1, "Name"}, Case{2, "Morvalden"}, Case{5, ""}, Case{6, ""}, Case{7, "2.1"}, Case{8, ""}, Case{0, ""}})
        EXPECT_STREQ(description.getColumnText(c.column), c.text) << c.column;

    CmObject* copy = description.clone();
    auto* copied = static_cast<FComponentDescription*>(copy);
    EXPECT_STREQ(copied->getName(), "Name");
    EXPECT_EQ(*copied->getClassID(), id);
    EXPECT_EQ(copied->getCardinality(), FComponentDescription::kManyInstances);
    EXPECT_EQ(copied->getCreateFunction(), &makeCounted);
    EXPECT_EQ(copied->compare(description), 0);
    // Sorting level and being equal are separate questions: the copy compares as 0 with its source
    // and still does not count as equal to it.
    EXPECT_FALSE(copied->isEqual(description));
    copy->release();

    FComponentDescription empty;
    // A default description has empty texts in place of null, so callers can use them directly.
    // Without a create function it makes no instance.
    EXPECT_STREQ(empty.getName(), "");
    EXPECT_STREQ(empty.getCategory(), "");
    EXPECT_EQ(empty.createInstance(nullptr), nullptr);
}

TEST(ComponentRegistryGui, CategoryMenusAndNameListsGoThroughTheHook)
{
    ScopedRegistry registry;
    const FUID betaId(0x0123ABCD, 0x1, 0x2, 0xFEDCBA98);
    ASSERT_TRUE(registry->registerComponent("Engines", "Beta", 1, &makeCounted, &betaId));
    ASSERT_TRUE(registry->registerComponent("Engines", "Alpha", 1, &makeCounted, nullptr));
    CmObject target;

    // Without the GUI there is nothing to make.
    EXPECT_EQ(registry->createCategoryMenu("Engines", &target), nullptr);
    EXPECT_EQ(registry->getCategoryNames("Engines"), nullptr);

    // Installs itself as the hook on construction, so the calls above ran without one. It stays in
    // place until the end of the test.
    RecordingGuiHook gui;
    UMenu* menu = registry->createCategoryMenu("Engines", &target);
    ASSERT_NE(menu, nullptr);
    // The menu pointer is really a record of the hook, and menuOf casts it back. The record
    // belongs to the hook and must not be deleted here.
    const auto& items = RecordingGuiHook::menuOf(menu).items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].title, "Alpha");
    // Commands are positions in the sorted run, so Alpha has 0 although Beta was registered first.
    EXPECT_EQ(items[0].command, 0);
    // A component registered without a class id is identified by 32 zeros.
    EXPECT_EQ(items[0].identifier, std::string(32, '0'));
    EXPECT_EQ(items[1].title, "Beta");
    EXPECT_EQ(items[1].command, 1);
    EXPECT_EQ(items[1].target, &target);
    // The four words of the id one after the other, each padded to eight hex digits: 0x1 becomes
    // 00000001.
    EXPECT_EQ(items[1].identifier, "0123ABCD0000000100000002FEDCBA98");

    UStringListValue* names = registry->getCategoryNames("Engines");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(RecordingGuiHook::listOf(names).texts, (std::vector<std::string>{"Alpha", "Beta"}));

    // An empty category: the menu and the list are made and released again.
    EXPECT_EQ(registry->createCategoryMenu("None", &target), nullptr);
    EXPECT_EQ(registry->getCategoryNames("None"), nullptr);
    // The last record is the one made for the empty category. Releasing only marks it, so it can
    // still be read here.
    EXPECT_TRUE(gui.menus.back()->released);
    EXPECT_TRUE(gui.lists.back()->released);
}

TEST(ComponentRegistryGui, TheApplicationIsToldAboutEveryRegistration)
{
    ScopedRegistry registry;
    // Has to be in place before the registrations, because it records only those that happen while
    // it is installed.
    RecordingApplicationHook application;
    registry->registerComponent("K", "One", 1, &makeCounted, nullptr);
    registry->registerComponent("K", "Two", 1, &makeCounted, nullptr);
    EXPECT_EQ(application.registered, (std::vector<std::string>{"One", "Two"}));
}

TEST(ComponentRegistryInterface, AnswersItsOwnInterfaceOnlyAndIsNotCounted)
{
    ScopedRegistry registry;
    registry->registerComponent("Cat", "Built-in", 1, &makeCounted, nullptr);
    IComponentFactory* face = &*registry;
    // Starts as an address no query would return, so the first check cannot pass on a value left
    // unwritten.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(face->queryInterface(FUnknown::iid, &object), kResultOk);
    EXPECT_EQ(object, face);
    EXPECT_EQ(face->queryInterface(IComponentFactory::iid, &object), kResultOk);
    EXPECT_EQ(object, face);
    EXPECT_EQ(face->queryInterface(FUID(1, 2, 3, 4), &object), kNoInterface);
    // The pointer still held the registry from the query before; a refused query must clear it.
    EXPECT_EQ(object, nullptr);
    // Both calls answer 1 whatever came before: references do not govern the registry's lifetime,
    // and ScopedRegistry deletes it.
    EXPECT_EQ(face->addRef(), 1);
    EXPECT_EQ(face->release(), 1);
    EXPECT_EQ(face->countComponents("Cat"), 1);
    EXPECT_STREQ(face->getComponentName("Cat", 0), "Built-in");
    EXPECT_EQ(face->getComponentName("Cat", 1), nullptr);
    EXPECT_EQ(face->registerFactory(nullptr, nullptr), kInvalidArgument);

    CmObject* counted = new CmObject;
    counted->addRef();
    // The object has two references by now; releaseComponent gives up one and returns the one that
    // is left. The release below ends the object.
    EXPECT_EQ(face->releaseComponent(counted), 1);
    counted->release();
}

TEST(ComponentRegistryInterface, IsOfferedAsAHostClassAndRegistersTheModuleTypeEarly)
{
    ScopedRegistry registry;
    FHostClasses::runRegistrations();
    // The cast gives the address of the interface part, which is what the host class list hands
    // out.
    EXPECT_EQ(FHostClasses::findClass(IComponentFactory::iid.getBytes()), static_cast<IComponentFactory*>(&*registry));

    int found = 0;
    if (CmLinkedList* list = getGlobalHookLists().registeredPreInitializers)
        for (int32_t i = 0; i < list->getCount(); ++i)
            if (std::strcmp(static_cast<const FPreInitializer*>(list->at(i))->getName(), "FComponentRegistry") == 0)
                found++;
    // Exactly one entry: none would mean that the registration is missing, two that it was done
    // twice. A missing list leaves found at 0 and fails here as well.
    EXPECT_EQ(found, 1);
    const FFileType& type = registry->getModuleFileType();
    EXPECT_STREQ(type.getName().text(), "Module");
    // Stored without the dot; the test bundles are folders whose names end in the same extension.
    EXPECT_STREQ(type.getExtension().text(), "bundle");
    EXPECT_EQ(type.getMacType(), FFileType::codeFromText("BNDL"));
}

// ----- wrappers -------------------------------------------------------------------

// An interface that only a wrapper test asks for.
const FUID kWrappedInterface(0x5EA5EA5E, 0x1, 0x2, 0x3);

// An object from outside the CmObject classes. Its release never deletes, so it can live on the
// stack and its count can be read at any point.
class Foreign : public FUnknown
{
public:
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid == FUnknown::iid || (answersWrapped && iid == kWrappedInterface))
        {
            // A granted query gives the caller a reference, which the caller must release; the
            // counts checked in the wrapper test depend on it.
            addRef();
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    int32_t release() override { return --count; }
    int32_t count = 1;
    // Switches the wrapped interface off, to play an object that does not support it.
    bool answersWrapped = true;
};

// Set by keepWrapped so the test can compare it with the returned object. It has no reference of
// its own and must not be used after the wrapper is released.
CmDelegatingUnknown* lastWrapped = nullptr;

// The wrapper function the test registers. It returns the delegating object itself and adds a
// reference for the caller, since the one it is passed is just temporary. The component is null
// because the test wraps a plain object and not a plugin's.
CmObject* keepWrapped(CmDelegatingUnknown* object, FPluginComponent* component)
{
    EXPECT_EQ(component, nullptr);
    lastWrapped = object;
    object->addRef();
    return object;
}

TEST(ComponentRegistryWrappers, WrapByInterfaceUsesATemporaryWrapperAndKeepsNoExtraReference)
{
    ScopedRegistry registry;
    Foreign foreign;
    EXPECT_EQ(registry->wrapByInterface(&foreign), nullptr);  // no wrapper for it yet

    FComponentRegistry::registerInterfaceWrapper(kWrappedInterface, &keepWrapped);
    ASSERT_NE(FComponentRegistry::getWrapperList(), nullptr);
    // A wrapper is known by now, but the object refuses its interface. The result is null, and the
    // count back at 1 shows that the attempt kept no reference.
    foreign.answersWrapped = false;
    EXPECT_EQ(registry->wrapByInterface(&foreign), nullptr);
    EXPECT_EQ(foreign.count, 1);

    foreign.answersWrapped = true;
    CmObject* wrapped = registry->wrapByInterface(&foreign);
    ASSERT_EQ(wrapped, lastWrapped);
    // The inner object is the foreign one itself, so calls passed on by the wrapper reach it.
    EXPECT_EQ(lastWrapped->getInner(), &foreign);
    EXPECT_EQ(foreign.count, 2);  // the wrapper's reference
    wrapped->release();
    EXPECT_EQ(foreign.count, 1);
}

// ----- view components -------------------------------------------------------------

std::vector<std::string> viewCalls;

// Returns 0, which tells the registry to go on with the next match. The call is recorded all the
// same, so the order of attempts shows.
int32_t viewA(CmObject*, CmObject*)
{
    viewCalls.push_back("A");
    return 0;  // makes nothing
}
// The result differs from that of viewC, so a returned value tells which function made the view.
int32_t viewB(CmObject*, CmObject*)
{
    viewCalls.push_back("B");
    return 7;
}
int32_t viewC(CmObject*, CmObject*)
{
    viewCalls.push_back("C");
    return 9;
}

// A view counts for an object if its kind fits and its class is the object's own or a base of it.
// A string therefore has two editors, while a plain object has one editor and no viewer.
TEST(ComponentRegistryViews, CountedByKindAndClassWithAKindOfFallback)
{
    ScopedRegistry registry;
    registry->registerViewComponent("CmString", "editor", "String editor", &viewA);
    registry->registerViewComponent("CmObject", "editor", "Object editor", &viewB);
    registry->registerViewComponent("CmString", "viewer", "String viewer", &viewC);

    CmString text("x");
    CmObject plain;
    EXPECT_EQ(registry->countViewComponents(&text, "editor"), 2);
    EXPECT_EQ(registry->countViewComponents(&plain, "editor"), 1);
    EXPECT_EQ(registry->countViewComponents(&plain, "viewer"), 0);
    // The view for the exact class comes first, so the one for the base class has index 1; an
    // index past the last match gives null.
    EXPECT_STREQ(registry->getViewComponentLabel(&text, "editor", 1), "Object editor");
    EXPECT_EQ(registry->getViewComponentLabel(&text, "editor", 2), nullptr);

    // The exact-class view makes nothing, so the first kind-of match follows.
    EXPECT_EQ(registry->createViewComponent(&text, nullptr, "editor", 0), 7);
    EXPECT_EQ(viewCalls, (std::vector<std::string>{"A", "B"}));
    viewCalls.clear();
    EXPECT_EQ(registry->createViewComponent(&plain, nullptr, "editor", 0), 7);
    EXPECT_EQ(registry->createViewComponent(&text, nullptr, "viewer", 0), 9);
    EXPECT_EQ(registry->createViewComponent(&plain, nullptr, "viewer", 0), 0);
    // Three calls but two entries: no viewer fits a plain object, so no function runs and the
    // result is 0.
    EXPECT_EQ(viewCalls, (std::vector<std::string>{"B", "C"}));

    // Made by class name alone, which works only if the class is known to the class registry. Its
    // label is then empty and not null.
    FViewComponent* made =
        static_cast<FViewComponent*>(FClassRegistry::getInstance()->createInstance("FViewComponent"));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getLabel(), "");
    made->release();
}

}  // namespace

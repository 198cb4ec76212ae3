// The classes the plug-in layer registers at start-up and the hook that adds
// the classic view classes to the skin language, each row checked against
// what the registry and the skin's class list answer.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/finitializer.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "gui/images/quartzgraphichandler.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/skinbuilder/uskinclass.h"
#include "gui/views/uview.h"
#include "plugin/adapters/cdelegatingcontrol.h"
#include "plugin/adapters/cframe.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveresource.h"
#include "plugin/archives/manufacturerinfo.h"
#include "plugin/info/vstpluginfo.h"

namespace
{

// The initializers of one name that joined the global lists, in list order.
std::vector<const FInitializer*> initializersNamed(const char* name)
{
    std::vector<const FInitializer*> found;
    const FHookLists& lists = getGlobalHookLists();
    // A start-up before this case has consumed the working list; the
    // registered list keeps every hook.
    const CmLinkedList* list = lists.registeredInitializers ? lists.registeredInitializers : lists.initializers;
    for (const CmLinkedList::Node* node = list ? list->getHead() : nullptr; node; node = node->next)
    {
        const auto* hook = static_cast<const FInitializer*>(node->element);
        if (hook->getName() && std::strcmp(hook->getName(), name) == 0)
            found.push_back(hook);
    }
    return found;
}

TEST(StartUpRegistrations, EveryClassIsRegisteredUnderItsNameAndBaseAndCreatesItsKind)
{
    struct Row
    {
        const FClassRecord* record;
        const char* name;
        const char* base;
    };
    const Row rows[] = {
        {&ArchiveInfo::classRecord, "ArchiveInfo", "CmObject"},
        {&ManufacturerInfo::classRecord, "ManufacturerInfo", "ArchiveInfo"},
        {&ArchiveResource::classRecord, "ArchiveResource", "CmObject"},
        {&VSTPluginInfo::WebLink::classRecord, "VSTPluginInfo::WebLink", "CmObject"},
        {&VSTPluginInfo::classRecord, "VSTPluginInfo", "CmObject"},
        {&QuartzGraphicHandler::classRecord, "QuartzGraphicHandler", "UGraphicFileHandler"},
    };
    FClassRegistry* registry = FClassRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(registry->findClass(row.name), row.record);
        ASSERT_NE(row.record->getBase(), nullptr);
        EXPECT_STREQ(row.record->getBase()->getName(), row.base);
        CmRef<CmObject> made = CmRef<CmObject>::adopt(registry->createInstance(row.name));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getClassInfo(), row.record);
        EXPECT_TRUE(made->isKindOf(row.base));
        // A copy is of the same class.
        CmRef<CmObject> copy = CmRef<CmObject>::adopt(made->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getClassInfo(), row.record);
    }

    // The manufacturer's description is an archive description in every
    // respect a reader of those relies on.
    ManufacturerInfo maker;
    maker.setValue("Manufacturer", "Maker");
    maker.setValue("FriendlyName", "Maker Library");
    FString text;
    EXPECT_STREQ(maker.getValue(text, "Manufacturer").text(), "Maker");
    EXPECT_TRUE(maker.isKindOf("ArchiveInfo"));
    EXPECT_FALSE(maker.isValid()) << "no identifier and no short name yet";
}

TEST(StartUpRegistrations, ClassicViewHookAddsTheDelegateAndFrameControls)
{
    const std::vector<const FInitializer*> hooks = initializersNamed("VSTGUIStubs");
    ASSERT_EQ(hooks.size(), 1u);
    EXPECT_EQ(hooks[0]->getPredecessor(), nullptr);
    // A start-up may already have run it; running it again is harmless.
    EXPECT_TRUE(hooks[0]->call());
    EXPECT_TRUE(hooks[0]->call());

    FViewNode node;
    node.setPosition(3, 4, 50, 20);
    struct Row
    {
        const char* className;
        bool delegate;
    };
    const Row rows[] = {{"delegate", true}, {"CFrame", false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.className);
        UControlClass* entry = UControlClass::find(row.className);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->getCreator(), nullptr);
        CmRef<UView> view = CmRef<UView>::adopt(entry->getCreator()(&node, nullptr));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(dynamic_cast<CDelegatingControl*>(view.get()) != nullptr, row.delegate);
        EXPECT_EQ(dynamic_cast<CFrame*>(view.get()) != nullptr, !row.delegate);
        EXPECT_EQ(view->getWidth(), 50);
        EXPECT_EQ(view->getHeight(), 20);
    }
}

}  // namespace

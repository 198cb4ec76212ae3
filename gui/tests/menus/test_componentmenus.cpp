// The menus and name lists that the component and module registries make
// through the toolkit once it has started: module names after a first
// entry and its separator, a menu of the modules, and a category menu whose
// items carry their components' class ids.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/tests/startup/toolkitplatform.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "io/components/modules/fmodulebase.h"
#include "io/components/modules/fmodulemanager.h"
#include "io/paths/fnpath.h"

namespace
{

// Modules known by their bundle paths only: nothing is loaded.
class NamedModules : public FModuleManager
{
public:
    NamedModules() : FModuleManager("Modules") {}
    FModuleBase* createModule(const FPath& path) override { return new FModuleBase(&path); }
};

CmObject* makeNothing(FUnknown*, FComponentDescription*)
{
    return new CmObject;
}

using ComponentMenusTest = StartedToolkitTest;

TEST_F(ComponentMenusTest, ModuleAndCategoryMenusAndNameListsAreMade)
{
    NamedModules modules;
    for (const char* bundle : {"/modules/Alpha.bundle", "/modules/Beta.bundle"})
        ASSERT_TRUE(modules.addModule(FNPath::FNPathFromNative(bundle, FPath::kPackage))) << bundle;

    CmRef<UStringListValue> names = CmRef<UStringListValue>::adopt(modules.getModuleNames("All"));
    ASSERT_NE(names, nullptr);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < names->getCount(); ++i)
        texts.push_back(names->getStringAt(i));
    EXPECT_EQ(texts, (std::vector<std::string>{"All", "~-~", "Alpha", "Beta"}));

    CmObject target;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(modules.createModulesMenu(&target));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->countItems(), 2);
    auto* beta = cmCast<UCommandMenuItem>(menu->getItem(1));
    ASSERT_NE(beta, nullptr);
    EXPECT_STREQ(beta->getTitle(), "Beta");
    EXPECT_EQ(beta->getTag(), 1);
    EXPECT_EQ(beta->getTarget(), &target);

    // A category menu names each item by its component's class id.
    ScopedComponentRegistry registry;
    const FUID engineId(0x0123ABCD, 0x1, 0x2, 0xFEDCBA98);
    ASSERT_TRUE(registry->registerComponent("Engines", "Engine", 1, &makeNothing, &engineId));
    CmRef<UMenu> engines = CmRef<UMenu>::adopt(registry->createCategoryMenu("Engines", &target));
    ASSERT_NE(engines, nullptr);
    ASSERT_EQ(engines->countItems(), 1);
    EXPECT_STREQ(engines->getItem(0)->getTitle(), "Engine");
    EXPECT_STREQ(engines->getItem(0)->getName().text(), "0123ABCD0000000100000002FEDCBA98");
}

}  // namespace

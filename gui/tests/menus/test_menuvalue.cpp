// The menu value: index and tag mode, stepping over separators, the range
// and the text, and its interface.

#include <gtest/gtest.h>

#include <string>

#include "base/hostclasses/fhostclasses.h"
#include "base/object/cmref.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/values/valuehostclasses.h"

namespace
{

// A menu of (title, tag) items; "~-~" is a separator.
CmRef<UMenu> menuOf(std::initializer_list<std::pair<const char*, int32_t>> items)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu);
    for (const auto& [title, tag] : items)
        menu->addCommandItem(title, tag);
    return menu;
}

// An empty FString may hand back a null pointer, from which a std::string must not be built; it
// becomes "" here.
std::string textOf(UMenuValue& value)
{
    FString text;
    value.toString(text);
    return text.text() ? text.text() : "";
}

}  // namespace

TEST(MenuValue, IndexModeStepsOverSeparatorsAndStopsAtTheEnds)
{
    CmRef<UMenu> menu = menuOf({{"A", 0}, {"~-~", 0}, {"B", 0}});
    CmRef<UMenuValue> value = CmRef<UMenuValue>::adopt(new UMenuValue(menu.get()));
    // The value changes the menu it is given: the flag is on the caller's own menu object.
    EXPECT_TRUE(menu->hasFlag(UMenuItem::kNoMnemonics));
    EXPECT_EQ(value->getMin(), 0);
    // The range counts separators too, so three entries give 0 to 2 although index 1 is never a
    // stop when stepping.
    EXPECT_EQ(value->getMax(), 2);

    struct Case
    {
        int32_t from;
        bool up;
        int32_t to;
    };
    // From 0 a step up passes the separator at 1 and lands on 2. At either end there is no further
    // item to land on, so the value stays instead of wrapping round.
    const Case cases[] = {{0, true, 2}, {2, true, 2}, {2, false, 0}, {0, false, 0}};
    for (const Case& c : cases)
    {
        value->setValue(c.from);
        if (c.up)
            value->increment();
        else
            value->decrement();
        EXPECT_EQ(value->getValue(), c.to) << c.from << (c.up ? " up" : " down");
    }
    // Only stepping avoids separators; setValue accepts index 1, and the text is then the same " -
    // " that stands for no item.
    value->setValue(1);
    EXPECT_EQ(textOf(*value), " - ");
    value->setValue(2);
    EXPECT_EQ(textOf(*value), "B");
    EXPECT_EQ(value->clamp(12), 2);
}

TEST(MenuValue, TagModeStepsBetweenTagsAndLeavesUnknownTagsAlone)
{
    CmRef<UMenu> menu = menuOf({{"five", 5}, {"~-~", 6}, {"seven", 7}, {"nine", 9}});
    CmRef<UMenuValue> value = CmRef<UMenuValue>::adopt(new UMenuValue(menu.get(), true));
    EXPECT_EQ(value->getMin(), 5);
    EXPECT_EQ(value->getMax(), 9);
    // Clamping to the range applies to index mode only: 12 lies above the maximum of 9 and still
    // comes back unchanged, whereas index mode turned 12 into 2.
    EXPECT_EQ(value->clamp(12), 12);

    value->setValue(9);
    value->decrement();
    EXPECT_EQ(value->getValue(), 7);
    value->decrement();
    EXPECT_EQ(value->getValue(), 5) << "the separator is stepped over";
    EXPECT_EQ(textOf(*value), "five");

    // 8 lies inside the range 5 to 9 but is no item's tag. Stepping starts from the item that
    // carries the current tag, so without one neither direction moves the value.
    value->setValue(8);
    value->increment();
    EXPECT_EQ(value->getValue(), 8);
    value->decrement();
    EXPECT_EQ(value->getValue(), 8);
    EXPECT_EQ(textOf(*value), " - ");

    // An empty sub-menu met on the way drops what was collected before it.
    UMenu* empty = new UMenu("empty");
    // The order is now five, separator, empty, seven, nine. The 5 collected first is lost at the
    // empty sub-menu, which leaves 0; seven and nine then raise the maximum to 9 but cannot raise
    // the minimum.
    menu->insertItem(empty, 2);
    value->updateRange();
    EXPECT_EQ(value->getMin(), 0);
    EXPECT_EQ(value->getMax(), 9);
}

TEST(MenuValue, WithoutAMenuTheValueHasAnEmptyOneAndSharesItWithCopies)
{
    for (bool tagMode : {false, true})
    {
        CmRef<UMenuValue> value = CmRef<UMenuValue>::adopt(new UMenuValue(nullptr, tagMode));
        ASSERT_NE(value->getMenuObject(), nullptr);
        EXPECT_EQ(value->getMin(), 0);
        // In index mode the maximum is the item count less one, so no items give -1, a maximum
        // below the minimum. Tag mode falls back to the range 0 to 0.
        EXPECT_EQ(value->getMax(), tagMode ? 0 : -1);
        EXPECT_EQ(textOf(*value), " - ");
        value->increment();
        // The step ends at the maximum, so in index mode the value itself becomes -1, which
        // callers must not use as an index.
        EXPECT_EQ(value->getValue(), tagMode ? 0 : -1);

        CmRef<UMenuValue> copy = CmRef<UMenuValue>::adopt(static_cast<UMenuValue*>(value->clone()));
        // The clone points at the same menu object, so a later change to the menu's items shows
        // through both values.
        EXPECT_EQ(copy->getMenuObject(), value->getMenuObject());
        EXPECT_EQ(copy->isTagMode(), tagMode);
    }
}

TEST(MenuValue, TheOptionMenuFaceAndTheHostClass)
{
    // The registrations have to run before the lookup, which finds only classes that are
    // registered.
    FHostClasses::runRegistrations();
    FUnknown* made = FHostClasses::findClass(kMenuValueHostClassId.getBytes());
    ASSERT_NE(made, nullptr);
    IOptionMenu* options = nullptr;
    ASSERT_EQ(made->queryInterface(IOptionMenu::iid, reinterpret_cast<void**>(&options)), kResultOk);
    EXPECT_FALSE(options->isTagMode());
    IMenu* menu = options->getMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->countItems(), 0);
    options->setTagMode(true);
    EXPECT_TRUE(options->isTagMode());
    // The interface query added a reference of its own: releasing it leaves the one from
    // findClass, and releasing that brings the count to 0. Both calls are needed.
    EXPECT_EQ(options->release(), 1);
    EXPECT_EQ(made->release(), 0);
}

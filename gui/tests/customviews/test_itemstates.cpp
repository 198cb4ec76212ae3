// The item states of custom view settings: reading a stored setup (hidden
// bits and order), saving and loading it through the defaults store, and the
// settings as a preset storage.

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/customviews/ucustomsettingsitem.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/tests/customviews/customviewtesthelpers.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"
#include "io/archives/fxmlarchive.h"

using customviewtest::addItems;
using customviewtest::arrangement;

namespace
{

// Marks an entry without an order. Neither 0 nor a negative number such as -7 would do, as the
// cases store both as real orders.
constexpr int64_t kNoOrder = INT64_MIN;

// One stored entry: the item's name, its "Hidden" value (0: absent) and its
// "Order" (kNoOrder: absent).
struct Entry
{
    const char* name;
    int64_t hidden;
    int64_t order;
};

// Builds a tree with one sub-object per item under the item's name, the shape that writeItemStates
// produces. A "Hidden" of 0 is left out, as shown items store none.
CmRef<FAttributes> storedSetup(const std::vector<Entry>& entries)
{
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    for (const Entry& entry : entries)
    {
        auto* state = new FAttributes;
        if (entry.hidden)
            state->setInt64("Hidden", entry.hidden);
        if (entry.order != kNoOrder)
            state->setInt64("Order", entry.order);
        tree->setObject(entry.name, state, 1);
    }
    return tree;
}

// The items use the helper's notation: "-" after a name makes it hidden and "*" fixed. The
// expected text marks hidden items alone, so "a f* c" can end as "a f c-".
struct ReadCase
{
    const char* what;
    const char* items;
    std::vector<Entry> stored;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of ReadCase; otherwise a failure would show raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.what;
}

class ReadItemStates : public ::testing::TestWithParam<ReadCase>
{
};

}  // namespace

// Hidden bits and order are handled apart. Each entry's hidden bit is applied on its own, except
// to fixed items, while the order is taken as a whole or not at all: each item needs one, no two
// may be equal and no fixed item may move.
TEST_P(ReadItemStates, AppliesHiddenBitsAndACompleteOrder)
{
    const ReadCase& c = GetParam();
    UCustomViewSettings settings("panel", "Panel");
    addItems(settings, c.items);
    settings.addVariant(new UCustomSettingsItem("wide", "Wide", "", UCustomSettingsItem::kVariant));
    // A variant is chosen first, so the later -1 shows that reading states returns to the arranged
    // items.
    settings.setVariant(0);

    CmRef<FAttributes> tree = storedSetup(c.stored);
    // The result is true even in the cases where the stored order is turned down.
    EXPECT_TRUE(settings.readItemStates(*tree));
    EXPECT_EQ(arrangement(settings), c.expected) << c.what;
    EXPECT_EQ(settings.getVariant(), -1) << c.what;
}

// Orders are compared as sort keys, not used as positions: with a 5, b 0 and c 2 the result is "b
// c a". With a 1, b 1 and c 0 two are equal, so the list stays as it was, yet b is still hidden.
// Cases are named by index because GoogleTest does not accept the spaces of the descriptions in a
// test name.
INSTANTIATE_TEST_SUITE_P(
    CustomViewSettings, ReadItemStates,
    ::testing::Values(
        ReadCase{"orders in list order change nothing", "a b c", {{"a", 0, 0}, {"b", 1, 1}, {"c", 0, 2}}, "a b- c"},
        ReadCase{"a permutation reorders", "a b c", {{"a", 0, 2}, {"b", 0, 0}, {"c", 1, 1}}, "b c- a"},
        ReadCase{"a shown item becomes hidden and a hidden one shown", "a- b", {{"a", 0, 0}, {"b", 1, 1}}, "a b-"},
        ReadCase{"a duplicate order keeps the order", "a b c", {{"a", 0, 1}, {"b", 1, 1}, {"c", 0, 0}}, "a b- c"},
        ReadCase{"a missing order keeps the order", "a b c", {{"a", 0, 2}, {"b", 1, kNoOrder}, {"c", 0, 0}}, "a b- c"},
        ReadCase{"a missing entry keeps the order", "a b c- ", {{"a", 1, 1}, {"b", 0, 0}}, "a- b c-"},
        ReadCase{"a fixed item that would move keeps the order",
                 "a f* c",
                 {{"a", 0, 1}, {"f", 0, 0}, {"c", 1, 2}},
                 "a f c-"},
        ReadCase{"an order beyond the count is applied, gaps skipped",
                 "a b c",
                 {{"a", 0, 5}, {"b", 0, 0}, {"c", 0, 2}},
                 "b c a"},
        ReadCase{"the largest order is applied", "a b c", {{"a", 0, 1}, {"b", 0, 0}, {"c", 0, INT32_MAX}}, "b a c"},
        ReadCase{"a negative order counts as 0", "a b c", {{"a", 0, 1}, {"b", 0, -7}, {"c", 0, 2}}, "b a c"},
        ReadCase{"a stored hidden bit never hides a fixed item", "a f*", {{"a", 0, 0}, {"f", 1, 1}}, "a f"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return "case" + std::to_string(info.index); });

TEST(CustomViewSettings, ItemStatesAreWrittenPerItemWithoutTheVariants)
{
    UCustomViewSettings settings("panel", "Panel");
    addItems(settings, "a b- c");
    settings.addVariant(new UCustomSettingsItem("wide", "Wide", "", UCustomSettingsItem::kVariant));

    FAttributes tree;
    EXPECT_TRUE(settings.writeItemStates(tree));
    for (const char* name : {"a", "b", "c"})
        ASSERT_NE(tree.getSubAttributes(name), nullptr) << name;
    EXPECT_EQ(tree.getSubAttributes("wide"), nullptr);
    EXPECT_EQ(tree.getSubAttributes("b")->getInt64("Hidden"), 1);
    EXPECT_EQ(tree.getSubAttributes("a")->findAttribute("Hidden"), nullptr) << "shown items store no Hidden";
    // The order written is the position in the list, counted from 0, with hidden items included: a
    // 0, b 1, c 2.
    EXPECT_EQ(tree.getSubAttributes("c")->getInt64("Order"), 2);
}

// Moved items keep the sequence they are given in. The anchor may be among them: moving a, c and d
// after d leaves d where it is and puts a and c behind it, giving "b d a c". An item that does not
// belong to the settings changes nothing.
TEST(CustomViewSettings, SelectedItemsMoveBeforeOrAfterAnAnchor)
{
    struct Case
    {
        bool after;
        const char* anchor;
        std::vector<const char*> moved;
        const char* expected;
    };
    const Case cases[] = {
        {false, "a", {"c", "d"}, "c d a b"},
        {true, "d", {"a", "c", "d"}, "b d a c"},
        {true, "b", {"x"}, "a b c d"},
    };
    for (const Case& c : cases)
    {
        UCustomViewSettings settings("panel", "Panel");
        addItems(settings, "a b c d");
        // A counted object of its own, as no list takes it over; it stands in for the name x,
        // which findItem cannot find.
        CmRef<UCustomSettingsItem> stranger =
            CmRef<UCustomSettingsItem>::adopt(new UCustomSettingsItem("x", "X", "", 0));
        CmLinkedList moved;
        for (const char* name : c.moved)
            moved.append(settings.findItem(name) ? settings.findItem(name) : stranger.get());
        if (c.after)
            settings.moveItemsAfter(settings.findItem(c.anchor), moved);
        else
            settings.moveItemsBefore(settings.findItem(c.anchor), moved);
        EXPECT_EQ(arrangement(settings), c.expected);
        // Taking items out and putting them back must not change the list's ownership flag, or the
        // items would no longer be freed with the settings.
        EXPECT_EQ(settings.getItems().getOwnership(), 1);
    }
}

// The count of outer tells who holds the controller: 1 at first, 2 once the original is attached,
// 3 with the clone, 2 after the original is gone and 1 after the clone is.
TEST(CustomViewSettings, ClonesCopyEveryFieldAndHoldTheControllerThemselves)
{
    // Another settings object serves as a counted controller.
    CmRef<UCustomViewSettings> outer = CmRef<UCustomViewSettings>::adopt(new UCustomViewSettings("outer", ""));
    CmRef<UView> view = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 10, 10)));
    auto* settings = new UExtCustomViewSettings("tools", "Tools");
    auto* item = new UExtCustomSettingsItem("a", "A", UCustomSettingsItem::kHidden, "");
    item->setView(view.get());
    settings->addItem(item);
    // Asked for before cloning, so that the original has a visible value for the clone's to be
    // compared with.
    settings->getVisibleValue("a");
    settings->setCategory("Panels");
    settings->setVariant(-1);
    settings->attachView(view.get(), nullptr, outer->asController());
    EXPECT_EQ(outer->getRefCount(), 2);

    CmRef<UExtCustomViewSettings> copy =
        CmRef<UExtCustomViewSettings>::adopt(static_cast<UExtCustomViewSettings*>(settings->clone()));
    EXPECT_EQ(outer->getRefCount(), 3);
    EXPECT_EQ(copy->getView(), view.get());
    EXPECT_EQ(copy->getController(), outer->asController());
    EXPECT_STREQ(copy->getCategory(), "Panels");
    auto* copied = cmCast<UExtCustomSettingsItem>(copy->findItem("a"));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, item);
    EXPECT_TRUE(copied->isHidden());
    // The clone refers to the same view, but its visible value is a new object, so switching one
    // item does not switch the other.
    EXPECT_EQ(copied->getView(), view.get());
    EXPECT_NE(copied->getVisibleValue(), item->getVisibleValue());
    EXPECT_EQ(copied->getVisibleValue()->getTag(), UExtCustomSettingsItem::kVisibleValueTag);

    settings->attachView(nullptr, nullptr, nullptr);
    settings->release();
    EXPECT_EQ(outer->getRefCount(), 2);
    // The clone was not detached beforehand, so the drop to 1 shows that its destruction lets the
    // controller go.
    copy = nullptr;
    EXPECT_EQ(outer->getRefCount(), 1);
}

// ----- the defaults store ---------------------------------------------------------------

namespace
{

// Saves the program-wide pool's attribute form as XML and reads it back
// into the pool, as a save and a new start would.
void reloadDefaults()
{
    // The pool is turned into attributes, then into XML in memory, and back the same way, so
    // anything the text form cannot carry would be lost and noticed by the caller.
    CmRef<FAttributes> written = CmRef<FAttributes>::adopt(new FAttributes);
    ASSERT_TRUE(FDefaultPool::get()->writeToAttributes(*written));
    FMemoryStream stream;
    {
        // The writing archive ends with this block, before the stream is rewound and read.
        FXmlArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeAttributes("Defaults", written.get()));
    }
    // Writing leaves the position at the end, where the second archive would find nothing to read.
    stream.rewind();
    CmRef<FAttributes> read = CmRef<FAttributes>::adopt(new FAttributes);
    {
        FXmlArchive archive(&stream, false);
        ASSERT_TRUE(archive.readAttributes("Defaults", read.get()));
    }
    FDefaultPool::get()->readFromAttributes(*read);
}

// Gives wide the index 0 and tall the index 1; saved and loaded settings need the same sequence,
// because the variant is stored as an index.
void addVariants(UCustomViewSettings& settings)
{
    settings.addVariant(new UCustomSettingsItem("wide", "Wide", "", UCustomSettingsItem::kVariant));
    settings.addVariant(new UCustomSettingsItem("tall", "Tall", "", UCustomSettingsItem::kVariant));
}

}  // namespace

// The state must pass through the store and its XML form: two settings objects share nothing but
// their name, which is the group the setup is stored under.
TEST(CustomViewSettings, SetupSurvivesSavingReloadingAndLoading)
{
    customviewtest::ScopedDefaults restore;
    UCustomViewSettings saved("panel.setup", "Panel");
    addItems(saved, "a b c- d");
    addVariants(saved);
    // Sorted by order this is c 0, b 1, d 2, a 3, with c hidden, hence "c- b d a".
    CmRef<FAttributes> order = storedSetup({{"a", 0, 3}, {"b", 0, 1}, {"c", 1, 0}, {"d", 0, 2}});
    saved.readItemStates(*order);
    ASSERT_EQ(arrangement(saved), "c- b d a");
    saved.setVariant(1);
    saved.saveSetup();

    auto* stored = cmCast<FAttributes>(FDefaultPool::get()->getObject("panel.setup", "Setup", "FAttributes", 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getInt64("Variant"), 1);
    ASSERT_NE(stored->getSubAttributes("c"), nullptr);
    EXPECT_EQ(stored->getSubAttributes("c")->getInt64("Order"), 0);

    reloadDefaults();
    UCustomViewSettings fresh("panel.setup", "Panel");
    // Begins in plain order with nothing hidden, so whatever differs afterwards came from the
    // store.
    addItems(fresh, "a b c d");
    addVariants(fresh);
    EXPECT_TRUE(fresh.loadSetup()) << "Variant was read";
    EXPECT_EQ(arrangement(fresh), "c- b d a");
    EXPECT_EQ(fresh.getVariant(), 1);
}

// The result says whether a "Variant" was stored, not whether anything was applied. It is false
// with nothing stored, false again when a hidden bit alone is read and applied, and true for a
// stored 9, although no such variant exists.
TEST(CustomViewSettings, LoadSetupReportsWhetherAVariantWasStored)
{
    customviewtest::ScopedDefaults restore;
    UCustomViewSettings settings("panel.partial", "Panel");
    addItems(settings, "a b");
    addVariants(settings);
    EXPECT_FALSE(settings.loadSetup()) << "nothing stored";

    CmRef<FAttributes> hiddenOnly = storedSetup({{"b", 1, 1}});
    ASSERT_TRUE(FDefaultPool::get()->setObject("panel.partial", "Setup", hiddenOnly.get(), 0));
    // The pool has taken over the reference, so the ref gives it up without releasing it.
    static_cast<void>(hiddenOnly.detach());
    settings.setVariant(0);
    EXPECT_FALSE(settings.loadSetup());
    // The entry for b is applied, but a has none, so the order is incomplete and is left alone.
    EXPECT_EQ(arrangement(settings), "a b-");
    EXPECT_EQ(settings.getVariant(), -1);

    // A stored variant that names none of the variants is no variant.
    auto* stored = cmCast<FAttributes>(FDefaultPool::get()->getObject("panel.partial", "Setup", "FAttributes", 0));
    ASSERT_NE(stored, nullptr);
    // Changes the object held by the pool in place, so it need not be stored again.
    stored->setInt64("Variant", 9);
    EXPECT_TRUE(settings.loadSetup());
    EXPECT_EQ(settings.getVariant(), -1);
}

TEST(CustomViewSettings, AnEmptyNameStoresAndReadsNothing)
{
    customviewtest::ScopedDefaults restore;
    // The pool is shared by the program and may already hold groups, so the count is compared with
    // itself rather than with 0.
    const int32_t groupsBefore = FDefaultPool::get()->getGroupCount();
    UCustomViewSettings settings("", "Panel");
    addItems(settings, "a b-");
    settings.saveSetup();
    EXPECT_EQ(FDefaultPool::get()->getGroupCount(), groupsBefore);
    EXPECT_FALSE(settings.loadSetup());
    EXPECT_EQ(arrangement(settings), "a b-");
}

namespace
{

// A small concrete window for the case below, which expects its starting position of 40,60 to come
// back.
class PlainWindow : public UWindow
{
public:
    PlainWindow() : UWindow(FTypes::Rect(40, 60, 240, 160), 0, "tools") {}
    CmObject* clone() const override { return nullptr; }
};

}  // namespace

// The settings know the window through the attached view that sits in it. The position is saved at
// 40,60, the window is moved to 300,400, and loading through a second settings object of the same
// name moves it back.
TEST(CustomViewSettings, ExtendedSettingsAlsoKeepTheWindowPosition)
{
    customviewtest::ScopedDefaults restore;
    CmRef<UWindow> window = CmRef<UWindow>::adopt(new PlainWindow);
    auto* content = new UView(FTypes::Rect(0, 0, 200, 100));
    ASSERT_TRUE(window->addChild(content));

    UExtCustomViewSettings saved("tools.window", "Tools");
    saved.attachView(content, nullptr, nullptr);
    saved.saveSetup();
    // The position is an object of its own beside "Setup" in the same group.
    auto* point = FDefaultPool::get()->getObject("tools.window", "WindowPos", "UPoint", 0);
    ASSERT_NE(point, nullptr);

    window->setPosition(FTypes::Point(300, 400));
    UExtCustomViewSettings fresh("tools.window", "Tools");
    fresh.attachView(content, nullptr, nullptr);
    fresh.loadSetup();
    FTypes::Point where;
    window->getPosition(where);
    EXPECT_EQ(where.x, 40);
    EXPECT_EQ(where.y, 60);
    saved.attachView(nullptr, nullptr, nullptr);
    fresh.attachView(nullptr, nullptr, nullptr);
}

// ----- presets ------------------------------------------------------------------------------

namespace
{

// Keeps each message in turn, so a case can check both how many notifications came and which.
class ChangeCounter : public CmObject
{
public:
    void update(CmObject*, int32_t message) override { messages.push_back(message); }
    std::vector<int32_t> messages;
};

}  // namespace

// A preset holds the item states without the variant. Data that is null or of another class is
// refused before anything changes, so the arrangement stays and no dependent hears of it.
TEST(CustomViewSettings, PresetDataCarriesTheItemStatesAndRefusesAnythingElse)
{
    UCustomViewSettings source("panel", "Panel");
    addItems(source, "a b c");
    // Sorted this gives b 0, c 1, a 2 with a hidden, the "b c a-" expected of the target.
    CmRef<FAttributes> permuted = storedSetup({{"a", 1, 2}, {"b", 0, 0}, {"c", 0, 1}});
    source.readItemStates(*permuted);
    CmRef<FAttributes> preset = CmRef<FAttributes>::adopt(source.createPresetData(nullptr));
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->findAttribute("Variant"), nullptr);

    UCustomViewSettings target("panel", "Panel");
    addItems(target, "a b c");
    CmRef<ChangeCounter> counter = CmRef<ChangeCounter>::adopt(new ChangeCounter);
    target.addDependent(counter.get());

    CmRef<UView> notAttributes = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 1, 1)));
    for (CmObject* refused : {static_cast<CmObject*>(nullptr), static_cast<CmObject*>(notAttributes.get())})
        EXPECT_FALSE(target.applyPresetData(nullptr, refused));
    EXPECT_EQ(arrangement(target), "a b c");
    EXPECT_TRUE(counter->messages.empty());

    EXPECT_TRUE(target.applyPresetData(nullptr, preset.get()));
    EXPECT_EQ(arrangement(target), "b c a-");
    // Applying a preset notifies once with message 1, however many items it changes.
    EXPECT_EQ(counter->messages, std::vector<int32_t>{1});
    // The counter is destroyed before the target, so it has to be taken off the list of dependents
    // first.
    target.removeDependent(counter.get());
}

// The preset list controller between a preset table row and an editor page:
// storing under a typed name, applying and removing, the four values the
// page's skin binds to (a real text field commits the name), and clones
// that share the list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "engine/presets/cpresetobject.h"
#include "gui/keys/ukeycode.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/text/utextedit.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presetlist.h"
#include "product/presets/presettable.h"
#include "product/presets/presettarget.h"

namespace
{

// The row says where the list lives in the table, while the category is the number the page is
// handed with each action. They differ, 2 against 7, so a test notices when one is passed for the
// other.
constexpr int32_t kPageRow = 2;
constexpr int32_t kOtherRow = 5;
constexpr int32_t kPageCategory = 7;

// The state a page keeps in its presets: one number.
class PageState final : public CPresetObject
{
public:
    explicit PageState(int32_t level) : level(level) {}
    const char* getTypeName() const override { return "PageState"; }
    bool restore(IPresetRestoreCallback*) override { return true; }
    bool store(IPresetStoreCallback*) override { return true; }
    int32_t level;
};

// Answers -1 for a null entry, an entry without object and an object of another type. The levels
// used here are zero or more, so -1 stands clearly for nothing stored.
int32_t levelOf(const PresetEntry* entry)
{
    const auto* state = entry ? dynamic_cast<const PageState*>(entry->getObject()) : nullptr;
    return state ? state->level : -1;
}

// The editor page: records every action and applies or captures its level
// unless told to refuse.
class RecordingPage final : public IPresetTarget
{
public:
    struct Call
    {
        int32_t action;
        // Copied, not kept as a pointer, because the entry may be gone by the time a test
        // compares: the removal test checks for "Mine" after the row has lost it.
        std::string name;
        int32_t category;
        bool operator==(const Call&) const = default;
    };

    // The call is recorded before anything is decided, so a refused action shows up too. The
    // answer steers the controller: a refused apply leaves the current preset as it was, and a
    // refused store leaves no new entry. The removal's action 2 gets false, and the preset is
    // removed all the same.
    bool handlePreset(int32_t action, PresetEntry* entry, int32_t categoryId) override
    {
        calls.push_back({action, entry ? entry->getName() : "(null)", categoryId});
        if (action == kApply && applies)
            level = levelOf(entry);
        // Each store makes a new PageState, so the preset holds its own copy of the level and
        // later changes to the page leave it alone. With `stores` off the entry is not touched,
        // which is how "Mine" keeps its 20.
        if (action == kStore && stores)
            setPresetTargetObject(entry, new PageState(level));
        return action == kApply ? applies : action == kStore ? stores : false;
    }

    int32_t level = 0;
    bool applies = true;
    bool stores = true;
    std::vector<Call> calls;
};

// A list over a table row that counts how often it is destroyed.
class TrackedList final : public IPresetList
{
public:
    TrackedList(PresetTable& table, int32_t row, int32_t& destroyed) : rows(table, row), destroyed(destroyed) {}
    // Counts first and deletes last, as the counter is reached through a member that is gone after
    // the delete. The object must therefore come from new.
    void destroy() override
    {
        ++destroyed;
        delete this;
    }
    // These calls pass straight through to the table row, so whatever a controller does to this
    // list can be seen in the table. The category id is not passed on, and the base class answers
    // -1 for it.
    int32_t getCount() const override { return rows.getCount(); }
    PresetEntry* getPreset(int32_t index) const override { return rows.getPreset(index); }
    int32_t findPreset(const char* name) const override { return rows.findPreset(name); }
    PresetEntry* addPreset(const char* name, CPresetObject* object) override { return rows.addPreset(name, object); }
    void removePreset(int32_t index) override { rows.removePreset(index); }
    void setModified() override { rows.setModified(); }

private:
    CPresetCategoryList rows;
    int32_t& destroyed;
};

// What the page's skin would show.
struct Shown
{
    std::vector<std::string> list;
    int32_t selected;
    std::string name;
    bool operator==(const Shown&) const = default;
};

// googletest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Shown.
void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << "{";
    for (const std::string& name : shown.list)
        *out << "\"" << name << "\" ";
    *out << "selected " << shown.selected << ", name \"" << shown.name << "\"}";
}

// Reads only the values the skin binds to, not getCurrentIndex(), so a test comparing both notices
// when the index and the display drift apart. A null text is turned into an empty string, because
// std::string must not be built from a null pointer.
Shown shownBy(CPresetController& controller)
{
    const char* name = controller.getPresetNameValue()->getString().text();
    Shown shown{{}, controller.getPresetListValue()->getIntValue(), name ? name : ""};
    UStringListValue* list = controller.getPresetListValue();
    for (int32_t i = 0; i < list->getCount(); ++i)
        shown.list.push_back(list->getStringAt(i));
    return shown;
}

// Row kPageRow holds the factory preset "Soft" (level 10) and the user
// presets "Mine" (20) and "Yours" (30); row kOtherRow holds "Elsewhere" (40).
class PresetControllerTest : public testing::Test
{
protected:
    // Also starts a table case afresh.
    void SetUp() override
    {
        // The old controller goes first, because it works on the table and the page that the next
        // lines reset.
        controller = nullptr;
        table.clear();
        // Assigning keeps the page at the same address while its level, switches and recorded
        // calls go back to their defaults.
        page = RecordingPage();
        table.setCategory(kPageRow, "Page", nullptr);
        table.setCategory(kOtherRow, "Other", nullptr);
        // Entries added while this flag is on become factory presets. It must be off again before
        // "Mine" and "Yours", or those could be neither overwritten nor removed.
        table.setReadingFactory(true);
        table.addPreset(kPageRow, "Soft", new PageState(10));
        table.setReadingFactory(false);
        table.addPreset(kPageRow, "Mine", new PageState(20));
        table.addPreset(kPageRow, "Yours", new PageState(30));
        table.addPreset(kOtherRow, "Elsewhere", new PageState(40));
        table.setModified(false);
        controller = CmRef<CPresetController>::adopt(new CPresetController(table, kPageRow, &page, kPageCategory));
    }

    std::vector<std::string> names(int32_t row = kPageRow) const
    {
        std::vector<std::string> found;
        for (int32_t i = 0; i < table.getPresetCount(row); ++i)
            found.push_back(table.getPreset(row, i)->getName());
        return found;
    }
    // Types the name and presses the skin's add button.
    void storeAs(const std::string& typed)
    {
        // Setting the name stores nothing by itself; the notification from the button does. The
        // store cases rely on this when they expect exactly one call to the page.
        controller->getPresetNameValue()->setString(typed.c_str());
        controller->findValueByTag(CPresetController::kAddPresetTag)->setValueAndNotify(1);
    }
    // Chooses in the skin's list.
    void choose(int32_t index) { controller->getPresetListValue()->setValueAndNotify(index); }

    // Members are destroyed in reverse order, so the controller goes before the page and the table
    // it points to.
    PresetTable table;
    RecordingPage page;
    CmRef<CPresetController> controller;
};

TEST_F(PresetControllerTest, OffersFourValuesAndStartsWithNoPreset)
{
    EXPECT_STREQ(controller->getClassName(), "CPresetController");
    EXPECT_TRUE(controller->isKindOf("CmObject"));
    const char* const order[] = {"presetName", "addPreset", "removePreset", "presetList"};
    // Tags do not follow the positions: the list comes last but has tag 0, and the name comes
    // first with tag 1.
    const int32_t tags[] = {1, 2, 3, 0};
    ASSERT_EQ(controller->getCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(controller->getNameAt(i), order[i]);
        ASSERT_NE(controller->getValueAt(i), nullptr);
        EXPECT_EQ(controller->getValueAt(i)->getTag(), tags[i]) << order[i];
        EXPECT_EQ(controller->getValueAt(i)->getController(), controller.get()) << order[i];
    }
    EXPECT_EQ(shownBy(*controller), (Shown{{"Soft", "Mine", "Yours"}, -1, "-"}));
    EXPECT_EQ(controller->getCurrentIndex(), -1);
    EXPECT_EQ(controller->getPresetCount(), 3);
}

TEST_F(PresetControllerTest, StoresUnderTheTypedName)
{
    const std::string longName(300, 'n');
    const std::string cut = longName.substr(0, 255);
    const std::vector<std::string> before = {"Soft", "Mine", "Yours"};
    const auto plus = [&before](const std::string& name)
    {
        std::vector<std::string> after = before;
        after.push_back(name);
        return after;
    };
    struct Case
    {
        std::string typed;
        bool pageStores;
        std::vector<std::string> names;  // of the row afterwards
        int32_t current;
        std::string shownName;
        std::vector<RecordingPage::Call> calls;
        int32_t modified;  // -1: not checked
        int32_t storedLevel;
    };
    // Take "a<b>": both brackets become underscores, the entry is added at index 3 behind the
    // three existing ones, the page is asked to store with action 1, and its level 5 lands in the
    // entry. "-", which the display uses for no preset, and an empty name are turned away before
    // the page is asked.
    const Case cases[] = {
        {"-", true, before, -1, "-", {}, 0, -1},
        {"", true, before, -1, "", {}, 0, -1},
        {"a<b>", true, plus("a_b_"), 3, "a_b_", {{1, "a_b_", kPageCategory}}, 1, 5},
        {"say \"hi\"", true, plus("say _hi_"), 3, "say _hi_", {{1, "say _hi_", kPageCategory}}, 1, 5},
        // Over a user preset: in place, marked modified.
        {"Mine", true, before, 1, "Mine", {{1, "Mine", kPageCategory}}, 1, 5},
        // Over a factory preset: nothing but the list refresh.
        {"Soft", true, before, -1, "Soft", {}, 0, 10},
        // A page that fails leaves no empty entry behind, nor a changed one.
        {"New", false, before, -1, "New", {{1, "New", kPageCategory}}, -1, -1},
        {"Mine", false, before, -1, "Mine", {{1, "Mine", kPageCategory}}, 1, 20},
        {longName, true, plus(cut), 3, cut, {{1, cut, kPageCategory}}, 1, 5},
    };
    for (const Case& c : cases)
    {
        // googletest calls SetUp() once per test, so each case calls it again to start from the
        // same three presets.
        SetUp();
        page.level = 5;
        page.stores = c.pageStores;
        storeAs(c.typed);
        const std::string label = c.typed.substr(0, 20) + (c.pageStores ? " stored" : " failed");
        EXPECT_EQ(names(), c.names) << label;
        EXPECT_EQ(controller->getCurrentIndex(), c.current) << label;
        EXPECT_EQ(page.calls, c.calls) << label;
        if (c.modified >= 0)
        {
            EXPECT_EQ(table.isModified(), c.modified == 1) << label;
        }
        EXPECT_EQ(shownBy(*controller), (Shown{c.names, c.current, c.shownName})) << label;
        const int32_t stored = table.findPreset(kPageRow, c.shownName.c_str());
        EXPECT_EQ(levelOf(table.getPreset(kPageRow, stored)), c.storedLevel) << label;
        // The controller does not reset the button.
        EXPECT_EQ(controller->getValueByTag(CPresetController::kAddPresetTag), 1) << label;
    }
}

TEST_F(PresetControllerTest, StoresNothingWithoutAPage)
{
    // A second controller on the same row, with no page to capture or apply a level. Storing must
    // then add no entry, and applying fails even for index 1, which exists.
    CmRef<CPresetController> alone =
        CmRef<CPresetController>::adopt(new CPresetController(table, kPageRow, nullptr, kPageCategory));
    alone->getPresetNameValue()->setString("Lonely");
    alone->storePreset();
    EXPECT_EQ(names(), (std::vector<std::string>{"Soft", "Mine", "Yours"}));
    EXPECT_FALSE(table.isModified());
    EXPECT_FALSE(alone->applyPreset(1));
    EXPECT_EQ(alone->getCurrentIndex(), -1);
}

TEST_F(PresetControllerTest, AppliesOnlyWhatThePageAccepts)
{
    struct Case
    {
        int32_t index;
        bool throughList;  // chosen in "presetList", else applyPreset
        bool pageApplies;
        bool applied;
        int32_t pageLevel;
        Shown shown;
    };
    const std::vector<std::string> all = {"Soft", "Mine", "Yours"};
    // Each case starts with "Yours" current.
    const Case cases[] = {
        {0, true, true, true, 10, {all, 0, "Soft"}},  // factory presets apply
        {1, true, true, true, 20, {all, 1, "Mine"}},
        {1, true, false, false, 30, {all, 2, "Yours"}},  // refused: the choice snaps back
        {1, false, false, false, 30, {all, 2, "Yours"}},
        {3, false, true, false, 30, {all, 2, "Yours"}},  // beyond the count
        {-1, false, true, false, 30, {all, 2, "Yours"}},
    };
    for (const Case& c : cases)
    {
        SetUp();
        // Puts the page at level 30 with index 2 current, so an apply that changes nothing can be
        // told from one that works. The page must still accept here, so its switch is set only
        // afterwards.
        ASSERT_TRUE(controller->applyPreset(2));
        page.calls.clear();
        page.applies = c.pageApplies;
        const std::string label = std::to_string(c.index) + (c.throughList ? " chosen" : " applied");
        if (c.throughList)
            choose(c.index);
        else
            EXPECT_EQ(controller->applyPreset(c.index), c.applied) << label;
        EXPECT_EQ(controller->getCurrentIndex(), c.applied ? c.index : 2) << label;
        EXPECT_EQ(page.level, c.pageLevel) << label;
        EXPECT_EQ(shownBy(*controller), c.shown) << label;
        // An index outside 0 to 2 is turned away without asking the page, while a refused one
        // inside the range is asked about exactly once.
        const bool asked = c.index >= 0 && c.index < 3;
        ASSERT_EQ(page.calls.size(), asked ? 1u : 0u) << label;
        if (asked)
        {
            EXPECT_EQ(page.calls[0], (RecordingPage::Call{0, all[size_t(c.index)], kPageCategory})) << label;
        }
    }
}

TEST_F(PresetControllerTest, RemovesOnlyTheCurrentUserPreset)
{
    struct Case
    {
        int32_t applied;  // -1: none
        bool removed;
        std::vector<std::string> names;
        Shown shown;
    };
    const std::vector<std::string> all = {"Soft", "Mine", "Yours"};
    // Removing "Mine" moves "Yours" down to index 1, the index just freed. The selection becomes
    // -1 instead of passing to "Yours".
    const Case cases[] = {
        {-1, false, all, {all, -1, "-"}},
        {0, false, all, {all, 0, "Soft"}},
        {1, true, {"Soft", "Yours"}, {{"Soft", "Yours"}, -1, "-"}},
    };
    for (const Case& c : cases)
    {
        SetUp();
        if (c.applied >= 0)
        {
            ASSERT_TRUE(controller->applyPreset(c.applied));
        }
        page.calls.clear();
        table.setModified(false);
        controller->findValueByTag(CPresetController::kRemovePresetTag)->setValueAndNotify(1);
        EXPECT_EQ(names(), c.names) << c.applied;
        EXPECT_EQ(shownBy(*controller), c.shown) << c.applied;
        EXPECT_EQ(table.isModified(), c.removed) << c.applied;
        if (c.removed)
            EXPECT_EQ(page.calls, (std::vector<RecordingPage::Call>{{2, "Mine", kPageCategory}}));
        else
            EXPECT_TRUE(page.calls.empty()) << c.applied;
        EXPECT_EQ(controller->getValueByTag(CPresetController::kRemovePresetTag), 1) << "not reset";
    }
    // The base answers directly too.
    SetUp();
    EXPECT_FALSE(controller->removeCurrentPreset());
    ASSERT_TRUE(controller->applyPreset(0));
    EXPECT_FALSE(controller->removeCurrentPreset());
    ASSERT_TRUE(controller->applyPreset(2));
    EXPECT_TRUE(controller->removeCurrentPreset());
}

TEST_F(PresetControllerTest, SelectingAndChangingTheCategoryShowTheName)
{
    // Moves the index and the display without calling the page. An index with no entry, such as 7,
    // is ignored, while -1 is accepted and means no preset.
    controller->selectPreset(1);
    EXPECT_EQ(shownBy(*controller), (Shown{{"Soft", "Mine", "Yours"}, 1, "Mine"}));
    controller->selectPreset(7);
    EXPECT_EQ(controller->getCurrentIndex(), 1) << "no entry there: nothing happens";
    controller->selectPreset(-1);
    EXPECT_EQ(shownBy(*controller), (Shown{{"Soft", "Mine", "Yours"}, -1, "-"}));
    EXPECT_TRUE(page.calls.empty()) << "selecting applies nothing";

    // Index 0 is current, and the other row has an entry at 0 too.
    ASSERT_TRUE(controller->applyPreset(0));
    // If the index survived the change, 0 would now mean "Elsewhere", which the page never
    // applied. The selection is dropped instead.
    controller->setCategory(kOtherRow);
    EXPECT_EQ(controller->getList()->getCategoryId(), kOtherRow);
    EXPECT_EQ(controller->getCurrentIndex(), -1);
    EXPECT_EQ(shownBy(*controller), (Shown{{"Elsewhere"}, -1, "-"}));
    choose(0);
    EXPECT_EQ(page.level, 40);
    // The page still gets category 7: changing the row the list reads from leaves the number
    // passed to the page alone.
    EXPECT_EQ(page.calls.back(), (RecordingPage::Call{0, "Elsewhere", kPageCategory}));
}

// The name typed into a real text field bound to "presetName".
class PresetNameFieldTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        controltest::ControlWindow::SetUp();
        table.setCategory(kPageRow, "Page", nullptr);
        table.addPreset(kPageRow, "Mine", new PageState(20));
        // In this fixture `controller` comes from the base class and routes focus and keys; the
        // preset controller is `presets`.
        presets = CmRef<CPresetController>::adopt(new CPresetController(table, kPageRow, &page, kPageCategory));
        field = new UTextEdit(FTypes::Rect(10, 10, 200, 30), UTextDisplay::kSizeDisplay, presets->getPresetNameValue(),
                              "", 0);
        other = new UTextEdit(FTypes::Rect(10, 40, 200, 60), UTextDisplay::kSizeDisplay, "", "", 0);
        window->addChild(field);
        window->addChild(other);
    }
    void TearDown() override
    {
        // The field goes before the controller whose value it shows.
        window->removeChild(field);
        field->release();
        presets = nullptr;
        controltest::ControlWindow::TearDown();
    }
    void type(const char* text)
    {
        // Focus starts the edit. The second round types into the same field, and its exact name is
        // found afterwards, so the new text replaces the old one instead of being added to it.
        controller->setFocusView(field);
        for (; *text; ++text)
            controller->routeKeyDown(UKeyCode(*text, 0, 0));
    }

    texttest::FixedMeasurer measurer;
    PresetTable table;
    RecordingPage page;
    CmRef<CPresetController> presets;
    UTextEdit* field = nullptr;
    UTextEdit* other = nullptr;
};

TEST_F(PresetNameFieldTest, StoresOnlyWhenReturnOrEnterEndsTheEdit)
{
    constexpr uint8_t kReturnKey = 4;
    constexpr uint8_t kEnterKey = 19;

    type("Left");
    controller->setFocusView(other);  // the field loses the focus: committed, not stored
    EXPECT_STREQ(presets->getPresetNameValue()->getString().text(), "Left");
    EXPECT_EQ(table.getPresetCount(kPageRow), 1);
    EXPECT_TRUE(page.calls.empty());

    const uint8_t keys[] = {kReturnKey, kEnterKey};
    const char* const typed[] = {"Keyed", "Entered"};
    for (int32_t i = 0; i < 2; ++i)
    {
        type(typed[i]);
        controller->routeKeyDown(UKeyCode(0, keys[i], 0));
        // "Mine" holds index 0, so the two stored names land at 1 and 2. A name stored by the
        // earlier loss of focus would shift both.
        EXPECT_EQ(table.findPreset(kPageRow, typed[i]), i + 1) << typed[i];
        EXPECT_EQ(presets->getCurrentIndex(), i + 1) << typed[i];
    }
    // The flag is static and so shared by all fields. It has to be off once the key is handled, or
    // a later commit by loss of focus could pass for one by key.
    EXPECT_FALSE(UTextEditCell::isCommittingByKey());
}

TEST_F(PresetControllerTest, AClonesSharesTheListAndOutlivesItsSourceOrNot)
{
    for (bool cloneGoesFirst : {true, false})
    {
        SetUp();
        int32_t destroyed = 0;
        auto* source = new CPresetController(new TrackedList(table, kPageRow, destroyed), &page, kPageCategory);
        ASSERT_TRUE(source->applyPreset(1));
        CmRef<CPresetController> copy =
            CmRef<CPresetController>::adopt(static_cast<CPresetController*>(source->clone()));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->getList(), source->getList());
        EXPECT_EQ(copy->getTarget(), &page);
        EXPECT_EQ(copy->getCategoryId(), kPageCategory);
        EXPECT_EQ(copy->getCurrentIndex(), 1);
        EXPECT_EQ(shownBy(*copy), shownBy(*source));
        EXPECT_EQ(copy->getList()->getCategoryId(), -1) << "a list's default category id";

        CPresetController* survivor = cloneGoesFirst ? source : copy.get();
        if (cloneGoesFirst)
            copy = nullptr;
        else
            source->release();
        EXPECT_EQ(destroyed, 0) << "the survivor still holds the list";

        // The survivor's values reach the survivor.
        survivor->getPresetListValue()->setValueAndNotify(2);
        // Had the clone kept values that notify the source, this choice would reach the wrong
        // controller, or one already released.
        EXPECT_EQ(survivor->getCurrentIndex(), 2) << cloneGoesFirst;
        survivor->getPresetNameValue()->setString("Shared");
        survivor->findValueByTag(CPresetController::kAddPresetTag)->setValueAndNotify(1);
        EXPECT_EQ(names(), (std::vector<std::string>{"Soft", "Mine", "Yours", "Shared"})) << cloneGoesFirst;
        EXPECT_EQ(shownBy(*survivor), (Shown{names(), 3, "Shared"})) << cloneGoesFirst;

        if (cloneGoesFirst)
            source->release();
        else
            copy = nullptr;
        // Exactly one: 0 would mean the list leaked, 2 that both controllers destroyed it.
        EXPECT_EQ(destroyed, 1) << cloneGoesFirst;
    }
}

}  // namespace

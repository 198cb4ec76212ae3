// The zone pages' clones: each copy serves the same editor and the same
// values, takes the fields its page copies, and lives and goes on its own.

#include <gtest/gtest.h>

#include <cstring>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/pages/vsmacrocontroller.h"
#include "editor/pages/vsmegatriggcontroller.h"
#include "editor/pages/vsmodadjustcontroller.h"
#include "editor/pages/vsmodulationcontroller.h"
#include "editor/tests/pages/modulationpagefixture.h"
#include "gui/values/uvalue.h"
#include "engine/modulation/xfadeenvelope.h"

namespace
{

using PageCloneTest = modulationtest::ModulationFixture;

// The clone of page as its own class, with its count.
template<class Page>
CmRef<Page> cloneOf(const Page& page)
{
    CmObject* made = page.clone();
    EXPECT_NE(made, nullptr);
    // The cast gives null for another class, so a page that inherited its base's clone and came
    // back as the base type fails the next check.
    Page* typed = cmCast<Page>(made);
    EXPECT_NE(typed, nullptr);
    EXPECT_NE(typed, &page);
    return CmRef<Page>::adopt(typed);
}

// Same editor, and copies of the original's values under their tags, which
// answer to the copy where they answered to the original.
void expectSameValues(VsEditorController& copy, VsEditorController& original)
{
    EXPECT_EQ(copy.getEditor(), original.getEditor());
    // ASSERT rather than EXPECT, because the loop indexes the copy with the original's count.
    ASSERT_EQ(copy.getCount(), original.getCount());
    for (int32_t i = 0; i < original.getCount(); ++i)
    {
        UValue* mine = copy.getValueAt(i);
        UValue* theirs = original.getValueAt(i);
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(theirs, nullptr);
        // Different objects with equal tag and value: a shared value would let an edit in the copy
        // change the original too.
        EXPECT_NE(mine, theirs) << i;
        EXPECT_EQ(mine->getTag(), theirs->getTag()) << i;
        EXPECT_EQ(mine->getValue(), theirs->getValue()) << i;
        // Both sides are compared as CmObject pointers. A value whose controller is the original
        // must have the copy as its controller after cloning; one that answers to something else
        // must not have been redirected to the copy.
        const bool ownValue = theirs->getController() == static_cast<CmObject*>(&original);
        EXPECT_EQ(mine->getController() == static_cast<CmObject*>(&copy), ownValue) << i;
    }
}

}  // namespace

TEST_F(PageCloneTest, MacroAndMegatriggerPagesCopyTheirValues)
{
    {
        // The inner scope ends the macro pages before the megatrigger pages are made on the same
        // editor.
        CmRef<VsMacroController> macro = CmRef<VsMacroController>::adopt(new VsMacroController(editor.get()));
        CmRef<VsMacroController> copy = cloneOf(*macro);
        expectSameValues(*copy, *macro);
        EXPECT_EQ(copy->isWriting(), macro->isWriting());
        // The copy hears the editor's update codes as the original does.
        macro = CmRef<VsMacroController>();
        // The original has been released, so the code reaches the copy without it. There is no
        // expectation after the call; the step shows that the copy's link to the editor works once
        // the original is gone.
        editor->update(IVsEditor::kSelectedZoneChanged);
    }
    CmRef<VsMegatriggController> trigger = CmRef<VsMegatriggController>::adopt(new VsMegatriggController(editor.get()));
    CmRef<VsMegatriggController> copy = cloneOf(*trigger);
    expectSameValues(*copy, *trigger);
    ASSERT_NE(copy->getPresetController(), nullptr);
    EXPECT_NE(copy->getPresetController(), trigger->getPresetController()) << "each stores into its own page";
}

TEST_F(PageCloneTest, ModulationAndAdjustPagesCopyTheirSourceBankAndViews)
{
    CmRef<VsModulationController> page = CmRef<VsModulationController>::adopt(new VsModulationController(editor.get()));
    VsModAdjustController* adjust = page->getAdjustController();
    ASSERT_NE(adjust, nullptr);
    // Source 3 is set before cloning, so the later checks compare a source chosen by the test and
    // can expect the number 3 at the end.
    adjust->setSource(*VsModAdjustController::findSource(3));
    // Changes one curve before the copy is made, so the entry comparison also covers an edited
    // curve and not just the state a new bank starts with.
    adjust->getBank().getEntry(2)->setPoint(1, 40, 30000, true);

    CmRef<VsModAdjustController> adjustCopy = cloneOf(*adjust);
    expectSameValues(*adjustCopy, *adjust);
    // Compares the whole descriptor as bytes, which covers its fields without naming them.
    EXPECT_EQ(std::memcmp(&adjustCopy->getSource(), &adjust->getSource(), sizeof(VsModAdjustController::SourceDesc)),
              0);
    // Equal content is checked here and separate storage just below; a clone that shared the bank
    // would pass the first and fail the second.
    for (int32_t i = 0; i < adjust->getBank().getCount(); ++i)
        EXPECT_TRUE(adjustCopy->getBank().getEntry(i)->isEqual(*adjust->getBank().getEntry(i))) << i;
    EXPECT_NE(adjustCopy->getBank().getEntry(2), adjust->getBank().getEntry(2)) << "the bank is the copy's own";
    // Unlike the bank, the curve views are shared: both pages point to the same view objects.
    EXPECT_EQ(adjustCopy->getCurveEditor(), adjust->getCurveEditor());
    EXPECT_EQ(adjustCopy->getCurvePreview(), adjust->getCurvePreview());

    // Cloning the outer page must also produce an adjust page of its own with the chosen source,
    // while menus and the slots view stay the same pointers.
    CmRef<VsModulationController> copy = cloneOf(*page);
    expectSameValues(*copy, *page);
    EXPECT_EQ(copy->getSourceMenu(), page->getSourceMenu());
    EXPECT_EQ(copy->getDestinationMenu(), page->getDestinationMenu());
    EXPECT_EQ(copy->getSlotsView(), page->getSlotsView());
    EXPECT_EQ(copy->getAdjustSource(), page->getAdjustSource());
    ASSERT_NE(copy->getAdjustController(), nullptr);
    EXPECT_NE(copy->getAdjustController(), adjust);
    EXPECT_EQ(copy->getAdjustController()->getSource().source, adjust->getSource().source);
    ASSERT_NE(copy->getPresetController(), nullptr);
    EXPECT_NE(copy->getPresetController(), page->getPresetController());
    // Either goes first without harm to the other.
    page = CmRef<VsModulationController>();
    // Read after the original page has been released, so the copy must answer from its own adjust
    // page; adjust is not used from here on.
    EXPECT_EQ(copy->getAdjustController()->getSource().source, 3);
}

// The skin service's loading: skin folders with include chains, skin packs,
// failed loads that leave the previous skin and the scheme as they were,
// the load error alert, reloading and the skin dependents.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "gui/skin/service/iskindependent.h"
#include "gui/skin/service/uiscript.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "platform/dialogs/platformalerts.h"
#include "testsupport/scripts/fakescriptengine.h"

using namespace skinload;

namespace
{

// Answers alerts in place of real dialogs, so no test waits for a user, and keeps the message
// texts for checking.
class RecordingAlerts : public platform::DialogResponder
{
public:
    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        // A std::string cannot be built from null, so an alert without a message is recorded as
        // "".
        notes.push_back(alert.message ? alert.message : "");
        return 1;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kSave;
    }
    std::vector<std::string> notes;
};

class SkinWizardTest : public SkinLoadTest
{
protected:
    // Loads the skin.xml inside a folder, which is the path a skin folder is opened by, and
    // returns whether the wizard took it.
    bool loadFolder(UIWizard& wizard, const std::string& folder)
    {
        FNPath path = nativeFile(folder + "/skin.xml");
        return wizard.loadFromPath(&path);
    }
};

const UColor kMarked = UColor::UColorFromRGB24(0x123456);

}  // namespace

TEST_F(SkinWizardTest, IncludeChainWithinTwoLevelsLoadsAndMerges)
{
    UIWizard wizard;
    ASSERT_TRUE(loadFolder(wizard, copySkin("chain"))) << wizard.getErrorText();
    UIDescription* description = wizard.peekDescription();
    ASSERT_NE(description, nullptr);
    // The three templates stand in three different files, so finding them together shows that both
    // levels of includes were merged into one description.
    for (const char* name : {"main", "fromA", "fromB"})
        EXPECT_NE(description->findTemplate(name), nullptr) << name;
    int32_t width = 0;
    EXPECT_TRUE(description->getDefinition("width", &width));
    EXPECT_EQ(width, 42);
    // The base path is relative to the skin folder, not the full native path.
    EXPECT_STREQ(description->getBasePath(), "skin.xml");
    EXPECT_STREQ(wizard.getErrorText(), "");
    // The context is left at a line number even after a successful load, so an empty error text is
    // what signals success, not an empty context.
    EXPECT_STREQ(wizard.getErrorContext(), "Line 11");
}

TEST_F(SkinWizardTest, IncludeDeeperThanTwoLevelsFailsAndKeepsSkinAndScheme)
{
    UIWizard wizard;
    ASSERT_TRUE(loadFolder(wizard, copySkin("chain")));
    // Kept as a pointer: after the failed load the wizard must still hold this very object, not an
    // equal one.
    UIDescription* previous = wizard.peekDescription();

    // A reset of the scheme would drop this colour.
    scheme->setColor(UScheme::kSelect, kMarked);
    // The colour was changed after the first load, so it is in no skin file and nothing could
    // bring it back if the failing load reset the scheme.
    EXPECT_FALSE(loadFolder(wizard, copySkin("deep")));
    EXPECT_EQ(wizard.peekDescription(), previous);
    EXPECT_EQ(scheme->getColor(UScheme::kSelect).getRGB24(), kMarked.getRGB24());
    // The alert names the include that failed.
    EXPECT_STREQ(wizard.getErrorText(), "Includes nested too deeply!");
    EXPECT_STREQ(wizard.getErrorContext(), "c.xml");

    RecordingAlerts alerts;
    // The responder is put back before the asserts. alerts lives on the stack, and an ASSERT that
    // fails returns at once, which would leave the platform with a pointer to a dead object.
    platform::DialogResponder* previousResponder = platform::setDialogResponder(&alerts);
    wizard.showLoadError();
    platform::setDialogResponder(previousResponder);
    ASSERT_EQ(alerts.notes.size(), 1u);
    // The message is a fixed lead, the error text, and the context on a line of its own.
    EXPECT_EQ(alerts.notes[0], "Skin validation failed: Includes nested too deeply!\nc.xml");
}

TEST_F(SkinWizardTest, BrokenIncludeReportsItsOwnParseError)
{
    // The main file and a.xml stay intact, so the error can only come from the replaced b.xml.
    const std::string folder = copySkin("chain");
    ASSERT_TRUE(
        writeText(folder + "/b.xml", "<skin>\n<templates>\n<view name=\"misplaced\"/>\n</templates>\n</skin>\n"));
    UIWizard wizard;
    EXPECT_FALSE(loadFolder(wizard, folder));
    // There was no skin before the failed load, and no half-loaded one may be left behind.
    EXPECT_EQ(wizard.peekDescription(), nullptr);
    EXPECT_STREQ(wizard.getErrorText(), "Unexpected Tag!");
    // The line counts within the included file: the view is on the third line of the text written
    // to b.xml.
    EXPECT_STREQ(wizard.getErrorContext(), "Line 3");
}

TEST_F(SkinWizardTest, IncludesOutsideTheSkinFolderCountAsMissing)
{
    const std::string folder = copySkin("chain");
    // The file exists one level up, next to the folder.
    ASSERT_TRUE(writeText(folder + "/a.xml", "<skin><header><include file=\"../chain/b.xml\"/></header></skin>"));
    UIWizard wizard;
    EXPECT_FALSE(loadFolder(wizard, folder));
    // The path is refused because it climbs out of the skin folder, but the error is the same as
    // for a file that is missing. The context gives the path as the include wrote it.
    EXPECT_STREQ(wizard.getErrorText(), "Included skin file not found!");
    EXPECT_STREQ(wizard.getErrorContext(), "../chain/b.xml");
    EXPECT_FALSE(UIDescription::isSafeSkinPath("/etc/passwd"));
    // Going down one folder and up two ends above the start, so the path as a whole is judged, not
    // just its first part.
    EXPECT_FALSE(UIDescription::isSafeSkinPath("a/../../b.xml"));
    EXPECT_TRUE(UIDescription::isSafeSkinPath("sub/b.xml"));
}

TEST_F(SkinWizardTest, WithoutTheIncludeOptionIncludesStayInTheTree)
{
    // With the option cleared, the skin that fails above for its depth loads, because its includes
    // are not followed.
    skinOptions &= ~SkinOption::kLoadIncludes;
    UIWizard wizard;
    ASSERT_TRUE(loadFolder(wizard, copySkin("deep")));
    EXPECT_EQ(wizard.peekDescription()->findTemplate("fromA"), nullptr);
    // The array is made the owner before it is filled, so the collected entries are freed with it.
    CmArray includes(0, 10);
    includes.setOwnership(1);
    // Just the include of the main file is counted, since the files further down the chain were
    // not read.
    EXPECT_EQ(wizard.peekDescription()->collectIncludes(includes), 1);
}

TEST_F(SkinWizardTest, OtherFileTypesAreNoSkinLocation)
{
    // The content would parse as a skin, so the file type is the sole reason for the refusal.
    const std::string text = scratch.at("notes.txt");
    ASSERT_TRUE(writeText(text, "<skin/>"));
    UIWizard wizard;
    FNPath path = nativeFile(text);
    EXPECT_FALSE(wizard.loadFromPath(&path));
    EXPECT_STREQ(wizard.getErrorText(), "Invalid Skin File!");
    EXPECT_EQ(wizard.peekDescription(), nullptr);
}

TEST_F(SkinWizardTest, SkinPackLoadsItsSkinXml)
{
    const std::string folder = copySkin("chain");
    const std::string pack = scratch.at("chain.kbw");
    FNPath source = FNPath::FNPathFromNative(folder.c_str(), FPath::kFolder);
    FNPath target = nativeFile(pack);
    auto* archive = new FResourceArchive(&target);
    ASSERT_TRUE(archive->buildFromFolder(source, FResourceArchive::kIncludeSubfolders, nullptr, nullptr));
    // The archive is let go before the wizard opens the same pack file.
    archive->release();

    UIWizard wizard;
    FNPath path = nativeFile(pack);
    ASSERT_TRUE(wizard.loadFromPath(&path)) << wizard.getErrorText();
    // This template comes from the second include level, so includes inside a pack are resolved as
    // they are in a folder.
    EXPECT_NE(wizard.peekDescription()->findTemplate("fromB"), nullptr);
}

TEST_F(SkinWizardTest, ReloadAnswersHandledAndReadsTheFileAgain)
{
    UIWizard wizard;
    FMessage reload("ReloadDescription");
    // The message is answered as handled even though there is nothing to reload, and asking makes
    // no description.
    EXPECT_EQ(wizard.handleMessage(&reload), 1);
    EXPECT_EQ(wizard.peekDescription(), nullptr);

    const std::string folder = copySkin("chain");
    ASSERT_TRUE(loadFolder(wizard, folder));
    UIDescription* first = wizard.peekDescription();
    EXPECT_EQ(wizard.handleMessage(&reload), 1);
    // A reload puts another description object in place, so pointers into the old one must not be
    // used afterwards; first serves here as an address to compare.
    EXPECT_NE(wizard.peekDescription(), first);
    EXPECT_NE(wizard.peekDescription()->findTemplate("fromB"), nullptr);

    // A reload that fails keeps the skin and still answers handled.
    fs::remove(folder + "/b.xml");
    UIDescription* second = wizard.peekDescription();
    // The main file is still there but its include is gone, so the reload fails. reloadDescription
    // reports that, while handleMessage returns 1 because its result says whether the message was
    // recognised, not whether the reload worked.
    EXPECT_FALSE(wizard.reloadDescription());
    EXPECT_EQ(wizard.handleMessage(&reload), 1);
    EXPECT_EQ(wizard.peekDescription(), second);
    FMessage other("Other");
    EXPECT_EQ(wizard.handleMessage(&other), 0);
}

TEST_F(SkinWizardTest, TextMergesIntoTheDescription)
{
    UIWizard wizard;
    // The wizard is empty, so this text becomes its description. The second text finds one in
    // place and is merged: its template arrives, its script does not.
    wizard.loadDescriptionText("<skin><templates><template name=\"one\"/></templates></skin>");
    ASSERT_NE(wizard.peekDescription(), nullptr);
    wizard.loadDescriptionText("<skin><templates><template name=\"two\"/></templates>"
                               "<scripts><script name=\"s\">x</script></scripts></skin>");
    UIDescription* description = wizard.peekDescription();
    EXPECT_NE(description->findTemplate("one"), nullptr);
    EXPECT_NE(description->findTemplate("two"), nullptr);
    EXPECT_EQ(description->findScriptNode("s"), nullptr) << "scripts are not merged";
    EXPECT_TRUE(wizard.isTemplate(description->findTemplate("two")));
}

TEST_F(SkinWizardTest, OnLoadRunsWhenATextOrADescriptionIsTakenWhole)
{
    fakescript::Log log;
    // Declared after log and so destroyed before it, because the engine records into log.
    fakescript::ScopedEngine engine(log, [] { UIScript::closeContext(); });
    // The run count is 1 after the first text, still 1 after the same text is merged, and 2 once
    // another wizard is given the description.
    const char* text = "<skin><scripts><script name=\"onLoad\">started()</script></scripts></skin>";
    {
        UIWizard wizard;
        wizard.loadDescriptionText(text);
        EXPECT_EQ(log.runs, (std::vector<std::string>{"started()"})) << "a text into an empty wizard";
        wizard.loadDescriptionText(text);
        EXPECT_EQ(log.runs.size(), 1u) << "a text merged into a description runs nothing";
        UIWizard other;
        // Both wizards work with the same description here, so the script compiled for the first
        // run is found again for the second.
        other.setDescription(wizard.peekDescription());
        EXPECT_EQ(log.runs.size(), 2u) << "a description that is set";
    }
    EXPECT_EQ(log.compiled.size(), 1u) << "compiled once, kept by the description";
}

TEST_F(SkinWizardTest, AFirstTemplateTextIsTakenOnlyWithATemplate)
{
    UIWizard wizard;
    // The answer is null and the whole text is dropped, its definition included, so a caller
    // cannot tell this from a parse error by the result.
    EXPECT_EQ(wizard.loadFirstTemplateText("<skin><definitions><define name=\"m\" value=\"1\"/></definitions></skin>"),
              nullptr);
    EXPECT_EQ(wizard.peekDescription(), nullptr) << "a text without a template is dropped";
    EXPECT_EQ(wizard.loadFirstTemplateText("<skin><templates>"), nullptr) << "nor is a text that does not parse";

    FTagNode* first = wizard.loadFirstTemplateText("<skin><templates><template name=\"a\"/><template name=\"b\"/>"
                                                   "</templates></skin>");
    ASSERT_NE(first, nullptr);
    // The result is the node inside the wizard's description, not a copy, and the first of the
    // text's two templates.
    EXPECT_EQ(wizard.peekDescription()->findTemplate("a"), first);
    FTagNode* merged = wizard.loadFirstTemplateText("<skin><templates><template name=\"c\"/></templates></skin>");
    ASSERT_NE(merged, nullptr);
    // After a merge the result is the first template of the new text, "c", not the first one in
    // the description.
    EXPECT_EQ(wizard.peekDescription()->findTemplate("c"), merged) << "merged into the description";
    EXPECT_NE(wizard.peekDescription()->findTemplate("b"), nullptr);
}

TEST_F(SkinWizardTest, DefinesAnswerTheirValueElseTheFallback)
{
    UIWizard wizard;
    // The fallback 7 differs from the defined values below, so it cannot be mistaken for one of
    // them.
    EXPECT_EQ(wizard.getDefineInt("margin", 7), 7);
    EXPECT_EQ(wizard.peekDescription(), nullptr) << "asking makes no description";

    wizard.loadDescriptionText("<skin><definitions><define name=\"margin\" value=\"4\"/>"
                               "<define name=\"below\" value=\"-3\"/><define name=\"zero\" value=\"0\"/>"
                               "</definitions></skin>");
    struct Case
    {
        const char* name;
        int32_t expected;
    };
    // Case is spelled out for each entry because a range for cannot deduce an element type from
    // bare braces. "zero" shows that a defined 0 is returned and not taken for missing; an empty
    // or null name gives the fallback.
    for (const Case& c :
         {Case{"margin", 4}, Case{"below", -3}, Case{"zero", 0}, Case{"missing", 7}, Case{"", 7}, Case{nullptr, 7}})
        EXPECT_EQ(wizard.getDefineInt(c.name, 7), c.expected) << (c.name ? c.name : "null");
}

namespace
{

// Counts its notifications. It has no registration code of its own: constructing and destroying
// the ISkinDependent base signs it on and off.
class CountingDependent : public ISkinDependent
{
public:
    void skinChanged() override { changes++; }
    int changes = 0;
};

}  // namespace

TEST_F(SkinWizardTest, DependentsRegisterWithTheSharedWizard)
{
    {
        CountingDependent first;
        CountingDependent second;
        ASSERT_NE(UIWizard::sharedWizard, nullptr);
        // No call registers the two; constructing them was enough. When the block ends their
        // destructors bring the count back to 0.
        EXPECT_EQ(UIWizard::sharedWizard->getSkinDependentCount(), 2);
        UIWizard::sharedWizard->notifySkinChanged();
        EXPECT_EQ(first.changes, 1);
        EXPECT_EQ(second.changes, 1);
    }
    EXPECT_EQ(UIWizard::sharedWizard->getSkinDependentCount(), 0);
    // Made on the heap so that it can be deleted after the shared wizard is gone, an order that
    // scopes alone would not give as plainly.
    auto* outlived = new CountingDependent;
    UIWizard::releaseInstance();
    EXPECT_EQ(UIWizard::sharedWizard, nullptr);
    delete outlived;  // no shared wizard: nothing to do
}

TEST(SkinWizard, FirstWizardBecomesCurrentUntilDestroyed)
{
    // Needs that no wizard from an earlier test is still alive, as the pointer is shared by the
    // whole program.
    ASSERT_EQ(UIWizard::currentWizard, nullptr);
    {
        UIWizard first;
        UIWizard second;
        // A second wizard does not take over from the first. At the end of the block second is
        // destroyed before first, and no current wizard remains.
        EXPECT_EQ(UIWizard::currentWizard, &first);
    }
    EXPECT_EQ(UIWizard::currentWizard, nullptr);
}

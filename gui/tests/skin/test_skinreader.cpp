// The skin reader and the condition language: placement by section, skipped
// and conditional content, comments and script text, the reader's errors,
// and condition evaluation with loop variables.

#include <gtest/gtest.h>

#include <string>

#include "gui/cursors/ucursor.h"
#include "gui/skin/service/uiwizardvariable.h"
#include "gui/skin/structure/fdefinitionnode.h"
#include "gui/skin/structure/fscriptnode.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/tests/skin/skinloadhelpers.h"

using namespace skinload;

namespace
{

// Lists the direct children only, in child order, as "element:name" joined by commas, so one
// string comparison checks kind, name, order and count together. An unnamed child leaves its colon
// bare, as in "header:". A null node fails the loop condition and gives an empty string, so a
// missing section shows up as a failed comparison and not as a crash.
std::string childNames(const FTagNode* node)
{
    std::string names;
    for (int32_t i = 0; node && i < node->getChildCount(); i++)
    {
        if (!names.empty())
            names += ",";
        names += getElementName(node->getChild(i)->getElementId());
        names += ":";
        names += node->getChild(i)->getName();
    }
    return names;
}

}  // namespace

TEST_F(SkinLoadTest, ReaderPlacesSectionsSkipsUnknownAndEvaluatesVariants)
{
    // Set before parsing, because the expected child lists below include the comment nodes. The
    // next test clears the same bit, so neither test relies on the default.
    skinOptions |= SkinOption::kKeepComments;
    UIWizard wizard;
    // Passing a wizard is what makes the variants be evaluated. It has no conditions added, so
    // only the built-in MAC holds.
    ParseResult parsed = parseSkin(readFixture("reader/skin.xml"), &wizard);
    ASSERT_TRUE(parsed.description) << parsed.errorText;
    UIDescription& description = *parsed.description;
    FSkinNode* root = description.getRoot();

    // The unknown element and its children leave nothing behind.
    EXPECT_EQ(childNames(root->findSection(SkinElement::kHeader)), "info:Author,info:Version");
    EXPECT_EQ(root->findView("hidden"), nullptr);
    FString author;
    ASSERT_TRUE(description.getInfo("Author", &author));
    EXPECT_STREQ(author.text(), "Tom & Jerry");

    // A false variant keeps none of its defines, a true one keeps them.
    int32_t value = -1;
    // The -1 set beforehand proves that a failed lookup leaves the output untouched; a successful
    // one overwrites it with 2.
    EXPECT_FALSE(description.getDefinition("falsewidth", &value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(description.getDefinition("truewidth", &value));
    EXPECT_EQ(value, 2);
    // The true variant's define sits directly in the section beside "margin", with no variant node
    // between them.
    EXPECT_EQ(childNames(root->findSection(SkinElement::kDefinitions)), "define:margin,define:truewidth");

    // Templates in name order; a comment before the first template goes to
    // the root, one inside a template to the template; a variant inside a
    // template stays a node of its own.
    EXPECT_EQ(childNames(root->findSection(SkinElement::kTemplates)), "template:alpha,template:zeta");
    FTagNode* alpha = description.findTemplate("alpha");
    ASSERT_NE(alpha, nullptr);
    // Comment text keeps its surrounding blanks, hence the space before the comma.
    EXPECT_EQ(childNames(alpha), "comment: inside alpha ,view:panel,variant:Narrow");
    // The list above shows no knob1 among the direct children, so this lookup succeeds only
    // because the last argument makes it search deeper.
    EXPECT_NE(alpha->findChild("knob1", SkinElement::kControl, true), nullptr);
    EXPECT_EQ(childNames(root),
              "comment: Orvelune test skin ,header:,definitions:,scripts:,templates:,comment: before any template ");

    // Script text with entities decoded and the blank line kept.
    auto* script = static_cast<FScriptNode*>(description.findScriptNode("onLoad"));
    ASSERT_NE(script, nullptr);
    EXPECT_STREQ(script->getText(), "if (a < b && c)\n\nrun();");
}

TEST_F(SkinLoadTest, ReaderDropsCommentsWithoutTheOptionAndReadsEveryVariantWithoutContext)
{
    skinOptions &= ~SkinOption::kKeepComments;
    ParseResult parsed = parseSkin(readFixture("reader/skin.xml"), nullptr);
    ASSERT_TRUE(parsed.description);
    FSkinNode* root = parsed.description->getRoot();
    EXPECT_EQ(childNames(root), "header:,definitions:,scripts:,templates:");
    // The same define was absent when a wizard evaluated its variant. A null output pointer is
    // accepted when only existence matters.
    EXPECT_TRUE(parsed.description->getDefinition("falsewidth", nullptr));
}

TEST_F(SkinLoadTest, ReaderRefusesElementsOutsideTheirSection)
{
    // An error of 0 marks text that must load. The last two rows are the counterparts of refused
    // ones: an unknown element is skipped inside a header but refused directly under the root, and
    // a view is taken inside a template but not beside one.
    const struct
    {
        const char* text;
        int32_t error;
    } cases[] = {
        {"<skin><unknown/></skin>", FXmlParser::kUnexpectedTag},
        {"<skin><view name=\"v\"/></skin>", FXmlParser::kUnexpectedTag},
        {"<skin><header><define name=\"d\"/></header></skin>", FXmlParser::kUnexpectedTag},
        {"<skin><definitions><info name=\"i\"/></definitions></skin>", FXmlParser::kUnexpectedTag},
        {"<skin><templates><view name=\"v\"/></templates></skin>", FXmlParser::kUnexpectedTag},
        {"<skin><scripts><template name=\"t\"/></scripts></skin>", FXmlParser::kUnexpectedTag},
        // A "res" element is read as a node that no section takes.
        {"<skin><resources><res name=\"r\" path=\"a.png\"/></resources></skin>", FXmlParser::kUnexpectedTag},
        {"<skin><header><nothing><view/></nothing></header></skin>", 0},
        {"<skin><templates><template name=\"t\"><view name=\"v\"/></template></templates></skin>", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ParseResult parsed = parseSkin(c.text, nullptr);
        EXPECT_EQ(parsed.error, c.error);
        // A refused skin yields no description at all, not a partly filled one.
        EXPECT_EQ(static_cast<bool>(parsed.description), c.error == 0);
        if (c.error == FXmlParser::kUnexpectedTag)
        {
            EXPECT_EQ(parsed.errorText, "Unexpected Tag!");
        }
    }
}

TEST_F(SkinLoadTest, ReaderBoundsTheNestingOfSkippedContent)
{
    std::string text = "<skin>";
    for (int i = 0; i < 1000; i++)
        text += "<deep>";
    for (int i = 0; i < 1000; i++)
        text += "</deep>";
    text += "</skin>";
    ParseResult parsed = parseSkin(text, nullptr);
    EXPECT_FALSE(parsed.description);
    EXPECT_NE(parsed.error, 0);
}

TEST(SkinConditions, EvaluateLeftToRightWithNegation)
{
    UIWizard wizard;
    // A and the built-in MAC are true here; X and B are never added and so count as false.
    wizard.addCondition("A");
    // The result starts as false, so "AND MAC" fails while "OR MAC" holds. Without an operator a
    // word replaces the result, so "A B" ends on B and "B A" on A. AND does not bind tighter: "A
    // OR B AND X" is (true or false) and false, giving false, where the usual precedence would
    // give true. A trailing operator changes nothing, and lower-case "and" is just an unlisted
    // word.
    const struct
    {
        const char* condition;
        bool expected;
    } cases[] = {
        {"MAC", true},      {"NOT MAC", false},   {"NOT NOT MAC", true}, {"AND MAC", false}, {"OR MAC", true},
        {"X OR MAC", true}, {"MAC AND X", false}, {"A B", false},        {"B A", true},      {"A OR B AND X", false},
        {"", false},        {"  \t ", false},     {"and", false},        {"NOT X", true},    {"A AND", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wizard.evaluateCondition(c.condition, nullptr), c.expected) << '"' << c.condition << '"';
}

TEST(SkinConditions, WordListKeepsEachWordOnceAndNeverStoresMac)
{
    UIWizard wizard;
    wizard.addCondition("MAC");
    // MAC is answered without being in the list, so adding it leaves the count at zero.
    EXPECT_EQ(wizard.getConditionCount(), 0);
    EXPECT_TRUE(wizard.hasCondition("MAC"));
    wizard.addCondition("AudioUnit");
    wizard.addCondition("AudioUnit");
    EXPECT_EQ(wizard.getConditionCount(), 1);
    // Words are compared with their case.
    EXPECT_FALSE(wizard.hasCondition("audiounit"));
    wizard.removeCondition("AudioUnit");
    EXPECT_FALSE(wizard.hasCondition("AudioUnit"));
}

namespace
{

// Confirms one exact word and answers false for everything else, including "Listed", which lets
// the test tell the two sources of a condition apart.
class ConfirmingController : public IController
{
public:
    UValue* getValue(const char*) override { return nullptr; }
    bool checkCondition(const char* word) override { return std::string(word) == "Confirmed"; }
};

}  // namespace

TEST(SkinConditions, ControllerConfirmsButCannotDeny)
{
    UIWizard wizard;
    wizard.addCondition("Listed");
    ConfirmingController controller;
    EXPECT_TRUE(wizard.evaluateCondition("Confirmed", &controller));
    EXPECT_FALSE(wizard.evaluateCondition("Confirmed", nullptr));
    // The controller answers false for this word, yet the wizard's own list is enough: either
    // source can make a word true.
    EXPECT_TRUE(wizard.evaluateCondition("Listed", &controller));
}

TEST(SkinConditions, VariablesExpandOnceEachInnermostFirst)
{
    UIWizard wizard;
    EXPECT_STREQ(wizard.expandVariables("knobi"), "knobi");
    FString outerName(FTypes::String("i"));
    FString innerName(FTypes::String("ii"));
    UIWizardVariable outer(&outerName);
    outer.getValue() = CmVariant(3);
    wizard.pushVariable(&outer);
    EXPECT_STREQ(wizard.expandVariables("knobi"), "knob3");
    // Only the first match of a variable is replaced, so the second "i" stays.
    EXPECT_STREQ(wizard.expandVariables("aibi"), "a3bi");

    UIWizardVariable inner(&innerName);
    inner.getValue() = CmVariant(7);
    wizard.pushVariable(&inner);
    // The order matters because the outer name is part of the inner one. Taking "ii" first gives
    // "x7"; taking "i" first would give "x3i" and leave no "ii" to match.
    EXPECT_STREQ(wizard.expandVariables("xii"), "x7");
    // A condition word is expanded before it is looked up.
    wizard.addCondition("page7");
    EXPECT_TRUE(wizard.evaluateCondition("pageii", nullptr));
    // Both variables are locals handed over by address, so they are popped while still alive.
    // Afterwards the text comes back unchanged, as before the first push.
    wizard.popVariable();
    wizard.popVariable();
    EXPECT_STREQ(wizard.expandVariables("knobi"), "knobi");
}

TEST_F(SkinLoadTest, DescriptionLookupsByName)
{
    ParseResult parsed = parseSkin("<skin><header>"
                                   "<include file=\"always.xml\"/>"
                                   "<include file=\"never.xml\" condition=\"NOT MAC\"/>"
                                   "<translations file=\"strings.xml\"/>"
                                   "<bitmap name=\"Preview-Bitmap\" path=\"p.png\" data=\"preview\"/>"
                                   "</header></skin>",
                                   nullptr);
    ASSERT_TRUE(parsed.description);
    UIDescription& description = *parsed.description;

    // Without an info of that name a header bitmap answers its path.
    FString preview;
    EXPECT_TRUE(description.getInfo("Preview-Bitmap", &preview));
    EXPECT_STREQ(preview.text(), "p.png");
    EXPECT_FALSE(description.getInfo("Nothing", &preview));

    // The last argument decides whether a missing info is created. With false the call fails and
    // adds no node, which the next line confirms.
    EXPECT_FALSE(description.setInfo("Author", "x", false));
    EXPECT_EQ(description.findInfo("Author"), nullptr);
    EXPECT_TRUE(description.setInfo("Author", "x", true));
    FString author;
    EXPECT_TRUE(description.getInfo("Author", &author));
    EXPECT_STREQ(author.text(), "x");

    // Includes whose condition is false are skipped while a shared wizard
    // exists; translation files are not includes.
    UIWizard::getInstance();
    CmArray includes(0, 10);
    includes.setOwnership(1);
    // MAC always holds, so "NOT MAC" drops never.xml and one of the two includes remains.
    EXPECT_EQ(description.collectIncludes(includes), 1);
    EXPECT_STREQ(static_cast<FPath*>(includes.at(0))->getName(), "always.xml");
    CmArray translations(0, 10);
    translations.setOwnership(1);
    EXPECT_EQ(description.collectTranslations(translations), 1);
    // Released only after both collections, so that the shared wizard does not carry over into
    // later tests.
    UIWizard::releaseInstance();

    // Cursors fall back to the built-in ones of that name.
    UCursor* beam = description.getCursor("beam");
    ASSERT_NE(beam, nullptr);
    // The lookup adds no reference for the caller, so the returned cursor is borrowed and must not
    // be released here.
    EXPECT_EQ(beam->getRefCount(), 1) << "held by the cursor cache only";
    EXPECT_EQ(description.getCursor("beam"), beam);
    EXPECT_EQ(description.getCursor("no-such-cursor"), nullptr);
    EXPECT_FALSE(description.hasScheme());
    // Checked after hasScheme, since a query that created the section on demand would leave it
    // behind.
    EXPECT_EQ(description.getRoot()->findSection(SkinElement::kScheme), nullptr) << "hasScheme creates nothing";
    // The cache holds the only reference to the cursor, so this comes last and "beam" must not be
    // used after it.
    UCursor::releaseCache();
}

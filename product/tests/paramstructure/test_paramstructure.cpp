// The parameter-structure reader and model: attributes of every node kind
// read from a fixture, short-name choice, the walk with templates,
// variables and expression ids, value texts of value types, documents that
// are refused, recursive templates and deep nesting, and the host-class
// reader that loads a bundle's file and walks it into a caller's builder.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/hostclasses/fhostclasses.h"
#include "base/object/cmref.h"
#include "base/object/ftaggedvalue.h"
#include "base/streams/fmemorystream.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "product/paramstructure/hostparamstructure.h"
#include "product/paramstructure/vstparamstructure.h"
#include "product/paramstructure/vstvaluetype.h"
#include "product/paramstructure/vstxmlnodes.h"
#include "testsupport/commalocale.h"

namespace
{

using namespace VSTXmlNodes;

// The trailing slash is part of the value: names are appended to it directly, and the host-class
// test also passes the bare string as the path of a folder that is no bundle.
const std::string kFixtures = std::string(ORV_SOURCE_DIR) + "/product/tests/data/vstxml/";

// A stream over a copy of text.
CmRef<FMemoryStream> streamOf(const std::string& text)
{
    // The new stream already carries one reference, which adopt takes over, so the returned CmRef
    // is its owner and the caller has nothing to release.
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    stream->write(text.data(), int64_t(text.size()));
    // Writing leaves the position behind the text; without the rewind a reader would start at the
    // end and find no document.
    stream->rewind();
    return stream;
}

// Logs the walk: "begin <group> [<template>]" and "<param>=<id> <type> @<depth>",
// the context being the group depth.
class RecordingBuilder : public IVSTParamBuilder
{
public:
    // A parameter without value type logs no type part, as in "Level=100 @1", while one with a
    // type adds its label, as in "Mode=1 Mode @0". The context is a number stored in a pointer and
    // must not be dereferenced.
    void addParam(Param* param, int32_t id, ValueType* valueType, void* context) override
    {
        log.push_back(param->getNameText() + "=" + std::to_string(id) + (valueType ? " " + valueType->getLabel() : "") +
                      " @" + std::to_string(reinterpret_cast<intptr_t>(context)));
    }
    // The returned pointer becomes the context for what the group contains. The tests start the
    // walk with null, which counts as 0, so content of an outermost group logs @1 and content of a
    // group inside it @2. What follows a group gets the outer context again.
    void* beginGroup(Group* group, Template* groupTemplate, void* context) override
    {
        // A template whose name is empty logs "[]", whereas no template at all logs nothing, so
        // "begin Self []" and "begin Missing" are different outcomes.
        log.push_back("begin " + group->getNameText() +
                      (groupTemplate ? " [" + groupTemplate->getNameText() + "]" : ""));
        return reinterpret_cast<void*>(reinterpret_cast<intptr_t>(context) + 1);
    }
    void warning(const char* text) override { warnings.push_back(text); }

    std::vector<std::string> log;
    std::vector<std::string> warnings;
};

class ParamStructureTest : public ::testing::Test
{
protected:
    // Declared before native, so the global pointer is read before that object is constructed.
    // TearDown puts it back while native still exists, since the fixture's members are destroyed
    // later.
    FFileSystem* previousSystem = FFileSystem::instance;
    FNFileSystem native;
    void TearDown() override { FFileSystem::instance = previousSystem; }

    // The failure reason stays in the structure, which is why callers print getErrorText() when
    // this returns false.
    bool loadFixture(VSTParamStructure& structure, const char* name)
    {
        FNPath path = FNPath::FNPathFromNative((kFixtures + name).c_str(), FPath::kFile);
        return structure.loadFile(path);
    }
    // The cast is unchecked, so kind has to be the one that belongs to T. A missing node records a
    // non-fatal failure and returns null; the loops over cases therefore assert on the pointer
    // before they use it.
    template<class T>
    T* find(VSTParamStructure& structure, const char* name, int32_t kind)
    {
        Node* node = structure.findNode(name, kind);
        EXPECT_NE(node, nullptr) << name;
        return static_cast<T*>(node);
    }
};

TEST_F(ParamStructureTest, ReadsTheAttributesOfEveryKind)
{
    VSTParamStructure structure;
    ASSERT_TRUE(loadFixture(structure, "attributes.vstxml")) << structure.getErrorText();
    Node* root = structure.getRoot();
    EXPECT_EQ(root->getKind(), kPlain);
    EXPECT_EQ(root->getNameText(), "VSTPluginProperties");
    ASSERT_EQ(root->getChildCount(), 1);
    EXPECT_TRUE(root->getChild(0)->isKind(kParametersStructure));
    // isKindOf also accepts a base kind: the structure node counts as a plain node as well as its
    // own kind, but not as a parameter.
    EXPECT_TRUE(root->getChild(0)->isKindOf(kPlain));
    EXPECT_FALSE(root->getChild(0)->isKindOf(kParam));
    EXPECT_EQ(root->getChild(0)->getParent(), root);

    struct ParamCase
    {
        const char* name;
        std::vector<std::string> shortNames;
        const char* label;
        int32_t typeKind, states;
        float defaultValue;
    };
    // Short names are expected longest first. The rows without values show the defaults: no short
    // names, an empty label, kNoType, 0 states and -1 as default value, so -1 marks a default that
    // was not given.
    const ParamCase params[] = {
        {"Volume", {"Volume", "Vol", "V"}, "dB", Param::kOtherType, 12, 0.75f},
        {"Mute", {}, "", Param::kSwitch, 0, -1.0f},
        {"Solo", {}, "", Param::kOtherType, 0, -1.0f},  // the type compares case-sensitively
        {"Plain", {}, "", Param::kNoType, 0, -1.0f},
        {"Broken", {}, "", Param::kNoType, 0, -1.0f},  // numbers that are none keep the defaults
    };
    for (const ParamCase& c : params)
    {
        SCOPED_TRACE(c.name);
        Param* param = find<Param>(structure, c.name, kParam);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->getShortNames(), c.shortNames);
        EXPECT_EQ(param->getLabel(), c.label);
        EXPECT_EQ(param->getTypeKind(), c.typeKind);
        EXPECT_EQ(param->getNumberOfStates(), c.states);
        EXPECT_FLOAT_EQ(param->getDefaultValue(), c.defaultValue);
    }

    struct EntryCase
    {
        const char* name;
        float low, high;
        bool inclusive;
    };
    // A single value is held as a range with equal, inclusive ends, as in "single" with 1 to 1.
    // The last three rows yield no range and keep -1 for both ends with inclusive false.
    const EntryCase entries[] = {
        {"negative", 0.5f, 0.5f, true}, {"open", 0.25f, 0.5f, false},     {"closed", 0.0f, 0.5f, true},
        {"single", 1.0f, 1.0f, true},   {"letters", -1.0f, -1.0f, false}, {"dangling", -1.0f, -1.0f, false},
        {"empty", -1.0f, -1.0f, false},
    };
    for (const EntryCase& c : entries)
    {
        SCOPED_TRACE(c.name);
        ValueEntry* entry = find<ValueEntry>(structure, c.name, kEntry);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getRange().label, c.name);
        EXPECT_FLOAT_EQ(entry->getRange().low, c.low);
        EXPECT_FLOAT_EQ(entry->getRange().high, c.high);
        EXPECT_EQ(entry->getRange().inclusive, c.inclusive);
    }

    // Flags hold one bit per recognised category: bits 1 and 14 give 2 + 16384 = 16386. The two
    // spellings that follow, with "; " and with "-" between the words, must give the same number.
    const uint64_t delayReverb = (uint64_t(1) << 1) | (uint64_t(1) << 14);
    EXPECT_EQ(find<Category>(structure, "Delay; Reverb", kCategory)->getFlags(), delayReverb);
    EXPECT_EQ(find<Category>(structure, "Delay-Reverb", kCategory)->getFlags(), delayReverb);
    // Two of the four words set a bit, 18 and 4, which makes 262144 + 16 = 262160; the other words
    // add nothing and do not spoil the rest.
    EXPECT_EQ(find<Category>(structure, "Unknown, Effect :Nonsense.EQ", kCategory)->getFlags(),
              (uint64_t(1) << 18) | (uint64_t(1) << 4));
    // The structure's own flags are not the union over every category node in the tree: that would
    // add bits 18 and 4 as well.
    EXPECT_EQ(structure.getCategoryFlags(), delayReverb);

    struct GroupCase
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> variables;
    };
    // Variables keep their text as written. In "chained" a reads as "b" and not as 3, because
    // evaluation is left to the walk. The comparison also fixes their order.
    const GroupCase groups[] = {
        {"vars", {{"x", "1"}, {"y", "2"}}},
        {"chained", {{"a", "b"}, {"b", "3"}}},
        {"spaced", {{"a", "1"}, {"b", "2"}}},
    };
    for (const GroupCase& c : groups)
    {
        SCOPED_TRACE(c.name);
        Group* group = find<Group>(structure, c.name, kGroup);
        ASSERT_NE(group, nullptr);
        std::vector<std::pair<std::string, std::string>> read;
        for (const CmRef<Variable>& variable : group->getVariables())
            read.push_back({variable->getName(), variable->getValue()});
        EXPECT_EQ(read, c.variables);
    }

    // An unlisted element is a plain node with its children; lookups search
    // the whole tree.
    Node* extra = structure.findNode("extra", kPlain);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->getChildCount(), 1);
    EXPECT_NE(structure.findNode("below", kParam), nullptr);
    // Name and kind must both match: Volume exists as a parameter, so asking for a group of that
    // name finds nothing.
    EXPECT_EQ(structure.findNode("Volume", kGroup), nullptr);
}

TEST_F(ParamStructureTest, NumbersAreReadInTheCLocale)
{
    orvtest::CommaLocale comma;
    // Without such a locale on the machine the test would pass without proving anything, so it is
    // skipped. Where the locale is active, a locale-dependent conversion would stop at the point
    // and read "0.75" as 0.
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale";
    CmRef<FMemoryStream> stream = streamOf("<VSTParametersStructure><Param name=\"p\" defaultValue=\"0.75\"/>"
                                           "<Entry name=\"e\" value=\"0.25,0.5[\"/></VSTParametersStructure>");
    VSTParamStructure structure;
    ASSERT_TRUE(structure.load(stream.get()));
    EXPECT_FLOAT_EQ(static_cast<Param*>(structure.findNode("p", kParam))->getDefaultValue(), 0.75f);
    const VSTValueRange& range = static_cast<ValueEntry*>(structure.findNode("e", kEntry))->getRange();
    EXPECT_FLOAT_EQ(range.low, 0.25f);
    EXPECT_FLOAT_EQ(range.high, 0.5f);
    // The closing "[" turns the upper end into an excluded one, so this range holds 0.25 but not
    // 0.5.
    EXPECT_FALSE(range.inclusive);
}

TEST_F(ParamStructureTest, ShortNameFitting)
{
    Param param;
    param.setName("Level");
    // Blanks around the pieces are trimmed and empty pieces dropped, which leaves Volume, Vol and
    // V, longest first. That order lets the fitting take the first name that is short enough.
    param.setShortNames(" Vol , Volume,V,, ");
    Param single;
    single.setName("Gain");
    single.setShortNames("Gn");
    Param none;
    none.setName("Pressure");
    struct Case
    {
        const Param* param;
        int32_t maximum;
        const char* text;
        bool fits;
    };
    // A negative maximum means no bound. With several short names the longest that fits wins: 5 is
    // too small for Volume and gives Vol. Where none fits, as with 0, the answer is false and the
    // text empty. The parameter without short names has its name cut instead, Pressure to Pre at
    // 3, and even an empty result at 0 counts as fitting.
    const Case cases[] = {
        {&param, -1, "Volume", true}, {&param, 6, "Volume", true}, {&param, 5, "Vol", true}, {&param, 3, "Vol", true},
        {&param, 2, "V", true},       {&param, 0, "", false},      {&single, 1, "G", true},  {&single, -1, "Gn", true},
        {&none, 3, "Pre", true},      {&none, 0, "", true},
    };
    for (const Case& c : cases)
    {
        // The old content shows that the output is overwritten in every case, including the one
        // that answers false.
        std::string out = "old";
        EXPECT_EQ(c.param->getShortNameFitting(out, c.maximum), c.fits) << c.maximum;
        EXPECT_EQ(out, c.text) << c.param->getNameText() << " " << c.maximum;
    }
    EXPECT_STREQ(param.getShortNameAt(1), "Vol");
    // There are three short names, at 0 to 2; an index outside them, above or below, falls back to
    // the parameter's name.
    EXPECT_STREQ(param.getShortNameAt(3), "Level");
    EXPECT_STREQ(param.getShortNameAt(-1), "Level");

    // Pieces of equal length keep their order; a longer one goes before the
    // first shorter one.
    Param order;
    // Traced: abc goes before ab, wxyz before abc, and gh, although it comes last, lands behind cd
    // and before e, the first shorter piece.
    order.setShortNames("ab,cd,e,abc,f,wxyz,gh");
    EXPECT_EQ(order.getShortNames(), (std::vector<std::string>{"wxyz", "abc", "ab", "cd", "gh", "e", "f"}));
}

TEST_F(ParamStructureTest, WalkEvaluatesIdsThroughGroupsTemplatesAndVariables)
{
    VSTParamStructure structure;
    ASSERT_TRUE(loadFixture(structure, "ids.vstxml")) << structure.getErrorText();
    RecordingBuilder builder;
    EXPECT_TRUE(structure.build(&builder, nullptr));
    // The order is part of the contract: a group is announced before its content, and the
    // template's parameters come before the group's own. For Chained, c is 3, so b is 3+1 = 4 and
    // a is 4*2 = 8. An empty id gives -1, whereas the recursive variable gives 0.
    const std::vector<std::string> expected = {
        "begin One [Channel]",  // one template, two groups, two sets of ids
        "Level=100 @1",
        "Pan=101 @1",
        "begin Two [Channel]",
        "Level=200 @1",
        "Pan=201 @1",
        "begin Self []",  // without template a group takes the unnamed one
        "Unnamed template=50 @1",
        "Self id=0 @1",  // x=x: reported, counts as 0
        "begin Outer []",
        "Unnamed template=50 @1",
        "begin Inner []",
        "Unnamed template=50 @2",
        "Shadowed=1 @2",  // the outer definition wins
        "begin Chain []",
        "Unnamed template=50 @1",
        "Chained=8 @1",   // a = b*2, b = c+1, c = 3
        "begin Missing",  // no such template: only the group's own content
        "Own=7 @1",
        "Empty=-1 @0",
        "Seven=7 @0",
        "Undefined=0 @0",
        "Number text=42 @0",
    };
    EXPECT_EQ(builder.log, expected);
    // The list is compared whole, so the recursive variable is reported once and the template that
    // does not exist passes without a warning.
    EXPECT_EQ(builder.warnings, std::vector<std::string>{"Warning: Recursive definition of Variable 'x'!"});

    // Outside a walk nothing is in scope and nobody is warned.
    EXPECT_EQ(structure.getVariableValue("base").getInt64(), 0);
    // Plain arithmetic needs no scope, so it still evaluates between walks; empty text and null
    // both mean "no id" and give -1.
    EXPECT_EQ(structure.evaluateId("3*4"), 12);
    EXPECT_EQ(structure.evaluateId(""), -1);
    EXPECT_EQ(structure.evaluateId(nullptr), -1);

    // A second walk gives the same.
    RecordingBuilder again;
    structure.build(&again, nullptr);
    // Variables or templates left in scope by the first walk would change ids or lines here.
    EXPECT_EQ(again.log, expected);
}

TEST_F(ParamStructureTest, ValueTypesGiveTextsAndValues)
{
    VSTParamStructure structure;
    ASSERT_TRUE(loadFixture(structure, "ranges.vstxml")) << structure.getErrorText();
    VSTValueType* thirds = VSTValueType::fromValueTypeNode(structure.findValueType("Thirds"));
    VSTValueType* mixed = VSTValueType::fromValueTypeNode(structure.findValueType("Mixed"));
    ASSERT_NE(thirds, nullptr);
    ASSERT_NE(mixed, nullptr);
    // Asking again for the same node must return the same object, so pointers can be compared. The
    // test holds them without releasing them.
    EXPECT_EQ(VSTValueType::fromValueTypeNode(structure.findValueType("Thirds")), thirds) << "made once";
    // The name used for the lookup and the name the value type answers differ here: it is found as
    // "Thirds" and calls itself "Mode".
    EXPECT_STREQ(thirds->getName(), "Mode");
    EXPECT_EQ(VSTValueType::fromValueTypeNode(nullptr), nullptr);

    struct Case
    {
        VSTValueType* type;
        double value;
        const char* text;  // null: no range holds it
    };
    // Values outside the ranges are not clamped: 1.01 and -0.1 have no text. Mixed combines the
    // single value 0.25 with a range that includes 1.0, and leaves a gap at 0.5.
    const Case cases[] = {
        {thirds, 0.0, "Low"},  {thirds, 0.3, "Low"},  {thirds, 0.34, "Middle"}, {thirds, 0.5, "Middle"},
        {thirds, 0.7, "High"}, {thirds, 1.0, "High"}, {thirds, 1.01, nullptr},  {thirds, -0.1, nullptr},
        {mixed, 0.0, "Off"},   {mixed, 0.25, "Half"}, {mixed, 0.5, nullptr},    {mixed, 0.9, "Rest"},
        {mixed, 1.0, "Rest"},
    };
    for (const Case& c : cases)
    {
        // The initial text shows that a refused value leaves the caller's buffer as it was.
        char text[16] = "untouched";
        EXPECT_EQ(c.type->valueToText(c.value, text, sizeof(text)), c.text != nullptr) << c.value;
        EXPECT_STREQ(text, c.text ? c.text : "untouched") << c.value;
    }

    // The buffer bounds the text; a buffer without room answers false.
    char small[8] = "xxxxxxx";
    // The size counts the terminator: 4 leaves room for three letters, so Middle becomes Mid. Size
    // 1 holds just the terminator, which still counts as success with an empty text.
    EXPECT_TRUE(thirds->valueToText(0.5, small, 4));
    EXPECT_STREQ(small, "Mid");
    EXPECT_TRUE(thirds->valueToText(0.5, small, 1));
    EXPECT_STREQ(small, "");
    // The calls above changed the buffer, so it is refilled before checking that sizes 0 and -3
    // write nothing.
    std::strcpy(small, "xxxxxxx");
    EXPECT_FALSE(thirds->valueToText(0.5, small, 0));
    EXPECT_FALSE(thirds->valueToText(0.5, small, -3));
    EXPECT_FALSE(thirds->valueToText(0.5, nullptr, 8));
    EXPECT_STREQ(small, "xxxxxxx");

    double value = -5.0;
    EXPECT_TRUE(thirds->textToValue("High", &value));
    // A text converts to the low end of its range, for High 2/3. The tolerance admits a
    // single-precision 2/3, which is about 2e-8 off, while 0.25 below is exact in binary and can
    // be compared strictly.
    EXPECT_NEAR(value, 2.0 / 3.0, 1e-6);
    EXPECT_TRUE(mixed->textToValue("Half", &value));
    EXPECT_DOUBLE_EQ(value, 0.25);
    // Texts compare case-sensitively, and one that matches no range answers false.
    EXPECT_FALSE(thirds->textToValue("high", &value));
    EXPECT_FALSE(thirds->textToValue(nullptr, &value));

    // Parameters find their value type by name; one without type finds the
    // value type without name.
    RecordingBuilder builder;
    // A type name that finds nothing does not drop the parameter: the last entry is still added,
    // with a null value type and so without a label.
    structure.build(&builder, nullptr);
    EXPECT_EQ(builder.log, (std::vector<std::string>{"Mode=1 Mode @0", "Mixed=2 Mixed @0", "Untyped=3 Default @0",
                                                     "Unknown type=4 @0"}));
}

TEST_F(ParamStructureTest, AStructureInsidePluginPropertiesEndsTheWalk)
{
    VSTParamStructure structure;
    ASSERT_TRUE(loadFixture(structure, "nested.vstxml"));
    RecordingBuilder builder;
    EXPECT_TRUE(structure.build(&builder, nullptr));
    // Inside is logged at depth 0, so entering the inner structure opens no group and passes the
    // context on unchanged. The log is compared whole, so further nodes reported after "In group"
    // would fail here.
    EXPECT_EQ(builder.log, (std::vector<std::string>{"Before=1 @0", "Inside=2 @0", "begin G", "In group=3 @1"}));
}

TEST_F(ParamStructureTest, RefusedDocumentsKeepNoTreeAndSayWhy)
{
    // The missing end tags are not what gets this text refused: the recursion test loads 100
    // groups that are not closed either. It is the depth of 300 that the reader rejects, hence the
    // message about an unexpected tag and not about malformed data.
    std::string deep = "<VSTParametersStructure>";
    for (int32_t i = 0; i < 300; i++)
        deep += "<Group>";
    struct Case
    {
        const char* what;
        std::string text;
        const char* message;  // part of the error text
    };
    const Case cases[] = {
        {"another root", "<?xml version=\"1.0\"?>\n\n<Parameters>\n<Param/></Parameters>",
         "Unexpected tag or invalid attributes!"},
        {"broken end tag", "<VSTParametersStructure><Param name=\"a\"></Group>", "Xml data malformed!"},
        {"nested too deeply", deep, "Unexpected tag or invalid attributes!"},
        {"no element at all", "", "Context: Line 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VSTParamStructure structure;
        // A good document is loaded first, so the null root after the failed load proves that the
        // old tree was discarded, not that there was none.
        ASSERT_TRUE(loadFixture(structure, "nested.vstxml"));
        CmRef<FMemoryStream> stream = streamOf(c.text);
        EXPECT_FALSE(structure.load(stream.get()));
        EXPECT_EQ(structure.getRoot(), nullptr) << "the tree read before is gone";
        const std::string& error = structure.getErrorText();
        // rfind with position 0 can match at the very start alone, so this checks the prefix of
        // the message.
        EXPECT_EQ(error.rfind("Failed to parse VST Parameters Structure:\n\n", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("\nContext: Line "), std::string::npos) << error;
        RecordingBuilder builder;
        EXPECT_FALSE(structure.build(&builder, nullptr));
    }

    VSTParamStructure structure;
    EXPECT_FALSE(loadFixture(structure, "badroot.vstxml"));
    EXPECT_NE(structure.getErrorText().find("Unexpected tag or invalid attributes!\nContext: Line 3"),
              std::string::npos)
        << structure.getErrorText();
    // A file that cannot be opened leaves no error text.
    EXPECT_FALSE(loadFixture(structure, "missing.vstxml"));
    // The structure still held the message about badroot.vstxml, so this also shows that a new
    // attempt clears the old text.
    EXPECT_EQ(structure.getErrorText(), "");
}

TEST_F(ParamStructureTest, RecursiveTemplatesAndDeepGroupsEndWithAWarning)
{
    VSTParamStructure structure;
    ASSERT_TRUE(loadFixture(structure, "recursion.vstxml"));
    RecordingBuilder builder;
    EXPECT_TRUE(structure.build(&builder, nullptr));
    // A group that uses a template already being expanded is still announced, but the template's
    // content is not walked again. A uses B and B uses A, so "begin To A [A]" is the last line,
    // and the warning names A, the template entered a second time.
    EXPECT_EQ(builder.log, (std::vector<std::string>{"begin Uses self [Self]", "Self param=1 @1", "begin Again [Self]",
                                                     "begin Uses A [A]", "A param=2 @1", "begin To B [B]",
                                                     "B param=3 @2", "begin To A [A]"}));
    EXPECT_EQ(builder.warnings, (std::vector<std::string>{"Warning: Recursive use of Template 'Self'!",
                                                          "Warning: Recursive use of Template 'A'!"}));

    // The groups g0 to g99 lie inside one another, deeper than the walk goes but not too deep for
    // the reader. The walk announces g0 to g63, 64 groups, then warns at g64 and does not reach
    // the parameter, yet build still returns true.
    std::string deep = "<VSTParametersStructure>";
    for (int32_t i = 0; i < 100; i++)
        deep += "<Group name=\"g" + std::to_string(i) + "\">";
    deep += "<Param name=\"deepest\" id=\"1\"/>";
    CmRef<FMemoryStream> stream = streamOf(deep);
    ASSERT_TRUE(structure.load(stream.get())) << structure.getErrorText();
    RecordingBuilder nested;
    EXPECT_TRUE(structure.build(&nested, nullptr));
    EXPECT_EQ(nested.log.size(), size_t(VSTParamStructure::kMaxNesting));
    EXPECT_EQ(nested.log.back(), "begin g63");
    EXPECT_EQ(nested.warnings, std::vector<std::string>{"Warning: Groups nested too deeply at 'g64'!"});
}

// The caller's side of the host interface: logs the walk and reads what it
// is handed through the interfaces.
class HostBuilder : public Vst::IHostParamBuilder
{
public:
    // The out pointer is cleared before refusing, so a caller does not keep a stale pointer.
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    // The builder lives on the test's stack, so the counts are constant and release deletes
    // nothing.
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

    void addParam(Vst::IXmlNode* param, int32_t id, Vst::IValueType* valueType, void*) override
    {
        std::string line = std::string(param->getName()) + "=" + std::to_string(id);
        FTaggedValue value;
        for (const char* attribute : {"label", "shortName", "numStates", "defaultValue", "name"})
        {
            // An attribute that is refused logs ":-", while one that answers an empty text logs
            // just ":". The value is read after success alone, since it is reused from one
            // attribute to the next.
            if (param->getAttribute(attribute, &value) != kResultOk)
            {
                line += std::string(" ") + attribute + ":-";
                continue;
            }
            line += std::string(" ") + attribute + ":";
            // The type tag decides which member of value may be read. Floats are cut to four
            // characters: 0.5 prints as "0.500000" and logs 0.50, and -1 logs -1.0.
            if (value.type == FTaggedValue::kString)
                line += value.value.string;
            else if (value.type == FTaggedValue::kInteger)
                line += std::to_string(value.value.integer);
            else if (value.type == FTaggedValue::kFloat)
                line += std::to_string(value.value.floatValue).substr(0, 4);
        }
        if (valueType)
        {
            // Starting empty keeps the line well defined if the value type has no text for 1.0.
            char text[8] = "";
            valueType->valueToText(1.0, text, sizeof(text));
            line += std::string(" type:") + valueType->getName() + "/" + text;
        }
        log.push_back(line);
    }
    void* beginGroup(Vst::IXmlNode* group, Vst::IXmlNode* groupTemplate, void* context) override
    {
        FTaggedValue value;
        // Groups are expected to refuse the label attribute with kResultFalse; any other result
        // adds " answers" and breaks the comparison.
        log.push_back(std::string("begin ") + group->getName() + (groupTemplate ? " with template" : "") +
                      (group->getAttribute("label", &value) == kResultFalse ? "" : " answers"));
        return context;
    }

    std::vector<std::string> log;
};

TEST_F(ParamStructureTest, HostClassLoadsABundleAndWalksIntoTheCallersBuilder)
{
    // The lookups below depend on the registrations having run; the count of one also shows that
    // the interface was not registered twice.
    FHostClasses::runRegistrations();
    ASSERT_EQ(FHostClasses::countClasses(Vst::IParamStructure::iid.getBytes()), 1);
    FUnknown* made = FHostClasses::findClass(Vst::IParamStructure::iid.getBytes());
    ASSERT_NE(made, nullptr);
    Vst::IParamStructure* reader = nullptr;
    ASSERT_EQ(made->queryInterface(Vst::IParamStructure::iid, reinterpret_cast<void**>(&reader)), kResultOk);
    // queryInterface added a reference of its own for reader, so the one held through made can go.
    // The object then lives until reader->release() at the end of the test.
    made->release();

    HostBuilder builder;
    EXPECT_EQ(reader->build(&builder, nullptr), kResultFalse) << "nothing loaded yet";

    CmRef<FNPath> bundle = CmRef<FNPath>::adopt(
        new FNPath(FNPath::FNPathFromNative((kFixtures + "Example.component").c_str(), FPath::kFolder)));
    ASSERT_EQ(reader->load(static_cast<CmObject*>(bundle.get()), true), kResultOk);
    EXPECT_EQ(reader->build(&builder, nullptr), kResultOk);
    // Values a parameter does not have are answered with their defaults and not refused: Power
    // reports 0 states and -1. The short names come back as one text joined by commas. Gain has no
    // value type, so its line ends without a type part.
    EXPECT_EQ(
        builder.log,
        (std::vector<std::string>{
            "begin Main", "Power=10 label:state shortName:Pwr,P numStates:0 defaultValue:-1.0 name:- type:Switch/On",
            "Gain=11 label: shortName: numStates:5 defaultValue:0.50 name:-"}));
    EXPECT_EQ(std::string(bundle->getName()), "Example.component") << "the caller's path stays";

    struct Case
    {
        const char* what;
        std::string path;
        bool isBundle;
        int32_t result;
    };
    // The order matters, as one reader serves all cases: the missing file follows a successful
    // load, so a build that fails there shows the earlier tree is gone. That is why one expected
    // result serves both load and build.
    const Case cases[] = {
        {"a file: the extension becomes vstxml", kFixtures + "ranges.xml", false, kResultOk},
        {"a missing file", kFixtures + "missing.vstxml", false, kResultFalse},
        {"a folder that is no bundle", kFixtures, true, kResultFalse},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(c.path.c_str(), FPath::kFile)));
        EXPECT_EQ(reader->load(static_cast<CmObject*>(path.get()), c.isBundle), c.result);
        HostBuilder walked;
        EXPECT_EQ(reader->build(&walked, nullptr), c.result);
    }

    // Only native paths are paths.
    CmRef<VSTValueType> other = CmRef<VSTValueType>::adopt(new VSTValueType);
    // A wrong or null object is told apart from a path that cannot be loaded, which gives
    // kResultFalse.
    EXPECT_EQ(reader->load(static_cast<CmObject*>(other.get()), false), kInvalidArgument);
    EXPECT_EQ(reader->load(nullptr, false), kInvalidArgument);
    reader->release();
}

TEST_F(ParamStructureTest, NodesAndValueTypesAnswerTheirInterfaces)
{
    CmRef<Node> param = CmRef<Node>::adopt(createXmlNode("Param"));
    CmRef<Node> group = CmRef<Node>::adopt(createXmlNode("Group"));
    CmRef<Node> unknown = CmRef<Node>::adopt(createXmlNode("param"));
    EXPECT_EQ(param->getKind(), kParam);
    EXPECT_EQ(group->getKind(), kGroup);
    EXPECT_EQ(unknown->getKind(), kPlain) << "element names compare exactly";

    Vst::IXmlNode* face = nullptr;
    ASSERT_EQ(param->queryInterface(Vst::IXmlNode::iid, reinterpret_cast<void**>(&face)), kResultOk);
    // A base class may lie at an offset inside the node, so the pointer handed out has to equal
    // the cast one, not merely the node's address.
    EXPECT_EQ(face, static_cast<Vst::IXmlNode*>(param.get()));
    face->release();
    Vst::IValueType* none = nullptr;
    // A refused query hands out no reference, so there is nothing to release here.
    EXPECT_EQ(param->queryInterface(Vst::IValueType::iid, reinterpret_cast<void**>(&none)), kNoInterface);

    CmRef<VSTValueType> type = CmRef<VSTValueType>::adopt(new VSTValueType);
    Vst::IValueType* valueFace = nullptr;
    ASSERT_EQ(type->queryInterface(Vst::IValueType::iid, reinterpret_cast<void**>(&valueFace)), kResultOk);
    valueFace->release();

    // Children: parent set and cleared, removal releases.
    CmRef<Node> child = CmRef<Node>::adopt(createXmlNode("Entry"));
    // The test's own reference keeps the child alive after its removal, so its parent can still be
    // read below.
    group->addChild(child.get());
    EXPECT_EQ(child->getParent(), group.get());
    EXPECT_EQ(group->getChild(0), child.get());
    // An index past the last child gives null.
    EXPECT_EQ(group->getChild(1), nullptr);
    group->removeChild(child.get());
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(group->getChildCount(), 0);
}

}  // namespace

/*
 * Writes the effect's state as text, reads it back and compares what the effect then shows, for
 * whole banks (last argument false) and single programs (true). changeEverything fills a source
 * effect, and its text, or text put together by record, goes into another instance through
 * readStateText or setStateBlock. snapshot collects the observable state, and several tests edit
 * the expected copy by just what the text should change, so that an unwanted change shows up as
 * well. Floats are compared exactly, so values must survive the trip through text unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "effects/tests/ambience/test_ambience_effect.h"

namespace
{

using ambiencetest::TestAmbience;

// Numbers with a decimal comma and grouped thousands.
class CommaPunct : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Sets the global C++ locale for its lifetime.
class ScopedGlobalLocale
{
public:
    // std::locale::global returns the locale it replaces, which the destructor puts back even when
    // a failed ASSERT leaves the test early.
    explicit ScopedGlobalLocale(const std::locale& locale) : saved(std::locale::global(locale)) {}
    ~ScopedGlobalLocale() { std::locale::global(saved); }

private:
    std::locale saved;
};

struct Snapshot
{
    std::vector<std::string> names;
    std::vector<std::vector<float>> values;
    int32_t current;
    bool wetOnly;
    std::vector<float> live;

    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(TestAmbience& effect)
{
    Snapshot s;
    for (int32_t p = 0; p < Ambience::kProgramCount; ++p)
    {
        s.names.push_back(effect.programName(p));
        std::vector<float> values;
        for (int32_t i = 0; i < Ambience::kParameterCount; ++i)
            values.push_back(effect.programParameter(p, i));
        s.values.push_back(values);
    }
    s.current = effect.getProgram();
    s.wetOnly = effect.isWetOnly();
    // The live parameters are kept apart from the stored ones: a read has to store the programs
    // and also load the selected one.
    for (int32_t i = 0; i < Ambience::kParameterCount; ++i)
        s.live.push_back(effect.getParameter(i));
    return s;
}

// An effect with every program changed: names, values (of three decimals,
// which six significant digits keep exactly), current program 37.
void changeEverything(TestAmbience& effect)
{
    // Name and parameters go to the current program, so each program is selected before it is
    // written. Program 0 gets 0, 0.001, 0.002 and so on; program 37 starts at 888 / 1000 = 0.888;
    // program 41 wraps to 0 at index 16.
    for (int32_t p = Ambience::kProgramCount - 1; p >= 0; --p)
    {
        effect.setProgram(p);
        effect.setProgramName(("Changed " + std::to_string(p)).c_str());
        for (int32_t i = 0; i < Ambience::kParameterCount; ++i)
            effect.setParameter(i, static_cast<float>((p * 24 + i) % 1000) / 1000.0f);
    }
    effect.setProgram(37);
}

// Builds one program record: an optional version line, the name, then the same value repeated on
// its own lines. record("R", 24, 0.5f, true) gives 26 lines: 1, R and 24 times 0.5.
std::string record(const std::string& name, int32_t values, float value, bool versioned)
{
    std::ostringstream out;
    // A new stream takes over the global locale; the classic one keeps the decimal point whatever
    // is set globally.
    out.imbue(std::locale::classic());
    if (versioned)
        out << "1\n";
    out << name << '\n';
    for (int32_t i = 0; i < values; ++i)
        out << value << '\n';
    return out.str();
}

TEST(AmbienceChunk, ABankReadBackRestoresEveryProgramTheCurrentOneAndWetOnly)
{
    // Set before anything is written, so both writing and reading run under a decimal comma. The
    // locale object owns the facet and deletes it.
    const ScopedGlobalLocale comma(std::locale(std::locale::classic(), new CommaPunct));
    TestAmbience source;
    changeEverything(source);
    // Wet only comes from a bank that has it: the fourth line.
    std::string text = source.stateText(false);
    // Each find continues behind the line end found before. In the header 2, 64, 37, 0 the line
    // ends sit at 1, 4 and 7, so the fourth line begins at 8.
    const size_t fourthLine = text.find('\n', text.find('\n', text.find('\n') + 1) + 1) + 1;
    ASSERT_EQ(text.substr(0, fourthLine + 2), "2\n64\n37\n0\n");
    text[fourthLine] = '1';
    EXPECT_EQ(source.readStateText(text, false), 1);
    ASSERT_TRUE(source.isWetOnly());

    void* data = nullptr;
    const int32_t size = source.getStateBlock(&data, false);
    ASSERT_EQ(static_cast<size_t>(size), std::strlen(static_cast<const char*>(data)) + 1);
    const std::string written(static_cast<const char*>(data));
    // Record version 1, the name, then the first two values of program 0. With a decimal comma the
    // second would read 0,001, which the next check rules out.
    EXPECT_NE(written.find("\n1\nChanged 0\n0\n0.001\n"), std::string::npos);
    EXPECT_EQ(written.find("0,"), std::string::npos);

    TestAmbience copy;
    EXPECT_EQ(copy.setStateBlock(data, size, false), 1);
    EXPECT_EQ(snapshot(copy), snapshot(source));
    // Wet only reaches the mix: all wet, no dry.
    copy.nextBlock();
    // The current program 37 has a Mix of 0.888, which would leave a dry gain of sqrt(0.112),
    // about 0.33, if the wet-only flag had no effect.
    EXPECT_EQ(copy.dry().getTarget(), 0.0f);
}

TEST(AmbienceChunk, AProgramReadBackRestoresTheCurrentProgramOnly)
{
    TestAmbience source;
    changeEverything(source);
    const std::string text = source.stateText(true);
    EXPECT_EQ(text.substr(0, 13), "1\nChanged 37\n");

    TestAmbience copy;
    // The text of a single program carries no program number; it lands in whichever program is
    // current, here 5.
    copy.setProgram(5);
    Snapshot expected = snapshot(copy);
    expected.names[5] = "Changed 37";
    expected.values[5] = snapshot(source).values[37];
    expected.live = expected.values[5];
    EXPECT_EQ(copy.readStateText(text, true), 1);
    EXPECT_EQ(snapshot(copy), expected);
}

TEST(AmbienceChunk, OlderBankLayoutsAreRead)
{
    const struct
    {
        const char* what;
        const char* header;
        bool versioned;  // records with a record version and 24 values
    } layouts[] = {
        {"the oldest: a count and no versions", "64\n3\n", false},
        {"version 1: no wet-only line", "1\n64\n3\n", true},
    };
    // Start from wet only: neither layout has it, both switch it off.
    const std::string wet = "2\n0\n0\n1\n";
    for (const auto& layout : layouts)
    {
        std::string text = layout.header;
        // The oldest records are one value short: they have indexes 0 to 22 and none for 23.
        for (int32_t p = 0; p < Ambience::kProgramCount; ++p)
            text += record("Old " + std::to_string(p), layout.versioned ? 24 : 23, 0.25f, layout.versioned);
        TestAmbience effect;
        // A bank of zero programs: the flag is set and no record follows.
        effect.readStateText(wet, false);
        ASSERT_TRUE(effect.isWetOnly());
        effect.setProgram(10);
        effect.readStateText(text, false);
        TestAmbience factory;
        for (int32_t p = 0; p < Ambience::kProgramCount; ++p)
        {
            EXPECT_EQ(effect.programName(p), "Old " + std::to_string(p)) << layout.what;
            for (int32_t i = 0; i < 23; ++i)
                EXPECT_EQ(effect.programParameter(p, i), 0.25f) << layout.what << " " << p << " " << i;
            // With no line for index 23 in the oldest records, the program shows there what a
            // fresh instance has.
            EXPECT_EQ(effect.programParameter(p, 23), layout.versioned ? 0.25f : factory.programParameter(p, 23))
                << layout.what << " " << p;
        }
        EXPECT_EQ(effect.getProgram(), 3) << layout.what;
        EXPECT_FALSE(effect.isWetOnly()) << layout.what;
        EXPECT_EQ(effect.getParameter(0), 0.25f) << layout.what;
    }
}

TEST(AmbienceChunk, TextThatEndsEarlyLeavesTheRestAsItWas)
{
    TestAmbience source;
    changeEverything(source);
    const std::string text = source.stateText(false);
    const Snapshot changed = snapshot(source);

    // Cut after the header's version and count: nothing is read.
    {
        TestAmbience effect;
        const Snapshot before = snapshot(effect);
        effect.readStateText("2\n64\n", false);
        EXPECT_EQ(snapshot(effect), before);
    }
    // Cut inside record 10, after its name and five values.
    size_t cut = text.find("Changed 10\n");
    // The first pass steps over the name and the next five over one value each, so cut lies right
    // behind the fifth value's line end.
    for (int32_t line = 0; line < 6; ++line)
        cut = text.find('\n', cut) + 1;
    TestAmbience effect;
    // Taken before the read, so what is not overwritten below must keep its fresh value, including
    // programs 11 to 63.
    Snapshot expected = snapshot(effect);
    effect.readStateText(text.substr(0, cut), false);
    for (int32_t p = 0; p < 10; ++p)
    {
        expected.names[p] = changed.names[p];
        expected.values[p] = changed.values[p];
    }
    expected.names[10] = changed.names[10];
    for (int32_t i = 0; i < 5; ++i)
        expected.values[10][i] = changed.values[10][i];
    // The header named program 37: it is selected, with the values it had.
    expected.current = 37;
    expected.live = expected.values[37];
    EXPECT_EQ(snapshot(effect), expected);
}

TEST(AmbienceChunk, DataIsReadOnlyUpToItsSize)
{
    TestAmbience source;
    changeEverything(source);
    const std::string text = source.stateText(false);
    const Snapshot changed = snapshot(source);

    // Exactly the text's bytes, no terminator: a read past them would be
    // caught by the address sanitizer.
    const auto exact = std::make_unique<char[]>(text.size());
    std::memcpy(exact.get(), text.data(), text.size());
    TestAmbience whole;
    EXPECT_EQ(whole.setStateBlock(exact.get(), static_cast<int32_t>(text.size()), false), 1);
    EXPECT_EQ(snapshot(whole), changed);

    // The whole text in memory, the size ending inside record 0's values.
    const size_t size = text.find("Changed 0\n") + std::strlen("Changed 0\n0\n");
    TestAmbience partial;
    Snapshot expected = snapshot(partial);
    // The bytes behind size are valid text too. Reading on would not crash but would bring in
    // 0.001 as the second value, which the comparison catches.
    partial.setStateBlock(const_cast<char*>(text.data()), static_cast<int32_t>(size), false);
    expected.names[0] = "Changed 0";
    expected.values[0][0] = 0.0f;
    expected.current = 37;
    expected.live = expected.values[37];
    EXPECT_EQ(snapshot(partial), expected);

    // An empty or negative size, and a null pointer with a size of 100, are answered with 1 and
    // change nothing.
    for (int32_t nothing : {0, -5})
    {
        TestAmbience effect;
        const Snapshot before = snapshot(effect);
        EXPECT_EQ(effect.setStateBlock(const_cast<char*>(text.data()), nothing, false), 1);
        EXPECT_EQ(effect.setStateBlock(nullptr, 100, false), 1);
        EXPECT_EQ(effect.setStateBlock(nullptr, 100, true), 1);
        EXPECT_EQ(snapshot(effect), before);
    }
}

TEST(AmbienceChunk, OutsideTextIsHeldToItsBounds)
{
    struct Case
    {
        const char* what;
        std::string text;
        int32_t programsRead;  // records that take name "R"
    };
    // The count says 1000 but 70 records follow, six more than there are programs, so text for a
    // 65th program is there to be read.
    std::string many = "2\n1000\n0\n0\n";
    for (int32_t p = 0; p < 70; ++p)
        many += record("R", 24, 0.5f, true);
    std::string negative = "2\n-3\n0\n0\n" + record("R", 24, 0.5f, true);
    const Case cases[] = {{"a count above 64 reads 64", many, 64}, {"a negative count reads none", negative, 0}};
    for (const Case& c : cases)
    {
        TestAmbience effect;
        effect.readStateText(c.text, false);
        for (int32_t p = 0; p < Ambience::kProgramCount; ++p)
            EXPECT_EQ(effect.programName(p) == "R", p < c.programsRead) << c.what << " " << p;
    }

    // A name keeps its first 23 of up to 100 characters; values are held to
    // 0 ... 1.
    const std::string hundred(100, 'n');
    std::string values = "1\n" + hundred + "\n1.5\n-2\n1e30\n";
    // Twenty-one more lines make up the 24 values; index 23 showing 0.5 below proves that the
    // values held to the limits did not shift the rest.
    for (int32_t i = 3; i < 24; ++i)
        values += "0.5\n";
    TestAmbience effect;
    effect.readStateText(values, true);
    EXPECT_EQ(effect.programName(0), std::string(23, 'n'));
    EXPECT_EQ(effect.getParameter(0), 1.0f);
    EXPECT_EQ(effect.getParameter(1), 0.0f);
    EXPECT_EQ(effect.getParameter(2), 1.0f);
    EXPECT_EQ(effect.getParameter(23), 0.5f);

    // A longer name leaves its values unread.
    TestAmbience longer;
    const Snapshot before = snapshot(longer);
    // 101 characters are one over the limit: the name is still cut to 23, but the 0.5 behind it is
    // not taken as a value.
    longer.readStateText("1\n" + std::string(101, 'm') + "\n0.5\n", true);
    Snapshot expected = before;
    expected.names[0] = std::string(23, 'm');
    EXPECT_EQ(snapshot(longer), expected);
}

}  // namespace

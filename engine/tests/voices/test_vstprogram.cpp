// The plug-in program object: parameters, record and source text.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/voices/vstprogram.h"
#include "plugin/streams/vstmemorystream.h"

namespace
{

// Sets ten parameters on a program, checks the source text it writes into a memory stream, then
// loads a binary record over the same object. The refused record comes before the accepted one, so
// the values set earlier show that a refusal changes nothing.
TEST(VstProgram, WritesItsValuesAsSourceAndReadsARecord)
{
    VstProgram program(10);
    ASSERT_EQ(program.parameterCount, 10);
    for (int i = 0; i < 10; ++i)
        program.setParameter(i, 0.5f, "one", "two");
    // setParameter's first text ends up in text2 and its second in text1.
    EXPECT_STREQ(program.parameters[3].text1, "two");
    EXPECT_STREQ(program.parameters[3].text2, "one");
    // One past the last index: the text written below still holds ten values of 0.5.
    program.setParameter(10, 9.0f, "x", "y");

    VstMemoryStream stream;
    ASSERT_TRUE(program.writeAsSource(&stream));
    const std::string text(reinterpret_cast<const char*>(stream.getBuffer()), size_t(stream.getDataSize()));
    std::string expected = "  {\n    ";
    for (int i = 0; i < 10; ++i)
    {
        // Eight values fill a line, so the ninth starts a new one.
        if (i == 8)
            expected += "\n    ";
        expected += " 0.50000000f,";
    }
    expected += "\n  },\n";
    EXPECT_EQ(text, expected);

    unsigned char record[48 + 10 * 4] = {};
    std::memcpy(record, "Grand", 5);
    for (int i = 0; i < 10; ++i)
    {
        const float value = float(i) / 10.0f;
        std::memcpy(record + 48 + 4 * i, &value, 4);
    }
    // 87 bytes, one short of the 48-byte head plus ten floats, so neither name nor values are
    // taken.
    EXPECT_FALSE(program.readFromRecord(record, sizeof record - 1));
    EXPECT_STREQ(program.getName(), "");
    EXPECT_EQ(program.parameters[9].value, 0.5f);
    ASSERT_TRUE(program.readFromRecord(record, sizeof record));
    EXPECT_STREQ(program.getName(), "Grand");
    EXPECT_EQ(program.parameters[9].value, 0.9f);
}

}  // namespace

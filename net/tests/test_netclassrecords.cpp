// The class-record table over the records of the net layer, which the
// instrument program's table cannot see (it does not link this layer). The
// layer's records are found in its sources, so a record added later is in
// the table at once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "testsupport/objects/classrecordtable.h"

namespace
{

// The names of the class records defined in the layer's sources.
std::set<std::string> netRecordNames()
{
    namespace fs = std::filesystem;
    const std::regex defined(R"(CM_DEFINE_(?:CLASS|CLASS_VERSION|ABSTRACT_CLASS|CLASS_RECORD)\s*\(\s*(\w+))");
    std::set<std::string> names;
    const fs::path root = fs::path(ORV_SOURCE_DIR) / "net";
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || path.extension() != ".cpp" ||
            path.lexically_relative(root).begin()->string() == "tests")
            continue;
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        for (auto it = std::sregex_iterator(text.begin(), text.end(), defined); it != std::sregex_iterator(); ++it)
            names.insert((*it)[1]);
    }
    return names;
}

}  // namespace

TEST(NetClassRecordsTest, EveryNetClassIsMadeByNameAndClonesToItsOwnClassOrHasAReason)
{
    const std::set<std::string> names = netRecordNames();
    ASSERT_GE(names.size(), 6u);
    orvtest::ClassRecordRules rules;
    rules.noCopy = {{"NMessenger", "owns threads and its registrations"}};
    rules.covers = [&names](const std::string& name) { return names.count(name) != 0; };
    EXPECT_EQ(orvtest::checkClassRecords(rules), names) << "each record of the layer is registered and checked";
}

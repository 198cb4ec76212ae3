// Wildcard patterns (skins, attribute files): the pattern up to the first
// line feed, matched against the rest; the first byte picks the case mode.
// Also the pattern's stored form.

#include <cstdint>
#include <string>

#include "base/text/cmregularexpression.h"
#include "fuzz/fuzzinput.h"
#include "io/archives/fnewarchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 4);
    if (input.choice >= 2)
    {
        CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
        FNewArchive archive(stream.get(), false);
        CmRegularExpression stored;
        if (stored.readFromArchive(archive))
            stored.matches("text");
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(input.data), input.size);
    const size_t split = bytes.find('\n');
    const std::string pattern = bytes.substr(0, split);
    const std::string text = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    const CmRegularExpression expression(pattern.c_str(), input.choice == 1);
    expression.matches(text.c_str());
    return 0;
}

// fuzz-links: orv_ui
// Translation files (translation.xml and the blocks of that form), checked
// alone and read into a translator with their languages.

#include <cstdint>

#include "fuzz/fuzzinput.h"
#include "gui/language/dictionnaryparser.h"
#include "gui/language/utranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 2);
    const char* text = reinterpret_cast<const char*>(input.data);
    if (input.choice == 0)
    {
        DictionnaryParser parser(nullptr, text, int32_t(input.size), false);
        parser.parse();
        return 0;
    }
    UTranslator translator;
    DictionnaryParser parser(&translator, text, int32_t(input.size), true);
    parser.parse();
    return 0;
}

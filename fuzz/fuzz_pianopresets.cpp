// The piano pages' readers of outside data: the ambience preset's "Param"
// elements as the preset files hand them over, and the user's well-tempered
// offsets as the defaults file holds them. Lines of "name<TAB>value" (or
// "key<TAB>value" for the offsets; a value starting with '#' is stored as a
// whole number, any other as text).
// fuzz-links: orv_instrument

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/presets/ipresetrestorecallback.h"
#include "fuzz/fuzzinput.h"
#include "io/settings/defaults/fdefaults.h"
#include "product/piano/vlambiencepreset.h"
#include "product/piano/vloptionseditor.h"

namespace
{

struct FuzzPianoLine
{
    std::string name;
    std::string value;
};

std::vector<FuzzPianoLine> fuzzPianoLines(const uint8_t* data, size_t size)
{
    std::vector<FuzzPianoLine> lines;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size() && lines.size() < 256)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t tab = line.find('\t');
        lines.push_back(tab == std::string::npos ? FuzzPianoLine{line, ""}
                                                 : FuzzPianoLine{line.substr(0, tab), line.substr(tab + 1)});
        start = end + 1;
    }
    return lines;
}

// One "Param" element with the line's name and value.
class FuzzPianoElement : public IPresetRestoreCallback
{
public:
    explicit FuzzPianoElement(const FuzzPianoLine& line) : line(line) {}
    int32_t getIndex() override { return 0; }
    const char* getName() override { return "Param"; }
    int32_t getAttributeCount() override { return 2; }
    const char* getAttributeName(int32_t index) override { return index == 0 ? "name" : "value"; }
    const char* getAttributeValue(int32_t index) override
    {
        return index == 0 ? line.name.c_str() : line.value.c_str();
    }

private:
    const FuzzPianoLine& line;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 2);
    const std::vector<FuzzPianoLine> lines = fuzzPianoLines(input.data, input.size);
    if (input.choice == 0)
    {
        VlAmbiencePreset preset;
        for (const FuzzPianoLine& line : lines)
        {
            FuzzPianoElement element(line);
            preset.restore(&element);
        }
        for (float value : preset.values)
            if (!std::isfinite(value))
                std::abort();
        return 0;
    }
    CmRef<FDefaults> group = CmRef<FDefaults>::adopt(new FDefaults("TuningTemperedModel1"));
    for (const FuzzPianoLine& line : lines)
    {
        if (!line.value.empty() && line.value[0] == '#')
            group->setInt64(line.name.c_str(), std::strtoll(line.value.c_str() + 1, nullptr, 10));
        else
            group->setString(line.name.c_str(), line.value.c_str());
    }
    double table[VlOptionsEditor::kKeyCount] = {};
    VlOptionsEditor::readTemperedGroup(*group, table);
    for (double cents : table)
        if (!std::isfinite(cents) || std::fabs(cents) > 99.0)
            std::abort();
    return 0;
}

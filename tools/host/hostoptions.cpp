/*
 * Turns the command line into a HostOptions, or into one sentence saying why it cannot. A single
 * pass over the arguments separates file names from options and hands each value to a small parser
 * that checks its range. Only after the pass are combinations of options and the number of files
 * judged, so the order of options does not matter, except that a repeated option keeps its last
 * value. On failure options may be partly filled and should not be used.
 */
#include "tools/host/hostoptions.h"

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "product/piano/pianomodels.h"

namespace
{

bool parseUnsigned(const std::string& text, uint32_t low, uint32_t high, uint32_t& value)
{
    // Nine digits at most keep the number at or below 999999999, so neither strtoul nor the cast
    // to 32 bits can overflow. Signs and blanks are refused too, and ten digits are refused even
    // when the first ones are zeros.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return false;
    const unsigned long parsed = std::strtoul(text.c_str(), nullptr, 10);
    if (parsed < low || parsed > high)
        return false;
    value = uint32_t(parsed);
    return true;
}

bool parseSeconds(const std::string& text, double high, double& value)
{
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    // The "C" rules whatever the locale: digits and one point.
    double parsed = 0.0;
    // Zero until the point is met, then the weight of the last decimal read. For "2.75", parsed
    // goes 2, then 2.7 with scale 0.1, then 2.75 with scale 0.01.
    double scale = 0.0;
    for (char c : text)
    {
        if (c == '.')
        {
            if (scale != 0.0)
                return false;
            scale = 1.0;
            continue;
        }
        if (scale != 0.0)
        {
            scale /= 10.0;
            parsed += (c - '0') * scale;
        }
        else
        {
            parsed = parsed * 10.0 + (c - '0');
        }
    }
    // "2." and ".5" pass, but a lone point has no digit and would otherwise read as 0. A run of
    // digits long enough to reach infinity fails the comparison with high.
    if (text == "." || parsed > high)
        return false;
    value = parsed;
    return true;
}

// "MODEL/CHARACTER": a model number 1 or 2 and a character name in any
// case.
bool parseSound(const std::string& text, int32_t& model, int32_t& character)
{
    const size_t slash = text.find('/');
    // The slash must be the second character, so the model is one digit: "12/Soft" has it at index
    // 2 and fails, as does text without a slash, where find gives npos.
    if (slash != 1 || text[0] < '1' || text[0] >= char('1' + piano::kModelCount))
        return false;
    const std::string name = text.substr(slash + 1);
    for (int32_t index = 0; index < piano::kCharacterCount; ++index)
        if (::strcasecmp(name.c_str(), piano::kCharacterNames[index]) == 0)
        {
            // Stored from zero: "2/Bright" gives model 1. Both outputs are written only on a
            // match.
            model = text[0] - '1';
            character = index;
            return true;
        }
    return false;
}

}  // namespace

std::string absolutePath(const std::string& path)
{
    // An empty path stays empty rather than becoming the current folder. "-" gets no special
    // treatment here and would become a path like any relative name.
    if (path.empty() || path[0] == '/')
        return path;
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    // If the current folder cannot be determined, the path is returned as given.
    return failure ? path : absolute.string();
}

// The limits, defaults and names in this text are written out by hand, so a change to the
// HostOptions constants or to the character names needs the same change here.
const char* hostUsage()
{
    return "usage: orvelune-host [options] INPUT.mid OUTPUT.wav\n"
           "Renders a Standard MIDI File (format 0 or 1) through the Orvelune bundle to a WAVE file\n"
           "(OUTPUT.wav \"-\": to standard output).\n"
           "\n"
           "options:\n"
           "  --bundle DIR        the Orvelune.component folder (default: the build tree's)\n"
           "  --rate HZ           output sample rate, 1 to 384000 (default 44100)\n"
           "  --block FRAMES      most frames per render call, 1 to 8192 (default 512)\n"
           "  --bank FILE.fxb     load this bank instead of the default bank\n"
           "  --program FILE.fxp  load this program into the first program slot\n"
           "  --regions FILE.xml  build the first program from this document of region elements\n"
           "  --sound MODEL/CHARACTER\n"
           "                      the piano's model (1 or 2) and character (Natural, Bright, Soft or\n"
           "                      Hard), e.g. 2/Bright\n"
           "  --voices N          the voices, 8 to 128: the piano's (default its own, 16), or with\n"
           "                      --program or --regions that program's; notes past them steal the\n"
           "                      quietest sounding one\n"
           "  --format FORMAT     pcm16, pcm24 or float32 (default pcm24)\n"
           "  --tail SECONDS      audio kept after the last event, 0 to 600 (default 2)\n"
           "  --quiet             no progress bar and no notices of the engine\n"
           "  --stats             print the most voices sounding at once and the voices started\n"
           "  --help              show this text and exit\n"
           "  --version           show the version and exit\n";
}

bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error)
{
    options = HostOptions();
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int index = 1; index < argc; ++index)
    {
        // A null entry counts as an empty argument, which the next test files as a name; the
        // checks at the end then refuse it.
        std::string argument = argv[index] ? argv[index] : "";
        // A lone "-" is shorter than two characters and so counts as a file name, which lets it
        // stand for standard output. After "--", names that start with a dash are files as well.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-')
        {
            files.push_back(argument);
            continue;
        }
        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        // Only the first "=" splits, so "--bank=a=b.fxb" gives the value "a=b.fxb". An argument
        // with a single dash is not split and ends up as an unknown option.
        const size_t equals = argument.find('=');
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos)
        {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        if (name == "--help" || name == "--version" || name == "--quiet" || name == "--stats")
        {
            if (hasValue)
            {
                error = "option " + name + " takes no value";
                return false;
            }
            (name == "--help"      ? options.help
             : name == "--version" ? options.version
             : name == "--quiet"   ? options.quiet
                                   : options.stats) = true;
            continue;
        }
        static const char* const kValued[] = {"--bundle",  "--rate",   "--block", "--bank",  "--program",
                                              "--regions", "--format", "--tail",  "--sound", "--voices"};
        // Checked before a value is fetched, so a misspelt last option is reported as unknown, not
        // as lacking a value.
        bool known = false;
        for (const char* valued : kValued)
            known = known || name == valued;
        if (!known)
        {
            error = "unknown option " + name;
            return false;
        }
        if (!hasValue)
        {
            if (index + 1 >= argc || !argv[index + 1])
            {
                error = "option " + name + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like: "--bank --quiet" names a bank
            // "--quiet". Advancing index keeps it from being read again as an option.
            value = argv[++index];
        }
        // This refuses an empty value for the four path options, whose branches leave valid alone.
        // The other branches turn down empty text themselves.
        bool valid = !value.empty();
        if (name == "--bundle")
            options.bundle = value;
        else if (name == "--bank")
            options.bank = value;
        else if (name == "--program")
            options.program = value;
        else if (name == "--regions")
            options.regions = value;
        else if (name == "--rate")
            valid = parseUnsigned(value, 1, HostOptions::kMaxRate, options.rate);
        else if (name == "--block")
            valid = parseUnsigned(value, 1, HostOptions::kMaxBlock, options.block);
        else if (name == "--sound")
            valid = parseSound(value, options.soundModel, options.soundCharacter);
        else if (name == "--voices")
        {
            // parseUnsigned needs an unsigned target, while the field is signed. A refused value
            // leaves 0 here, but the call then fails anyway.
            uint32_t voices = 0;
            valid = parseUnsigned(value, HostOptions::kMinVoices, HostOptions::kMaxVoices, voices);
            options.voices = int32_t(voices);
        }
        else if (name == "--tail")
            valid = parseSeconds(value, HostOptions::kMaxTail, options.tail);
        else if (name == "--format")
        {
            if (value == "pcm16")
                options.format = WaveSampleFormat::kPcm16;
            else if (value == "pcm24")
                options.format = WaveSampleFormat::kPcm24;
            else if (value == "float32")
                options.format = WaveSampleFormat::kFloat32;
            else
                valid = false;
        }
        if (!valid)
        {
            error = "bad value \"" + value + "\" for option " + name;
            return false;
        }
    }
    // Help and version need no files, so input and output stay empty. A bad option anywhere on the
    // line has already failed by now, even after --help.
    if (options.help || options.version)
        return true;
    // Options whose effects one another would undo.
    const char* replacing = !options.program.empty() ? "--program" : !options.regions.empty() ? "--regions" : nullptr;
    if (!options.program.empty() && !options.regions.empty())
    {
        error = "--program and --regions both replace the first program: give one of them";
        return false;
    }
    // parseSound stores models from 0 up, so a negative soundModel stands for no --sound. This
    // test and the next one rely on that.
    if (replacing && options.soundModel >= 0)
    {
        error = std::string("--sound chooses the piano's sound, which ") + replacing + " replaces: give one of them";
        return false;
    }
    // "--bank b.fxb --voices 32" is refused, but passes once --sound, --program or --regions is
    // added.
    if (options.voices > 0 && !options.bank.empty() && options.soundModel < 0 && !replacing)
    {
        error = "--voices with --bank needs --sound: the piano state that sets the voices also names the sound";
        return false;
    }
    if (files.size() != 2)
    {
        error = files.size() < 2 ? "missing INPUT.mid or OUTPUT.wav" : "too many arguments";
        return false;
    }
    // An empty argument counts towards the two files, so it has to be caught separately.
    if (files[0].empty() || files[1].empty())
    {
        error = files[0].empty() ? "the input file name is empty" : "the output file name is empty";
        return false;
    }
    options.input = files[0];
    options.output = files[1];
    return true;
}

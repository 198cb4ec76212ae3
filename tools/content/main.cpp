// orvelune-content: writes the content the demo and the end-to-end tests
// play until the product brings its own: one program of one zone over every
// key and velocity on a sample file, saved by the engine as a bank file and,
// when asked, as a program file.
//
//     orvelune-content [--root-key KEY] [--loop START END] SAMPLE.wav BANK.fxb [PROGRAM.fxp]
//
// --root-key: the key at which the sample sounds at its own pitch (default
// the root key of the sample file's "smpl" chunk, else 60, middle C).
// --loop: a sustain loop from frame START to its last frame END (included,
// as a region document's <end>), played until the key is released. The
// program is named after the sample file. Paths are taken against the
// current folder.
//
// With --soundfont FILE OUTDIR it writes the piano's content archives made
// from a sound font instead (pianocontentwriter.h).
//
// With --piano-bank BANK.fxb [PROGRAM.fxp] it writes the bank of a piano
// instance without a host: its default sound from the content archives
// recorded for the user, else those the build converted beside the build
// tree's bundle, as orvelune-host finds them (or the program file, when one
// is given), saved as the piano saves its state.
//
// The bank of the third form is in the engine's own format (for the
// sampler's bank loading); orvelune-host plays its program file with
// --program, or a piano bank made from that program with --piano-bank.
//
// --help shows the three forms. Exit status 0 when every file was written,
// 1 otherwise, 2 for a usage error.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samples/audiofile.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/vstsampleloop.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstpath.h"
#include "tools/content/contentsampler.h"
#include "tools/content/pianocontentwriter.h"
#include "tools/host/hostcontent.h"
#include "product/piano/vellor.h"

namespace
{

constexpr const char* kUsage =
    "usage: orvelune-content --soundfont FILE.sf2 OUTDIR\n"
    "       orvelune-content --piano-bank BANK.fxb [PROGRAM.fxp]\n"
    "       orvelune-content [--root-key KEY] [--loop START END] SAMPLE.wav BANK.fxb [PROGRAM.fxp]\n"
    "\n"
    "--soundfont converts the piano preset of a sound font into the piano's content archives\n"
    "  (OUTDIR/Orvelune Content/*.zov) and its licence notice.\n"
    "--piano-bank writes the bank of a piano instance (orvelune-host --bank plays it): its default\n"
    "  sound from the content recorded for the user, else the content built beside the build's\n"
    "  bundle, or the program file given.\n"
    "The third form writes a bank in the engine's own format and a program of one zone over every\n"
    "  key and velocity, named after the sample; orvelune-host plays the program with --program\n"
    "  (or make a piano bank of it with --piano-bank). --root-key: the key that plays the sample at\n"
    "  its own pitch (default: the sample's own root key from its \"smpl\" chunk, else 60). --loop: a\n"
    "  sustain loop from frame START to frame END, both included.\n";

// The key at which the sample file sounds at its own pitch, as its sampler
// or instrument chunk says; -1 when it says nothing.
int32_t sampleRootKey(const VstPath& sample)
{
    CmRef<AudioFile> file = CmRef<AudioFile>::adopt(new AudioFile(sample));
    if (!file->open(1))
        return -1;
    const AudioInstrumentData* data = file->getInstrumentData();
    const int32_t root = data->hasInstrumentData ? int32_t(data->rootKey) : -1;
    file->close();
    return root;
}

// The file's name without its folder and its extension.
std::string baseName(const std::string& path)
{
    const std::string name = std::filesystem::path(path).stem().string();
    return name.empty() ? std::filesystem::path(path).filename().string() : name;
}

// The engine takes a text that does not start with '/' for a classic file
// record, so every path is made absolute first.
std::string absolutePath(const std::string& path)
{
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    return failure ? path : absolute.string();
}

// A whole number in [low, high]; false for anything else.
bool parseNumber(const char* text, long low, long high, long& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return *end == 0 && value >= low && value <= high;
}

// Middle C: the root key of a sample that names none.
constexpr int32_t kDefaultRootKey = 60;

struct ContentOptions
{
    long rootKey = -1;
    long loopStart = -1;
    long loopEnd = -1;
    std::vector<std::string> files;
};

// False with error saying what is wrong.
bool parseOptions(int argc, char** argv, ContentOptions& options, std::string& error)
{
    for (int index = 1; index < argc; ++index)
    {
        const std::string argument = argv[index];
        if (argument == "--root-key")
        {
            if (index + 1 >= argc)
                return error = "option --root-key needs a key", false;
            if (!parseNumber(argv[++index], 0, 127, options.rootKey))
                return error = std::string("bad value \"") + argv[index] + "\" for option --root-key: a key 0 to 127",
                       false;
        }
        else if (argument == "--loop")
        {
            if (index + 2 >= argc)
                return error = "option --loop needs START and END", false;
            if (!parseNumber(argv[index + 1], 0, 1L << 30, options.loopStart) ||
                !parseNumber(argv[index + 2], 0, 1L << 30, options.loopEnd))
                return error = std::string("bad value \"") + argv[index + 1] + " " + argv[index + 2] +
                               "\" for option --loop: two frames, 0 or more",
                       false;
            if (options.loopEnd < options.loopStart)
                return error = "option --loop: the end " + std::to_string(options.loopEnd) + " lies before the start " +
                               std::to_string(options.loopStart),
                       false;
            index += 2;
        }
        else if (argument == "--soundfont" || argument == "--piano-bank")
            return error = "option " + argument + " comes first, alone with its files", false;
        else if (argument.rfind("--", 0) == 0)
            return error = "unknown option " + argument, false;
        else if (argument.empty())
            return error = "a file name is empty", false;
        else
            options.files.push_back(absolutePath(argument));
    }
    if (options.files.size() < 2)
        return error = options.files.empty() ? "missing SAMPLE.wav and BANK.fxb" : "missing BANK.fxb", false;
    if (options.files.size() > 3)
        return error = "too many files: SAMPLE.wav BANK.fxb [PROGRAM.fxp]", false;
    return true;
}

// The piano without a host and without a bundle folder.
class ContentPiano : public Vellor
{
public:
    ContentPiano() : Vellor(nullptr) {}
    bool getPluginFolder(VstPath&) override { return false; }
};

int writePianoBank(const std::string& bankFile, const std::string& programFile)
{
    // The piano's content as orvelune-host finds it: the user's, else the
    // content built beside the build tree's bundle (recorded in a private
    // configuration folder while this lives). A program file brings its
    // own sound.
    HostContent content;
    std::string missing;
    if (!content.find(ORV_DEFAULT_BUNDLE, missing) && programFile.empty())
    {
        std::fprintf(stderr, "orvelune-content: %s\n", missing.c_str());
        return 1;
    }
    FVstFileSystem fileSystem;
    fileSystem.setFlags(FVstFileSystem::kReadInfoOnMount);
    FVstFileSystem::setGlobal(&fileSystem);
    setActiveFileSystem(&fileSystem);
    int status = 0;
    {
        std::unique_ptr<ContentPiano> piano(new ContentPiano);
        piano->onInitialize();
        VstSamplerPatch* program = piano->getCurrentPatch();
        if (!programFile.empty() && !piano::loadSound(*piano, programFile.c_str()))
        {
            std::fprintf(stderr, "orvelune-content: %s: cannot read the program\n", programFile.c_str());
            status = 1;
        }
        else if (!program || program->getTotalSampleCount() == 0)
        {
            std::fputs("orvelune-content: the piano has no sound to save\n", stderr);
            status = 1;
        }
        else if (!piano->saveBankFile(VstPath(bankFile.c_str()), nullptr))
        {
            std::fprintf(stderr, "orvelune-content: %s: cannot write the bank\n", bankFile.c_str());
            status = 1;
        }
    }
    setActiveFileSystem(nullptr);
    FVstFileSystem::setGlobal(nullptr);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "--piano-bank")
    {
        if (argc != 3 && argc != 4)
        {
            std::fprintf(stderr, "orvelune-content: %s\nusage: orvelune-content --piano-bank BANK.fxb [PROGRAM.fxp]\n",
                         argc < 3 ? "missing BANK.fxb" : "too many files");
            return 2;
        }
        return writePianoBank(absolutePath(argv[2]), argc == 4 ? absolutePath(argv[3]) : std::string());
    }
    if (argc >= 2 && std::string(argv[1]) == "--soundfont")
    {
        if (argc != 4)
        {
            std::fprintf(stderr, "orvelune-content: %s\nusage: orvelune-content --soundfont FILE OUTDIR\n",
                         argc < 4 ? "missing FILE.sf2 or OUTDIR" : "too many files");
            return 2;
        }
        return PianoContentWriter::convert(absolutePath(argv[2]).c_str(), absolutePath(argv[3]).c_str());
    }
    ContentOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "orvelune-content: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    struct stat info;
    if (::stat(options.files[0].c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        std::fprintf(stderr, "orvelune-content: %s: sample file not found\n", options.files[0].c_str());
        return 1;
    }
    const VstPath sample(options.files[0].c_str());
    const VstPath bank(options.files[1].c_str());
    ContentSampler sampler;
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    VstSamplesPool* pool = sampler.getSamplesPool();
    if (!program || !pool)
    {
        std::fputs("orvelune-content: the engine has no program slot\n", stderr);
        return 1;
    }
    program->setName(baseName(options.files[0]).c_str());
    VstSample* zone = pool->createSample(program);
    if (!zone)
    {
        std::fputs("orvelune-content: cannot make a zone\n", stderr);
        return 1;
    }
    zone->setSampleFile(&sample);
    zone->setRange(KeyVelocityRange(0, 127, 0, 127));
    const int32_t ownRoot = options.rootKey >= 0 ? -1 : sampleRootKey(sample);
    zone->rootKey = options.rootKey >= 0 ? int32_t(options.rootKey) : ownRoot >= 0 ? ownRoot : kDefaultRootKey;
    if (options.loopEnd >= 0)
    {
        // The zone stores the frame after the loop's last one.
        zone->setLoopMode(0, VstSampleLoop::kLoopUntilRelease);
        zone->setLoopStart(0, double(options.loopStart));
        zone->setLoopEnd(0, double(options.loopEnd) + 1.0);
    }
    program->addSample(zone);
    if (!sampler.saveBankFile(bank, nullptr))
    {
        std::fprintf(stderr, "orvelune-content: %s: cannot write the bank\n", options.files[1].c_str());
        return 1;
    }
    if (options.files.size() == 3 && !sampler.saveProgramFile(VstPath(options.files[2].c_str()), program))
    {
        std::fprintf(stderr, "orvelune-content: %s: cannot write the program\n", options.files[2].c_str());
        return 1;
    }
    return 0;
}

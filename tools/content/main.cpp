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
// No form writes over a file it reads (the sample, the program a piano bank
// is made from, the content records and archives, the sound font), over one
// file given as both outputs, or over a write-protected file; the sample is
// opened as the engine plays it, and what cannot play is said before
// anything is written. Every file is written as orvelune-host writes its
// output (outputfile.h): a symbolic link has its target written, an
// existing file keeps its permissions, a missing folder is an error (only
// --soundfont makes OUTDIR, in a folder that exists), and a form with two
// outputs writes neither when one of them cannot be written.
//
// --help anywhere shows the three forms; a file name that starts with "-"
// is taken for an option. A usage error is one line ending "; try --help".
// Messages name each file as it was typed, as orvelune-host's do. Exit
// status 0 when every file was written, 1 otherwise, 2 for a usage error.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
#include "platform/preferences/preferencestore.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstpath.h"
#include "tools/content/contentsampler.h"
#include "tools/content/pianocontentwriter.h"
#include "tools/host/hostcontent.h"
#include "tools/host/hostmessages.h"
#include "tools/host/outputchecks.h"
#include "tools/host/outputfile.h"
#include "product/piano/pianomodels.h"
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

// "-x", "--x": an option, never a file name ("-" alone is a name).
bool isOption(const std::string& argument)
{
    return argument.size() > 1 && argument[0] == '-';
}

// The first of the files after a form's option (argv[2] on) that is an
// option: a mistake, not a file to write. nullptr when there is none.
const char* optionAmongFiles(int argc, char** argv)
{
    for (int index = 2; index < argc; ++index)
        if (isOption(argv[index]))
            return argv[index];
    return nullptr;
}

// Says a usage mistake, one line; the exit status for it.
int usageMistake(const std::string& mistake)
{
    std::fprintf(stderr, "orvelune-content: %s; try --help\n", mistake.c_str());
    return 2;
}

// A file named on the command line: the path the tool works with (absolute)
// and the name its messages give, as the user typed it.
struct NamedFile
{
    std::string path;
    std::string shown;

    NamedFile() = default;
    explicit NamedFile(const std::string& typed) : path(typed.empty() ? typed : absolutePath(typed)), shown(typed) {}
    bool empty() const { return path.empty(); }
};

// Says what is wrong with file: "orvelune-content: <file>: <what>".
void sayAbout(const NamedFile& file, const std::string& what)
{
    std::fprintf(stderr, "orvelune-content: %s: %s\n", file.shown.c_str(), what.c_str());
}

// Starts the output at file; says why not.
bool startOutput(OutputFile& output, const NamedFile& file)
{
    std::string why;
    if (output.begin(file.path, why))
        return true;
    sayAbout(file, why);
    return false;
}

// Writes bytes into the started output at file and puts it in place; says
// why not.
bool finishOutput(OutputFile& output, const NamedFile& file, const std::string& bytes)
{
    std::string why;
    if (!output.put(bytes.data(), bytes.size()))
    {
        why = output.failure();
        output.abort();
    }
    else if (output.commit(why))
        return true;
    sayAbout(file, why);
    return false;
}

// The bytes an engine save of the output file writes. The engine saves a
// file of the output's name into a private temporary folder; the tool writes
// the bytes through an OutputFile where the user asked (the file records
// that place, see BankPlaceRecorder and saveProgramFileAs). False when the
// save failed.
bool savedBytes(const std::string& output, const std::function<bool(const VstPath&)>& save, std::string& bytes)
{
    const std::string folder = makeTemporaryFolder("orvelune-content");
    if (folder.empty())
        return false;
    const std::string path = folder + "/" + std::filesystem::path(output).filename().string();
    bool saved = save(VstPath(path.c_str()));
    if (saved)
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        saved = !in.bad();
    }
    std::error_code failure;
    std::filesystem::remove_all(folder, failure);
    return saved;
}

// The bytes of the engine's bank saved for bankFile, the place the bank
// records; says why not.
template<class Engine>
bool savedBank(BankPlaceRecorder<Engine>& engine, const NamedFile& bankFile, std::string& bytes)
{
    engine.recordBankPlace(VstPath(bankFile.path.c_str()));
    if (savedBytes(
            bankFile.path, [&](const VstPath& at) { return engine.saveBankFile(at, nullptr); }, bytes))
        return true;
    sayAbout(bankFile, "cannot write the bank");
    return false;
}

struct ContentOptions
{
    long rootKey = -1;
    long loopStart = -1;
    long loopEnd = -1;
    std::vector<NamedFile> files;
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
        else if (isOption(argument))
            return error = "unknown option " + argument, false;
        else if (argument.empty())
            return error = "a file name is empty", false;
        else
            options.files.emplace_back(argument);
    }
    if (options.files.size() < 2)
        return error = options.files.empty() ? "missing SAMPLE.wav and BANK.fxb" : "missing BANK.fxb", false;
    if (options.files.size() > 3)
        return error = "too many files: SAMPLE.wav BANK.fxb [PROGRAM.fxp]", false;
    return true;
}

// The file or folder of the conversion into outDir that font (absolute) is
// or lies in, as messages name it: the licence notice, an archive, the
// content folder (made anew) or the staging folder (removed); "" when it is
// none of them.
std::string fontAsOutput(const std::string& font, const NamedFile& outDir)
{
    namespace fs = std::filesystem;
    const fs::path content = piano::kContentFolderName;
    std::vector<fs::path> outputs = {PianoContentWriter::kLicenseFileName};
    for (const char* name : piano::kModelArchiveNames)
        outputs.push_back(content / (std::string(name) + piano::kArchiveExtension));
    for (const fs::path& output : outputs)
        if (isSameFile(font, (fs::path(outDir.path) / output).string()))
            return (fs::path(outDir.shown) / output).string();
    std::error_code failure;
    const fs::path place = fs::weakly_canonical(font, failure);
    for (const fs::path& folder : {content, fs::path(".staging")})
    {
        const fs::path canonical = fs::weakly_canonical(fs::path(outDir.path) / folder, failure);
        const auto [end, at] = std::mismatch(canonical.begin(), canonical.end(), place.begin(), place.end());
        if (!failure && end == canonical.end() && at != place.end())
            return (fs::path(outDir.shown) / folder).string();
    }
    return {};
}

// Why OUTDIR cannot be made or written into: it is something other than a
// folder, or its own folder is missing (only OUTDIR itself is made); "" when
// it can.
std::string outDirProblem(const NamedFile& outDir)
{
    struct stat info;
    if (::stat(outDir.path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? std::string() : "is not a folder";
    if (errno != ENOENT)
        return reasonOfError(errno);
    std::filesystem::path folder(outDir.path);
    if (!folder.has_filename())
        folder = folder.parent_path();
    folder = folder.parent_path();
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return "no such folder: " + folder.string();
    return {};
}

// The piano without a host and without a bundle folder.
class ContentPiano : public BankPlaceRecorder<Vellor>
{
public:
    ContentPiano() : BankPlaceRecorder<Vellor>(nullptr) {}
    bool getPluginFolder(VstPath&) override { return false; }
};

int writePianoBank(const NamedFile& bankFile, const NamedFile& programFile)
{
    // The piano's content as orvelune-host finds it: the user's, else the
    // content built beside the build tree's bundle (recorded in a private
    // configuration folder while this lives). A program file brings its
    // own sound.
    // The files read: the program given, the user's content records and
    // the archives found; none of them is the bank.
    std::vector<std::string> inputs = {programFile.path, orv::PreferenceStore().pathForDomain(HostContent::kDomain)};
    // A program given is looked at as the host looks at its --program: a
    // file of another kind is said as such. The host's advice on its own
    // options ("give it with --bank") is left out here.
    if (!programFile.empty())
        if (std::string problem = contentFileProblem(programFile.path, ContentKind::kProgram); !problem.empty())
        {
            sayAbout(programFile, problem.substr(0, problem.find(": give ")));
            return 1;
        }
    HostContent content;
    std::string missing;
    const bool found = content.find(ORV_DEFAULT_BUNDLE, missing);
    inputs.insert(inputs.end(), content.archives().begin(), content.archives().end());
    if (const std::string problem = outputProblem(bankFile.path, inputs); !problem.empty())
    {
        sayAbout(bankFile, problem);
        return 1;
    }
    if (!found && programFile.empty())
    {
        std::fprintf(stderr, "orvelune-content: %s\n", missing.c_str());
        return 1;
    }
    OutputFile output;
    if (!startOutput(output, bankFile))
        return 1;
    FVstFileSystem fileSystem;
    fileSystem.setFlags(FVstFileSystem::kReadInfoOnMount);
    FVstFileSystem::setGlobal(&fileSystem);
    setActiveFileSystem(&fileSystem);
    int status = 0;
    {
        std::unique_ptr<ContentPiano> piano(new ContentPiano);
        piano->onInitialize();
        VstSamplerPatch* program = piano->getCurrentPatch();
        if (!programFile.empty() && !piano::loadSound(*piano, programFile.path.c_str()))
        {
            sayAbout(programFile, contentRefusal(ContentKind::kProgram));
            status = 1;
        }
        else if (!program || program->getTotalSampleCount() == 0)
        {
            std::fputs("orvelune-content: the piano has no sound to save\n", stderr);
            status = 1;
        }
        else
        {
            std::string bytes;
            if (!savedBank(*piano, bankFile, bytes) || !finishOutput(output, bankFile, bytes))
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
    for (int index = 1; index < argc; ++index)
        if (std::strcmp(argv[index], "--help") == 0 || std::strcmp(argv[index], "-h") == 0)
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
    // The two forms that come first take their files as they are: an empty
    // one is a mistake, as in the third form.
    const bool firstForm =
        argc >= 2 && (std::string(argv[1]) == "--piano-bank" || std::string(argv[1]) == "--soundfont");
    for (int index = 2; firstForm && index < argc; ++index)
        if (!*argv[index])
            return usageMistake("a file name is empty");
    if (argc >= 2 && std::string(argv[1]) == "--piano-bank")
    {
        if (const char* option = optionAmongFiles(argc, argv))
            return usageMistake(std::string("unknown option ") + option);
        if (argc != 3 && argc != 4)
            return usageMistake(argc < 3 ? "option --piano-bank needs BANK.fxb"
                                         : "option --piano-bank takes BANK.fxb and at most PROGRAM.fxp");
        return writePianoBank(NamedFile(argv[2]), argc == 4 ? NamedFile(argv[3]) : NamedFile());
    }
    if (argc >= 2 && std::string(argv[1]) == "--soundfont")
    {
        if (const char* option = optionAmongFiles(argc, argv))
            return usageMistake(std::string("unknown option ") + option);
        if (argc != 4)
            return usageMistake(argc < 4 ? "option --soundfont needs FILE.sf2 and OUTDIR"
                                         : "option --soundfont takes FILE.sf2 and OUTDIR only");
        const NamedFile font(argv[2]);
        const NamedFile outDir(argv[3]);
        if (const std::string output = fontAsOutput(font.path, outDir); !output.empty())
        {
            std::fprintf(stderr, "orvelune-content: %s: %s\n", output.c_str(), kInputAsOutputWords);
            return 1;
        }
        if (const std::string problem = outDirProblem(outDir); !problem.empty())
        {
            sayAbout(outDir, problem);
            return 1;
        }
        return PianoContentWriter::convert(font.shown.c_str(), outDir.shown.c_str());
    }
    ContentOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error))
        return usageMistake(error);
    // The outputs first: neither may be the sample, nor both one file, nor
    // a file the user protected from writing.
    const NamedFile& sampleFile = options.files[0];
    for (size_t output = 1; output < options.files.size(); ++output)
    {
        const NamedFile& file = options.files[output];
        std::string problem = outputProblem(file.path, {sampleFile.path});
        if (output == 2 && problem != kInputAsOutputWords && isSameFile(file.path, options.files[1].path))
            problem = "is also the bank file: choose another output";
        if (!problem.empty())
        {
            sayAbout(file, problem);
            return 1;
        }
    }
    struct stat info;
    if (::stat(sampleFile.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        sayAbout(sampleFile, unopenedSampleReason(sampleFile.path));
        return 1;
    }
    const VstPath sample(sampleFile.path.c_str());
    // The sample is opened as the engine plays it: what it cannot play is
    // said, in the host's words, and nothing is written.
    int64_t frames = 0;
    {
        CmRef<AudioFile> file = CmRef<AudioFile>::adopt(new AudioFile(sample));
        if (!file->open(1))
        {
            sayAbout(sampleFile, unopenedSampleReason(sampleFile.path));
            return 1;
        }
        frames = file->getFrameCount();
        file->close();
    }
    if (const SampleFileFault fault = sampleFileFault(sampleFile.path); !fault.error.empty())
    {
        sayAbout(sampleFile, fault.error);
        return 1;
    }
    if (frames <= 0)
    {
        sayAbout(sampleFile, kNoSoundWords);
        return 1;
    }
    if (options.loopEnd >= frames)
    {
        sayAbout(sampleFile, "--loop end " + std::to_string(options.loopEnd) + " lies past the sample's last frame " +
                                 std::to_string(frames - 1));
        return 1;
    }
    ContentSampler sampler;
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    VstSamplesPool* pool = sampler.getSamplesPool();
    if (!program || !pool)
    {
        std::fputs("orvelune-content: the engine has no program slot\n", stderr);
        return 1;
    }
    program->setName(baseName(sampleFile.path).c_str());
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
    // Both outputs are started before either is written: one that cannot
    // be written leaves the other as it was too.
    const NamedFile& bankFile = options.files[1];
    const bool withProgram = options.files.size() == 3;
    OutputFile bankOutput, programOutput;
    if (!startOutput(bankOutput, bankFile) || (withProgram && !startOutput(programOutput, options.files[2])))
        return 1;
    std::string bankBytes, programBytes;
    if (!savedBank(sampler, bankFile, bankBytes))
        return 1;
    // The program records where it lies: the path given, not the
    // temporary one.
    if (withProgram && !savedBytes(
                           options.files[2].path,
                           [&](const VstPath& at)
                           { return sampler.saveProgramFileAs(at, VstPath(options.files[2].path.c_str()), program); },
                           programBytes))
    {
        sayAbout(options.files[2], "cannot write the program");
        return 1;
    }
    if (!finishOutput(bankOutput, bankFile, bankBytes))
        return 1;
    if (withProgram && !finishOutput(programOutput, options.files[2], programBytes))
        return 1;
    return 0;
}
